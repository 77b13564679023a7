// The status line on its own: one line, two lines grown upwards, elided with the whole
// text in the tool tip, and its colour. The status bar's narrow port panel: the end of a
// long name, the whole one in its tool tip and for a screen reader.
#include "Appearance.h"
#include "BytePort.h"
#include "StatusLine.h"
#include "TForm1.h"
#include "ui_TForm1.h"

#include <QAccessible>
#include <QLabel>
#include <QtTest>

using zarvik::StatusLine;

class TestStatusLine : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void layout_data();
    void layout();
    void colourAndDirectWrites();
    void portPanel_data();
    void portPanel();
};

void TestStatusLine::initTestCase()
{
    zarvik::installAppearance();
}

namespace {
const QRect kHome(0, 29, 360, 16);

// A label as the window has it: 360 pixels wide, Arial 10 points bold (Liberation Sans has
// its metrics), so that the places below are pixels of the window.
std::unique_ptr<QLabel> makeLabel()
{
    auto label = std::make_unique<QLabel>();
    QFont font(QStringLiteral("Liberation Sans"), 10);
    font.setBold(true);
    label->setFont(font);
    label->setGeometry(kHome);
    return label;
}
} // namespace

void TestStatusLine::layout_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("elided");
    QTest::addColumn<QRect>("place"); // two lines grow upwards from the one-line place
    QTest::newRow("short") << "Daten erfolgreich gelesen" << 1 << false << kHome;
    QTest::newRow("two lines")
        << " Schnittstelle /dev/ttyUSB0 kann nicht geöffnet werden: Zugriff verweigert (Gruppe "
           "dialout nötig)"
        << 2 << false << QRect(0, 13, 360, 32);
    QTest::newRow("too long for two")
        << " Schnittstelle /dev/" + QString(200, 'x') + " kann nicht geöffnet werden: belegt" << 2
        << true << QRect(0, 13, 360, 32);
    QTest::newRow("one long word") << QString(120, 'w') << 1 << true << kHome;
}

void TestStatusLine::layout()
{
    QFETCH(QString, text);
    QFETCH(int, lines);
    QFETCH(bool, elided);
    QFETCH(QRect, place);
    const auto label = makeLabel();
    StatusLine status(label.get());
    const QString detail = QStringLiteral("Ein anderes Programm benutzt die Schnittstelle.");

    status.show(text, Qt::red, detail);

    QCOMPARE(status.text(), text);
    const QStringList shown = label->text().split('\n');
    QCOMPARE(shown.size(), lines);
    for (const QString &line : shown)
        QVERIFY(label->fontMetrics().horizontalAdvance(line) <= kHome.width());
    QCOMPARE(label->geometry(), place);
    QCOMPARE(shown.last().contains(QChar(0x2026)), elided);
    QCOMPARE(label->toolTip(), elided ? text + "\n\n" + detail : detail);

    // The next text has the one-line place back.
    status.show(QString());
    QCOMPARE(label->geometry(), kHome);
    QCOMPARE(label->toolTip(), QString());
}

void TestStatusLine::colourAndDirectWrites()
{
    const auto label = makeLabel();
    StatusLine status(label.get());
    status.show("Fehler", QColor(0xFF, 0x00, 0x00));
    QCOMPARE(status.colour(), QColor(0xFF, 0x00, 0x00));
    status.show(QString()); // a start empties the line and keeps the colour
    QCOMPARE(status.colour(), QColor(0xFF, 0x00, 0x00));
    status.show("gut", QColor(0x00, 0x00, 0x00));
    QCOMPARE(status.colour(), QColor(0x00, 0x00, 0x00));
    label->setText("von anderswo");
    QCOMPARE(status.text(), QString("von anderswo"));
}

void TestStatusLine::portPanel_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("whole"); // shown whole, else "…" and its end
    QTest::addColumn<QString>("end");
    QTest::newRow("COM1") << "COM1" << true << "COM1";
    QTest::newRow("first adapter") << "/dev/ttyUSB0" << false << "USB0";
    QTest::newRow("second adapter") << "/dev/ttyUSB1" << false << "USB1";
    QTest::newRow("stable name") << "/dev/serial/by-id/usb-FTDI_FT232R_A10K3XYZ-if00-port0" << false
                                 << "port0";
}

void TestStatusLine::portPanel()
{
    QFETCH(QString, port);
    QFETCH(bool, whole);
    QFETCH(QString, end);
    TForm1 form;
    QVERIFY(form.port().setPort(port).ok());
    form.showdata();
    QLabel *panel = form.form()->SB1Panel0;

    const QString shown = panel->text();
    QVERIFY2(panel->fontMetrics().horizontalAdvance(shown) <= panel->contentsRect().width(),
             qPrintable(shown));
    QVERIFY2(shown.endsWith(end), qPrintable(shown));
    QCOMPARE(shown == port, whole);
    QCOMPARE(shown.startsWith(QChar(0x2026)), !whole);
    QCOMPARE(panel->toolTip(), "Schnittstelle: " + port);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(panel);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), port);
    QCOMPARE(iface->text(QAccessible::Description), QString("Schnittstelle"));
    QCOMPARE(form.statusPanelText(0), port);
}

QTEST_MAIN(TestStatusLine)
#include "tst_statusline.moc"
