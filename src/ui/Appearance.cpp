/*
 * Gives the whole application one look that does not depend on the desktop: style, palette, fonts
 * and beep. installAppearance sets these on QApplication and takes the colours from lightPalette,
 * which can also be called by itself.
 */
#include "Appearance.h"

#include "Beep.h"
#include "WindowRoles.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyleFactory>

namespace zarvik {

QPalette lightPalette()
{
    const QColor buttonFace(0xF0, 0xF0, 0xF0);
    const QColor windowText(Qt::black);
    // The constructor derives every role from the button colour, so roles not set below have a
    // fitting value too.
    QPalette p(buttonFace);
    p.setColor(QPalette::Window, buttonFace);
    p.setColor(QPalette::Button, buttonFace);
    p.setColor(QPalette::WindowText, windowText);
    p.setColor(QPalette::ButtonText, windowText);
    p.setColor(QPalette::Text, windowText);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(0xF7, 0xF7, 0xF7));
    p.setColor(QPalette::ToolTipBase, QColor(0xFF, 0xFF, 0xE1));
    p.setColor(QPalette::ToolTipText, windowText);
    p.setColor(QPalette::Highlight, QColor(0x00, 0x78, 0xD7));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Light, Qt::white);
    p.setColor(QPalette::Midlight, QColor(0xE3, 0xE3, 0xE3));
    p.setColor(QPalette::Mid, QColor(0xA0, 0xA0, 0xA0));
    p.setColor(QPalette::Dark, QColor(0x69, 0x69, 0x69));
    p.setColor(QPalette::Shadow, QColor(0x40, 0x40, 0x40));
    p.setColor(QPalette::PlaceholderText, QColor(0x6D, 0x6D, 0x6D));
    p.setColor(QPalette::Link, QColor(0x00, 0x00, 0xFF));
    // Setting a role without a group, as above, covers the disabled state as well, so these
    // exceptions must come after the general colours or they would be overwritten.
    for (auto role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        p.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    // A disabled field takes the colour of the panel around it instead of white.
    p.setColor(QPalette::Disabled, QPalette::Base, buttonFace);
    return p;
}

void installAppearance()
{
    // Fusion draws with the palette it is given; native styles may ignore it.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    // Outside the condition above, so the palette is applied even when Fusion cannot be created.
    QApplication::setPalette(lightPalette());

    // Metric-compatible faces where the classic ones are missing.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Microsoft Sans Serif"),
                                QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    // Substitutes count only where the named family is missing, and are tried in the order given.
    // The rest of the program can go on asking for the classic names.
    QFont::insertSubstitutions(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans")});
    QFont::insertSubstitutions(QStringLiteral("Courier New"), {QStringLiteral("Liberation Mono")});

    QFont windowFont(QStringLiteral("MS Sans Serif"));
    windowFont.setPointSize(8);
    QApplication::setFont(windowFont);

    setBeepHandler([] { QApplication::beep(); });
    installWindowRoles();
}

} // namespace zarvik
