/*
 * Shows a report page and all its objects in a single widget, painting from one composed image,
 * and routes the mouse and drops. SetPage binds the page's OnViewChanged and every object's
 * OnPictureShown to this view, and Sync follows the page's bounds. paintEvent checks whether
 * picture_ still matches the page, the printable rectangle, the drawn objects and their bounds,
 * and the fingerprints of background and margin frame. It composes the image again when these
 * differ and no engine work runs, then paints focus overlays and XOR drag feedback above it. A
 * press picks its target with ObjectAt and captures it; moves and the release go to that object
 * through router_, or to the page's handlers when the press hit no object.
 */
#include "report/view/PageView.h"

#include "platform/graphics/EnginePaint.h"
#include "platform/graphics/PainterCanvas.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/Guard.h"
#include "platform/ui/QtInput.h"
#include "platform/ui/StringGrid.h"
#include "report/Intestazione.h"
#include "report/WPPage.h"

#include <QApplication>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace vx {

namespace {

// Bounds in the view's coordinates, from the object's Left and Top on the page.
QRect BoundsOf(const TMetaobj& o) {
    return {o.Left(), o.Top(), o.Width(), o.Height()};
}

} // namespace

TPageView::TPageView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PageView"));
    setMouseTracking(true);
    setAcceptDrops(true);
}

TPageView::~TPageView() {
    // Leaving the page unbinds its callback and its objects' callbacks before the widget goes.
    SetPage(nullptr);
}

void TPageView::SetPage(TWPPage* page) {
    // The same page again neither rebinds nor syncs.
    if (page == page_)
        return;
    if (page_) {
        // Objects are unbound while page_ still names the old page, since BindObjects walks page_.
        BindObjects(false);
        page_->OnViewChanged = nullptr;
    }
    page_ = page;
    // Capture, router and cached object images all belong to the old page; pictures_ is keyed by
    // pointer and starts empty for the new one.
    captured_ = nullptr;
    router_.reset();
    pageCaptured_ = false;
    pictures_.clear();
    if (page_)
        page_->OnViewChanged = [this](TWPPage&) {
            if (OnViewChanged)
                OnViewChanged();
            else
                Sync();
        };
    // Sync also runs for a null page, and then hides the view.
    Sync();
}

// A page object whose picture was composed again shows it through the page view.
void TPageView::BindObjects(bool bind) {
    // Each call rewrites every object's callback, so calling it again binds objects added since.
    for (TMetaobj* o : page_->Objects())
        o->OnPictureShown = bind ? std::function<void()>([this] { update(); }) : nullptr;
}

void TPageView::Sync() {
    if (!page_) {
        hide();
        return;
    }
    // The content object may have come since the last time.
    BindObjects(true);
    const QRect bounds(page_->Left(), page_->Top(), page_->Width(), page_->Height());
    if (geometry() != bounds)
        setGeometry(bounds);
    show();
    update();
}

// The pointer is only compared with the page's current objects and never dereferenced, so a
// captured object removed during a drag is reported gone.
bool TPageView::Alive(const TMetaobj* object) const {
    if (!page_ || !object)
        return false;
    // A fresh copy of the object list is searched on every call.
    const std::vector<TMetaobj*> objects = page_->Objects();
    return std::find(objects.begin(), objects.end(), object) != objects.end();
}

TMetaobj* TPageView::ObjectAt(int32_t x, int32_t y) const {
    if (!page_)
        return nullptr;
    const std::vector<TMetaobj*> objects = page_->Objects();
    // Later children stand above earlier ones.
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        if ((*it)->Visible() && (*it)->Enabled() && BoundsOf(**it).contains(x, y))
            return *it;
    return nullptr;
}

std::vector<std::pair<TMetaobj*, QRect>> TPageView::DrawnObjects() const {
    std::vector<std::pair<TMetaobj*, QRect>> drawn;
    // Page order, the order ObjectAt reverses, so later objects are drawn over earlier ones.
    for (TMetaobj* o : page_->Objects()) {
        const QRect bounds = BoundsOf(*o);
        const Metafile& picture = o->GetMetafile();
        // An object with nothing to draw or no area takes no part in the picture or in its
        // comparison.
        if (o->Visible() && o->Enabled() && !picture.Empty() && picture.Width() > 0 &&
            picture.Height() > 0 && !bounds.isEmpty())
            drawn.emplace_back(o, bounds);
    }
    return drawn;
}

QRectF TPageView::PrintableRect() const {
    // Entries 0 and 1 give the left and top, 2 and 3 the right and bottom; width and height are
    // the differences.
    return {static_cast<qreal>(page_->PrintableRectOnScreen(0)),
            static_cast<qreal>(page_->PrintableRectOnScreen(1)),
            static_cast<qreal>(page_->PrintableRectOnScreen(2) - page_->PrintableRectOnScreen(0)),
            static_cast<qreal>(page_->PrintableRectOnScreen(3) - page_->PrintableRectOnScreen(1))};
}

bool TPageView::PictureCurrent(const std::vector<std::pair<TMetaobj*, QRect>>& drawn) {
    // Another page, widget size in device pixels, printable rectangle, object list or bounds, or
    // background or frame fingerprint makes the picture stale.
    if (picture_.isNull() || picturePage_ != page_ ||
        picture_.size() != size() * devicePixelRatioF() || picturePrintable_ != PrintableRect() ||
        pictureObjects_ != drawn || pictureBackground_ != background_.Of(page_->Background()) ||
        pictureFrame_ != frame_.Of(page_->MarginFrame()))
        return false;
    return std::all_of(drawn.begin(), drawn.end(), [&](const auto& entry) {
        // operator[] adds an empty entry for an object not seen before, and that entry reports not
        // current.
        return pictures_[entry.first].Current(entry.first->GetMetafile(), entry.second.size());
    });
}

void TPageView::ComposePicture(const std::vector<std::pair<TMetaobj*, QRect>>& drawn) {
    // Cached images of objects no longer drawn are dropped, so pictures_ does not grow with
    // removed objects.
    std::erase_if(pictures_, [&](const auto& entry) {
        return std::none_of(drawn.begin(), drawn.end(),
                            [&](const auto& d) { return d.first == entry.first; });
    });
    // At the screen's own pixels, so that the page's lines and texts stay sharp.
    const qreal ratio = devicePixelRatioF();
    // The image has no alpha and is filled white, since background and frame need not cover every
    // pixel.
    picture_ = QImage(size() * ratio, QImage::Format_RGB32);
    picture_.setDevicePixelRatio(ratio);
    picture_.fill(Qt::white);
    QPainter painter(&picture_);
    // What the picture is composed from is recorded before drawing, for the next PictureCurrent.
    picturePage_ = page_;
    picturePrintable_ = PrintableRect();
    pictureBackground_ = background_.Of(page_->Background());
    pictureFrame_ = frame_.Of(page_->MarginFrame());
    pictureObjects_ = drawn;
    // Background, then margin frame, then objects, each later layer over the earlier ones; both
    // pictures are stretched into the printable rectangle.
    PlayMetafile(painter, page_->Background(), picturePrintable_);
    PlayMetafile(painter, page_->MarginFrame(), picturePrintable_);
    for (const auto& [o, bounds] : drawn)
        painter.drawImage(bounds.topLeft(), pictures_[o].Image(o->GetMetafile(), bounds.size()));
    // renders_ counts compositions and is read through RenderCount.
    ++renders_;
}

void TPageView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // White first, so any part not covered by the picture, and a view with no page, shows white.
    painter.fillRect(rect(), Qt::white);
    if (!page_)
        return;
    const std::vector<std::pair<TMetaobj*, QRect>> drawn = DrawnObjects();
    if (!PictureCurrent(drawn)) {
        // While engine work runs the previous picture_ stays on screen; only one idle callback is
        // queued, since waitingForEngine_ stops further paints from queuing more.
        if (!EngineWorking()) {
            ComposePicture(drawn);
        } else if (!waitingForEngine_) {
            waitingForEngine_ = true;
            WhenEngineIdle(this, [this] {
                waitingForEngine_ = false;
                // The repaint after the work ends finds the picture stale and composes it.
                update();
            });
        }
    }
    if (!picture_.isNull())
        painter.drawImage(QPoint(0, 0), picture_);
    // Overlays are painted on the widget, not into picture_, so a changing overlay never forces a
    // composition.
    for (const TMetaobj* o : page_->Objects()) {
        if (!o->Visible() || !o->Enabled())
            continue;
        if (const std::optional<TRect> overlay = o->FocusOverlay()) {
            painter.save();
            // Overlay rectangles are in the object's coordinates.
            painter.translate(BoundsOf(*o).topLeft());
            PaintFocusOverlay(painter, *overlay);
            painter.restore();
        }
    }

    // The page's drag rectangle and the tables' border line, inverted as the desktop's focus
    // rectangles and lines were.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // XOR with white inverts every pixel below, so the dotted frame shows over light and dark
    // content alike.
    if (const std::optional<TRect> drag = page_->DragRect()) {
        painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // The minus one keeps the frame on the rectangle's last pixels: a drag of Width 100 from 0
        // draws its edges at 0 and 99.
        painter.drawRect(drag->Left, drag->Top, drag->Width() - 1, drag->Height() - 1);
    }
    painter.setPen(QPen(Qt::white, 1));
    // Drag line ends are relative to their table, so the table's Left and Top are added.
    for (const TIntestazione* table : {page_->Header(), page_->Footer()}) {
        const TIntestazione::TDragLine& line = table->DragLine();
        if (line.Visible && table->Visible() && table->Enabled())
            painter.drawLine(line.From.X + table->Left(), line.From.Y + table->Top(),
                             line.To.X + table->Left(), line.To.Y + table->Top());
    }
}

void TPageView::Press(QMouseEvent* event, bool doubleClick) {
    if (!page_)
        return;
    const QPoint p = event->position().toPoint();
    TMetaobj* target = ObjectAt(p.x(), p.y());
    // A press on empty page sets pageCaptured_, and captured_ is then null.
    captured_ = target;
    pageCaptured_ = target == nullptr;
    // A new router per press, so clicked_ from an earlier press that got no release does not carry
    // over.
    router_.reset();
    Guard([&] {
        if (target) {
            router_.emplace(*target);
            // The object's handlers take coordinates relative to its own top left.
            const QPoint local = p - BoundsOf(*target).topLeft();
            if (doubleClick)
                router_->DoubleClick(*event, local);
            else
                router_->Press(*event, local);
        } else {
            page_->PageMouseDown(MouseButtonOf(event->button()), ShiftStateOf(*event), p.x(),
                                 p.y());
        }
    });
    // The press may have started a drag, changed an overlay, or moved the page's drag line.
    update();
}

void TPageView::mousePressEvent(QMouseEvent* event) {
    Press(event, false);
}

void TPageView::mouseDoubleClickEvent(QMouseEvent* event) {
    Press(event, true);
}

void TPageView::mouseMoveEvent(QMouseEvent* event) {
    if (!page_)
        return;
    const QPoint p = event->position().toPoint();
    // With a button held, moves go to whatever took the press, even outside its bounds; with none
    // held, to the object under the pointer.
    const bool pressed = event->buttons() != Qt::NoButton;
    TMetaobj* target = pressed ? (Alive(captured_) ? captured_ : nullptr) : ObjectAt(p.x(), p.y());
    // A press on an object that has since gone gives a null target and toPage false, so such moves
    // reach no one.
    const bool toPage = pressed ? pageCaptured_ : target == nullptr;
    Guard([&] {
        if (target) {
            const QPoint local = p - BoundsOf(*target).topLeft();
            if (pressed && router_)
                router_->Move(*event, local);
            else
                MetaobjMouseRouter(*target).Move(*event, local);
        } else if (toPage) {
            page_->PageMouseMove(ShiftStateOf(*event), p.x(), p.y());
        }
    });
    UpdateCursor(target);
    update();
}

void TPageView::mouseReleaseEvent(QMouseEvent* event) {
    if (!page_)
        return;
    const QPoint p = event->position().toPoint();
    TMetaobj* target = Alive(captured_) ? captured_ : nullptr;
    const bool toPage = pageCaptured_;
    // Capture is cleared before the release is handed on; the local router keeps the press's
    // clicked_ for Release.
    std::optional<MetaobjMouseRouter> router = std::move(router_);
    router_.reset();
    captured_ = nullptr;
    pageCaptured_ = false;
    Guard([&] {
        // A captured object that has gone gets no release; a release after a press on the page
        // goes to PageMouseUp.
        if (target && router)
            router->Release(*event, p - BoundsOf(*target).topLeft());
        else if (toPage)
            page_->PageMouseUp(MouseButtonOf(event->button()), ShiftStateOf(*event), p.x(), p.y());
    });
    // With the capture ended, the cursor follows the object now under the pointer.
    UpdateCursor(ObjectAt(p.x(), p.y()));
    update();
}

void TPageView::UpdateCursor(const TMetaobj* target) {
    if (!page_)
        return;
    // Over the header's lower or the footer's upper edge the page's sizing cursor wins.
    const bool pageEdge = page_->DragTarget() != 0 || page_->Dragging();
    // DragTarget nonzero or Dragging gives the page the cursor; so does having no object under the
    // pointer.
    setCursor(CursorShapeOf(target && !pageEdge ? target->Cursor : page_->Cursor()));
}

TIntestazione* TPageView::DropTable(const QWidget* source, QPoint at) const {
    // Only a TStringGrid source qualifies, and the topmost object at the point must be the header
    // or footer table itself.
    if (!page_ || !qobject_cast<const TStringGrid*>(source))
        return nullptr;
    TMetaobj* target = ObjectAt(at.x(), at.y());
    for (TIntestazione* table : {page_->Header(), page_->Footer()})
        if (table && table == target && table->EditMode())
            return table;
    return nullptr;
}

void TPageView::dragEnterEvent(QDragEnterEvent* event) {
    // Enter and move share one test, so a drag is accepted or refused from its first event.
    dragMoveEvent(event);
}

void TPageView::dragMoveEvent(QDragMoveEvent* event) {
    // DragSource gets the source widget from the mime data; the test runs on every move, since the
    // table under the pointer changes.
    if (DropTable(DragSource(event->mimeData()), event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TPageView::dropEvent(QDropEvent* event) {
    const QPoint p = event->position().toPoint();
    const auto* grid = qobject_cast<const TStringGrid*>(DragSource(event->mimeData()));
    // DropTable is asked again at the drop; a non-null table means the source was a string grid,
    // so grid is non-null.
    TIntestazione* table = DropTable(grid, p);
    if (!table) {
        event->ignore();
        return;
    }
    bool dropped = false;
    Guard([&] {
        const int col = grid->Col();
        const int row = grid->Row();
        // The table takes the point relative to itself, the grid's Tag, its current cell and that
        // cell's text.
        dropped = table->DropGridCell(p.x() - table->Left(), p.y() - table->Top(), grid->Tag, col,
                                      row, grid->Cells(col, row));
    });
    // dropped stays false unless DropGridCell returned true.
    if (dropped)
        event->acceptProposedAction();
    else
        event->ignore();
    update();
}

TPageView* PageViewOf(const TComponent& object) {
    const TMetaobjParent* page = nullptr;
    // Climbs the owner chain from the object itself; the first page object on it with a parent
    // names the page.
    for (const TComponent* c = &object; c && !page; c = c->Owner())
        if (const auto* placed = dynamic_cast<const TMetaobj*>(c))
            page = placed->Parent();
    if (!page)
        return nullptr;
    // Searches every top-level window's descendants, and the first view showing that page wins.
    for (QWidget* window : QApplication::topLevelWidgets())
        for (TPageView* view : window->findChildren<TPageView*>())
            if (view->Page() && static_cast<const TMetaobjParent*>(view->Page()) == page)
                return view;
    return nullptr;
}

} // namespace vx
