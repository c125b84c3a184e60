/*
 * Builds a tool-window palette that edits the cells of a TIntestazione table, with five tab pages
 * of controls. Each control the user touches sets a bit in changes_, and ApplyToCells writes only
 * those properties to every cell of the normalised selection. Before an edit, Backup serialises
 * the table into backup_, and UndoChange swaps table and backup, so a second undo returns to the
 * edited state. LoadFromCells refills the controls when the selection moves, first letting
 * SettlePendingChanges ask what to do with unapplied edits. Copy and paste use an in-memory stream
 * of cell components, .CIF files hold a tagged table, and a static list maps each table to the
 * palette OpenCellPalette gave it.
 */
#include "document/cellsdlg.h"

#include "data/Settings.h"
#include "document/DocumentFiles.h"
#include "document/FileDialogs.h"
#include "document/PictureDialog.h"
#include "document/TF_inschnval.h"
#include "document/Tform_var_rif.h"
#include "localisation/FormTable.h"
#include "localisation/mlComp.h"
#include "platform/runtime/ComponentStream.h"
#include "platform/runtime/Cp1252.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/UiServices.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FontDialog.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Memo.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panel.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StringGrid.h"
#include "platform/ui/ToolWindow.h"
#include "report/Intestazione.h"
#include "report/view/PageView.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace vx {

namespace {

// Window and page-control widths for the normal layout and for the zoomed one, where Memo2 is
// shown beside Memo1; each page width is the window width less the 6 px left offset and a small
// margin.
constexpr int kNarrow = 355;
constexpr int kNarrowPages = 342;
constexpr int kWide = 620;
constexpr int kWidePages = 606;

// Converts the cell font for display in the memos; a size of 0 or less is shown at 1 point.
QFont QFontOf(const TFont& font) {
    QFont shown(ToQString(font.Name()), std::max(1, static_cast<int>(font.Size())));
    const TFontStyles style = font.Style();
    shown.setBold(style.Contains(fsBold));
    shown.setItalic(style.Contains(fsItalic));
    shown.setUnderline(style.Contains(fsUnderline));
    shown.setStrikeOut(style.Contains(fsStrikeOut));
    return shown;
}

TSpeedButton* Button(QWidget* parent, const char* name, int left, int top, int width,
                     int height = 24) {
    return Placed(new TSpeedButton(parent, name), left, top, width, height);
}

// Toolbar buttons are 33 px wide and 35 px apart: index 0 starts at x=2 and index 9 at x=317,
// ending at 350, inside the 355 px panel.
TSpeedButton* ToolButton(QWidget* parent, const char* name, const char* icon, int index) {
    auto* button = Button(parent, name, 2 + index * 35, 2, 33, 28);
    button->SetGlyph(ToolIcon(icon));
    return button;
}

} // namespace

// Writes kCellTableTag before the table, and OpenConfiguration rejects any file whose first short
// string differs from it.
void SaveCellTableFile(const std::string& fileName, const TIntestazione& table) {
    SaveFileAtomically(fileName, [&](TStream& stream) {
        stream.WriteShortString(kCellTableTag);
        WriteComponent(stream, table);
    });
}

Tcellsdlg_form::Tcellsdlg_form(QWidget* parent)
    : TForm(parent, "cellsdlg_form"), backup_(std::make_unique<TIntestazione>(nullptr)) {
    setWindowFlag(Qt::Tool);
    resize(kNarrow, 380);
    BuildToolBar();
    // The page control must exist before the Build*Page calls, because each page is created as its
    // child.
    PageControl1 = Placed(new TPageControl(this, "PageControl1"), 6, 36, kNarrowPages, 338);
    BuildTextPage();
    BuildRowsPage();
    BuildUtilityPage();
    BuildBordersPage();
    BuildPicturePage();
    // The close button ends editing as "Termina" does; only that lets the palette go.
    OnCloseQuery = [this](QObject*, bool& canClose) {
        // canClose is read after Finish runs, so any path that sets AllowClose during Finish lets
        // this same close go ahead; otherwise the close is refused.
        if (!AllowClose)
            Finish();
        canClose = AllowClose;
    };
    mlLang1 = CreateFormTable(this, "Tcellsdlg_form");
    // Runs last because it needs both memos, which BuildTextPage creates.
    ShowMemoFont();
}

Tcellsdlg_form::~Tcellsdlg_form() = default;

void Tcellsdlg_form::BuildToolBar() {
    Panel1 = Placed(new TPanel(this, "Panel1"), 0, 0, kNarrow, 32);
    SpeedButton2 = ToolButton(Panel1, "SpeedButton2", "view-refresh", 0);
    SpeedButton24 = ToolButton(Panel1, "SpeedButton24", "edit-copy", 1);
    SpeedButton25 = ToolButton(Panel1, "SpeedButton25", "edit-cut", 2);
    SpeedButton26 = ToolButton(Panel1, "SpeedButton26", "edit-paste", 3);
    // Paste stays disabled until CopyCells has filled clipboard_.
    SpeedButton26->setEnabled(false);
    SpeedButton23 = ToolButton(Panel1, "SpeedButton23", "edit-undo", 4);
    SpeedButton28 = ToolButton(Panel1, "SpeedButton28", "edit-select-all", 5);
    SpeedButton29 = ToolButton(Panel1, "SpeedButton29", "object-locked", 6);
    SpeedButton18 = ToolButton(Panel1, "SpeedButton18", "view-list-details", 7);
    SpeedButton27 = ToolButton(Panel1, "SpeedButton27", "zoom-in", 8);
    SpeedButton8 = ToolButton(Panel1, "SpeedButton8", "dialog-ok-apply", 9);
    // The three toggles get distinct groups 10, 11 and 12 with AllowAllUp, so each one is an
    // independent on/off switch rather than part of a radio set.
    int group = 10;
    for (TSpeedButton* toggle : {SpeedButton29, SpeedButton18, SpeedButton27}) {
        toggle->SetGroupIndex(group++);
        toggle->SetAllowAllUp(true);
    }
    SpeedButton2->OnClick = [this](QObject*) { ApplyToCells(); };
    SpeedButton24->OnClick = [this](QObject*) { CopyCells(); };
    SpeedButton25->OnClick = [this](QObject*) { CutCells(); };
    SpeedButton26->OnClick = [this](QObject*) { PasteCells(); };
    SpeedButton23->OnClick = [this](QObject*) { UndoChange(); };
    SpeedButton28->OnClick = [this](QObject*) { SelectAllCells(); };
    SpeedButton29->OnClick = [this](QObject*) {
        // While the lock button is down, border sizing on the table is switched off.
        if (table_)
            table_->BorderSizing = !SpeedButton29->Down();
    };
    SpeedButton18->OnClick = [this](QObject*) { ShowTestWindow(SpeedButton18->Down()); };
    SpeedButton27->OnClick = [this](QObject*) { Zoom(SpeedButton27->Down()); };
    SpeedButton8->OnClick = [this](QObject*) { Finish(); };
}

void Tcellsdlg_form::Finish() {
    // With a table attached, this only switches the table's cell editor and leaves the palette
    // open. Without a table nothing else will close it, so it allows the close and performs it
    // itself.
    if (table_) {
        table_->SwitchCellEditor();
        return;
    }
    AllowClose = true;
    Close();
}

void Tcellsdlg_form::BuildTextPage() {
    TabSheet1 = new TTabSheet(PageControl1, "TabSheet1");
    Memo1 = Placed(new TMemo(TabSheet1, "Memo1"), 4, 4, 326, 130);
    // Memo2 is placed at x=336, beyond the narrow page width, so it can be seen only after Zoom
    // widens the window.
    Memo2 = Placed(new TMemo(TabSheet1, "Memo2"), 336, 4, 258, 280);
    Memo2->hide();
    for (TMemo* memo : {Memo1, Memo2}) {
        memo->SetWordWrap(false);
        // Qt signals only on the user's edits (keys, paste); changes by code block them.
        connect(memo, &QPlainTextEdit::textChanged, this, [this] { Changed(chText); });
        // Only drags that come from a string grid are accepted; DropOnMemo turns the grid's
        // current cell into a placeholder.
        memo->OnDragOver = [](QObject*, QObject* source, int32_t, int32_t, bool& accept) {
            accept = qobject_cast<TStringGrid*>(source) != nullptr;
        };
        memo->OnDragDrop = [this, memo](QObject*, QObject* source, int32_t, int32_t) {
            DropOnMemo(memo, source);
        };
    }
    SpeedButton1 = Button(TabSheet1, "SpeedButton1", 4, 140, 90);
    SpeedButton1->OnClick = [this](QObject*) {
        // ChooseFont edits memoFont_ in place, and chFont makes ApplyToCell copy that font into
        // the cells.
        if (ChooseFont(memoFont_)) {
            Changed(chFont);
            ShowMemoFont();
        }
    };
    // Each entry pairs a field's address with an icon, so the loop below can store every new
    // button in its field; names[] runs parallel to it.
    const std::pair<TSpeedButton**, const char*> aligns[] = {
        {&SpeedButton3, "format-justify-left"},    {&SpeedButton4, "format-justify-center"},
        {&SpeedButton5, "format-justify-right"},   {&SpeedButton9, "align-vertical-top"},
        {&SpeedButton10, "align-vertical-center"}, {&SpeedButton11, "align-vertical-bottom"}};
    const char* names[] = {"SpeedButton3", "SpeedButton4",  "SpeedButton5",
                           "SpeedButton9", "SpeedButton10", "SpeedButton11"};
    for (int i = 0; i < 6; ++i) {
        // The x positions are 104, 132 and 160 for the first three buttons, then a 12 px gap gives
        // 200, 228 and 256 for the last three.
        TSpeedButton* b = Button(TabSheet1, names[i], 104 + i * 28 + (i >= 3 ? 12 : 0), 140, 26);
        b->SetGlyph(ToolIcon(aligns[i].second));
        // The first three buttons share group 1 and the last three share group 2, so one button of
        // each set is down at a time. They mark chWAlign and chHAlign respectively.
        b->SetGroupIndex(i < 3 ? 1 : 2);
        b->OnClick = [this, i](QObject*) { Changed(i < 3 ? chWAlign : chHAlign); };
        *aligns[i].first = b;
    }
    RadioGroup1 = Placed(new TRadioGroup(TabSheet1, "RadioGroup1"), 4, 170, 160, 70);
    RadioGroup1->SetItems({"Orizzontale", "Verticale"});
    RadioGroup1->OnClick = [this](QObject*) { Changed(chOrientation); };
    CheckBox4 = Placed(new TCheckBox(TabSheet1, "CheckBox4"), 170, 174, 162, 20);
    CheckBox4->OnClick = [this](QObject*) { Changed(chJail); };
    SpeedButton33 = Button(TabSheet1, "SpeedButton33", 172, 200, 158);
    SpeedButton33->OnClick = [this](QObject*) { AddChannelValue(); };
    SpeedButton35 = Button(TabSheet1, "SpeedButton35", 172, 228, 158);
    // Appends this fixed placeholder through InsertText, in the same way as a channel value.
    SpeedButton35->OnClick = [this](QObject*) { InsertText("&<ROW;1;5;3>"); };
}

void Tcellsdlg_form::BuildRowsPage() {
    TabSheet2 = new TTabSheet(PageControl1, "TabSheet2");
    Label1 = Placed(new TLabel(TabSheet2, "Label1"), 4, 8, 130, 16);
    gridcolcount = Placed(new TSpinEdit(TabSheet2, "gridcolcount"), 138, 4, 64, 24);
    SpeedButton12 = Button(TabSheet2, "SpeedButton12", 208, 4, 122);
    Label2 = Placed(new TLabel(TabSheet2, "Label2"), 4, 38, 130, 16);
    gridrowcount = Placed(new TSpinEdit(TabSheet2, "gridrowcount"), 138, 34, 64, 24);
    SpeedButton13 = Button(TabSheet2, "SpeedButton13", 208, 34, 122);
    for (TSpinEdit* count : {gridcolcount, gridrowcount}) {
        // The spin edits limit counts to the range 1..100; the click handlers still check for
        // values below 1.
        count->SetMinValue(1);
        count->SetMaxValue(100);
    }
    SpeedButton14 = Button(TabSheet2, "SpeedButton14", 4, 68, 162);
    SpeedButton15 = Button(TabSheet2, "SpeedButton15", 170, 68, 160);
    SpeedButton16 = Button(TabSheet2, "SpeedButton16", 4, 98, 162);
    CheckBox1 = Placed(new TCheckBox(TabSheet2, "CheckBox1"), 172, 100, 158, 20);
    SpeedButton17 = Button(TabSheet2, "SpeedButton17", 4, 128, 162);
    CheckBox2 = Placed(new TCheckBox(TabSheet2, "CheckBox2"), 172, 130, 158, 20);
    SpeedButton36 = Button(TabSheet2, "SpeedButton36", 4, 158, 162);
    Label4 = Placed(new TLabel(TabSheet2, "Label4"), 4, 194, 326, 16);
    SpeedButton21 = Button(TabSheet2, "SpeedButton21", 4, 212, 162);
    SpeedButton22 = Button(TabSheet2, "SpeedButton22", 170, 212, 160);
    SpeedButton12->OnClick = [this](QObject*) { SetColumnCountClick(); };
    SpeedButton13->OnClick = [this](QObject*) { SetRowCountClick(); };
    SpeedButton14->OnClick = [this](QObject*) { DeleteColumnsClick(); };
    SpeedButton15->OnClick = [this](QObject*) { DeleteRowsClick(); };
    SpeedButton16->OnClick = [this](QObject*) { AddColumnClick(); };
    SpeedButton17->OnClick = [this](QObject*) { AddRowClick(); };
    // Applies the pending changes to the whole table by selecting every cell first.
    SpeedButton36->OnClick = [this](QObject*) {
        if (!table_)
            return;
        table_->SelectAll();
        ApplyToCells();
    };
    SpeedButton21->OnClick = [this](QObject*) { NormaliseRows(); };
    SpeedButton22->OnClick = [this](QObject*) { NormaliseColumns(); };
}

void Tcellsdlg_form::BuildUtilityPage() {
    TabSheet3 = new TTabSheet(PageControl1, "TabSheet3");
    Label5 = Placed(new TLabel(TabSheet3, "Label5"), 4, 8, 130, 16);
    // SpinEdit1 starts at 1 and cannot go below it, while SpinEdit2 may be negative. Both values
    // are passed in that order to ShiftRowReferences.
    SpinEdit1 = Placed(new TSpinEdit(TabSheet3, "SpinEdit1"), 138, 4, 80, 24);
    SpinEdit1->SetMinValue(1);
    SpinEdit1->SetMaxValue(9999);
    SpinEdit1->SetValue(1);
    Label6 = Placed(new TLabel(TabSheet3, "Label6"), 4, 38, 130, 16);
    SpinEdit2 = Placed(new TSpinEdit(TabSheet3, "SpinEdit2"), 138, 34, 80, 24);
    SpinEdit2->SetMinValue(-9999);
    SpinEdit2->SetMaxValue(9999);
    SpeedButton34 = Button(TabSheet3, "SpeedButton34", 4, 66, 326);
    SpeedButton34->OnClick = [this](QObject*) { ShiftRows(); };
    SpeedButton19 = Button(TabSheet3, "SpeedButton19", 4, 120, 326);
    SpeedButton19->OnClick = [this](QObject*) { OpenConfiguration(); };
    SpeedButton20 = Button(TabSheet3, "SpeedButton20", 4, 150, 326);
    SpeedButton20->OnClick = [this](QObject*) { SaveConfiguration(); };
}

void Tcellsdlg_form::BuildBordersPage() {
    TabSheet4 = new TTabSheet(PageControl1, "TabSheet4");
    Label7 = Placed(new TLabel(TabSheet4, "Label7"), 4, 8, 140, 16);
    COLBORDO = Placed(new TShape(TabSheet4, "COLBORDO"), 148, 4, 50, 22);
    // The border colour swatch starts black. Clicking either swatch opens the colour dialog, which
    // marks chPenColor or chBrushColor.
    COLBORDO->SetBrushColor(clBlack);
    COLBORDO->OnMouseDown = [this](QObject*, TMouseButton, TShiftState, int32_t, int32_t) {
        ChooseColor(COLBORDO, chPenColor);
    };
    Label8 = Placed(new TLabel(TabSheet4, "Label8"), 4, 36, 140, 16);
    ColSfondo = Placed(new TShape(TabSheet4, "ColSfondo"), 148, 32, 50, 22);
    ColSfondo->OnMouseDown = [this](QObject*, TMouseButton, TShiftState, int32_t, int32_t) {
        ChooseColor(ColSfondo, chBrushColor);
    };
    Label9 = Placed(new TLabel(TabSheet4, "Label9"), 4, 64, 140, 16);
    ComboBox2 = Placed(new TComboBox(TabSheet4, "ComboBox2"), 148, 60, 60, 24);
    // Widths are offered as text; ApplyToCell parses the chosen item back to an integer.
    ComboBox2->SetItems({"1", "2", "3", "4", "8", "12", "16", "18", "20", "30"});
    ComboBox2->OnChange = [this](QObject*) { Changed(chBorderWidth); };
    // sides, places and changes run in parallel in the order left, top, right, bottom. So Shape2
    // is the left bar at x=250, Shape4 the top bar at y=92, Shape3 the right bar and Shape5 the
    // bottom bar.
    const std::pair<TShape**, const char*> sides[] = {
        {&Shape2, "Shape2"}, {&Shape4, "Shape4"}, {&Shape3, "Shape3"}, {&Shape5, "Shape5"}};
    const QRect places[] = {
        {250, 106, 10, 44}, {264, 92, 44, 10}, {312, 106, 10, 44}, {264, 154, 44, 10}};
    const unsigned changes[] = {chLeft, chTop, chRight, chBottom};
    for (int i = 0; i < 4; ++i) {
        TShape* shape = new TShape(TabSheet4, sides[i].second);
        shape->setGeometry(places[i]);
        // A grey (clBtnFace) side means "leave this side as it is" in ApplyToCell.
        shape->SetBrushColor(clBtnFace);
        shape->OnMouseDown = [this, shape, change = changes[i]](QObject*, TMouseButton, TShiftState,
                                                                int32_t, int32_t) {
            ClickSide(shape, change);
        };
        *sides[i].first = shape;
    }
    grigliaon = Placed(new TCheckBox(TabSheet4, "grigliaon"), 4, 92, 230, 20);
    grigliaon->OnClick = [this](QObject*) {
        // The full-grid and no-border boxes exclude each other: checking one paints all four sides
        // to match and unchecks the other. Unchecking still marks chGrid.
        if (grigliaon->Checked()) {
            SetSides(clBlack);
            CheckBox3->SetChecked(false);
        }
        Changed(chGrid);
    };
    CheckBox3 = Placed(new TCheckBox(TabSheet4, "CheckBox3"), 4, 116, 230, 20);
    CheckBox3->OnClick = [this](QObject*) {
        if (CheckBox3->Checked()) {
            SetSides(clWhite);
            grigliaon->SetChecked(false);
        }
        Changed(chGrid);
    };
    SpeedButton30 = Button(TabSheet4, "SpeedButton30", 4, 176, 160);
    SpeedButton31 = Button(TabSheet4, "SpeedButton31", 4, 204, 160);
    SpeedButton32 = Button(TabSheet4, "SpeedButton32", 4, 232, 160);
    // Each preset paints all four side bars one colour and marks all four side changes at once.
    const std::pair<TSpeedButton*, TColor> presets[] = {
        {SpeedButton30, clBlack}, {SpeedButton31, clWhite}, {SpeedButton32, clBtnFace}};
    for (const auto& [button, color] : presets)
        button->OnClick = [this, color = color](QObject*) {
            SetSides(color);
            Changed(chLeft | chTop | chRight | chBottom);
        };
}

void Tcellsdlg_form::BuildPicturePage() {
    TabSheet5 = new TTabSheet(PageControl1, "TabSheet5");
    Image1 = Placed(new TImage(TabSheet5, "Image1"), 4, 4, 200, 150);
    Image1->SetStretch(true);
    SpeedButton6 = Button(TabSheet5, "SpeedButton6", 212, 4, 118);
    SpeedButton6->OnClick = [this](QObject*) { LoadPicture(); };
    SpeedButton7 = Button(TabSheet5, "SpeedButton7", 212, 32, 118);
    SpeedButton7->OnClick = [this](QObject*) {
        // Clearing stores an empty Bitmap and marks chBitmap, so applying removes the picture from
        // the cells.
        Image1->SetPicture(Bitmap());
        Changed(chBitmap);
    };
    RadioGroup2 = Placed(new TRadioGroup(TabSheet5, "RadioGroup2"), 4, 160, 200, 90);
    RadioGroup2->SetItems({"Reali con scala", "Proporzionali", "Distorte"});
    RadioGroup2->OnClick = [this](QObject*) { Changed(chBitmapMode); };
    Label10 = Placed(new TLabel(TabSheet5, "Label10"), 212, 166, 118, 16);
    Edit1 = Placed(new TEdit(TabSheet5, "Edit1"), 212, 184, 80, 24);
    // textEdited fires only on the user's typing, so the SetText call in ShowSelection does not
    // mark chScale.
    connect(Edit1, &QLineEdit::textEdited, this, [this] { Changed(chScale); });
}

std::string Tcellsdlg_form::Text(const char* id) const {
    return mlLang1->GetTextOrDefault(id);
}

void Tcellsdlg_form::ShowMemoFont() {
    Memo1->setFont(QFontOf(memoFont_));
    Memo2->setFont(QFontOf(memoFont_));
}

void Tcellsdlg_form::SetTable(TIntestazione* table) {
    table_ = table;
}

void Tcellsdlg_form::ReleaseTable() {
    // After release every table-using method returns early, and the test window stops using the
    // table's data buffer.
    table_ = nullptr;
    if (testWindow_)
        testWindow_->SetDataBuffer(nullptr);
}

void Tcellsdlg_form::Backup() {
    // The round trip through bytes makes a separate deep copy, so later edits to the table leave
    // backup_ unchanged.
    if (table_)
        ComponentFromBytes(ComponentToBytes(*table_), *backup_);
}

void Tcellsdlg_form::Redraw() {
    if (table_)
        table_->Redraw();
}

void Tcellsdlg_form::TableChanged() {
    // Used after every edit that changes the table, so that it is redrawn and its owner is
    // notified.
    Redraw();
    // The page and its document learn of the change as they do for a file the table opens.
    if (table_ && table_->OnChange)
        table_->OnChange(table_);
}

// Orders and clips the selection. For example, Left=5, Right=2, Top=3, Bottom=3 in a 4-column
// table gives left=2, right=min(5,3)=3, top=bottom=3. A negative coordinate, or a range that
// clipping leaves empty (left=5 in 4 columns), returns false.
bool Tcellsdlg_form::NormalSelection(int32_t& left, int32_t& top, int32_t& right,
                                     int32_t& bottom) const {
    if (!table_)
        return false;
    const TIntestazione::TSelection& s = table_->Selection;
    if (s.Left < 0 || s.Top < 0 || s.Right < 0 || s.Bottom < 0)
        return false;
    left = std::min(s.Left, s.Right);
    right = std::max(s.Left, s.Right);
    top = std::min(s.Top, s.Bottom);
    bottom = std::max(s.Top, s.Bottom);
    // As drawing does: a selection past the table is cut to it.
    right = std::min(right, table_->ColumnCount() - 1);
    bottom = std::min(bottom, table_->RowCount() - 1);
    return left <= right && top <= bottom;
}

void Tcellsdlg_form::LoadFromCells() {
    if (!table_)
        return;
    if (changes_ != 0) {
        // The same cells again: refilling would only lose what is pending.
        if (table_->Selection == shown_)
            return;
        // If the user cancels, the controls keep the pending edits for the old cells.
        if (!SettlePendingChanges())
            return;
    }
    // The backup is taken as new cells are loaded, so undo returns the table to this point.
    Backup();
    ShowSelection();
}

// Yes applies the pending changes to the cells they were made for, then restores the new
// selection. No drops them. Any other answer returns false with the earlier cells selected again,
// and the changes still pending.
bool Tcellsdlg_form::SettlePendingChanges() {
    if (changes_ == 0 || !table_)
        return true;
    const int answer =
        Ui().MessageDlg(Text("IDS_20"), TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel);
    if (answer == mrNo) {
        changes_ = 0;
        return true;
    }
    // The table may already have moved its selection; the changes are for the cells shown.
    const TIntestazione::TSelection chosen = table_->Selection;
    table_->Selection = shown_;
    Redraw();
    // Cancel ends here, and the caller keeps the palette as it is.
    if (answer != mrYes)
        return false;
    // A scale that is no number stops here, with the cells shown selected and still pending.
    ApplyToCells();
    table_->Selection = chosen;
    Redraw();
    return true;
}

void Tcellsdlg_form::ShowSelection() {
    // With no selection, or with more than one cell, the memos are cleared and disabled, and only
    // the top-left cell's picture is shown. The other controls keep their previous values, and a
    // multi-cell apply never touches the text. A single cell fills every control.
    gridcolcount->SetValue(table_->ColumnCount());
    gridrowcount->SetValue(table_->RowCount());
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    const bool selected = NormalSelection(left, top, right, bottom);
    if (!selected || left != right || top != bottom) {
        for (TMemo* memo : {Memo1, Memo2}) {
            memo->SetLines({});
            memo->setEnabled(false);
        }
        const TCella* first = selected ? table_->GetCell(left, top) : nullptr;
        Image1->SetPicture(first ? first->bitmap : Bitmap());
    } else {
        const TCella& cell = *table_->GetCell(left, top);
        QStringList lines;
        for (const std::string& line : cell.text.Items())
            lines << ToQString(line);
        for (TMemo* memo : {Memo1, Memo2}) {
            memo->setEnabled(true);
            memo->SetLines(memo == Memo1 ? lines : QStringList());
        }
        memoFont_.Assign(cell.Font);
        ShowMemoFont();
        // Alignment values map to buttons as ApplyToCell writes them: WAlign 0, 6 and 2 press
        // left, centre and right, and HAlign 0, 24 and 8 press top, middle and bottom. Any other
        // value leaves the buttons as they were.
        if (cell.WAlign == 0)
            SpeedButton3->SetDown(true);
        else if (cell.WAlign == 6)
            SpeedButton4->SetDown(true);
        else if (cell.WAlign == 2)
            SpeedButton5->SetDown(true);
        if (cell.HAlign == 0)
            SpeedButton9->SetDown(true);
        else if (cell.HAlign == 24)
            SpeedButton10->SetDown(true);
        else if (cell.HAlign == 8)
            SpeedButton11->SetDown(true);
        // Any non-zero orientation shows as the second item, and applying writes 90 for it.
        RadioGroup1->SetItemIndex(cell.Fontorientation != 0 ? 1 : 0);
        grigliaon->SetChecked(cell.HasBorder(BS_ALL));
        COLBORDO->SetBrushColor(cell.Pen.Color);
        ColSfondo->SetBrushColor(cell.Brush.Color);
        // indexOf gives -1 for a width not in the list, which leaves the combo with no item, and
        // ApplyToCell then sets no width.
        ComboBox2->SetItemIndex(ComboBox2->Items().indexOf(QString::number(cell.Pen.Width)));
        RadioGroup2->SetItemIndex(cell.Bitmap_visualization);
        Image1->SetPicture(cell.bitmap);
        CheckBox4->SetChecked(cell.jailrect);
        // The scale is shown with two decimals, e.g. 1.5 as "1.50".
        Edit1->SetText(ToQString(Format("%0.2f", {cell.Bitmapscale})));
        // All four side bars go back to grey, so no single-side change starts pending.
        SetSides(clBtnFace);
    }
    // Once the controls reflect the table, nothing is pending, and shown_ records which cells they
    // belong to.
    changes_ = 0;
    shown_ = table_->Selection;
    // The test window is created once, on the first fill, and bound to the table's data buffer;
    // ShowTestWindow does nothing before then.
    if (!testWindow_) {
        testWindow_ = CreateForm<Tform_var_rif>(this);
        testWindow_->SetDataBuffer(table_->DataBuffer);
        testWindow_->LoadTests();
    }
}

void Tcellsdlg_form::ApplyToCells() {
    ApplyToCells(true);
}

// backup is false when the caller has already saved the table before a structural change.
void Tcellsdlg_form::ApplyToCells(bool backup) {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    if (!NormalSelection(left, top, right, bottom))
        return;
    // A scale that is no number stops here, before any cell is touched.
    const double scale = (changes_ & chScale) ? StrToFloat(FromQString(Edit1->Text())) : 0;
    if (backup)
        Backup();
    // When zoomed, the user edits Memo2, so its lines are copied to Memo1, which ApplyToCell
    // reads.
    if (Memo1->isEnabled() && SpeedButton27->Down())
        Memo1->SetLines(Memo2->Lines());
    for (int32_t row = top; row <= bottom; ++row)
        for (int32_t column = left; column <= right; ++column)
            ApplyToCell(column, row, left, top, right, bottom, scale);
    // The cells now match the controls, so nothing is pending, and shown_ follows the current
    // selection.
    changes_ = 0;
    shown_ = table_->Selection;
    TableChanged();
}

void Tcellsdlg_form::ApplyToCell(int32_t column, int32_t row, int32_t left, int32_t top,
                                 int32_t right, int32_t bottom, double scale) {
    TCella& cell = *table_->GetCell(column, row);
    if (changes_ & chBrushColor)
        cell.Brush.Color = ColSfondo->BrushColor();
    if (changes_ & chPenColor)
        cell.Pen.Color = COLBORDO->BrushColor();
    if (changes_ & chWAlign) {
        if (SpeedButton3->Down())
            cell.WAlign = 0;
        else if (SpeedButton4->Down())
            cell.WAlign = 6;
        else if (SpeedButton5->Down())
            cell.WAlign = 2;
    }
    if (changes_ & chHAlign) {
        if (SpeedButton9->Down())
            cell.HAlign = 0;
        else if (SpeedButton10->Down())
            cell.HAlign = 24;
        else if (SpeedButton11->Down())
            cell.HAlign = 8;
    }
    // The text is written only when a single cell is selected, because the memo is disabled
    // otherwise.
    if ((changes_ & chText) && Memo1->isEnabled()) {
        cell.text.Clear();
        for (const QString& line : Memo1->Lines())
            cell.text.Add(FromQString(line));
    }
    if (changes_ & chFont)
        cell.Font.Assign(memoFont_);
    int32_t width = 0;
    // A width counts only when an item is selected and its text parses; "12" gives 12. With no
    // item selected, no width is ever written.
    const bool widthChosen =
        ComboBox2->ItemIndex() >= 0 && TryStrToInt(FromQString(ComboBox2->Text()), width);
    const bool sidesOrWidth = (changes_ & (chGrid | chBorderWidth)) != 0;
    // There are three border modes. With the full grid, all sides are set, plus the width if
    // chosen; a width change alone also reapplies this. The no-border box clears the border on
    // chGrid. With neither box checked, each side bar is applied on its own.
    if (sidesOrWidth && grigliaon->Checked()) {
        cell.Border = BorderBit(BS_ALL);
        if (widthChosen)
            cell.BorderWidth.fill(width);
    } else if ((changes_ & chGrid) && CheckBox3->Checked()) {
        cell.Border = BorderBit(BS_None);
    } else if (!grigliaon->Checked() && !CheckBox3->Checked()) {
        // A side applies only to cells on that edge of the selection. For columns 2..4, the left
        // bar reaches only column 2 and the right bar only column 4, so interior borders are left
        // alone.
        const struct {
            TShape* Shape;
            unsigned Change;
            bool OnEdge;
            Tborderstyle Member;
            int Index;
        } sides[] = {{Shape2, chLeft, column == left, BS_left, 0},
                     {Shape4, chTop, row == top, BS_top, 1},
                     {Shape3, chRight, column == right, BS_right, 2},
                     {Shape5, chBottom, row == bottom, BS_Bottom, 3}};
        for (const auto& side : sides) {
            // A side is skipped when neither its own change nor a width change is pending, when
            // the cell is not on that edge, or when its bar is grey.
            if (!(changes_ & (chBorderWidth | side.Change)) || !side.OnEdge ||
                side.Shape->BrushColor() == clBtnFace)
                continue;
            // Drops the BS_ALL bit before setting the side's own bit (black) or clearing it
            // (white).
            cell.Border &= ~BorderBit(BS_ALL);
            if (side.Shape->BrushColor() == clBlack)
                cell.Border |= BorderBit(side.Member);
            else
                cell.Border &= ~BorderBit(side.Member);
            if (widthChosen)
                cell.BorderWidth[side.Index] = width;
        }
    }
    if (changes_ & chBitmapMode)
        cell.Bitmap_visualization = static_cast<uint8_t>(std::max(RadioGroup2->ItemIndex(), 0));
    if (changes_ & chBitmap)
        cell.bitmap = Image1->Picture().Empty() ? Bitmap() : Image1->Picture();
    if (changes_ & chOrientation)
        cell.Fontorientation = RadioGroup1->ItemIndex() == 1 ? 90 : 0;
    if (changes_ & chJail)
        cell.jailrect = CheckBox4->Checked();
    if (changes_ & chScale)
        cell.Bitmapscale = scale;
}

void Tcellsdlg_form::SetSides(TColor color) {
    // Same order as the side table in ApplyToCell: left, top, right, bottom.
    for (TShape* shape : {Shape2, Shape4, Shape3, Shape5})
        shape->SetBrushColor(color);
}

void Tcellsdlg_form::ClickSide(TShape* shape, unsigned change) {
    // While the full grid is checked, it governs all four sides, so clicking a single bar does
    // nothing.
    if (grigliaon->Checked())
        return;
    const TColor now = shape->BrushColor();
    // Each click cycles the bar grey, black, white, then grey again; grey means no change.
    shape->SetBrushColor(now == clBtnFace ? clBlack : now == clBlack ? clWhite : clBtnFace);
    Changed(change);
}

void Tcellsdlg_form::ChooseColor(TShape* shape, unsigned change) {
    int color = shape->BrushColor();
    // The dialog edits the colour in place; cancelling leaves the swatch and changes_ alone.
    if (!Ui().ColorDialog(color))
        return;
    shape->SetBrushColor(color);
    Changed(change);
}

void Tcellsdlg_form::InsertText(const std::string& text) {
    // Targets the memo being edited, which is Memo2 when zoomed. A disabled memo (multi-cell
    // selection) ignores the insert.
    TMemo* memo = SpeedButton27->Down() ? Memo2 : Memo1;
    if (!memo->isEnabled())
        return;
    QStringList lines = memo->Lines();
    // Appends after a space on the last line, or starts the first line. For example, "Total"
    // becomes "Total &<ROW;1;5;3>".
    if (lines.isEmpty())
        lines << ToQString(text);
    else
        lines.last() += u' ' + ToQString(text);
    memo->SetLines(lines);
    Changed(chText);
}

void Tcellsdlg_form::DropOnMemo(TMemo* memo, QObject* source) {
    auto* grid = qobject_cast<TStringGrid*>(source);
    if (!grid || !memo->isEnabled())
        return;
    const int col = grid->Col();
    const int row = grid->Row();
    // Builds a reference from the grid's Tag and current cell. For example, Tag 2, column 1 and
    // row 3 holding "Temp" give "&<2;1;3(Temp)>".
    const std::string text = "&<" + IntToStr(grid->Tag) + ";" + IntToStr(col) + ";" +
                             IntToStr(row) + "(" + grid->Cells(col, row) + ")>";
    QStringList lines = memo->Lines();
    if (lines.isEmpty())
        lines << ToQString(text);
    else
        lines.last() += u' ' + ToQString(text);
    memo->SetLines(lines);
    Changed(chText);
}

void Tcellsdlg_form::AddChannelValue() {
    if (!table_)
        return;
    // The dialog is bound to the table's data buffer. Only OK with a non-empty placeholder inserts
    // anything.
    TScopedForm<TF_inschnval> dialog(CreateForm<TF_inschnval>(this));
    dialog->SetDataBuffer(table_->DataBuffer);
    if (dialog->ShowModal() != mrOk)
        return;
    const std::string text = dialog->Placeholder();
    if (!text.empty())
        InsertText(text);
}

// ------------------------------------------------------------------ rows and columns

void Tcellsdlg_form::SetColumnCountClick() {
    if (!table_)
        return;
    // The backup is taken before the value check, so a refused count still replaces the previous
    // backup.
    Backup();
    if (gridcolcount->Value() < 1) {
        Ui().ShowMessage(Text("IDS_1"));
        return;
    }
    table_->SetColumnCount(gridcolcount->Value());
    TableChanged();
}

void Tcellsdlg_form::SetRowCountClick() {
    if (!table_)
        return;
    Backup();
    if (gridrowcount->Value() < 1) {
        Ui().ShowMessage(Text("IDS_2"));
        return;
    }
    table_->SetRowCount(gridrowcount->Value());
    TableChanged();
}

void Tcellsdlg_form::DeleteColumnsClick() {
    int32_t left, top, right, bottom;
    if (!NormalSelection(left, top, right, bottom))
        return;
    if (Ui().MessageDlg(Text("IDS_3"), TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    // Deleting every column is refused: in a 4-column table, a selection of 0..3 gives 4 >= 4 and
    // only the message.
    if (right - left + 1 >= table_->ColumnCount()) {
        Ui().ShowMessage(Text("IDS_4"));
        return;
    }
    Backup();
    table_->DeleteColumns(left, right - left + 1);
    // The backup holds the table before the deletion; the update must not overwrite it.
    ApplyToCells(false);
    // The spin edit follows the new count so that a later "set count" starts from it.
    gridcolcount->SetValue(table_->ColumnCount());
}

void Tcellsdlg_form::DeleteRowsClick() {
    int32_t left, top, right, bottom;
    if (!NormalSelection(left, top, right, bottom))
        return;
    if (Ui().MessageDlg(Text("IDS_6"), TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    if (bottom - top + 1 >= table_->RowCount()) {
        Ui().ShowMessage(Text("IDS_7"));
        return;
    }
    Backup();
    table_->DeleteRows(top, bottom - top + 1);
    ApplyToCells(false);
    gridrowcount->SetValue(table_->RowCount());
}

void Tcellsdlg_form::AddColumnClick() {
    int32_t left, top, right, bottom;
    if (!NormalSelection(left, top, right, bottom))
        return;
    if (Ui().MessageDlg(Text("IDS_5"), TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    Backup();
    // With CheckBox1 checked, the new column goes after the selection's first column; otherwise
    // before it.
    table_->InsertColumns(CheckBox1->Checked() ? left + 1 : left, 1);
    ApplyToCells(false);
    gridcolcount->SetValue(table_->ColumnCount());
}

void Tcellsdlg_form::AddRowClick() {
    int32_t left, top, right, bottom;
    if (!NormalSelection(left, top, right, bottom))
        return;
    if (Ui().MessageDlg(Text("IDS_8"), TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    Backup();
    // With CheckBox2 checked, the new row goes after the selection's first row; otherwise before
    // it.
    table_->InsertRows(CheckBox2->Checked() ? top + 1 : top, 1);
    ApplyToCells(false);
    gridrowcount->SetValue(table_->RowCount());
}

void Tcellsdlg_form::NormaliseRows() {
    int32_t left, top, right, bottom;
    // At least two rows are needed. The mean height is taken from the selection's first column and
    // applied across every column: heights 10, 20 and 30 give 20 for each of those rows.
    if (!NormalSelection(left, top, right, bottom) || bottom == top)
        return;
    Backup();
    float sum = 0;
    for (int32_t row = top; row <= bottom; ++row)
        sum += table_->GetCell(left, row)->DIMH;
    const float mean = sum / static_cast<float>(bottom - top + 1);
    for (int32_t row = top; row <= bottom; ++row)
        for (int32_t column = 0; column < table_->ColumnCount(); ++column)
            table_->GetCell(column, row)->DIMH = mean;
    TableChanged();
}

void Tcellsdlg_form::NormaliseColumns() {
    int32_t left, top, right, bottom;
    // At least two columns are needed. The mean width is taken from the selection's first row and
    // applied down every row of those columns.
    if (!NormalSelection(left, top, right, bottom) || right == left)
        return;
    Backup();
    float sum = 0;
    for (int32_t column = left; column <= right; ++column)
        sum += table_->GetCell(column, top)->DIMW;
    const float mean = sum / static_cast<float>(right - left + 1);
    for (int32_t row = 0; row < table_->RowCount(); ++row)
        for (int32_t column = left; column <= right; ++column)
            table_->GetCell(column, row)->DIMW = mean;
    TableChanged();
}

// ------------------------------------------------------------------------- clipboard

void Tcellsdlg_form::CopyCells() {
    int32_t left, top, right, bottom;
    if (!NormalSelection(left, top, right, bottom))
        return;
    // The clipboard holds the column count, then the row count, as int32, then each cell row by
    // row. Resizing to 0 discards any earlier copy.
    clipboard_.SetSize(0);
    clipboard_.Seek(0, TSeekOrigin::soBeginning);
    clipboard_.WriteI32(right - left + 1);
    clipboard_.WriteI32(bottom - top + 1);
    for (int32_t row = top; row <= bottom; ++row)
        for (int32_t column = left; column <= right; ++column)
            WriteComponent(clipboard_, *table_->GetCell(column, row));
    copied_ = true;
    SpeedButton26->setEnabled(true);
}

// Cut copies first, then backs up, then resets each selected cell. The width and height are read
// before ResetCell, since the reference may then point to the reset cell, so the table's geometry
// stays the same.
void Tcellsdlg_form::CutCells() {
    int32_t left, top, right, bottom;
    if (!NormalSelection(left, top, right, bottom))
        return;
    CopyCells();
    Backup();
    for (int32_t row = top; row <= bottom; ++row)
        for (int32_t column = left; column <= right; ++column) {
            const TCella& old = *table_->GetCell(column, row);
            const float w = old.DIMW;
            const float h = old.DIMH;
            table_->ResetCell(column, row);
            TCella& cell = *table_->GetCell(column, row);
            cell.DIMW = w;
            cell.DIMH = h;
        }
    TableChanged();
}

void Tcellsdlg_form::PasteCells() {
    int32_t left, top, right, bottom;
    // The paste is anchored at the selection's top-left cell and uses the copied size, not the
    // selection size.
    if (!copied_ || !NormalSelection(left, top, right, bottom))
        return;
    Backup();
    clipboard_.Seek(0, TSeekOrigin::soBeginning);
    const int32_t columns = clipboard_.ReadI32();
    const int32_t rows = clipboard_.ReadI32();
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c) {
            const int32_t column = left + c;
            const int32_t row = top + r;
            // Cells beyond the table are still read, into a scratch cell, so the stream stays
            // aligned for the cells that follow. A 2x2 copy pasted at the last column keeps only
            // its first column.
            if (column >= table_->ColumnCount() || row >= table_->RowCount()) {
                TCella scratch(nullptr);
                ReadComponent(clipboard_, scratch);
                continue;
            }
            const TCella& old = *table_->GetCell(column, row);
            const float w = old.DIMW;
            const float h = old.DIMH;
            // A fresh cell, so that what the stream leaves at its default is the default.
            table_->ResetCell(column, row);
            TCella& cell = *table_->GetCell(column, row);
            ReadComponent(clipboard_, cell);
            // Target cells keep their own size; only their content comes from the clipboard.
            cell.DIMW = w;
            cell.DIMH = h;
        }
    TableChanged();
}

void Tcellsdlg_form::UndoChange() {
    if (!table_)
        return;
    // The current table is serialised before it is overwritten, so the backup and the table change
    // places.
    const std::string current = ComponentToBytes(*table_);
    ComponentFromBytes(ComponentToBytes(*backup_), *table_);
    ComponentFromBytes(current, *backup_);
    TableChanged();
}

void Tcellsdlg_form::SelectAllCells() {
    if (!table_)
        return;
    table_->SelectAll();
    // Loading after selecting all settles any pending edits for the old selection first.
    LoadFromCells();
    Redraw();
}

void Tcellsdlg_form::ShowTestWindow(bool on) {
    if (!testWindow_)
        return;
    if (on) {
        // The test window opens 60 px below the palette's top-left corner.
        testWindow_->move(x(), y() + 60);
        testWindow_->Show();
    } else {
        testWindow_->hide();
    }
}

void Tcellsdlg_form::Zoom(bool on) {
    if (on) {
        // Zooming switches to the text page and moves editing to Memo2, with the same lines and
        // enabled state. Unzooming copies the lines back to Memo1, which ApplyToCell reads.
        PageControl1->SetActivePage(TabSheet1);
        resize(kWide, height());
        Panel1->resize(kWide, Panel1->height());
        PageControl1->resize(kWidePages, PageControl1->height());
        Memo2->SetLines(Memo1->Lines());
        Memo2->setEnabled(Memo1->isEnabled());
        Memo2->show();
    } else {
        Memo1->SetLines(Memo2->Lines());
        Memo2->hide();
        resize(kNarrow, height());
        Panel1->resize(kNarrow, Panel1->height());
        PageControl1->resize(kNarrowPages, PageControl1->height());
    }
}

void Tcellsdlg_form::ShiftRows() {
    if (!table_)
        return;
    // CR LF as the program's other messages: Qt's message box breaks lines at LF only.
    const std::string question = Text("IDS_14") + "\r\n" + Text("IDS_15") +
                                 IntToStr(SpinEdit1->Value()) + "\r\n" + Text("IDS_16") +
                                 IntToStr(SpinEdit2->Value()) + Text("IDS_17");
    if (Ui().MessageDlg(question, TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    // The busy cursor covers the shift, which touches the whole table.
    Ui().SetBusyCursor(true);
    table_->ShiftRowReferences(SpinEdit1->Value(), SpinEdit2->Value());
    Ui().SetBusyCursor(false);
    TableChanged();
    Ui().ShowMessage(Text("IDS_18"));
}

void Tcellsdlg_form::LoadPicture() {
    Bitmap picture = Image1->Picture();
    // The picture chooser starts from the current picture; cancelling leaves it and changes_ as
    // they were.
    if (!ChoosePicture(picture))
        return;
    Image1->SetPicture(picture);
    Changed(chBitmap);
}

// ------------------------------------------------------------------------ .CIF files

namespace {

std::string CellTableFilter(const std::string& description) {
    // The closing parenthesis is appended here, so the description is completed as "…CIF)"
    // followed by the *.CIF pattern.
    return description + "CIF" + ")|*." + "CIF";
}

} // namespace

void Tcellsdlg_form::SaveConfiguration() {
    if (!table_)
        return;
    const std::string path =
        ChooseFile(true, ConfigurationsFolder(), CellTableFilter(Text("IDS_9")), "CIF");
    if (path.empty())
        return;
    // A write error is reported to the user and not passed on.
    try {
        SaveCellTableFile(path, *table_);
    } catch (const std::exception& e) {
        Ui().MessageDlg(FileErrorText(e, path, true), TMsgDlgType::mtError, mbOK);
    }
}

void Tcellsdlg_form::OpenConfiguration() {
    if (!table_)
        return;
    const std::string path =
        ChooseFile(false, ConfigurationsFolder(), CellTableFilter(Text("IDS_9")), "CIF");
    if (path.empty())
        return;
    // The file is read into a scratch table first, so a wrong tag or a read error leaves the
    // edited table unchanged.
    TIntestazione scratch(nullptr);
    bool otherTag = false;
    try {
        ReadFileChecked(path, [&](TStream& stream) {
            if (stream.ReadShortString() != kCellTableTag) {
                otherTag = true;
                return;
            }
            ReadComponent(stream, scratch);
        });
        if (otherTag) {
            Ui().MessageDlg(Text("IDS_19") + path, TMsgDlgType::mtError, mbOK);
        } else {
            // Only on success is the table backed up and replaced, so undo brings back the table
            // as it was before the file.
            Backup();
            ComponentFromBytes(ComponentToBytes(scratch), *table_);
            if (table_->OnChange)
                table_->OnChange(table_);
        }
    } catch (const std::exception& e) {
        Ui().MessageDlg(FileErrorText(e, path, false), TMsgDlgType::mtError, mbOK);
    }
    // The selection is cleared even after an error. ShowSelection then disables the memos and
    // resets changes_, so pending edits are dropped without asking.
    table_->Selection = {};
    // The backup keeps the table as it was before the file, for "Annulla modifica".
    ShowSelection();
    Redraw();
}

// ------------------------------------------------------------------ the open palettes

namespace {

// A function-local static list. A QPointer becomes null once its form is destroyed, which lets
// stale entries be recognised.
std::vector<std::pair<const TIntestazione*, QPointer<Tcellsdlg_form>>>& Palettes() {
    static std::vector<std::pair<const TIntestazione*, QPointer<Tcellsdlg_form>>> palettes;
    return palettes;
}

} // namespace

Tcellsdlg_form* CellPaletteOf(const TIntestazione& table) {
    // Entries whose palette has been destroyed are passed over.
    for (const auto& [edited, palette] : Palettes())
        if (edited == &table && palette)
            return palette;
    return nullptr;
}

Tcellsdlg_form* OpenCellPalette(TIntestazione& table) {
    if (Tcellsdlg_form* open = CellPaletteOf(table))
        return open;
    auto& palettes = Palettes();
    // Dead entries are removed before the new palette is added, so the list does not grow with
    // closed palettes.
    std::erase_if(palettes, [](const auto& entry) { return !entry.second; });
    auto* palette = CreateForm<Tcellsdlg_form>();
    palette->SetTable(&table);
    // A new palette opens on the second page, then fills from the table's current selection.
    palette->PageControl1->SetActivePageIndex(1);
    palette->LoadFromCells();
    ShowToolWindow(*palette, PageViewOf(table));
    palettes.emplace_back(&table, palette);
    return palette;
}

bool CellPaletteMayClose(TIntestazione& table) {
    Tcellsdlg_form* palette = CellPaletteOf(table);
    // With no palette there is nothing to settle. Otherwise a cancelled answer keeps the table
    // from closing.
    return !palette || palette->SettlePendingChanges();
}

void CloseCellPalette(TIntestazione& table) {
    auto& palettes = Palettes();
    for (auto it = palettes.begin(); it != palettes.end(); ++it) {
        if (it->first != &table)
            continue;
        Tcellsdlg_form* palette = it->second;
        // The entry is erased before the close, and the loop returns at once because erase
        // invalidates the iterator.
        palettes.erase(it);
        if (!palette)
            return;
        // The table is released first, so nothing run during the close can touch it. AllowClose is
        // then set, so the close query skips Finish.
        palette->ReleaseTable();
        if (Tform_var_rif* window = palette->TestWindow()) {
            window->AllowClose = true;
            window->Close();
        }
        palette->AllowClose = true;
        palette->Close();
        // "Termina" ends edit mode from inside the palette's own click.
        palette->deleteLater();
        return;
    }
}

} // namespace vx
