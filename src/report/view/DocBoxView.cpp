/*
 * A scroll area that hosts the page view for the document box's shown page. Relayout points the
 * page view at that page, sizes the scrolled surface to the larger of the viewport and the page's
 * bounds, syncs the view and fires OnRelayout. It runs on construction, on page-view and
 * shown-page changes, and on resize after the box gets the new client size. Wheel turns go to
 * OnMouseWheelDown or OnMouseWheelUp first, and scroll only when unhandled.
 */
#include "report/view/DocBoxView.h"

#include "platform/ui/Guard.h"
#include "platform/ui/QtInput.h"
#include "report/DocBox.h"
#include "report/WPPage.h"
#include "report/view/PageView.h"

#include <QResizeEvent>
#include <QWheelEvent>

#include <algorithm>

namespace vx {

TDocBoxView::TDocBoxView(TDocBox* box, QWidget* parent)
    : QScrollArea(parent), box_(box), surface_(new QWidget), pageView_(new TPageView(surface_)) {
    setObjectName(QStringLiteral("DocBoxView"));
    setWidgetResizable(false);
    setWidget(surface_);
    pageView_->hide();
    pageView_->OnViewChanged = [this] { Relayout(); };
    box_->OnShownPageChanged = [this](TDocBox&) { Relayout(); };
    Relayout();
}

TDocBoxView::~TDocBoxView() {
    // The callback captures this, so it is cleared before the view goes away.
    box_->OnShownPageChanged = nullptr;
    pageView_->SetPage(nullptr);
}

void TDocBoxView::Relayout() {
    TWPPage* page = box_->ShownPage();
    if (pageView_->Page() != page)
        pageView_->SetPage(page);
    // The surface covers the client area and reaches past the page, so the bars appear
    // only when the page does not fit.
    QSize size = viewport()->size();
    if (page)
        size = size.expandedTo(QSize(page->Left() + page->Width(), page->Top() + page->Height()));
    surface_->resize(size);
    pageView_->Sync();
    if (OnRelayout)
        OnRelayout();
}

void TDocBoxView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // The box gets the viewport size before Relayout reads the page's bounds.
    box_->SetClientSize(viewport()->width(), viewport()->height());
    Relayout();
}

void TDocBoxView::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    // A negative delta picks OnMouseWheelDown, a positive one OnMouseWheelUp; zero calls neither.
    const TMouseWheelEvent& handler = delta < 0 ? OnMouseWheelDown : OnMouseWheelUp;
    bool handled = false;
    if (delta != 0 && handler) {
        const QPoint p = event->position().toPoint();
        Guard([&] {
            handler(this, ShiftStateOf(event->modifiers(), event->buttons()), TPoint{p.x(), p.y()},
                    handled);
        });
    }
    // A handled turn is consumed and does not scroll.
    if (handled) {
        event->accept();
        return;
    }
    QScrollArea::wheelEvent(event);
}

} // namespace vx
