#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace vx {

// Where a tool window's frame of the given size goes: to the right of the document window
// when it fits on the screen's free area `room`, else at room's right edge; its top level with
// the document's top but never above `floor` (the first row below the main window's menu bar);
// always inside room as far as the frame fits.
QPoint ToolWindowPlace(QSize frame, const QRect& document, int floor, const QRect& room);

// Shows a floating window as a tool window of the main window that holds `beside` (a page's
// view; the active window when null): it stays above that window and its documents and is
// minimised with it. It is placed beside beside's document window by ToolWindowPlace, below
// the main window's menu bar, and made shorter when the screen below the bar cannot hold it.
void ShowToolWindow(QWidget& tool, QWidget* beside);

} // namespace vx
