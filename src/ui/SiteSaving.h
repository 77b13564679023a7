#pragma once

#include "DrawnFile.h"
#include "WorkProgress.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QProgressDialog;
class QThread;
class QTimer;
class QWidget;

namespace zarvik {

// A picture or report of "Anlage prüfen" drawn in a thread of its own, so that the window goes
// on meanwhile. Once it takes longer than a moment, a progress dialog shows its step with
// "Abbrechen", which stops it. finished() comes in the window's thread with the file as drawn:
// Stopped once "Abbrechen" was pressed, even where the drawing was done by then, so that a
// cancelled save never writes a file.
class SiteSaving : public QObject
{
    Q_OBJECT
public:
    using Draw = std::function<DrawnFile(WorkProgress &progress)>;

    // `title` names the dialog: "Bild speichern", "Bericht speichern".
    SiteSaving(QWidget *window, const QString &title, Draw draw);
    // Stops the drawing and waits for it, which takes a moment at most: it looks for the stop
    // after every box and arrow, a PNG only once drawn, while it is written out.
    ~SiteSaving() override;

    void start();
    // "Abbrechen".
    void cancel();

signals:
    void finished(const zarvik::DrawnFile &file);

private:
    void showProgress();
    void done();

    Draw m_draw;
    WorkProgress m_progress;
    DrawnFile m_file;
    bool m_cancelled = false;
    std::unique_ptr<QThread> m_thread;
    QPointer<QProgressDialog> m_dialog;
    QTimer *m_timer = nullptr;
};

} // namespace zarvik
