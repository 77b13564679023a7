#pragma once

#include <QTimer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class TrafficWindow;
}

namespace zarvik {

class TrafficLog;

// "Protokoll": the line traffic of this program run, one byte a line, live. A window of its
// own beside the main window; closing it ("Schließen", Esc) only hides it, so it shows the
// same log again.
class TrafficWindow : public QWidget
{
    Q_OBJECT
public:
    // Asks for the file to save to; nothing when the user cancels. Tests answer instead.
    using SaveAsker =
        std::function<std::optional<QString>(QWidget *parent, const QString &current)>;

    explicit TrafficWindow(TrafficLog &log, QWidget *parent = nullptr);
    ~TrafficWindow() override;

    void setSaveAsker(SaveAsker asker) { m_askSaveName = std::move(asker); }
    // The text as shown, with the lines that have just come.
    QString shownText();

    // "&Speichern…": the text as UTF-8, replacing a file only once all of it is written.
    void save();
    // "&Leeren": empties the log this window shows.
    void clear();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rebuild();
    void append();
    void flush();
    static std::optional<QString> askSaveNameDialog(QWidget *parent, const QString &current);

    std::unique_ptr<Ui::TrafficWindow> ui;
    TrafficLog &m_log;
    SaveAsker m_askSaveName = &TrafficWindow::askSaveNameDialog;
    QString m_saveName = QStringLiteral("protokoll.txt");
    static constexpr std::chrono::milliseconds kFlushInterval{100};
    QTimer m_flushTimer;
    qsizetype m_pending = 0; // lines of the log not yet in the text widget
};

} // namespace zarvik
