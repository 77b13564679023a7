/*
 * Builds the main window of a test around a given port, swaps its file dialogs for scripted ones,
 * and drives it through mouse clicks and menu triggers. Both public constructors delegate to the
 * private one, which shows the window; only then do they set the port's name or shorten the reply
 * timeout. Dialog answers are queued just before the action that takes them, and an exchange's
 * result is read from the spy on its finished signal.
 */
#include "WindowRig.h"

#include "Exchange.h"
#include "ExchangeControls.h"
#include "FileCommands.h"
#include "SerialPort.h"
#include "TestSupport.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <chrono>

namespace testsupport {

std::optional<QString> FakeDialogs::openFileName(QWidget *, const QString &current)
{
    openOffered << current;
    return openAnswers.isEmpty() ? std::nullopt : openAnswers.takeFirst();
}

std::optional<QString> FakeDialogs::saveFileName(QWidget *, const QString &current)
{
    saveOffered << current;
    return saveAnswers.isEmpty() ? std::nullopt : saveAnswers.takeFirst();
}

WindowRig::WindowRig(std::unique_ptr<zarvik::BytePort> port)
    : form(std::move(port)), u(*form.form()),
      finished(&form.exchange(), &zarvik::Exchange::finished)
{
    // The raw pointer is taken before ownership moves into the window's file commands, so that
    // tests can still queue answers and read the offered names.
    auto fake = std::make_unique<FakeDialogs>();
    dialogs = fake.get();
    form.files().setDialogs(std::move(fake));
    form.exchangeControls().setBackupFolder(backupFolder());
    form.show();
}

WindowRig::WindowRig(const QString &port) : WindowRig(zarvik::makeSerialPort())
{
    if (!port.isEmpty())
        form.port().setPort(port);
}

WindowRig::WindowRig(const FakePort::Script &script) : WindowRig(std::make_unique<FakePort>(script))
{
    // The cast holds because this constructor itself handed a FakePort to the delegate.
    device = static_cast<FakePort *>(&form.port());
    form.exchange().setReplyTimeout(std::chrono::milliseconds(100));
}

bool WindowRig::exposed()
{
    return QTest::qWaitForWindowExposed(&form);
}

bool WindowRig::activate()
{
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        return false;
    form.startupTimer().stop();
    return true;
}

void WindowRig::setCells(std::initializer_list<std::pair<int, int>> cells)
{
    testsupport::setCells(form, cells);
}

QLineEdit *WindowRig::field(const QString &name) const
{
    return form.findChild<QLineEdit *>(name);
}

QColor WindowRig::infoColour() const
{
    return u.info->palette().color(QPalette::WindowText);
}

void WindowRig::start(bool programming, bool fromMenu)
{
    if (fromMenu)
        (programming ? u.Datensenden1 : u.Datenempfangen1)->trigger();
    else
        QTest::mouseClick(programming ? u.ProgButton : u.LeseButton, Qt::LeftButton);
}

bool WindowRig::programWait()
{
    start(true);
    // The spy's wait() counts a signal that arrives during the call; one sent within the click
    // itself would not end it.
    return finished.wait(kExchangeMs);
}

bool WindowRig::succeeded() const
{
    // The empty check comes first because last() needs an element; without a finished exchange the
    // result is false.
    return !finished.isEmpty() && finished.last().first().value<zarvik::Outcome>().ok();
}

void WindowRig::save(const std::optional<QString> &answer)
{
    dialogs->saveAnswers << answer;
    u.Speichern1->trigger();
}

void WindowRig::load(const std::optional<QString> &answer)
{
    dialogs->openAnswers << answer;
    u.Laden1->trigger();
}

QString WindowRig::backupFolder() const
{
    return dir.filePath(QStringLiteral("backups"));
}

QStringList WindowRig::backups() const
{
    return QDir(backupFolder()).entryList(QDir::Files, QDir::Name);
}

} // namespace testsupport
