#include "WindowBeside.h"

#include "WindowPlacement.h"

#include <QMargins>
#include <QScreen>
#include <QWidget>

namespace zarvik {

namespace {
QMargins frameOf(const QWidget &window)
{
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}
} // namespace

void placeWindowBeside(QWidget &window, const QWidget &main)
{
    const QScreen *screen = main.screen();
    if (!screen)
        return;
    // The window's own frame: Windows tells it once the window exists, and a resizable window
    // has a wider one than the fixed main window. Where it is not known before the window is
    // shown (X11), the main window's: the window manager decorates both alike.
    window.winId();
    QMargins frame = frameOf(window);
    if (frame.isNull())
        frame = frameOf(main);
    const QSize extra(frame.left() + frame.right(), frame.top() + frame.bottom());
    const QRect place = placeBeside(main.frameGeometry(), window.size() + extra,
                                    window.minimumSizeHint() + extra, screen->availableGeometry());
    window.resize(place.size() - extra);
    window.move(place.topLeft()); // a top-level window's place is that of its frame
}

} // namespace zarvik
