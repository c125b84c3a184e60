/*
 * Implements a modal dialog that edits a report definition. A string grid holds one row per group
 * and one column per channel slot, and every data cell owns a Tdefcanale copied in from or out to
 * the report. EditReportDefinition gives it the test data first (FillChannelList), then the report
 * (LoadFromReport), and after OK writes everything back (StoreToReport). The showing_ flag stops
 * controls that are filled by code from counting as edits. The changed_ flags record which kinds
 * of cell attribute the user touched, so that the assign button applies only those to the selected
 * cells. Group titles and type filters live as text entries of the form "n>[title]-[type]" that
 * StoreToReport parses back.
 */
#include "document/defreprt.h"

#include "data/Databuff.h"
#include "data/Settings.h"
#include "document/DocumentFiles.h"
#include "document/FileDialogs.h"
#include "localisation/FormTable.h"
#include "localisation/mlComp.h"
#include "platform/graphics/Drawing.h"
#include "platform/runtime/ComponentStream.h"
#include "platform/runtime/Cp1252.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/Numbers.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/UiServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/CheckListBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/DragDrop.h"
#include "platform/ui/Edit.h"
#include "platform/ui/FontDialog.h"
#include "platform/ui/GroupBox.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StringGrid.h"
#include "platform/ui/TabSet.h"
#include "platform/ui/TrackBar.h"
#include "report/wpreport.h"

#include <array>
#include <string_view>
#include <unordered_set>

namespace vx {

namespace {

// The type text meaning "no type filter": StoreToReport sets tipizza false when a group's tipo
// equals it, and LoadFromReport shows it for groups with tipizza false.
constexpr std::string_view kAnyType = "*.*";
// One code per alignment button, in the order of their glyphs: left, centre, right.
constexpr uint16_t kAlignCodes[3] = {0, 6, 2};
// Upper bounds of the two spin edits; the grid itself has one more row and one more column, for
// the headers.
constexpr int kMaxGroups = 20;
constexpr int kMaxColumns = 40;

using TAlignButtons = std::array<TSpeedButton*, 3>;

// Each alignment group shows its code by the one button down; a code the buttons do not
// know shows none.
void ShowAlign(const TAlignButtons& buttons, uint16_t code) {
    for (int i = 0; i < 3; ++i)
        buttons[size_t(i)]->SetDown(kAlignCodes[i] == code);
}

// Returns the code of the first button that is down. Because the buttons allow all up, none may be
// down, and then the caller's fallback is returned; StoreToReport passes the loaded value so that
// an alignment the buttons could not show survives unchanged.
uint16_t ReadAlign(const TAlignButtons& buttons, uint16_t otherwise) {
    for (int i = 0; i < 3; ++i)
        if (buttons[size_t(i)]->Down())
            return kAlignCodes[i];
    return otherwise;
}

// A channel with no owner; the grid cells and the streams hold channels through unique_ptr.
std::unique_ptr<Tdefcanale> NewChannel() {
    return std::make_unique<Tdefcanale>(nullptr);
}

// A copy equal to its source: read into a new channel, so that a property the stream leaves
// out for being at its default is the default in the copy too.
std::unique_ptr<Tdefcanale> ReadChannel(TStream& stream) {
    auto channel = NewChannel();
    ReadComponent(stream, *channel);
    return channel;
}

// Through a memory stream, as the report's own streams hold channels; target is new.
void CopyChannel(const Tdefcanale& source, Tdefcanale& target) {
    TMemoryStream stream;
    WriteComponent(stream, source);
    // Rewinds so that the read starts at what was just written.
    stream.Seek(0, TSeekOrigin::soBeginning);
    ReadComponent(stream, target);
}

std::unique_ptr<Tdefcanale> CopyChannel(const Tdefcanale& source) {
    auto channel = NewChannel();
    CopyChannel(source, *channel);
    return channel;
}

QString Number(int64_t value) {
    return ToQString(IntToStr(value));
}

// The shape's current colour is the dialog's starting colour; on cancel the shape is left as it
// was and false tells the caller not to mark a change.
bool ChooseColor(TShape* shape) {
    int color = shape->BrushColor();
    if (!Ui().ColorDialog(color))
        return false;
    shape->SetBrushColor(color);
    return true;
}

} // namespace

// The sample labels first show the members' initial fonts; LoadFromReport and ShowAttributes
// replace them with the report's and the cell's fonts.
Tcfg_report::Tcfg_report(QWidget* parent) : TForm(parent, "cfg_report") {
    BuildForm();
    mlLang1 = CreateFormTable(this, "Tcfg_report");
    ShowFont(Label5, fontT_);
    ShowCellFonts();
}

Tcfg_report::~Tcfg_report() = default;

// Label6 samples the header font (fontI_, GroupBox1) and Label7 the data font (fontD_, GroupBox2).
void Tcfg_report::ShowCellFonts() {
    ShowFont(Label6, fontI_, QStringLiteral("1"));
    ShowFont(Label7, fontD_, QStringLiteral("2"));
}

void Tcfg_report::BuildForm() {
    resize(760, 600);
    // Column 0 and row 0 are number headers; only cells from (1,1) on hold channels.
    Grid1 = Placed(new TStringGrid(this, "Grid1"), 8, 8, 480, 220);
    Grid1->SetDefaultColWidth(110);
    Grid1->SetDefaultRowHeight(20);
    Grid1->SetColWidths(0, 30);
    TabSet1 = Placed(new TTabSet(this, "TabSet1"), 496, 8, 256, 26);
    ListBox1 = Placed(new TListBox(this, "ListBox1"), 496, 34, 256, 194);
    SpinEdit1 = Placed(new TSpinEdit(this, "SpinEdit1"), 8, 236, 60, 24);
    // Group count from 1 to kMaxGroups; GroupsButtonClick makes the grid that many rows plus the
    // header.
    SpinEdit1->SetMinValue(1);
    SpinEdit1->SetMaxValue(kMaxGroups);
    Button1 = Placed(new TButton(this, "Button1"), 72, 236, 100, 24);
    SpinEdit2 = Placed(new TSpinEdit(this, "SpinEdit2"), 190, 236, 60, 24);
    SpinEdit2->SetMinValue(1);
    SpinEdit2->SetMaxValue(kMaxColumns);
    Button2 = Placed(new TButton(this, "Button2"), 254, 236, 100, 24);

    PageControl1 = Placed(new TPageControl(this, "PageControl1"), 8, 268, 744, 286);
    BuildAttributesPage();
    BuildTitlesPage();
    BuildLayoutPage();

    Button4 = Placed(new TButton(this, "Button4"), 8, 564, 100, 28);
    Button5 = Placed(new TButton(this, "Button5"), 116, 564, 100, 28);
    OKBtn = Placed(new TButton(this, "OKBtn"), 584, 564, 80, 28);
    // FormCloseQuery validates the margin edits only when the result is mrOk, so Cancel always
    // closes.
    OKBtn->ModalResult = mrOk;
    OKBtn->setDefault(true);
    CancelBtn = Placed(new TButton(this, "CancelBtn"), 672, 564, 80, 28);
    CancelBtn->ModalResult = mrCancel;
    CancelBtn->Cancel = true;

    // Handlers are attached after every control on every page exists, since several of them reach
    // controls on other pages.
    OnActivate = [this](QObject* s) { FormActivate(s); };
    OnCloseQuery = [this](QObject* s, bool& canClose) { FormCloseQuery(s, canClose); };
    TabSet1->OnClick = [this](QObject* s) { TabSet1Click(s); };
    Grid1->OnMouseUp = [this](QObject* s, TMouseButton b, TShiftState sh, int32_t x, int32_t y) {
        Grid1MouseUp(s, b, sh, x, y);
    };
    Grid1->OnKeyDown = [this](QObject* s, uint16_t& key, TShiftState sh) {
        Grid1KeyDown(s, key, sh);
    };
    Grid1->OnDragOver = [this](QObject* s, QObject* source, int32_t x, int32_t y, bool& accept) {
        Grid1DragOver(s, source, x, y, accept);
    };
    Grid1->OnDragDrop = [this](QObject* s, QObject* source, int32_t x, int32_t y) {
        Grid1DragDrop(s, source, x, y);
    };
    ListBox1->OnMouseDown = [this](QObject* s, TMouseButton b, TShiftState sh, int32_t x,
                                   int32_t y) { ListBox1MouseDown(s, b, sh, x, y); };
    Button1->OnClick = [this](QObject* s) { GroupsButtonClick(s); };
    Button2->OnClick = [this](QObject* s) { ChannelsButtonClick(s); };
    Button4->OnClick = [this](QObject* s) { SaveButtonClick(s); };
    Button5->OnClick = [this](QObject* s) { OpenButtonClick(s); };
}

void Tcfg_report::BuildAttributesPage() {
    TabSheet1 = new TTabSheet(PageControl1, "TabSheet1");
    Label1 = Placed(new TLabel(TabSheet1, "Label1"), 8, 8, 276, 16);
    Edit1 = Placed(new TEdit(TabSheet1, "Edit1"), 8, 26, 130, 24);
    ComboBox1 = Placed(new TComboBox(TabSheet1, "ComboBox1"), 144, 26, 140, 24);
    // Display masks, written with the system's separators as they were at creation; the
    // stored codes read the same in every language.
    const std::string t(1, FormatSettings().TimeSeparator);
    const std::string d(1, FormatSettings().DateSeparator);
    const std::string hms = "hh" + t + "nn" + t + "ss";
    const std::string date = "dd" + d + "mm" + d + "yyyy";
    QStringList masks;
    // Entries are display masks; picking one copies its text into Edit1 (ComboBox1Change), and
    // only Edit1's text is stored in a channel.
    for (const std::string& mask :
         {std::string("0"), std::string("0.0"), std::string("0.00"), std::string("0.000"),
          hms + t + "zzz", "hh" + t + "nn", "nn" + t + "ss", date, date + " " + hms,
          "[" + hms + "]", "[hh" + t + "nn]", "[" + hms + t + "zzz]", std::string("Stringa")})
        masks << ToQString(mask);
    ComboBox1->SetItems(masks);
    Label2 = Placed(new TLabel(TabSheet1, "Label2"), 8, 60, 276, 16);
    Edit2 = Placed(new TEdit(TabSheet1, "Edit2"), 8, 78, 130, 24);
    Label3 = Placed(new TLabel(TabSheet1, "Label3"), 8, 116, 180, 16);
    Shape1 = Placed(new TShape(TabSheet1, "Shape1"), 196, 112, 48, 24);
    // Enabled by AttributeChanged and disabled again by ShowAttributes and AssignButtonClick, so
    // it is live only while there are unapplied edits.
    Button3 = Placed(new TButton(TabSheet1, "Button3"), 8, 160, 130, 28);
    Button3->setEnabled(false);

    // Builds one box of three mutually exclusive alignment buttons, a font button and a centred
    // sample label. AllowAllUp lets all three be up, which is how ShowAlign displays an unknown
    // code.
    const auto alignGroup =
        [this](TGroupBox*& box, const char* name, int left, std::array<TSpeedButton**, 3> buttons,
               std::array<const char*, 3> names, int group, TLabel*& sample, const char* sampleName,
               TSpeedButton*& fontButton, const char* fontName) {
            box = Placed(new TGroupBox(TabSheet1, name), left, 4, 216, 130);
            const char* glyphs[] = {"format-justify-left", "format-justify-center",
                                    "format-justify-right"};
            for (size_t i = 0; i < 3; ++i) {
                auto* b = Placed(new TSpeedButton(box, names[i]), 10 + int(i) * 30, 22, 28, 26);
                b->SetGlyph(ToolIcon(glyphs[i]));
                // A distinct group index per box, so the buttons of one box exclude each other but
                // not those of another box.
                b->SetGroupIndex(group);
                b->SetAllowAllUp(true);
                *buttons[i] = b;
            }
            fontButton = Placed(new TSpeedButton(box, fontName), 106, 22, 100, 26);
            sample = Placed(new TLabel(box, sampleName), 10, 56, 196, 64);
            sample->setAlignment(Qt::AlignCenter);
        };
    // GroupBox1 edits the header side of a cell (IAlign, FontI) and GroupBox2 the data side
    // (Align, FontD), as ShowAttributes and AssignButtonClick read them.
    alignGroup(GroupBox1, "GroupBox1", 296, {&SpeedButton4, &SpeedButton10, &SpeedButton11},
               {"SpeedButton4", "SpeedButton10", "SpeedButton11"}, 1, Label6, "Label6",
               SpeedButton5, "SpeedButton5");
    alignGroup(GroupBox2, "GroupBox2", 520, {&SpeedButton7, &SpeedButton8, &SpeedButton9},
               {"SpeedButton7", "SpeedButton8", "SpeedButton9"}, 2, Label7, "Label7", SpeedButton6,
               "SpeedButton6");

    // Both edits set the same flag, so a format and its width are always applied together.
    Edit1->OnChange = [this](QObject*) { AttributeChanged(chFormat); };
    Edit2->OnChange = [this](QObject*) { AttributeChanged(chFormat); };
    ComboBox1->OnChange = [this](QObject* s) { ComboBox1Change(s); };
    for (TSpeedButton* b : {SpeedButton4, SpeedButton10, SpeedButton11})
        b->OnClick = [this, b](QObject*) {
            // Forces the clicked button down, so clicking the button that is already down cannot
            // release it through AllowAllUp.
            b->SetDown(true);
            AttributeChanged(chHeaderAlign);
        };
    for (TSpeedButton* b : {SpeedButton7, SpeedButton8, SpeedButton9})
        b->OnClick = [this, b](QObject*) {
            b->SetDown(true);
            AttributeChanged(chDataAlign);
        };
    Shape1->OnMouseDown = [this](QObject*, TMouseButton, TShiftState, int32_t, int32_t) {
        if (ChooseColor(Shape1))
            AttributeChanged(chBrush);
    };
    // Only a font the dialog returns is copied into fontI_, shown and flagged.
    SpeedButton5->OnClick = [this](QObject*) {
        if (ChooseFont(fontI_)) {
            ShowCellFonts();
            AttributeChanged(chHeaderFont);
        }
    };
    SpeedButton6->OnClick = [this](QObject*) {
        if (ChooseFont(fontD_)) {
            ShowCellFonts();
            AttributeChanged(chDataFont);
        }
    };
    Button3->OnClick = [this](QObject* s) { AssignButtonClick(s); };
}

void Tcfg_report::BuildTitlesPage() {
    TabSheet2 = new TTabSheet(PageControl1, "TabSheet2");
    Label4 = Placed(new TLabel(TabSheet2, "Label4"), 8, 8, 170, 16);
    ComboBox2 = Placed(new TComboBox(TabSheet2, "ComboBox2"), 8, 26, 170, 24);
    // Lists the distinct values of the type channel, filled by RebuildTypes.
    CheckListBox1 = Placed(new TListBox(TabSheet2, "CheckListBox1"), 8, 56, 170, 194);
    // One checkable entry per group, "n>[title]-[type]", with the check as the group's Enabled.
    ListBox2 = Placed(new TCheckListBox(TabSheet2, "ListBox2"), 186, 8, 230, 242);
    Edit8 = Placed(new TEdit(TabSheet2, "Edit8"), 424, 8, 150, 24);
    const auto button = [this](const char* name, int top) {
        return Placed(new TSpeedButton(TabSheet2, name), 424, top, 150, 26);
    };
    SpeedButton18 = button("SpeedButton18", 36);
    SpeedButton19 = button("SpeedButton19", 64);
    SpeedButton20 = button("SpeedButton20", 92);
    SpeedButton25 = button("SpeedButton25", 120);
    SpeedButton24 = button("SpeedButton24", 148);
    SpeedButton16 = button("SpeedButton16", 190);
    SpeedButton17 = button("SpeedButton17", 218);
    CheckBox5 = Placed(new TCheckBox(TabSheet2, "CheckBox5"), 582, 8, 156, 20);
    const char* glyphs[] = {"format-justify-left", "format-justify-center", "format-justify-right"};
    TSpeedButton** aligns[] = {&SpeedButton13, &SpeedButton14, &SpeedButton15};
    for (size_t i = 0; i < 3; ++i) {
        auto* b = Placed(new TSpeedButton(TabSheet2, "SpeedButton" + QString::number(13 + i)),
                         582 + int(i) * 30, 34, 28, 26);
        b->SetGlyph(ToolIcon(glyphs[i]));
        b->SetGroupIndex(3);
        b->SetAllowAllUp(true);
        // Title alignment is not tracked in changed_; StoreToReport reads these buttons directly.
        b->OnClick = [b](QObject*) { b->SetDown(true); };
        *aligns[i] = b;
    }
    SpeedButton12 = Placed(new TSpeedButton(TabSheet2, "SpeedButton12"), 582, 66, 156, 26);
    Label5 = Placed(new TLabel(TabSheet2, "Label5"), 582, 98, 156, 64);
    Label5->setAlignment(Qt::AlignCenter);

    ComboBox2->OnChange = [this](QObject* s) { ComboBox2Change(s); };
    SpeedButton18->OnClick = [this](QObject* s) { SpeedButton18Click(s); };
    SpeedButton19->OnClick = [this](QObject* s) { SpeedButton19Click(s); };
    SpeedButton20->OnClick = [this](QObject* s) { SpeedButton20Click(s); };
    SpeedButton24->OnClick = [this](QObject* s) { SpeedButton24Click(s); };
    SpeedButton25->OnClick = [this](QObject* s) { SpeedButton25Click(s); };
    ListBox2->OnDblClick = [this](QObject* s) { ListBox2DblClick(s); };
    // The hint of a list is its chosen entry, which may be wider than the list.
    for (TListBox* list : {static_cast<TListBox*>(ListBox2), CheckListBox1})
        list->OnMouseMove = [list](QObject*, TShiftState, int32_t, int32_t) {
            list->SetHint(list->ItemIndex() >= 0 ? list->Item(list->ItemIndex()) : QString());
        };
    // No change flag is needed here: StoreToReport copies fontT_ whole every time.
    SpeedButton12->OnClick = [this](QObject*) {
        if (ChooseFont(fontT_))
            ShowFont(Label5, fontT_);
    };
}

void Tcfg_report::BuildLayoutPage() {
    TabSheet3 = new TTabSheet(PageControl1, "TabSheet3");
    Label13 = Placed(new TLabel(TabSheet3, "Label13"), 8, 10, 100, 16);
    const char* glyphs[] = {"format-justify-left", "format-justify-center", "format-justify-right"};
    TSpeedButton** aligns[] = {&SpeedButton21, &SpeedButton22, &SpeedButton23};
    for (size_t i = 0; i < 3; ++i) {
        auto* b = Placed(new TSpeedButton(TabSheet3, "SpeedButton" + QString::number(21 + i)),
                         110 + int(i) * 30, 4, 28, 26);
        b->SetGlyph(ToolIcon(glyphs[i]));
        b->SetGroupIndex(4);
        b->SetAllowAllUp(true);
        b->OnClick = [b](QObject*) { b->SetDown(true); };
        *aligns[i] = b;
    }
    CheckBox6 = Placed(new TCheckBox(TabSheet3, "CheckBox6"), 8, 38, 200, 20);
    RadioGroup1 = Placed(new TRadioGroup(TabSheet3, "RadioGroup1"), 8, 64, 200, 100);
    // The item index is cast to tcolumnsspace by position in StoreToReport.
    RadioGroup1->SetItems({"Automatica", "Omogenea", "Impostata"});

    GroupBox3 = Placed(new TGroupBox(TabSheet3, "GroupBox3"), 216, 4, 186, 176);
    TLabel** labels[] = {&Label8, &Label9, &Label10, &Label11, &Label12};
    TEdit** edits[] = {&Edit3, &Edit4, &Edit5, &Edit6, &Edit7};
    // Edit3 to Edit7 hold, in order, the top margin, the margin between groups, the column gap,
    // the side indent and the bottom margin, parsed as integers by StoreToReport.
    for (int i = 0; i < 5; ++i) {
        *labels[i] = Placed(new TLabel(GroupBox3, "Label" + QString::number(8 + i)), 10,
                            26 + i * 29, 124, 16);
        *edits[i] =
            Placed(new TEdit(GroupBox3, "Edit" + QString::number(3 + i)), 138, 22 + i * 29, 40, 24);
    }

    GroupBox4 = Placed(new TGroupBox(TabSheet3, "GroupBox4"), 410, 4, 134, 130);
    CheckBox1 = Placed(new TCheckBox(GroupBox4, "CheckBox1"), 10, 20, 116, 20);
    Label14 = Placed(new TLabel(GroupBox4, "Label14"), 10, 44, 116, 16);
    TrackBar1 = Placed(new TTrackBar(GroupBox4, "TrackBar1"), 10, 60, 116, 24);
    TrackBar1->SetMin(0);
    TrackBar1->SetMax(10);
    Label15 = Placed(new TLabel(GroupBox4, "Label15"), 10, 84, 56, 16);
    Label16 = Placed(new TLabel(GroupBox4, "Label16"), 66, 84, 60, 16);
    Label16->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label17 = Placed(new TLabel(GroupBox4, "Label17"), 10, 106, 64, 16);
    Shape5 = Placed(new TShape(GroupBox4, "Shape5"), 80, 104, 46, 20);

    GroupBox5 = Placed(new TGroupBox(TabSheet3, "GroupBox5"), 552, 4, 186, 176);
    CheckBox2 = Placed(new TCheckBox(GroupBox5, "CheckBox2"), 8, 20, 174, 20);
    CheckBox3 = Placed(new TCheckBox(GroupBox5, "CheckBox3"), 8, 46, 174, 20);
    CheckBox4 = Placed(new TCheckBox(GroupBox5, "CheckBox4"), 8, 72, 174, 20);
    Label18 = Placed(new TLabel(GroupBox5, "Label18"), 10, 104, 90, 16);
    Shape3 = Placed(new TShape(GroupBox5, "Shape3"), 110, 102, 50, 20);
    Label19 = Placed(new TLabel(GroupBox5, "Label19"), 10, 134, 90, 16);
    Shape4 = Placed(new TShape(GroupBox5, "Shape4"), 110, 132, 50, 20);

    CheckBox7 = Placed(new TCheckBox(TabSheet3, "CheckBox7"), 8, 176, 200, 20);
    CheckBox8 = Placed(new TCheckBox(TabSheet3, "CheckBox8"), 8, 200, 200, 20);
    CheckBox9 = Placed(new TCheckBox(TabSheet3, "CheckBox9"), 8, 224, 200, 20);

    // Set only by user moves, since LoadFromReport sets the position while showing_ is true.
    // StoreToReport writes back loadedGridWidth_ unless the bar was moved, so the stored width
    // does not depend on what SetPosition made of it.
    TrackBar1->OnChange = [this](QObject*) {
        if (!showing_)
            gridWidthChanged_ = true;
    };
    // These colours are not tracked; StoreToReport reads the shapes directly.
    for (TShape* shape : {Shape3, Shape4, Shape5})
        shape->OnMouseDown = [shape](QObject*, TMouseButton, TShiftState, int32_t, int32_t) {
            ChooseColor(shape);
        };
}

// Localised text for an id from the form's table, or the table's default when it has none.
std::string Tcfg_report::Text(const char* id) const {
    return mlLang1->GetTextOrDefault(id);
}

// The dialog filter: a label from the table followed by "CRF)", then "|*.CRF" as the pattern.
QString Tcfg_report::CrfFilter() const {
    return ToQString(Text("IDS_8") + "CRF" + ")|*." + "CRF");
}

// ---- tests and channels ----

int Tcfg_report::TestCount() const {
    // With no buffer there are no tests, so every test lookup below yields nothing.
    return buffer_ ? buffer_->ProvaCount() : 0;
}

// One entry per channel, empty where the test has no name for it, so that a list index always
// equals a channel index; the drop handler stores ItemIndex as Canale on that basis. A test out of
// range gives an empty list.
QStringList Tcfg_report::ChannelNames(int test) const {
    QStringList names;
    if (test < 0 || test >= TestCount())
        return names;
    const TdataProva& prova = buffer_->GetProva(test);
    for (int c = 0; c < prova.ChannelCount(); ++c)
        names << (c < prova.ChannelNames.Count() ? ToQString(prova.ChannelNames[c]) : QString());
    return names;
}

std::string Tcfg_report::ChannelLabel(const Tdefcanale& channel) const {
    if (channel.Canale < 0)
        return {};
    std::string label = "(" + IntToStr(int64_t(channel.Prova) + 1) + ") ";
    if (channel.Prova < 0 || channel.Prova >= TestCount())
        return label + "???";
    const TdataProva& prova = buffer_->GetProva(channel.Prova);
    if (channel.Canale >= prova.ChannelCount())
        return label + "???";
    return label +
           (channel.Canale < prova.ChannelNames.Count() ? prova.ChannelNames[channel.Canale] : "");
}

// The buffer pointer is kept and read by later calls such as RebuildTypes and ChannelLabel, so it
// has to stay valid while the dialog is open.
void Tcfg_report::FillChannelList(TDatabuffer* buffer) {
    buffer_ = buffer;
    QStringList tabs;
    for (int i = 0; i < TestCount(); ++i)
        tabs << ToQString(IntToStr(i + 1) + ":" + ExtractFileName(buffer_->GetProva(i).FileName));
    TabSet1->SetTabs(tabs);
    // The tab change by code lists the test's channels.
    TabSet1->SetTabIndex(tabs.isEmpty() ? -1 : 0);
    // Also listed directly, so the list matches the tab whether or not the tab change above fired
    // its handler.
    ListBox1->SetItems(ChannelNames(TabSet1->TabIndex()));
}

void Tcfg_report::TabSet1Click(QObject*) {
    ListBox1->SetItems(ChannelNames(TabSet1->TabIndex()));
}

// ---- grid ----

Tdefcanale* Tcfg_report::CellChannel(int col, int row) const {
    if (col < 1 || row < 1)
        return nullptr;
    return static_cast<Tdefcanale*>(Grid1->Objects(col, row));
}

// The grid takes ownership of the channel, replacing the cell's previous one, and the label is
// redrawn from it.
void Tcfg_report::SetCellChannel(int col, int row, std::unique_ptr<Tdefcanale> channel) {
    Grid1->SetObjects(col, row, std::move(channel));
    RefreshCell(col, row);
}

void Tcfg_report::RefreshCell(int col, int row) {
    const Tdefcanale* channel = CellChannel(col, row);
    Grid1->SetCells(col, row, channel ? ChannelLabel(*channel) : std::string());
}

void Tcfg_report::RenumberHeaders() {
    for (int c = 1; c < Grid1->ColCount(); ++c)
        Grid1->SetCells(c, 0, IntToStr(c));
    for (int r = 1; r < Grid1->RowCount(); ++r)
        Grid1->SetCells(0, r, IntToStr(r));
}

// New cells get new empty channels; removed cells take theirs with them.
void Tcfg_report::ResizeGrid(int cols, int rows) {
    const int oldCols = Grid1->ColCount();
    const int oldRows = Grid1->RowCount();
    Grid1->SetColCount(cols);
    Grid1->SetRowCount(rows);
    for (int r = 1; r < rows; ++r)
        for (int c = 1; c < cols; ++c)
            if (c >= oldCols || r >= oldRows || !CellChannel(c, r)) {
                Grid1->SetObjects(c, r, NewChannel());
                Grid1->SetCells(c, r, "");
            }
    RenumberHeaders();
}

void Tcfg_report::EmptyRow(int row) {
    for (int c = 1; c < Grid1->ColCount(); ++c)
        SetCellChannel(c, row, NewChannel());
}

// Only the top-left cell is checked. A selection starting at (1,1) or beyond lies entirely in the
// data area, where every cell holds a channel, so callers may dereference each cell.
bool Tcfg_report::SelectionIsData() const {
    const TGridRect s = Grid1->Selection();
    return s.Left >= 1 && s.Top >= 1 && CellChannel(s.Left, s.Top);
}

// ---- loading and storing ----

void Tcfg_report::LoadFromReport(const TWPReport& report) {
    // Every control filled below would otherwise flag an edit through its change handler.
    showing_ = true;
    // 1: the type channel
    QStringList items{ToQString(Text("IDS_0"))};
    items += ChannelNames(0);
    ComboBox2->SetItems(items);
    // Kept so that StoreToReport can write it back when the combo shows no entry.
    loadedDifferenzia_ = report.differenzia;
    const int64_t item = int64_t(report.differenzia) + 1;
    // A 64-bit sum so that adding one cannot overflow. A channel beyond the list shows no entry:
    // differenzia 3 with two channels gives item 4 against a count of 3, so -1, and the report
    // keeps 3 on store.
    ComboBox2->SetItemIndex(item >= 0 && item < ComboBox2->Count() ? int(item) : -1);
    RebuildTypes();

    // 2: the report's settings
    CheckBox5->SetChecked(report.Titola_tipi);
    fontT_ = *report.FontT;
    ShowFont(Label5, fontT_);
    // The loaded alignments are kept as fallbacks for ReadAlign, used when no button of the group
    // is down.
    loadedTitleAlign_ = report.Titolotipi_Align;
    ShowAlign({SpeedButton13, SpeedButton14, SpeedButton15}, report.Titolotipi_Align);
    loadedReportAlign_ = report.ReportAlign;
    ShowAlign({SpeedButton21, SpeedButton22, SpeedButton23}, report.ReportAlign);
    CheckBox6->SetChecked(report.piepagina_on_bottom);
    RadioGroup1->SetItemIndex(report.columnsspace);
    Edit3->SetText(Number(report.margine_superiore));
    Edit4->SetText(Number(report.margine_tra_gruppi));
    Edit5->SetText(Number(report.spazio_tra_colonne));
    Edit6->SetText(Number(report.rientro_laterale));
    Edit7->SetText(Number(report.margine_inferiore));
    CheckBox1->SetChecked(report.usa_griglia);
    loadedGridWidth_ = report.GridWidth;
    // Cleared before SetPosition; that call does not set it again because showing_ is true.
    gridWidthChanged_ = false;
    TrackBar1->SetPosition(report.GridWidth);
    Shape5->SetBrushColor(report.Gridcolor);
    CheckBox2->SetChecked(report.rottura_livello_gruppo);
    CheckBox3->SetChecked(report.Numera);
    CheckBox4->SetChecked(report.Differenzia_righe);
    Shape3->SetBrushColor(report.colore_righe_pari);
    Shape4->SetBrushColor(report.colore_righe_dispari);
    CheckBox7->SetChecked(report.Traducietichette);
    CheckBox8->SetChecked(report.RipetiINT);
    CheckBox9->SetChecked(report.RipetiPie);

    // 3: the grid's size
    int columns = 0;
    // The grid is as wide as the longest group, 6 columns for a report without channels, and has
    // at least one group row. Groups with 4, 2 and 5 channels give 6 columns (5 + header) by 4
    // rows.
    for (int g = 0; g < report.GroupCount(); ++g)
        columns = std::max(columns, report.GetChannelCount(g));
    if (columns == 0)
        columns = 6;
    const int rows = report.GroupCount() > 0 ? report.GroupCount() + 1 : 2;
    Grid1->SetColCount(columns + 1);
    Grid1->SetRowCount(rows);
    // Every cell first gets a fresh channel, so slots beyond a shorter group's count are empty
    // channels rather than left over from an earlier load.
    for (int r = 1; r < rows; ++r)
        EmptyRow(r);
    RenumberHeaders();

    // 6, then 4: the report's channels into the cells, each checked against the test shown
    std::string lines;
    for (int g = 0; g < report.GroupCount(); ++g)
        for (int j = 0; j < report.GetChannelCount(g); ++j) {
            // A copy, so the grid never shares channels with the report; StoreToReport copies back
            // the other way.
            auto channel = CopyChannel(*report.GetChannel(g, j));
            const int canale = channel->Canale;
            std::string text;
            // A channel index is checked against ListBox1, the channel list of the test shown, not
            // against the channel's own Prova. An index out of that range shows a message text in
            // the cell, is listed for the report below and gets Canale -1, so StoreToReport will
            // treat the cell as empty.
            if (canale >= 0 && canale < ListBox1->Count()) {
                text = ChannelLabel(*channel);
            } else {
                text = Format(Text("IDS_1"), {canale});
                lines += Format(Text("IDS_2"), {j + 1, g + 1, canale}) + "\r\n";
                channel->Canale = -1;
            }
            Grid1->SetObjects(j + 1, g + 1, std::move(channel));
            Grid1->SetCells(j + 1, g + 1, text);
        }
    // 5
    if (!lines.empty())
        Ui().ShowMessage(Text("IDS_3") + "\r\n" + Text("IDS_4") + "\r\n" + lines);

    // 7
    SpinEdit1->SetValue(rows - 1);
    SpinEdit2->SetValue(columns);

    // 8: the groups
    QStringList entries;
    std::vector<bool> checks;
    // The title is always shown, and the type only when tipizza is set: group 2 titled "A" without
    // a type gives "2>[A]-[*.*]".
    for (int g = 0; g < report.GroupCount(); ++g) {
        const Tdefgruppo& group = *report.GetGroup(g);
        entries << ToQString(IntToStr(g + 1) + ">[" + group.titolo + "]-[" +
                             (group.tipizza ? group.tipo : std::string(kAnyType)) + "]");
        checks.push_back(group.Enabled);
    }
    // A report without groups still gets one entry, matching the single group row of the grid.
    if (entries.isEmpty()) {
        entries << "1>[]-[*.*]";
        checks.push_back(true);
    }
    ListBox2->SetItems(entries);
    for (size_t i = 0; i < checks.size(); ++i)
        ListBox2->SetChecked(int(i), checks[i]);

    // 9
    RenumberHeaders();
    // Cleared before ShowAttributes, which sets and clears showing_ itself and resets the change
    // flags.
    showing_ = false;
    ShowAttributes();
}

void Tcfg_report::StoreToReport(TWPReport& report) {
    // All five first, so that a wrong one leaves the report as it was.
    const int32_t top = StrToInt(FromQString(Edit3->Text()));
    const int32_t between = StrToInt(FromQString(Edit4->Text()));
    const int32_t gap = StrToInt(FromQString(Edit5->Text()));
    const int32_t indent = StrToInt(FromQString(Edit6->Text()));
    const int32_t bottom = StrToInt(FromQString(Edit7->Text()));

    // Entry 0 stores -1 and entry k stores channel k-1; no entry keeps the loaded value.
    report.differenzia =
        ComboBox2->ItemIndex() >= 0 ? ComboBox2->ItemIndex() - 1 : loadedDifferenzia_;
    report.Titola_tipi = CheckBox5->Checked();
    *report.FontT = fontT_;
    report.piepagina_on_bottom = CheckBox6->Checked();
    report.Titolotipi_Align =
        ReadAlign({SpeedButton13, SpeedButton14, SpeedButton15}, loadedTitleAlign_);
    report.ReportAlign =
        ReadAlign({SpeedButton21, SpeedButton22, SpeedButton23}, loadedReportAlign_);
    // No radio item chosen keeps the report's value.
    if (RadioGroup1->ItemIndex() >= 0)
        report.columnsspace = static_cast<tcolumnsspace>(RadioGroup1->ItemIndex());
    report.margine_superiore = top;
    report.margine_tra_gruppi = between;
    report.spazio_tra_colonne = gap;
    report.rientro_laterale = indent;
    report.margine_inferiore = bottom;
    report.usa_griglia = CheckBox1->Checked();
    report.GridWidth = gridWidthChanged_ ? TrackBar1->Position() : loadedGridWidth_;
    report.Gridcolor = Shape5->BrushColor();
    report.rottura_livello_gruppo = CheckBox2->Checked();
    report.Numera = CheckBox3->Checked();
    report.Differenzia_righe = CheckBox4->Checked();
    report.colore_righe_pari = Shape3->BrushColor();
    report.colore_righe_dispari = Shape4->BrushColor();
    report.Traducietichette = CheckBox7->Checked();
    // The report's Consideralista is emptied on every store.
    report.Consideralista.Clear();

    // One group per grid row below the header.
    const int groups = Grid1->RowCount() - 1;
    report.SetGroupCount(groups);
    for (int r = 1; r <= groups; ++r) {
        // count is the last column whose channel has Canale >= 0. Empty cells before it are stored
        // as empty channels and those after it are dropped: channels in columns 1 and 3 give 3
        // stored, column 2 with Canale -1.
        int count = 0;
        for (int c = 1; c < Grid1->ColCount(); ++c)
            if (const Tdefcanale* channel = CellChannel(c, r); channel && channel->Canale >= 0)
                count = c;
        // New channels, so that each copy equals its cell.
        report.SetChannelCount(r - 1, 0);
        report.SetChannelCount(r - 1, count);
        for (int c = 1; c <= count; ++c)
            CopyChannel(*CellChannel(c, r), *report.GetChannel(r - 1, c - 1));
    }
    // The number before ">" is ignored. The type is the text between the first "]-[" and the last
    // character, and the title lies between the first "[" and that separator. "2>[Sum]-[A]" gives
    // tipo "A" and titolo "Sum". An entry without the separator keeps the group's existing tipo
    // and titolo.
    for (int g = 0; g < ListBox2->Count() && g < groups; ++g) {
        const std::string entry = FromQString(ListBox2->Item(g));
        Tdefgruppo& group = *report.GetGroup(g);
        const size_t filter = entry.find("]-[");
        const size_t open = entry.find('[');
        if (filter != std::string::npos) {
            group.tipo = entry.substr(
                filter + 3, entry.size() > filter + 3 ? entry.size() - 1 - (filter + 3) : 0);
            group.titolo = open != std::string::npos && open < filter
                               ? entry.substr(open + 1, filter - open - 1)
                               : std::string();
        }
        // Re-derived for every listed group, so a group whose type is "*.*" is stored as not
        // typed.
        group.tipizza = group.tipo != kAnyType;
        group.Enabled = ListBox2->Checked(g);
    }
    report.RipetiINT = CheckBox8->Checked();
    report.RipetiPie = CheckBox9->Checked();
}

// ---- form ----

void Tcfg_report::FormActivate(QObject*) {
    // Each activation opens on the first page.
    PageControl1->SetActivePageIndex(0);
}

void Tcfg_report::FormCloseQuery(QObject*, bool& canClose) {
    if (ModalResult() != mrOk)
        return;
    // Each margin must parse as an integer, so that StoreToReport, which runs after OK in
    // EditReportDefinition, can convert all five.
    for (TEdit* edit : {Edit3, Edit4, Edit5, Edit6, Edit7}) {
        int32_t value = 0;
        if (!TryStrToInt(FromQString(edit->Text()), value)) {
            // The conversion's own message, as storing would raise it.
            try {
                (void)StrToInt(FromQString(edit->Text()));
            } catch (const std::exception& e) {
                Ui().ShowMessage(ErrorMessageText(e));
            }
            // The dialog stays open on the first bad margin.
            canClose = false;
            return;
        }
    }
}

// ---- attribute panel ----

void Tcfg_report::ShowAttributes() {
    // Shows the top-left selected cell's attributes, the width with one decimal (12 shows "12.0").
    // A selection without a data cell leaves the controls as they were, but the flags are still
    // reset.
    showing_ = true;
    const TGridRect s = Grid1->Selection();
    if (const Tdefcanale* channel =
            s.Left >= 1 && s.Top >= 1 ? CellChannel(s.Left, s.Top) : nullptr) {
        Edit1->SetText(ToQString(channel->formato));
        Edit2->SetText(ToQString(Format("%0.1f", {double(channel->DIMW)})));
        ShowAlign({SpeedButton7, SpeedButton8, SpeedButton9}, channel->Align);
        ShowAlign({SpeedButton4, SpeedButton10, SpeedButton11}, channel->IAlign);
        Shape1->SetBrushColor(channel->Brush.Color);
        fontI_ = *channel->FontI;
        fontD_ = *channel->FontD;
        ShowCellFonts();
    }
    // Cleared so that Assign applies only edits made after this display.
    for (bool& changed : changed_)
        changed = false;
    Button3->setEnabled(false);
    showing_ = false;
}

void Tcfg_report::AttributeChanged(TChange change) {
    // Changes made by code while loading or showing do not count.
    if (showing_)
        return;
    changed_[change] = true;
    Button3->setEnabled(true);
}

void Tcfg_report::ComboBox1Change(QObject*) {
    if (ComboBox1->ItemIndex() >= 0)
        Edit1->SetText(ComboBox1->Text());
}

// Applies each flagged kind of attribute to every channel in the selection, and leaves the kinds
// that were not flagged as each cell had them.
void Tcfg_report::AssignButtonClick(QObject*) {
    float width = 0;
    if (changed_[chFormat]) {
        // The width is parsed only when the format is applied; a bad number shows the conversion's
        // message and applies nothing, with the flags kept.
        try {
            width = static_cast<float>(StrToFloat(FromQString(Edit2->Text())));
        } catch (const EConvertError& e) {
            Ui().ShowMessage(ErrorMessageText(e));
            return;
        }
    }
    const std::string format = FromQString(Edit1->Text());
    // The fallbacks are used when no button of a group is down.
    const uint16_t align = ReadAlign({SpeedButton7, SpeedButton8, SpeedButton9}, 0);
    const uint16_t headerAlign = ReadAlign({SpeedButton4, SpeedButton10, SpeedButton11}, 6);
    // Pure white stands for "no colour" in the report.
    const TColor brush = Shape1->BrushColor() == 0xFFFFFF ? 0xFFFFFE : Shape1->BrushColor();
    const TGridRect s = Grid1->Selection();
    // Header cells that fall inside the selection give null and are skipped.
    for (int c = s.Left; c <= s.Right; ++c)
        for (int r = s.Top; r <= s.Bottom; ++r) {
            Tdefcanale* channel = CellChannel(c, r);
            if (!channel)
                continue;
            if (changed_[chHeaderFont])
                *channel->FontI = fontI_;
            if (changed_[chDataFont])
                *channel->FontD = fontD_;
            if (changed_[chHeaderAlign])
                channel->IAlign = headerAlign;
            if (changed_[chDataAlign])
                channel->Align = align;
            if (changed_[chFormat]) {
                channel->formato = format;
                channel->DIMW = width;
            }
            if (changed_[chBrush])
                channel->Brush.Color = brush;
        }
    for (bool& changed : changed_)
        changed = false;
    Button3->setEnabled(false);
}

// A click or drag-selection in the grid shows the new selection's attributes.
void Tcfg_report::Grid1MouseUp(QObject*, TMouseButton, TShiftState, int32_t, int32_t) {
    ShowAttributes();
}

// ---- keys: delete, copy, cut, paste ----

void Tcfg_report::CopySelection() {
    // Fills the form's own stream, not the system clipboard: width, height, then the channels
    // column by column. A 2×3 selection writes (c1,r1), (c1,r2), (c1,r3), (c2,r1) and so on, the
    // order paste reads. The caller has checked that every selected cell holds a channel.
    const TGridRect s = Grid1->Selection();
    clipboard_.SetSize(0);
    clipboard_.Seek(0, TSeekOrigin::soBeginning);
    clipboard_.WriteI32(s.Right - s.Left + 1);
    clipboard_.WriteI32(s.Bottom - s.Top + 1);
    for (int c = s.Left; c <= s.Right; ++c)
        for (int r = s.Top; r <= s.Bottom; ++r)
            WriteComponent(clipboard_, *CellChannel(c, r));
    copied_ = true;
}

void Tcfg_report::Grid1KeyDown(QObject*, uint16_t& key, TShiftState) {
    // Whole-selection work below relies on this check; a selection touching headers is ignored.
    if (!SelectionIsData())
        return;
    const TGridRect s = Grid1->Selection();
    // The letter keys are matched whatever the shift state.
    switch (key) {
    case VK_DELETE:
        for (int c = s.Left; c <= s.Right; ++c)
            for (int r = s.Top; r <= s.Bottom; ++r) {
                // Delete clears only the channel assignment; format, fonts, alignments and colour
                // stay. Cut, by contrast, gives the cells new channels.
                CellChannel(c, r)->Canale = -1;
                Grid1->SetCells(c, r, "");
            }
        break;
    case 'C':
        CopySelection();
        break;
    case 'X':
        CopySelection();
        for (int c = s.Left; c <= s.Right; ++c)
            for (int r = s.Top; r <= s.Bottom; ++r)
                SetCellChannel(c, r, NewChannel());
        break;
    case 'V': {
        // Nothing is pasted before the first copy or cut.
        if (!copied_)
            return;
        clipboard_.Seek(0, TSeekOrigin::soBeginning);
        const int cols = clipboard_.ReadI32();
        const int rows = clipboard_.ReadI32();
        // Pasting starts at the selection's top-left cell. Every channel is read, even one that
        // falls outside the grid, so that the stream stays in step. A three-wide block pasted at
        // column 5 of a grid with ColCount 7 fills columns 5 and 6 and drops the third. Pasted
        // channels keep their Prova and Canale.
        for (int i = 0; i < cols; ++i)
            for (int j = 0; j < rows; ++j) {
                auto channel = ReadChannel(clipboard_);
                const int c = s.Left + i;
                const int r = s.Top + j;
                if (c < Grid1->ColCount() && r < Grid1->RowCount())
                    SetCellChannel(c, r, std::move(channel));
            }
        ShowAttributes();
        break;
    }
    default:
        break;
    }
}

// ---- drag and drop ----

void Tcfg_report::ListBox1MouseDown(QObject*, TMouseButton button, TShiftState, int32_t, int32_t) {
    if (button == mbLeft)
        BeginDrag(ListBox1);
}

void Tcfg_report::Grid1DragOver(QObject*, QObject* source, int32_t x, int32_t y, bool& accept) {
    const TGridCoord cell = Grid1->MouseCoord(x, y);
    // Only a list can be dropped, and only onto a data cell.
    accept = qobject_cast<TListBox*>(source) && cell.X >= 1 && cell.Y >= 1;
}

void Tcfg_report::Grid1DragDrop(QObject*, QObject*, int32_t x, int32_t y) {
    const TGridCoord cell = Grid1->MouseCoord(x, y);
    Tdefcanale* channel = CellChannel(cell.X, cell.Y);
    // The drop needs a data cell and a chosen channel in the list.
    if (!channel || ListBox1->ItemIndex() < 0)
        return;
    // Only the assignment changes: the list index as the channel and the shown tab as the test,
    // with the cell's other attributes kept.
    channel->Canale = ListBox1->ItemIndex();
    channel->Prova = TabSet1->TabIndex();
    RefreshCell(cell.X, cell.Y);
}

// ---- grid size ----

void Tcfg_report::GroupsButtonClick(QObject*) {
    const int groups = SpinEdit1->Value();
    if (groups <= 0)
        return;
    // The grid is resized first, then the entry list is cut or padded to match. Going from 2
    // entries to 4 appends "3>[]-[*.*]" and "4>[]-[*.*]", checked; the kept entries are not
    // renumbered.
    ResizeGrid(Grid1->ColCount(), groups + 1);
    QStringList entries = ListBox2->Items();
    const int before = int(entries.size());
    while (entries.size() > groups)
        entries.removeLast();
    while (entries.size() < groups)
        entries << QString::number(entries.size() + 1) + ">[]-[*.*]";
    ListBox2->SetItems(entries);
    for (int g = before; g < groups; ++g)
        ListBox2->SetChecked(g, true);
}

void Tcfg_report::ChannelsButtonClick(QObject*) {
    const int columns = SpinEdit2->Value();
    if (columns <= 0)
        return;
    ResizeGrid(columns + 1, Grid1->RowCount());
}

// ---- groups and types ----

void Tcfg_report::ComboBox2Change(QObject*) {
    RebuildTypes();
}

// Combo entry 0 (or none) gives channel -1 and an empty list. Otherwise the values of that channel
// from every test that has it are merged, keeping the order in which they first appear.
void Tcfg_report::RebuildTypes() {
    QStringList types;
    const int channel = ComboBox2->ItemIndex() - 1;
    if (channel >= 0) {
        // Every test's values merged in order through one set, then one fill of the list.
        std::unordered_set<std::string> seen;
        TStringList values;
        for (int t = 0; t < TestCount(); ++t) {
            const TdataProva& prova = buffer_->GetProva(t);
            if (channel >= prova.ChannelCount())
                continue;
            prova.GetDistinctValues(values, false, channel);
            for (int i = 0; i < values.Count(); ++i)
                if (seen.insert(values[i]).second)
                    types << ToQString(values[i]);
        }
    }
    CheckListBox1->SetItems(types);
}

int Tcfg_report::FilterStart(const QString& entry) {
    // The position of the title/type separator, or -1 when the entry has none.
    return int(entry.indexOf("]-["));
}

void Tcfg_report::SetGroupEntry(int index, const QString& text) {
    QStringList entries = ListBox2->Items();
    // An index out of range leaves the list unchanged.
    if (index < 0 || index >= entries.size())
        return;
    entries[index] = text;
    ListBox2->SetItems(entries);
}

void Tcfg_report::SpeedButton18Click(QObject*) {
    const int g = ListBox2->ItemIndex();
    if (g < 0)
        return;
    const QString old = ListBox2->Item(g);
    const int at = FilterStart(old);
    // Replaces the title with Edit8 and renumbers the entry from its position, keeping the type
    // part: "2>[Old]-[A]" with "New" gives "2>[New]-[A]". An entry without a separator gets
    // "]-[*.*]".
    SetGroupEntry(g, QString::number(g + 1) + ">[" + Edit8->Text() +
                         (at >= 0 ? old.mid(at) : QString("]-[*.*]")));
}

void Tcfg_report::SpeedButton19Click(QObject*) {
    const int g = ListBox2->ItemIndex();
    const int t = CheckListBox1->ItemIndex();
    if (g < 0 || t < 0)
        return;
    const QString old = ListBox2->Item(g);
    const int at = FilterStart(old);
    if (at >= 0)
        SetGroupEntry(g, old.left(at + 3) + CheckListBox1->Item(t) + "]");
}

void Tcfg_report::SpeedButton20Click(QObject*) {
    const int g = ListBox2->ItemIndex();
    if (g < 0)
        return;
    const QString old = ListBox2->Item(g);
    const int at = FilterStart(old);
    if (at >= 0)
        SetGroupEntry(g, old.left(at + 3) + "*.*]");
}

void Tcfg_report::SpeedButton25Click(QObject*) {
    const int t = CheckListBox1->ItemIndex();
    // Copies the chosen type into the title edit, for use with SpeedButton18.
    if (t >= 0)
        Edit8->SetText(CheckListBox1->Item(t));
}

void Tcfg_report::ListBox2DblClick(QObject*) {
    const int g = ListBox2->ItemIndex();
    if (g < 0)
        return;
    const QString entry = ListBox2->Item(g);
    const int at = FilterStart(entry);
    const int open = int(entry.indexOf('['));
    if (at < 0 || open < 0 || open > at)
        return;
    // Loads the title into Edit8 and selects the entry's type in the type list; a type the list
    // lacks, such as "*.*", selects nothing (-1).
    Edit8->SetText(entry.mid(open + 1, at - open - 1));
    const QString type = entry.mid(at + 3, entry.size() - 1 - (at + 3));
    CheckListBox1->SetItemIndex(int(CheckListBox1->Items().indexOf(type)));
}

void Tcfg_report::SpeedButton24Click(QObject*) {
    const int g = ListBox2->ItemIndex();
    if (g < 0)
        return;
    if (Ui().MessageDlg(Text("IDS_12"), TMsgDlgType::mtConfirmation, mbYes | mbNo) != mrYes)
        return;
    // Group g is grid row g+1.
    const int row = g + 1;
    const int rows = Grid1->RowCount();
    if (rows <= 2) {
        // The last group is emptied rather than removed: the grid keeps one row of cells.
        EmptyRow(1);
        ListBox2->SetItems({"1>[]-[*.*]"});
        ListBox2->SetChecked(0, true);
        SpinEdit1->SetValue(1);
        ShowAttributes();
        return;
    }
    // The channels move with the rows: no copy, and the clipboard keeps what it holds.
    for (int r = row; r < rows - 1; ++r)
        for (int c = 1; c < Grid1->ColCount(); ++c) {
            Grid1->SetObjects(c, r, Grid1->TakeObjects(c, r + 1));
            Grid1->SetCells(c, r, Grid1->Cells(c, r + 1));
        }
    // The entry list may be shorter than the grid.
    if (g < ListBox2->Count())
        ListBox2->Delete(g);
    // The last row, whose channels have been taken, is dropped.
    Grid1->SetRowCount(rows - 1);
    RenumberHeaders();
    SpinEdit1->SetValue(rows - 2);
    ShowAttributes();
}

// ---- .CRF files ----

void Tcfg_report::SaveButtonClick(QObject*) {
    const std::string name =
        ChooseFile(true, ConfigurationsFolder(), FromQString(CrfFilter()), "CRF");
    if (name.empty())
        return;
    // A fresh report receives the dialog's state, so fields that StoreToReport does not set are
    // saved as TWPReport's constructor leaves them.
    TWPReport report(nullptr);
    StoreToReport(report);
    try {
        SaveReportDefinitionFile(name, report);
    } catch (const std::exception&) {
        // Any failure while writing gives the same message.
        Ui().ShowMessage(Text("IDS_10"));
    }
}

void Tcfg_report::OpenButtonClick(QObject*) {
    const std::string name =
        ChooseFile(false, ConfigurationsFolder(), FromQString(CrfFilter()), "CRF");
    if (name.empty())
        return;
    std::unique_ptr<TWPReport> report;
    try {
        report = LoadReportDefinitionFile(name);
    } catch (const EDocumentFile& e) {
        // A file that could not be opened says why; one that is not a report definition, or
        // not a whole one, is refused as incompatible.
        if (e.Kind == TDocumentFileError::Damaged && e.Offset < 0)
            Ui().MessageDlg(FileErrorText(e, name, false), TMsgDlgType::mtError, mbOK);
        else
            Ui().ShowMessage(Text("IDS_11"));
        return;
    }
    // Channels are checked against the current buffer's lists, as for the report passed in.
    LoadFromReport(*report);
}

bool EditReportDefinition(TWPReport& report, TDatabuffer* data, QWidget* parent) {
    // FillChannelList must come before LoadFromReport, which checks channels against ListBox1 and
    // lists test 0's channels for the type combo. The report is changed only when the dialog
    // closes with OK, and the result says whether it was.
    TScopedForm<Tcfg_report> dialog(CreateForm<Tcfg_report>(parent));
    dialog->FillChannelList(data);
    dialog->LoadFromReport(report);
    if (dialog->ShowModal() != mrOk)
        return false;
    dialog->StoreToReport(report);
    return true;
}

} // namespace vx
