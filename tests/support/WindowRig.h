#pragma once

// The main window for a test, as a user sees it: shown, on the serial port or on a scripted
// device, its file dialogs answered by the test and its backups in a folder of the test's own.

#include "ConfigImage.h"
#include "FakePort.h"
#include "FileDialogs.h"
#include "TForm1.h"
#include "ui_TForm1.h"

#include <QColor>
#include <QList>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <initializer_list>
#include <optional>
#include <utility>

class QLineEdit;

namespace testsupport {

// Long enough for a loaded machine, short enough that a test never waits for it in vain.
inline constexpr int kExchangeMs = 5000;
inline const QColor kBlack{0x00, 0x00, 0x00};
inline const QColor kRed{0xFF, 0x00, 0x00};

// Answers the two file dialogs in place of a person and remembers the names they were
// offered. An answer of nothing, or none left, is a cancel.
class FakeDialogs : public zarvik::FileDialogs
{
public:
    QList<std::optional<QString>> openAnswers;
    QList<std::optional<QString>> saveAnswers;
    QStringList openOffered;
    QStringList saveOffered;

    std::optional<QString> openFileName(QWidget *parent, const QString &current) override;
    std::optional<QString> saveFileName(QWidget *parent, const QString &current) override;
};

class WindowRig
{
public:
    // On the serial port, set to `port` when one is given ("COM1" as at every start).
    explicit WindowRig(const QString &port = {});
    // On a scripted device; an answer missing for 100 ms ends the exchange.
    explicit WindowRig(const FakePort::Script &script);
    WindowRig(const WindowRig &) = delete;
    WindowRig &operator=(const WindowRig &) = delete;

    // Shown on the screen.
    bool exposed();
    // Active, with the focus where the test puts it: the start-up timer does not move it.
    bool activate();

    // Cells changed and the window refreshed, as an arriving image would.
    void setCells(std::initializer_list<std::pair<int, int>> cells);
    QLineEdit *field(const QString &name) const;
    QColor infoColour() const;

    // A read-out or a programming, by its button or its menu item.
    void start(bool programming, bool fromMenu = false);
    // Programs by the button and waits for the end of the exchange.
    bool programWait();
    // Whether the last exchange ended successfully.
    bool succeeded() const;

    // "&Speichern" and "&Laden", their dialog answered with `answer`.
    void save(const std::optional<QString> &answer);
    void load(const std::optional<QString> &answer);

    // The backups' folder and the files in it, by name.
    QString backupFolder() const;
    QStringList backups() const;

    QTemporaryDir dir;
    TForm1 form;
    const Ui::TForm1 &u;
    FakePort *device = nullptr; // the scripted device, when there is one
    FakeDialogs *dialogs = nullptr;
    QSignalSpy finished;

private:
    explicit WindowRig(std::unique_ptr<zarvik::BytePort> port);
};

} // namespace testsupport
