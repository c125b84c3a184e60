/*
 * Keeps a table of strings on a Qt QTableView and lets cells own objects. The text and the objects
 * sit in flat row-major vectors, unless a cell source supplies the text. Model exposes the cells
 * to the view and to three overlay views, which show the fixed rows, the fixed columns and their
 * corner over the scrolling area. Header resize and scroll bar connections keep those overlays
 * aligned with the main view. Delegate sends all painting through PaintCell and DrawCell onto a
 * PainterCanvas. Key and mouse events go through KeyDown, MouseDown and MouseUp, which take the
 * pending Qt event from a member, so the view's own handling runs at most once for each event.
 */
#include "platform/ui/StringGrid.h"

#include "platform/graphics/PainterCanvas.h"
#include "platform/graphics/TextMetrics.h"
#include "platform/runtime/Cp1252.h"
#include "platform/ui/Guard.h"
#include "platform/ui/QtInput.h"

#include <QAbstractTableModel>
#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelection>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>
#include <utility>

namespace vx {

namespace {

// Out-of-range Cells calls return a reference to this string, so it has to outlive every caller.
const std::string kNoText;

// Only the first character is tested; keys that produce no text, such as arrows or bare modifiers,
// count as not printable.
bool IsPrintable(const QString& text) {
    return !text.isEmpty() && text.at(0).isPrint();
}

} // namespace

// ---- model and delegate ----

class TStringGrid::Model : public QAbstractTableModel {
public:
    // The model reads colCount_ and rowCount_ straight from the grid. Any change to those counts
    // must therefore happen between the matching begin and end calls, as Resize does. As a child
    // of the grid it is deleted with it.
    explicit Model(TStringGrid& grid) : QAbstractTableModel(&grid), grid_(grid) {}

    // The table is flat: a valid parent has no rows, and the same holds for columns below.
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : grid_.rowCount_;
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : grid_.colCount_;
    }
    // With a cell source, every display or edit request calls the source again through Cells.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole && role != Qt::EditRole)
            return {};
        return ToQString(grid_.Cells(index.column(), index.row()));
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        // Fixed cells are neither enabled nor selectable, so that keys and clicks skip them.
        if (!index.isValid() || grid_.IsFixed(index.column(), index.row()))
            return Qt::NoItemFlags;
        // Editing needs goEditing and the grid's own storage, because SetCells ignores every write
        // while a cell source is set.
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if ((grid_.options_ & goEditing) && !grid_.cellSource_)
            f |= Qt::ItemIsEditable;
        return f;
    }
    // An editor's commit goes through EditCommitted. It reports success even when the text did not
    // change, in which case nothing is stored or fired.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        if (role != Qt::EditRole || !index.isValid())
            return false;
        grid_.EditCommitted(index.column(), index.row(), FromQString(value.toString()));
        return true;
    }

    // SetCells calls this so that each view repaints just the one changed cell.
    void CellChanged(int col, int row) {
        const QModelIndex i = index(row, col);
        emit dataChanged(i, i);
    }
    using QAbstractTableModel::beginInsertColumns;
    using QAbstractTableModel::beginInsertRows;
    using QAbstractTableModel::beginRemoveColumns;
    using QAbstractTableModel::beginRemoveRows;
    using QAbstractTableModel::beginResetModel;
    using QAbstractTableModel::endInsertColumns;
    using QAbstractTableModel::endInsertRows;
    using QAbstractTableModel::endRemoveColumns;
    using QAbstractTableModel::endRemoveRows;
    using QAbstractTableModel::endResetModel;

private:
    // The model is a child of the grid, so the grid outlives this reference.
    TStringGrid& grid_;
};

// Each of the four views gets its own delegate. All of them paint through the grid, so the
// overlays look like the cells beneath them.
class TStringGrid::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(TStringGrid& grid) : QStyledItemDelegate(&grid), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        grid_.PaintCell(*painter, option.rect, index.column(), index.row());
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // Remembers the most recent editor so that SetEditorMode(false) can commit and close it.
        grid_.editor_ = editor;
        return editor;
    }

private:
    TStringGrid& grid_;
};

// ---- grid ----

TStringGrid::TStringGrid(QWidget* parent, const QString& name)
    : QTableView(parent), font_(new TControlFont(this)), model_(new Model(*this)) {
    setObjectName(name);
    // The grid shows no row or column captions; fixed rows and columns take that role.
    horizontalHeader()->hide();
    verticalHeader()->hide();
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        // A minimum of 1 allows a cell of width or height 0, which still keeps its one-pixel grid
        // line. Fixed mode stops the user from dragging sections.
        header->setMinimumSectionSize(1);
        header->setSectionResizeMode(QHeaderView::Fixed);
    }
    // A section holds the cell and the grid line after it.
    horizontalHeader()->setDefaultSectionSize(defaultColWidth_ + 1);
    // For example, a default column width of 64 gives sections of 65.
    verticalHeader()->setDefaultSectionSize(defaultRowHeight_ + 1);
    setItemDelegate(new Delegate(*this));
    setModel(model_);
    // Editing triggers are set again from the options in ApplySelectionMode.
    setEditTriggers(NoEditTriggers);
    // With this off, Tab leaves the grid instead of moving between cells.
    setTabKeyNavigation(false);
    // Drops reach the grid's own handlers, never the view's, which would move model items.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    // The overlays share the model, so they always show the current text of the fixed cells.
    fixedTop_ = MakeFixedView();
    fixedLeft_ = MakeFixedView();
    fixedCorner_ = MakeFixedView();
    for (QTableView* view : {fixedTop_, fixedLeft_, fixedCorner_}) {
        // Sizes set on the main view are copied to each overlay, so the overlays never need sizing
        // on their own.
        connect(horizontalHeader(), &QHeaderView::sectionResized, view,
                [view](int col, int, int size) { view->setColumnWidth(col, size); });
        connect(verticalHeader(), &QHeaderView::sectionResized, view,
                [view](int row, int, int size) { view->setRowHeight(row, size); });
    }
    // The top strip scrolls sideways with the grid and the left strip scrolls vertically with it.
    // The corner never scrolls.
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, fixedTop_->horizontalScrollBar(),
            &QScrollBar::setValue);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, fixedLeft_->verticalScrollBar(),
            &QScrollBar::setValue);
    ApplySelectionMode();
    // Growing from no cells inserts 5 columns and then 5 rows through the model. The first
    // non-fixed cell then becomes current.
    Resize(5, 5);
    ShowCurrent(FirstFreeCell(), {});
}

// The overlays are passive. They take no focus, select nothing, have no scroll bars and let the
// mouse through, so presses reach the main viewport beneath them. They stay hidden until
// LayoutFixedViews shows them.
QTableView* TStringGrid::MakeFixedView() {
    auto* view = new QTableView(this);
    view->setModel(model_);
    view->setItemDelegate(new Delegate(*this));
    for (QHeaderView* header : {view->horizontalHeader(), view->verticalHeader()}) {
        header->hide();
        header->setMinimumSectionSize(1);
        header->setSectionResizeMode(QHeaderView::Fixed);
    }
    view->horizontalHeader()->setDefaultSectionSize(defaultColWidth_ + 1);
    view->verticalHeader()->setDefaultSectionSize(defaultRowHeight_ + 1);
    view->setFrameShape(QFrame::NoFrame);
    view->setFocusPolicy(Qt::NoFocus);
    view->setSelectionMode(NoSelection);
    view->setEditTriggers(NoEditTriggers);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->viewport()->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->hide();
    return view;
}

// Sums whole sections, grid lines included; for example, two fixed columns of 65 give 130.
int TStringGrid::FixedWidth() const {
    int width = 0;
    for (int c = 0; c < fixedCols_; ++c)
        width += columnWidth(c);
    return width;
}

int TStringGrid::FixedHeight() const {
    int height = 0;
    for (int r = 0; r < fixedRows_; ++r)
        height += rowHeight(r);
    return height;
}

void TStringGrid::LayoutFixedViews() {
    // Covers layout requests that arrive before the constructor has made the overlays.
    if (!fixedTop_)
        return;
    const QRect area = viewport()->geometry();
    const int width = std::min(FixedWidth(), area.width());
    // The strips never grow past the viewport; for example, fixed rows 130 high in a viewport 100
    // high give a strip 100 high.
    const int height = std::min(FixedHeight(), area.height());
    const auto place = [](QTableView* view, bool shown, const QRect& rect) {
        view->setVisible(shown);
        if (shown) {
            view->setGeometry(rect);
            view->raise();
        }
    };
    place(fixedTop_, fixedRows_ > 0, {area.x(), area.y(), area.width(), height});
    place(fixedLeft_, fixedCols_ > 0, {area.x(), area.y(), width, area.height()});
    // The corner is placed and raised last, so it covers the overlap of the two strips.
    place(fixedCorner_, fixedRows_ > 0 && fixedCols_ > 0, {area.x(), area.y(), width, height});
    // Resyncs the scroll positions, since a strip may just have been shown or had its range
    // changed.
    fixedTop_->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
    fixedLeft_->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

// Qt calls this after the view resizes or its sections change, so the overlays are placed again
// each time.
void TStringGrid::updateGeometries() {
    QTableView::updateGeometries();
    LayoutFixedViews();
}

void TStringGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // The base view knows nothing of the overlays. It may leave a cell under the fixed strips, and
    // the loops below step the scroll bar back one unit at a time.
    QTableView::scrollTo(index, hint);
    if (!index.isValid())
        return;
    // A cell behind the fixed rows: scroll back until it stands below them.
    if (index.row() >= fixedRows_)
        for (QScrollBar* bar = verticalScrollBar();
             rowViewportPosition(index.row()) < FixedHeight() && bar->value() > 0;)
            bar->setValue(bar->value() - 1);
    if (index.column() >= fixedCols_)
        for (QScrollBar* bar = horizontalScrollBar();
             columnViewportPosition(index.column()) < FixedWidth() && bar->value() > 0;)
            bar->setValue(bar->value() - 1);
}

TStringGrid::~TStringGrid() = default;

// Index is row * colCount_ + col; with 5 columns, cell (2,3) is at 17. A sourced text is kept in
// sourced_, so the reference holds only until the next Cells call.
const std::string& TStringGrid::Cells(int32_t col, int32_t row) const {
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_)
        return kNoText;
    if (cellSource_) {
        sourced_ = cellSource_(col, row);
        return sourced_;
    }
    return cells_[static_cast<size_t>(row) * colCount_ + col];
}

// Equal text changes nothing and sends no dataChanged. Out-of-range cells and a set cell source
// make the call a no-op.
void TStringGrid::SetCells(int32_t col, int32_t row, std::string_view text) {
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_ || cellSource_)
        return;
    std::string& cell = cells_[static_cast<size_t>(row) * colCount_ + col];
    if (cell == text)
        return;
    cell.assign(text);
    model_->CellChanged(col, row);
}

// Swapping with empty vectors frees their memory and destroys every object the cells owned. An
// empty source brings back blank cells at the current size.
void TStringGrid::SetCellSource(TCellSource source) {
    cellSource_ = std::move(source);
    // The grid's own cells go, or come back empty.
    std::vector<std::string>().swap(cells_);
    std::vector<std::unique_ptr<TComponent>>().swap(objects_);
    if (!cellSource_) {
        cells_.resize(static_cast<size_t>(colCount_) * rowCount_);
        objects_.resize(cells_.size());
    }
    CellsChanged();
}

// Announces every cell as changed, for text that a cell source now supplies differently.
void TStringGrid::CellsChanged() {
    if (rowCount_ > 0 && colCount_ > 0)
        emit model_->dataChanged(model_->index(0, 0), model_->index(rowCount_ - 1, colCount_ - 1));
    viewport()->update();
}

int32_t TStringGrid::TextWidth(std::string_view text) const {
    // Measured in CellFont, the same font PaintCell draws with.
    return vx::TextWidth(CellFont().LogFont(), text);
}

// The bytes 0 to 255 are laid out in order, so advances[c] is the width of byte c in the cell
// font.
std::array<int32_t, 256> TStringGrid::CharAdvances() const {
    std::string all(256, '\0');
    for (int c = 0; c < 256; ++c)
        all[static_cast<size_t>(c)] = static_cast<char>(c);
    std::array<int32_t, 256> advances{};
    vx::TextAdvances(CellFont().LogFont(), all, advances.data());
    return advances;
}

// The grid owns the objects. TakeObjects moves one out and leaves its slot empty, and SetObjects
// destroys the object it replaces.
TComponent* TStringGrid::Objects(int32_t col, int32_t row) const {
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_ || cellSource_)
        return nullptr;
    return objects_[static_cast<size_t>(row) * colCount_ + col].get();
}

void TStringGrid::SetObjects(int32_t col, int32_t row, std::unique_ptr<TComponent> object) {
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_ || cellSource_)
        return;
    objects_[static_cast<size_t>(row) * colCount_ + col] = std::move(object);
}

std::unique_ptr<TComponent> TStringGrid::TakeObjects(int32_t col, int32_t row) {
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_ || cellSource_)
        return nullptr;
    return std::move(objects_[static_cast<size_t>(row) * colCount_ + col]);
}

// Unchanged text stores and fires nothing. Guard keeps any exception thrown by the handler out of
// Qt's event handling.
void TStringGrid::EditCommitted(int col, int row, const std::string& text) {
    if (Cells(col, row) == text)
        return;
    SetCells(col, row, text);
    Guard([&] {
        if (OnSetEditText)
            OnSetEditText(this, col, row, text);
    });
}

// The column count changes first, at the old row count, and then the rows change at the new column
// count. Each step sits inside its own begin and end pair, so the model reports the old counts
// before the change and the new ones after it.
void TStringGrid::Resize(int cols, int rows) {
    const auto relayout = [this](int newCols, int newRows) {
        if (cellSource_) {
            colCount_ = newCols;
            rowCount_ = newRows;
            return;
        }
        // With equal widths the row-major layout of the remaining rows is already correct, so the
        // vector is just truncated or extended.
        if (newCols == colCount_) {
            // Rows come and go at the end: the cells that stay do not move.
            cells_.resize(static_cast<size_t>(newCols) * newRows);
            objects_.resize(cells_.size());
            rowCount_ = newRows;
            return;
        }
        // When the width changes, the overlapping block is copied to new positions. Going from 3
        // columns to 2, cell (1,1) moves from index 4 to index 3.
        std::vector<std::string> cells(static_cast<size_t>(newCols) * newRows);
        std::vector<std::unique_ptr<TComponent>> objects(cells.size());
        for (int r = 0; r < std::min(rowCount_, newRows); ++r)
            for (int c = 0; c < std::min(colCount_, newCols); ++c) {
                const size_t from = static_cast<size_t>(r) * colCount_ + c;
                const size_t to = static_cast<size_t>(r) * newCols + c;
                cells[to] = std::move(cells_[from]);
                objects[to] = std::move(objects_[from]);
            }
        cells_ = std::move(cells);
        // The objects of the cells that went are freed here.
        objects_ = std::move(objects);
        colCount_ = newCols;
        rowCount_ = newRows;
    };
    // Inserting and removing, rather than resetting the model, keeps the column widths, the
    // row heights and the selection of the cells that stay.
    if (cols > colCount_) {
        model_->beginInsertColumns({}, colCount_, cols - 1);
        relayout(cols, rowCount_);
        model_->endInsertColumns();
    } else if (cols < colCount_) {
        model_->beginRemoveColumns({}, cols, colCount_ - 1);
        relayout(cols, rowCount_);
        model_->endRemoveColumns();
    }
    if (rows > rowCount_) {
        model_->beginInsertRows({}, rowCount_, rows - 1);
        relayout(colCount_, rows);
        model_->endInsertRows();
    } else if (rows < rowCount_) {
        model_->beginRemoveRows({}, rows, rowCount_ - 1);
        relayout(colCount_, rows);
        model_->endRemoveRows();
    }
}

void TStringGrid::SetColCount(int count) {
    // At least one column is kept. fixedCols_ is clamped first so that one free column stays; with
    // 2 fixed columns and a count of 2, one column stays fixed.
    count = std::max(count, 1);
    if (count == colCount_)
        return;
    fixedCols_ = std::min(fixedCols_, count - 1);
    Resize(count, rowCount_);
    // A current cell that is gone or now fixed is replaced by the first free cell.
    if (Col() < 0 || IsFixed(Col(), Row()))
        ShowCurrent(FirstFreeCell(), {});
}

void TStringGrid::SetRowCount(int count) {
    // Same rules as SetColCount, for rows.
    count = std::max(count, 1);
    if (count == rowCount_)
        return;
    fixedRows_ = std::min(fixedRows_, count - 1);
    Resize(colCount_, count);
    if (Row() < 0 || IsFixed(Col(), Row()))
        ShowCurrent(FirstFreeCell(), {});
}

// cells must be row-major. A short list is padded with empty texts and a long one is cut. Every
// owned object is destroyed, and the whole model is reset, because sizes and contents all change
// together.
void TStringGrid::LoadCells(int cols, int rows, std::vector<std::string> cells) {
    cols = std::max(cols, 1);
    rows = std::max(rows, 1);
    cells.resize(static_cast<size_t>(cols) * rows);
    model_->beginResetModel();
    cells_ = std::move(cells);
    objects_.clear();
    objects_.resize(cells_.size());
    colCount_ = cols;
    rowCount_ = rows;
    fixedCols_ = std::min(fixedCols_, cols - 1);
    fixedRows_ = std::min(fixedRows_, rows - 1);
    model_->endResetModel();
    ShowCurrent(FirstFreeCell(), {});
}

void TStringGrid::SetFixedCols(int count) {
    // Unlike the count setters, this refuses bad input rather than clamping it, so at least one
    // free column always stays.
    if (count < 0 || count >= colCount_)
        throw EInvalidGridOperation("Fixed column count must be less than column count");
    fixedCols_ = count;
    // The current cell stays if it is still free; otherwise the first free cell replaces it.
    ShowCurrent(Col() >= 0 && !IsFixed(Col(), Row()) ? TGridCoord{Col(), Row()} : FirstFreeCell(),
                {});
    viewport()->update();
}

void TStringGrid::SetFixedRows(int count) {
    if (count < 0 || count >= rowCount_)
        throw EInvalidGridOperation("Fixed row count must be less than row count");
    fixedRows_ = count;
    ShowCurrent(Col() >= 0 && !IsFixed(Col(), Row()) ? TGridCoord{Col(), Row()} : FirstFreeCell(),
                {});
    viewport()->update();
}

// The top-left non-fixed cell, or {-1,-1} when no free cell exists.
TGridCoord TStringGrid::FirstFreeCell() const {
    if (fixedCols_ >= colCount_ || fixedRows_ >= rowCount_)
        return {-1, -1};
    return {fixedCols_, fixedRows_};
}

QModelIndex TStringGrid::IndexOf(TGridCoord cell) const {
    // TGridCoord holds X as the column and Y as the row, while the model takes the row first.
    return model_->index(cell.Y, cell.X);
}

// Both Col and Row give -1 when nothing is current.
int TStringGrid::Col() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() : -1;
}

int TStringGrid::Row() const {
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TStringGrid::ShowCurrent(TGridCoord cell, const TGridRect& selection) {
    QItemSelectionModel* sm = selectionModel();
    // A negative column clears the current cell and the selection.
    if (cell.X < 0) {
        sm->clear();
        return;
    }
    // NoUpdate moves the current cell without touching the selection, which the next step sets on
    // its own.
    sm->setCurrentIndex(IndexOf(cell), QItemSelectionModel::NoUpdate);
    // A rect whose corners are equal selects only the cell itself.
    const bool block = selection.Left != selection.Right || selection.Top != selection.Bottom;
    if (block)
        sm->select(QItemSelection(IndexOf({selection.Left, selection.Top}),
                                  IndexOf({selection.Right, selection.Bottom})),
                   QItemSelectionModel::ClearAndSelect);
    else
        sm->select(IndexOf(cell), QItemSelectionModel::ClearAndSelect);
    scrollTo(IndexOf(cell));
}

// Fixed or out-of-range columns are ignored, and so is the call when there is no current row.
void TStringGrid::SetCol(int col) {
    if (col < fixedCols_ || col >= colCount_ || Row() < 0)
        return;
    ShowCurrent({col, Row()}, {});
}

void TStringGrid::SetRow(int row) {
    if (row < fixedRows_ || row >= rowCount_ || Col() < 0)
        return;
    ShowCurrent({Col(), row}, {});
}

// Returns the bounding box of every selected range, clipped to the free area; ranges that lie
// wholly in fixed cells are skipped. Ranges cols 1-2 of row 1 and col 3 of rows 2-4 give
// {1,1,3,4}. With no selection it falls back to the current cell.
TGridRect TStringGrid::Selection() const {
    const QItemSelection selection = selectionModel()->selection();
    TGridRect box{Col(), Row(), Col(), Row()};
    bool first = true;
    for (const QItemSelectionRange& range : selection) {
        const TGridRect r{std::max(range.left(), fixedCols_), std::max(range.top(), fixedRows_),
                          range.right(), range.bottom()};
        if (r.Left > r.Right || r.Top > r.Bottom)
            continue;
        if (first) {
            box = r;
            first = false;
            continue;
        }
        box = {std::min(box.Left, r.Left), std::min(box.Top, r.Top), std::max(box.Right, r.Right),
               std::max(box.Bottom, r.Bottom)};
    }
    return box;
}

// Corners may come in any order and are clamped into the free area. {5,0,2,3} with 1 fixed row and
// 10 columns gives {2,1,5,3}, and the current cell goes to (5,3).
void TStringGrid::SetSelection(const TGridRect& rect) {
    if (FirstFreeCell().X < 0)
        return;
    const auto clampCol = [this](int c) { return std::clamp(c, fixedCols_, colCount_ - 1); };
    const auto clampRow = [this](int r) { return std::clamp(r, fixedRows_, rowCount_ - 1); };
    const TGridRect r{
        clampCol(std::min(rect.Left, rect.Right)), clampRow(std::min(rect.Top, rect.Bottom)),
        clampCol(std::max(rect.Left, rect.Right)), clampRow(std::max(rect.Top, rect.Bottom))};
    ShowCurrent({r.Right, r.Bottom}, r);
}

void TStringGrid::ApplySelectionMode() {
    // Range selection gives contiguous blocks; otherwise a single cell is selected.
    setSelectionMode((options_ & goRangeSelect) ? ContiguousSelection : SingleSelection);
    // Typing opens the editor through OpenEditor, which forwards the key; Qt needs this trigger
    // to hand the key on.
    setEditTriggers((options_ & goEditing) ? AnyKeyPressed : NoEditTriggers);
}

void TStringGrid::SetOptions(TGridOptions options) {
    if (options == options_)
        return;
    options_ = options;
    // Switching editing off commits and closes an editor that is open.
    if (!(options_ & goEditing))
        SetEditorMode(false);
    ApplySelectionMode();
}

bool TStringGrid::EditorMode() const {
    return state() == EditingState;
}

// Closing commits the editor's text first, so it reaches EditCommitted. The close happens only
// while editor_ is set.
void TStringGrid::SetEditorMode(bool on) {
    if (on) {
        if (!EditorMode())
            OpenEditor(nullptr);
        return;
    }
    if (EditorMode() && editor_) {
        QWidget* editor = editor_;
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// A forwarded key opens the editor and hands that key to it, so the typed character replaces the
// text. Without one, the editor opens on the current text.
void TStringGrid::OpenEditor(QKeyEvent* forward) {
    const QModelIndex current = currentIndex();
    if (!(options_ & goEditing) || !current.isValid() || IsFixed(current.column(), current.row()))
        return;
    edit(current, forward ? AnyKeyPressed : AllEditTriggers, forward);
}

int TStringGrid::ColWidths(int col) const {
    // Sections include the grid line, so 1 is taken off here and added back in SetColWidths. A
    // negative width becomes 0, which is a section of 1.
    return columnWidth(col) - 1;
}

void TStringGrid::SetColWidths(int col, int width) {
    setColumnWidth(col, std::max(width, 0) + 1);
}

int TStringGrid::RowHeights(int row) const {
    return rowHeight(row) - 1;
}

void TStringGrid::SetRowHeights(int row, int height) {
    setRowHeight(row, std::max(height, 0) + 1);
}

// Sets the default for all four views. It also resets every existing column of the main view,
// which discards custom widths; the overlays follow through sectionResized.
void TStringGrid::SetDefaultColWidth(int width) {
    defaultColWidth_ = std::max(width, 0);
    for (QTableView* view : {static_cast<QTableView*>(this), fixedTop_, fixedLeft_, fixedCorner_})
        view->horizontalHeader()->setDefaultSectionSize(defaultColWidth_ + 1);
    for (int c = 0; c < colCount_; ++c)
        setColumnWidth(c, defaultColWidth_ + 1);
}

void TStringGrid::SetDefaultRowHeight(int height) {
    defaultRowHeight_ = std::max(height, 0);
    for (QTableView* view : {static_cast<QTableView*>(this), fixedTop_, fixedLeft_, fixedCorner_})
        view->verticalHeader()->setDefaultSectionSize(defaultRowHeight_ + 1);
    for (int r = 0; r < rowCount_; ++r)
        setRowHeight(r, defaultRowHeight_ + 1);
}

// Returns client coordinates without the grid line, with right and bottom exclusive. The result is
// empty when the cell is out of range, has no size, is off the viewport or is wholly hidden behind
// a fixed strip. Fixed width 65 and a cell at x 10, 40 wide: 50 ≤ 65, so the result is empty.
// Partly hidden cells are still returned.
TRect TStringGrid::CellRect(int32_t col, int32_t row) const {
    if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_)
        return {};
    // Fixed cells stand where the unscrolled grid has them; the others may hide behind them.
    const int x =
        col < fixedCols_ ? horizontalHeader()->sectionPosition(col) : columnViewportPosition(col);
    const int y =
        row < fixedRows_ ? verticalHeader()->sectionPosition(row) : rowViewportPosition(row);
    const int width = columnWidth(col) - 1;
    const int height = rowHeight(row) - 1;
    if ((col >= fixedCols_ && x + width <= FixedWidth()) ||
        (row >= fixedRows_ && y + height <= FixedHeight()))
        return {};
    const QRect r(x, y, width, height);
    if (width <= 0 || height <= 0 || !viewport()->rect().intersects(r))
        return {};
    return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

TGridCoord TStringGrid::MouseCoord(int32_t x, int32_t y) const {
    if (!viewport()->rect().contains(x, y))
        return {-1, -1};
    // Fixed sections are found by summing from the left or top edge, because the overlays cover
    // whatever the main view has scrolled under them. Only the rest uses columnAt and rowAt.
    const auto fixedAt = [](int v, int count, auto size) {
        for (int i = 0, end = 0; i < count; ++i)
            if (v < (end += size(i)))
                return i;
        return -1;
    };
    int col = fixedAt(x, fixedCols_, [this](int c) { return columnWidth(c); });
    if (col < 0)
        col = columnAt(x);
    int row = fixedAt(y, fixedRows_, [this](int r) { return rowHeight(r); });
    if (row < 0)
        row = rowAt(y);
    if (col < 0 || row < 0)
        return {-1, -1};
    return {col, row};
}

// Both outputs are -1 outside the cells.
void TStringGrid::MouseToCell(int32_t x, int32_t y, int32_t& col, int32_t& row) const {
    const TGridCoord c = MouseCoord(x, y);
    col = c.X;
    row = c.Y;
}

// ---- painting ----

TFont TStringGrid::CellFont() const {
    // Built from the widget's QFont. The point size comes first; a font sized in pixels becomes a
    // negative height.
    TFont cellFont;
    const QFont qfont = font();
    cellFont.SetName(FromQString(qfont.family()));
    if (qfont.pointSize() > 0)
        cellFont.SetSize(qfont.pointSize());
    else if (qfont.pixelSize() > 0)
        cellFont.SetHeight(-qfont.pixelSize());
    return cellFont;
}

void TStringGrid::PaintCell(QPainter& painter, const QRect& rect, int col, int row) {
    const QModelIndex index = IndexOf({col, row});
    // Fixed cells are never marked selected, whatever the selection model holds.
    TGridDrawState state = 0;
    if (IsFixed(col, row))
        state |= gdFixed;
    else if (selectionModel()->isSelected(index))
        state |= gdSelected;
    // gdFocused is set only while the grid itself has focus.
    if (index == currentIndex() && hasFocus())
        state |= gdFocused;

    painter.save();
    PainterCanvas canvas(painter, TDeviceCaps{});
    canvas.Font = CellFont();
    // The focused cell is drawn as a plain cell, as the class library drew it.
    const bool target = TGridCoord{col, row} == dropTarget_;
    const bool highlighted = target || ((state & gdSelected) && !(state & gdFocused));
    canvas.Brush.Color = (state & gdFixed) ? clBtnFace : highlighted ? clHighlight : clWindow;
    canvas.Font.SetColor(highlighted ? clHighlightText : clWindowText);
    const TRect r{rect.x(), rect.y(), rect.x() + rect.width(), rect.y() + rect.height()};
    // canvas_ is valid only while DrawCell runs, and DrawCell and OnDrawCell draw through it. save
    // and restore keep the canvas's changes away from the other cells.
    canvas_ = &canvas;
    Guard([&] { DrawCell(col, row, r, state); });
    canvas_ = nullptr;
    painter.restore();
    // A frame tells the drop's target from the selected cells, which share its colours.
    if (target) {
        painter.save();
        painter.setPen(QPen(palette().color(QPalette::WindowText), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect.adjusted(1, 1, -1, -1));
        painter.restore();
    }
}

// The default text is drawn 2 pixels in from the corner and clipped to the cell. OnDrawCell then
// paints over it.
void TStringGrid::DrawCell(int32_t col, int32_t row, const TRect& rect, TGridDrawState state) {
    canvas_->TextRect(rect, rect.Left + 2, rect.Top + 2, Cells(col, row));
    if (OnDrawCell)
        OnDrawCell(this, col, row, rect, state);
}

// ---- keys and mouse ----

void TStringGrid::keyPressEvent(QKeyEvent* event) {
    // KeyDown takes the event with exchange, so only the first KeyDown call for an event acts on
    // it. The key goes by reference, so OnKeyDown can change it, or zero it to swallow it.
    pendingKey_ = event;
    pendingKeyCode_ = VirtualKeyOf(event->key());
    uint16_t key = pendingKeyCode_;
    // A derived grid's own step may raise; no exception crosses the event loop.
    Guard([&] { KeyDown(key, ShiftStateOf(event->modifiers())); });
    pendingKey_ = nullptr;
}

void TStringGrid::KeyDown(uint16_t& key, TShiftState shift) {
    QKeyEvent* event = std::exchange(pendingKey_, nullptr);
    Guard([&] {
        if (OnKeyDown)
            OnKeyDown(this, key, shift);
    });
    if (!event)
        return;
    // A handler set the key to 0, so Qt never sees the key.
    if (key == 0) {
        event->accept();
        return;
    }
    if (key == VK_F2) {
        // A key turned into F2 still types its character into the editor it opens.
        const bool replaced = pendingKeyCode_ != VK_F2;
        if (!EditorMode())
            OpenEditor(replaced && IsPrintable(event->text()) ? event : nullptr);
        event->accept();
        return;
    }
    if (IsPrintable(event->text()) && !(shift & (ssCtrl | ssAlt))) {
        // Qt would search the cells for the typed text; the grid starts editing instead.
        if (!EditorMode())
            OpenEditor(event);
        event->accept();
        return;
    }
    // The view's own copy, cut, paste and select-all would bypass the grid's handlers.
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut) ||
        event->matches(QKeySequence::Paste) || event->matches(QKeySequence::SelectAll)) {
        event->accept();
        return;
    }
    // Remembers whether an editor was open and where the current cell stood, so that a cell move
    // which closes the editor can reopen it on the new cell.
    const bool editing = EditorMode();
    const QModelIndex before = currentIndex();
    QTableView::keyPressEvent(event);
    // The editor follows the current cell, as long as the user keeps editing.
    if (editing && !EditorMode() && currentIndex() != before)
        OpenEditor(nullptr);
}

void TStringGrid::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // pressed_ lets the release tell a click, which is a press and release on the same cell.
    pressed_ = MouseCoord(p.x(), p.y());
    pendingMouse_ = event;
    Guard([&] {
        MouseDown(MouseButtonOf(event->button()),
                  ShiftStateOf(event->modifiers(), event->buttons()), p.x(), p.y());
    });
    pendingMouse_ = nullptr;
}

void TStringGrid::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
    if (QMouseEvent* event = std::exchange(pendingMouse_, nullptr)) {
        const TGridCoord cell = MouseCoord(x, y);
        const bool onCurrent = cell == TGridCoord{Col(), Row()};
        // Presses on fixed cells or beside the cells leave the selection as it was.
        if (cell.X >= 0 && !IsFixed(cell.X, cell.Y)) {
            QTableView::mousePressEvent(event);
            // A plain left press on the cell that was already current starts editing; Shift, Ctrl
            // and double presses only select.
            if (button == mbLeft && onCurrent && !(shift & (ssShift | ssCtrl | ssDouble)))
                OpenEditor(nullptr);
        }
        event->accept();
    }
    Guard([&] {
        if (OnMouseDown)
            OnMouseDown(this, button, shift, x, y);
    });
}

void TStringGrid::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    const TGridCoord cell = MouseCoord(p.x(), p.y());
    // Left button, released on the same free cell where it was pressed. OnClick fires after
    // MouseUp.
    const bool click = event->button() == Qt::LeftButton && cell.X >= 0 &&
                       !IsFixed(cell.X, cell.Y) && cell == pressed_;
    pressed_ = {-1, -1};
    pendingMouse_ = event;
    Guard([&] {
        MouseUp(MouseButtonOf(event->button()), ShiftStateOf(event->modifiers(), event->buttons()),
                p.x(), p.y());
    });
    pendingMouse_ = nullptr;
    if (click)
        Guard([this] { Click(); });
}

void TStringGrid::MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y) {
    // As in MouseDown, only the first call for an event hands it to the view.
    if (QMouseEvent* event = std::exchange(pendingMouse_, nullptr))
        QTableView::mouseReleaseEvent(event);
    Guard([&] {
        if (OnMouseUp)
            OnMouseUp(this, button, shift, x, y);
    });
}

void TStringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    // Recorded so that DblClick can tell whether the double click landed on the current cell.
    pressed_ = MouseCoord(p.x(), p.y());
    // The press before the double click has selected; handing this one to the view as well
    // would close the editor that the double click opened.
    Guard([&] {
        DblClick();
        MouseDown(MouseButtonOf(event->button()),
                  ShiftStateOf(event->modifiers(), event->buttons()) | ssDouble, p.x(), p.y());
    });
    event->accept();
}

void TStringGrid::Click() {
    Guard([this] {
        if (OnClick)
            OnClick(this);
    });
}

// OnDblClick runs first. Editing then opens only if the double click hit the current cell.
void TStringGrid::DblClick() {
    Guard([this] {
        if (OnDblClick)
            OnDblClick(this);
    });
    if (pressed_.X >= 0 && pressed_ == TGridCoord{Col(), Row()})
        OpenEditor(nullptr);
}

// ---- drag and drop ----

// The drag events arrive from the viewport, in its pixels: the grid's client area.
void TStringGrid::dragEnterEvent(QDragEnterEvent* event) {
    dragMoveEvent(event);
}

void TStringGrid::dragMoveEvent(QDragMoveEvent* event) {
    const QPoint at = event->position().toPoint();
    // DragOverControl decides acceptance. A cell is highlighted only for an accepted drag that is
    // over a cell, so anything else clears the highlight.
    dragAccepted_ = DragOverControl(this, *event, at, OnDragOver);
    TGridCoord cell{-1, -1};
    if (dragAccepted_)
        MouseToCell(at.x(), at.y(), cell.X, cell.Y);
    ShowDropTarget(cell);
}

void TStringGrid::dragLeaveEvent(QDragLeaveEvent*) {
    dragAccepted_ = false;
    ShowDropTarget({-1, -1});
}

void TStringGrid::dropEvent(QDropEvent* event) {
    // The highlight goes before the handler runs, so any repaint the handler triggers already
    // shows the grid without it.
    ShowDropTarget({-1, -1});
    DropOnControl(this, *event, event->position().toPoint(), dragAccepted_, OnDragDrop);
    dragAccepted_ = false;
}

void TStringGrid::ShowDropTarget(TGridCoord cell) {
    // Repaints only when the target actually changes, which keeps drag moves within one cell
    // cheap.
    if (cell == dropTarget_)
        return;
    dropTarget_ = cell;
    viewport()->update();
}

} // namespace vx
