/*
 * Hands Qt's paint and mouse events to a page object (TMetaobj) and shows its picture.
 * MetaobjMouseRouter turns presses, double clicks, moves and releases into the object's MouseDown,
 * DblClick, MouseMove, Click and MouseUp calls, with clicked_ recording whether a left press may
 * still end in a Click. PictureFingerprint and MetaobjPicture keep the object's metafile rendered
 * as an image and render it again only when the records, the metafile's size or the target size
 * change. MetaobjView joins them: it follows the object's bounds, repaints when the object shows a
 * new picture, and refreshes cursor and overlay after every mouse event.
 */
#include "report/view/MetaobjView.h"

#include "platform/graphics/PainterCanvas.h"
#include "platform/ui/Guard.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>

namespace vx {

void MetaobjMouseRouter::Press(const QMouseEvent& event, QPoint pos) {
    // Only a left press arms a click, and a press of any other button disarms one: left down,
    // right down, left up gives no Click.
    clicked_ = event.button() == Qt::LeftButton;
    object_.MouseDown(MouseButtonOf(event.button()), ShiftStateOf(event), pos.x(), pos.y());
}

void MetaobjMouseRouter::DoubleClick(const QMouseEvent& event, QPoint pos) {
    // The release that ends a double click is no click.
    clicked_ = false;
    // DblClick comes before the MouseDown, so the object learns of the double click before it sees
    // the second press.
    if (event.button() == Qt::LeftButton)
        object_.DblClick();
    object_.MouseDown(MouseButtonOf(event.button()), ShiftStateOf(event), pos.x(), pos.y());
}

void MetaobjMouseRouter::Move(const QMouseEvent& event, QPoint pos) {
    object_.MouseMove(ShiftStateOf(event), pos.x(), pos.y());
}

void MetaobjMouseRouter::Release(const QMouseEvent& event, QPoint pos) {
    // Inside is tested in control coordinates against the object's own size: with Width 50, x 49
    // is inside and x 50 is not, so a release just off the right edge gives MouseUp but no Click.
    const bool inside =
        pos.x() >= 0 && pos.y() >= 0 && pos.x() < object_.Width() && pos.y() < object_.Height();
    if (clicked_ && event.button() == Qt::LeftButton) {
        // Cleared whether or not the release is inside, so a release outside ends the pending
        // click for good.
        clicked_ = false;
        if (inside)
            object_.Click();
    }
    // MouseUp goes out for every button and every position, after any Click.
    object_.MouseUp(MouseButtonOf(event.button()), ShiftStateOf(event), pos.x(), pos.y());
}

uint64_t PictureFingerprint::Of(const Metafile& metafile) {
    // The fingerprint is taken again when the records were freed, another record list came, or the
    // size changed; lock() holds the records only for the length of the comparison.
    if (data_.expired() || data_.lock() != metafile.Data() || width_ != metafile.Width() ||
        height_ != metafile.Height()) {
        data_ = metafile.Data();
        width_ = metafile.Width();
        height_ = metafile.Height();
        // Only the number is kept; data_ holds the records weakly.
        value_ = Fingerprint(metafile);
    }
    return value_;
}

const QImage& MetaobjPicture::Image(const Metafile& metafile, QSize size) {
    const uint64_t shown = fingerprint_.Of(metafile);
    // A new size alone renders again, while a new record list with the same fingerprint keeps the
    // image.
    if (image_.isNull() || shown_ != shown || size_ != size) {
        shown_ = shown;
        size_ = size;
        // Width and height are held at 1 or more, so a control of zero size still gets a one-pixel
        // image.
        image_ = RenderMetafile(metafile, std::max(1, size.width()), std::max(1, size.height()),
                                clWhite);
        ++renders_;
    }
    return image_;
}

void PaintFocusOverlay(QPainter& painter, const TRect& rect) {
    painter.save();
    QPen pen(Qt::black, 1, Qt::DotLine);
    // Cosmetic keeps the dots one device pixel wide under any transform, such as the page view's
    // translation to an object's origin.
    pen.setCosmetic(true);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline of QRect(x, y, w, h) covers x..x + w: the right and bottom lines
    // fall on the rectangle's last pixels, inside it, as a focus rectangle's do.
    painter.drawRect(
        QRect(rect.Left, rect.Top, rect.Right - 1 - rect.Left, rect.Bottom - 1 - rect.Top));
    // Restoring gives the caller back its pen and brush.
    painter.restore();
}

MetaobjView::MetaobjView(TMetaobj& object, QWidget* parent)
    : QWidget(parent), object_(object), router_(object) {
    // Tracking lets moves with no button pressed reach the object, so its hover cursor follows the
    // pointer.
    setMouseTracking(true);
    // paintEvent covers every pixel, with the white fill or an image of the widget's own size, so
    // Qt does not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A new picture may come with new bounds, so the view is placed again before the repaint.
    object_.OnPictureShown = [this] {
        SyncGeometry();
        update();
    };
    SyncGeometry();
}

MetaobjView::~MetaobjView() {
    // The object outlives the view, so its callback is cleared here; a later picture would
    // otherwise call into a destroyed widget.
    object_.OnPictureShown = nullptr;
}

void MetaobjView::SyncGeometry() {
    const QRect bounds(object_.Left(), object_.Top(), object_.Width(), object_.Height());
    // Geometry is set only when it differs, which spares needless move and resize events.
    if (geometry() != bounds)
        setGeometry(bounds);
}

void MetaobjView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const Metafile& metafile = object_.GetMetafile();
    // An empty or sizeless metafile paints white and renders nothing.
    if (metafile.Empty() || metafile.Width() <= 0 || metafile.Height() <= 0)
        painter.fillRect(rect(), Qt::white);
    else
        painter.drawImage(QPoint(0, 0), picture_.Image(metafile, size()));
    if (const auto overlay = object_.FocusOverlay())
        PaintFocusOverlay(painter, *overlay);
}

void MetaobjView::mousePressEvent(QMouseEvent* event) {
    // Widget-local positions already are the object's control coordinates, because the widget
    // stands at the object's bounds.
    Guard([&] { router_.Press(*event, event->position().toPoint()); });
    AfterMouse();
}

void MetaobjView::mouseDoubleClickEvent(QMouseEvent* event) {
    Guard([&] { router_.DoubleClick(*event, event->position().toPoint()); });
    AfterMouse();
}

void MetaobjView::mouseMoveEvent(QMouseEvent* event) {
    Guard([&] { router_.Move(*event, event->position().toPoint()); });
    AfterMouse();
}

void MetaobjView::mouseReleaseEvent(QMouseEvent* event) {
    Guard([&] { router_.Release(*event, event->position().toPoint()); });
    AfterMouse();
}

// The cursor and the overlay may have changed with any event.
void MetaobjView::AfterMouse() {
    // The cursor is read after the handler has run, so one the handler set shows at once.
    setCursor(CursorShapeOf(object_.Cursor));
    update();
}

} // namespace vx
