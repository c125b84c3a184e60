/*
 * Modal window that shows the values of each test in a data buffer as a grid, with one tab per
 * test and a channel filter. The grid pulls each cell's text through CellText from header_,
 * caption_ and the test in shown_, so FillGrid only sets sizes and column widths. Activation fills
 * the tabs once. SpeedButton1 builds a filtered TDataCollection; while one exists, ShownTest reads
 * from its first section instead of the buffer, and names and units still come from the buffer.
 * Data must be set before the window is shown.
 */
#include "document/Valuebox.h"

#include "data/ChannelFunctions.h"
#include "data/DataCollection.h"
#include "data/Databuff.h"
#include "document/clipGrid.h"
#include "localisation/FormTable.h"
#include "localisation/mlComp.h"
#include "platform/graphics/EnginePaint.h"
#include "platform/runtime/Cp1252.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/UiServices.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/TabSet.h"

#include <QTimer>

#include <algorithm>
#include <array>

namespace vx {

namespace {

std::string ItemText(const TStringList& list, int i) {
    // Indices past the list's end give an empty text, so a channel without a name or unit shows
    // blank.
    return i < list.Count() ? list[i] : std::string();
}

} // namespace

TformValuebox::TformValuebox(QWidget* parent) : TForm(parent, "formValuebox") {
    resize(640, 480);
    TabSet1 = Placed(new TTabSet(this, "TabSet1"), 8, 448, 624, 26);
    Grid1 = Placed(new TclipGrid(this, "Grid1"), 8, 40, 624, 404);
    Label1 = Placed(new TLabel(this, "Label1"), 8, 12, 90, 16);
    Label2 = Placed(new TLabel(this, "Label2"), 100, 12, 50, 16);
    Label3 = Placed(new TLabel(this, "Label3"), 152, 12, 80, 16);
    Label4 = Placed(new TLabel(this, "Label4"), 234, 12, 70, 16);
    Edit1 = Placed(new TEdit(this, "Edit1"), 306, 8, 236, 24);
    Edit1->setMaxLength(255);
    SpeedButton1 = Placed(new TSpeedButton(this, "SpeedButton1"), 548, 7, 84, 26);
    Label5 = Placed(new TLabel(this, "Label5"), 200, 200, 240, 16);
    ProgressBar1 = Placed(new TProgressBar(this, "ProgressBar1"), 200, 220, 240, 20);
    Label5->hide();
    ProgressBar1->hide();
    // The grid asks for each cell's text when it needs it; no values are copied into the grid.
    Grid1->SetCellSource([this](int32_t col, int32_t row) { return CellText(col, row); });
    Grid1->SetColCount(1);
    Grid1->SetRowCount(3);
    // Until a test is filled, the grid shows two header rows and one empty value row.
    Grid1->SetFixedRows(2);

    OnActivate = [this](QObject* s) { FormActivate(s); };
    // A desktop that does not activate the window still gets it filled, once it stands.
    OnShow = [this](QObject*) { QTimer::singleShot(0, this, [this] { FormActivate(this); }); };
    TabSet1->OnClick = [this](QObject* s) { TabSet1Click(s); };
    SpeedButton1->OnClick = [this](QObject* s) { SpeedButton1Click(s); };
    mlLang1 = CreateFormTable(this, "TformValuebox");
}

TformValuebox::~TformValuebox() {
    // The grid reads the collection while it paints; it must not outlive what it reads.
    Grid1->SetCellSource({});
}

void TformValuebox::resizeEvent(QResizeEvent* event) {
    TForm::resizeEvent(event);
    const int w = width();
    const int h = height();
    // The grid and tab bar stretch with the window but never shrink below 40 pixels; the button
    // follows the right edge but never moves left of x 548.
    Grid1->setGeometry(8, 40, std::max(w - 16, 40), std::max(h - 76, 40));
    TabSet1->setGeometry(8, h - 32, std::max(w - 16, 40), 26);
    SpeedButton1->move(std::max(w - 92, 548), SpeedButton1->y());
    // The busy label and the progress bar stay centred in the window.
    Label5->move((w - Label5->width()) / 2, h / 2 - 20);
    ProgressBar1->move((w - ProgressBar1->width()) / 2, h / 2);
}

const TdataProva* TformValuebox::ShownTest(int t) const {
    if (collection_) {
        const TDataSection& section = collection_->GetSection(0);
        // A filtered collection with fewer tests than the tab index gives null, and FillGrid then
        // leaves the grid as it was.
        return t < section.ProvaCount() ? &section.GetProva(t) : nullptr;
    }
    return Data && t < Data->ProvaCount() ? &Data->GetProva(t) : nullptr;
}

std::string TformValuebox::CellText(int32_t col, int32_t row) const {
    // Row 0 holds the column number text and row 1 the name and unit; value rows start at 2.
    if (row == 0)
        return static_cast<size_t>(col) < header_.size() ? header_[static_cast<size_t>(col)] : "";
    if (row == 1)
        return static_cast<size_t>(col) < caption_.size() ? caption_[static_cast<size_t>(col)] : "";
    // Before any fill, or for a test with no values, the rows below the headers are blank.
    if (!hasRows_ || !shown_)
        return {};
    const int r = row - 2;
    // Column 0 numbers the value rows from 1.
    if (col == 0)
        return IntToStr(r + 1);
    // A channel shorter than channel 0 (a short line in the test file) has no value here.
    const Tdatavector& channel = shown_->GetChannel(col - 1);
    return r < channel.Count() ? std::string(channel.TextView(r)) : std::string();
}

void TformValuebox::FormActivate(QObject*) {
    // Runs once per window; later activations keep the tabs and the grid. Without Data nothing is
    // marked, so a later activation can still fill the window.
    if (activated_ || !Data)
        return;
    activated_ = true;
    // Any earlier filter is dropped, so the first fill shows the buffer itself.
    collection_.reset();
    QStringList tabs;
    for (int t = 0; t < Data->ProvaCount(); ++t)
        tabs << ToQString(ExtractFileName(Data->GetProva(t).FileName));
    TabSet1->SetTabs(tabs);
    if (tabs.isEmpty())
        return;
    if (TabSet1->TabIndex() == 0)
        FillGrid(0);
    else
        TabSet1->SetTabIndex(0);
}

void TformValuebox::TabSet1Click(QObject*) {
    FillGrid(TabSet1->TabIndex());
}

void TformValuebox::FillGrid(int tab) {
    const TdataProva* test = ShownTest(tab);
    if (!test || !Data)
        return;
    // Names and units always come from the buffer's test with the same index, even when the values
    // come from the filtered collection.
    const TdataProva& names = Data->GetProva(tab);
    const int channels = std::max(test->ChannelCount(), 0);
    // Channel 0's length sets the row count, and longer channels are cut to it. For example, 3
    // channels with 100 values in channel 0 give cols 4 and rows 102.
    const int values = channels > 0 ? test->GetChannel(0).Count() : 0;
    const int cols = channels + 1;
    // With no values, one blank row stays below the two header rows.
    const int rows = values > 0 ? values + 2 : 3;

    header_.assign(static_cast<size_t>(cols), std::string());
    caption_.assign(static_cast<size_t>(cols), std::string());
    const std::string mask = mlLang1->GetTextOrDefault("IDS_0");
    for (int c = 1; c < cols; ++c) {
        // Column c's header is the mask formatted with c-1, so channels are numbered from 0.
        header_[static_cast<size_t>(c)] = Format(mask, {c - 1});
        caption_[static_cast<size_t>(c)] =
            ItemText(names.ChannelNames, c - 1) + " [" + ItemText(names.Units, c - 1) + "]";
    }
    // shown_ is set before the grid is resized, so any paint during the resize reads the new test.
    shown_ = test;
    hasRows_ = values > 0;
    Grid1->SetColCount(cols);
    Grid1->SetRowCount(rows);
    if (cols > 1)
        Grid1->SetFixedCols(1);
    Grid1->SetFixedRows(2);
    Grid1->CellsChanged();
    Label2->SetCaption(QString::number(cols - 1));
    Label4->SetCaption(QString::number(values));

    Label5->show();
    ProgressBar1->SetMax(rows - 1);
    ProgressBar1->SetPosition(0);
    ProgressBar1->show();
    // Lets the label and the bar appear before the width loop starts.
    ProcessMessages();
    // Widths from each character's advance: measuring every cell with the font would take
    // seconds on a long test.
    const std::array<int32_t, 256> advances = Grid1->CharAdvances();
    const auto width = [&advances](std::string_view text) {
        int32_t w = 0;
        for (const char ch : text)
            w += advances[static_cast<unsigned char>(ch)];
        return w;
    };
    std::vector<int32_t> widths(static_cast<size_t>(cols), 0);
    for (int c = 1; c < cols; ++c)
        widths[static_cast<size_t>(c)] = std::max(width(header_[static_cast<size_t>(c)]),
                                                  width(caption_[static_cast<size_t>(c)]));
    for (int c = 1; c < cols; ++c) {
        const Tdatavector& channel = test->GetChannel(c - 1);
        const int n = std::min(channel.Count(), values);
        int32_t widest = widths[static_cast<size_t>(c)];
        for (int r = 0; r < n; ++r)
            widest = std::max(widest, width(channel.TextView(r)));
        widths[static_cast<size_t>(c)] = widest;
        // The bar moves on the 0..rows-1 scale, one step per column; the 64-bit product keeps a
        // long test times many columns in range. For example, rows-1 = 100000, cols 4, c 2 gives
        // 50000.
        ProgressBar1->SetPosition(static_cast<int>(int64_t{rows - 1} * c / cols));
    }
    for (int c = 1; c < cols; ++c)
        Grid1->SetColWidths(c, widths[static_cast<size_t>(c)] + 5);
    ProgressBar1->SetPosition(rows - 1);
    Label5->hide();
    ProgressBar1->hide();
}

void TformValuebox::SpeedButton1Click(QObject*) {
    if (!Data)
        return;
    // The text is cut to 255 bytes, the same as the edit's maximum length.
    const std::string filter = FromQString(Edit1->Text()).substr(0, 255);
    std::unique_ptr<TDataCollection> made;
    bool valid = true;
    if (!filter.empty()) {
        // The new rows are made before the old ones go: a failed filter keeps the window as
        // it was.
        try {
            // An expression the check rejects, or any exception from checking or from building the
            // collection, counts as invalid.
            valid = IsValidChannelExpression(*Data, filter);
            if (valid)
                made = std::make_unique<TDataCollection>(*Data, tdatafilter{filter, -1, 0});
        } catch (const std::exception&) {
            valid = false;
        }
    }
    if (!valid) {
        Ui().MessageDlg(mlLang1->GetTextOrDefault("IDS_1"), TMsgDlgType::mtWarning, mbOK);
        return;
    }
    // shown_ is cleared before the old collection is freed, so no cell read can reach a destroyed
    // test. With an empty filter, made stays null and the view goes back to the buffer.
    shown_ = nullptr;
    collection_ = std::move(made);
    // A tab index of -1 (no tab selected) falls back to the first test.
    FillGrid(std::max(TabSet1->TabIndex(), 0));
}

void ShowValueBoxWindow(TDatabuffer* data) {
    // A null buffer opens no window.
    if (!data)
        return;
    TScopedForm<TformValuebox> box(CreateForm<TformValuebox>());
    box->Data = data;
    // The window is released when box goes out of scope after the modal loop ends.
    box->ShowModal();
}

} // namespace vx
