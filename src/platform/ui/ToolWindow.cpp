#include "platform/ui/ToolWindow.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace vx {

namespace {

QRect GlobalRect(const QWidget& widget) {
    return widget.isWindow() ? widget.frameGeometry()
                             : QRect(widget.mapToGlobal(QPoint(0, 0)), widget.size());
}

// The frame around the client area; before the window manager has framed the tool, the
// owner's frame stands for it.
QMargins FrameMargins(const QWidget& tool, const QWidget* owner) {
    for (const QWidget* w : {&tool, owner}) {
        if (!w)
            continue;
        const QRect frame = w->frameGeometry();
        const QRect client = w->geometry();
        const QMargins m(client.left() - frame.left(), client.top() - frame.top(),
                         frame.right() - client.right(), frame.bottom() - client.bottom());
        if (!m.isNull())
            return m;
    }
    return {};
}

// The document window that holds the widget: its MDI frame, else its own window.
const QWidget* DocumentWindowOf(const QWidget& widget) {
    for (const QWidget* w = &widget; w; w = w->parentWidget())
        if (qobject_cast<const QMdiSubWindow*>(w))
            return w;
    return widget.window();
}

// The first screen row below the owner's visible menu bars.
int BelowMenuBar(const QWidget& owner, int floor) {
    for (const QMenuBar* bar : owner.findChildren<QMenuBar*>())
        if (bar->isVisible() && bar->window() == &owner)
            floor = std::max(floor, bar->mapToGlobal(QPoint(0, bar->height())).y());
    return floor;
}

} // namespace

QPoint ToolWindowPlace(QSize frame, const QRect& document, int floor, const QRect& room) {
    int left = document.right() + 1;
    if (left + frame.width() - 1 > room.right())
        left = room.right() + 1 - frame.width();
    left = std::max(left, room.left());
    const int highest = std::max(floor, room.top());
    int top = std::max(document.top(), highest);
    if (top + frame.height() - 1 > room.bottom())
        top = room.bottom() + 1 - frame.height();
    return {left, std::max(top, highest)};
}

void ShowToolWindow(QWidget& tool, QWidget* beside) {
    QWidget* owner = beside ? beside->window() : QApplication::activeWindow();
    if (owner == &tool)
        owner = nullptr;
    if (owner && tool.parentWidget() != owner)
        tool.setParent(owner, tool.windowFlags() | Qt::Tool);
    tool.setWindowFlag(Qt::WindowStaysOnTopHint, false);
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        tool.show();
        return;
    }
    const QRect room = screen->availableGeometry();
    const int floor = owner ? BelowMenuBar(*owner, room.top()) : room.top();
    const QWidget* document = beside ? DocumentWindowOf(*beside) : owner;
    // Without any window to stand beside, the screen's right edge.
    const QRect besides =
        document ? GlobalRect(*document) : QRect(room.right() + 1, room.top(), 0, 0);
    auto place = [&] {
        const QMargins margins = FrameMargins(tool, owner);
        const int tallest = room.bottom() + 1 - floor - margins.top() - margins.bottom();
        if (tool.height() > tallest && tallest > 0)
            tool.resize(tool.width(), tallest);
        tool.move(ToolWindowPlace(tool.size().grownBy(margins), besides, floor, room));
    };
    place();
    const QRect guessed = tool.frameGeometry();
    tool.show();
    tool.raise();
    // The frame the window system gave may differ from the guess.
    if (tool.frameGeometry().size() != guessed.size())
        place();
}

} // namespace vx
