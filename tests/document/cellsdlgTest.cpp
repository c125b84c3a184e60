/*
 * Drives the cell palette (Tcellsdlg_form) that edits a page's header table (TIntestazione), using
 * a scripted ui that answers questions and the colour, picture and file dialogs. The fixture fills
 * a data buffer with two tests and makes a page. It installs PaletteHooks before switching the
 * header's cell editor on, so the switch opens a palette. Tests then select cells, call
 * LoadFromCells as the hooks do, press the palette's buttons and shapes, and compare cells or the
 * table's streamed bytes. PendingTextTest adds memo text typed but not yet applied, to check the
 * question asked before editing ends or the selection moves. Freed widgets go through posted
 * deferred deletes, which tests flush before checking their QPointers.
 */
#include "document/cellsdlg.h"

#include "DocumentFixture.h"
#include "PaletteHooks.h"
#include "data/Settings.h"
#include "document/TF_inschnval.h"
#include "document/Tform_var_rif.h"
#include "localisation/Strglobmod.h"
#include "localisation/mlLangDispatcher.h"
#include "platform/runtime/ComponentStream.h"
#include "platform/runtime/Cp1252.h"
#include "platform/system/Files.h"
#include "platform/ui/Button.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Image.h"
#include "platform/ui/Memo.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StringGrid.h"
#include "platform/ui/TabSet.h"
#include "report/EditorHooks.h"
#include "report/Intestazione.h"
#include "support/FormTestSupport.h"

#include <QApplication>
#include <QPointer>
#include <QTest>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vx::test {
namespace {

// Runs the posted DeferredDelete events, so widgets released with deleteLater are gone before a
// QPointer is checked.
void FreeDeferred() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Asserts that an item with this exact text exists. setCurrentIndex does not emit activated, so
// the signal is emitted here as a user's choice would.
void Pick(TComboBox* box, const QString& text) {
    const int index = box->Items().indexOf(text);
    ASSERT_GE(index, 0) << text.toStdString();
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// A full left click at the widget's centre, for controls such as the shapes and colour panel that
// react to the mouse.
void Press(QWidget* w) {
    QTest::mousePress(w, Qt::LeftButton, {}, w->rect().center());
    QTest::mouseRelease(w, Qt::LeftButton, {}, w->rect().center());
}

// Centre of a grid cell, from the edges CellRect returns. Used as a position on the grid's
// viewport.
QPoint CellCentre(TStringGrid* grid, int col, int row) {
    const TRect r = grid->CellRect(col, row);
    return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
}

std::vector<std::string> Lines(const TCella& cell) {
    return cell.text.Items();
}

class CellPaletteTest : public DocumentFixture {
protected:
    // BasePath points at the temp folder with a Configurazioni subfolder, where the cell-table
    // files go. Channel 1 of the second test holds A, B, A, C, and the channel dialog later lists
    // them as A, B, C. Its HeaderCells "1,1#3" and "3,2#Data" show up in the test window's grid at
    // (1,1) and (3,2).
    void SetUp() override {
        DocumentFixture::SetUp();
        BasePath = dir.Path();
        ForceDirectories(BasePath + "Configurazioni");
        CreateSTRGlobData();
        // Installed before SwitchCellEditor, so that opening the palette goes through
        // PaletteHooks.
        SetEditorHooks(&hooks);
        TdataProva& one = buffer.AddProva(3);
        one.FileName = "/d/Bench_01.txt";
        for (const char* name : {"Speed", "Type"})
            one.ChannelNames.Add(name);
        for (const char* unit : {"rpm", "-"})
            one.Units.Add(unit);
        for (const char* v : {"X", "X"}) {
            one.GetChannel(0).AddText("1");
            one.GetChannel(1).AddText(v);
        }
        TdataProva& two = buffer.AddProva(3);
        two.FileName = "/d/Bench_02.txt";
        two.ChannelNames.Assign(one.ChannelNames);
        two.Units.Assign(one.Units);
        for (const char* v : {"A", "B", "A", "C"}) {
            two.GetChannel(0).AddText("2");
            two.GetChannel(1).AddText(v);
        }
        two.HeaderCells.Add("1,1#3");
        two.HeaderCells.Add("3,2#Data");
        buffer.FileNames.Add(one.FileName);
        buffer.FileNames.Add(two.FileName);
        page = MakePage(&buffer, "P1");
        table = page->Header();
        // Switching the editor on opens the palette. Without one, the ASSERT stops the test in
        // SetUp.
        table->SwitchCellEditor();
        palette = CellPaletteOf(*table);
        ASSERT_NE(palette, nullptr);
    }
    // The page goes first while the hooks are still installed, and its deferred deletes are
    // flushed before the hooks are removed. Language 1 is restored before the string data is
    // freed.
    void TearDown() override {
        page.reset();
        FreeDeferred();
        SetEditorHooks(nullptr);
        STRGlobData->mlLangDispatcher1->SetActiveLanguage(1);
        FreeSTRGlobData();
        BasePath.clear();
        DocumentFixture::TearDown();
    }

    // Moves the selection and refills the palette, as CellSelectionChanged in PaletteHooks does.
    void Select(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        table->Selection = {left, top, right, bottom};
        palette->LoadFromCells();
    }
    TCella& Cell(int32_t column, int32_t row) { return *table->GetCell(column, row); }
    // Widths reads DIMW along one row, and Heights reads DIMH down column 0.
    std::vector<float> Widths(int32_t row = 0) {
        std::vector<float> w;
        for (int32_t c = 0; c < table->ColumnCount(); ++c)
            w.push_back(Cell(c, row).DIMW);
        return w;
    }
    std::vector<float> Heights() {
        std::vector<float> h;
        for (int32_t r = 0; r < table->RowCount(); ++r)
            h.push_back(Cell(0, r).DIMH);
        return h;
    }
    // Gives every row the same widths. The vector needs one entry per column.
    void SetWidths(const std::vector<float>& widths) {
        for (int32_t r = 0; r < table->RowCount(); ++r)
            for (int32_t c = 0; c < table->ColumnCount(); ++c)
                Cell(c, r).DIMW = widths[c];
    }
    std::string LastMessage() const {
        return ui.Messages.empty() ? std::string() : ui.Messages.back().Text;
    }
    // The whole table streamed, compared before and after to show an action changed nothing.
    std::string Bytes() const { return ComponentToBytes(*table); }

    TempDir dir;
    ScopedUi scoped;
    ScriptedUiServices& ui = scoped.ui;
    PaletteHooks hooks;
    TDatabuffer buffer;
    std::unique_ptr<TWPPage> page;
    TIntestazione* table = nullptr;
    Tcellsdlg_form* palette = nullptr;
};

TEST_F(CellPaletteTest, OpensOnceAndEndsWithEditMode) {
    // Switching the editor on set edit mode and left border sizing off. The table starts with 5
    // columns and 5 rows.
    EXPECT_TRUE(table->EditMode());
    EXPECT_FALSE(table->BorderSizing);
    // No page view shows the table: the palette stands at the screen's right edge.
    const QRect room = palette->screen()->availableGeometry();
    EXPECT_EQ(palette->frameGeometry().right(), room.right());
    EXPECT_GE(palette->frameGeometry().top(), room.top());
    EXPECT_TRUE(palette->windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(palette->PageControl1->ActivePageIndex(), 1);
    EXPECT_EQ(palette->gridcolcount->Value(), 5);
    EXPECT_EQ(palette->gridrowcount->Value(), 5);
    EXPECT_EQ(palette->Caption(), "Definisci Celle");
    EXPECT_TRUE(palette->isVisible());

    // The footer has its own palette; the header's stays as it is.
    page->Footer()->SwitchCellEditor();
    Tcellsdlg_form* footer = CellPaletteOf(*page->Footer());
    ASSERT_NE(footer, nullptr);
    EXPECT_NE(footer, palette);
    EXPECT_EQ(CellPaletteOf(*table), palette);

    // The QPointers follow the palette and its test window. SpeedButton8 ("Termina") ends edit
    // mode and detaches the palette at once, and both widgets die on the next flush.
    QPointer<Tcellsdlg_form> alive(palette);
    QPointer<Tform_var_rif> window(palette->TestWindow());
    ASSERT_TRUE(window);
    palette->SpeedButton8->Click();
    EXPECT_FALSE(table->EditMode());
    EXPECT_EQ(CellPaletteOf(*table), nullptr);
    FreeDeferred();
    EXPECT_FALSE(alive);
    EXPECT_FALSE(window);

    // Freeing the page ends the footer's palette; it touches nothing afterwards.
    QPointer<Tcellsdlg_form> second(footer);
    page.reset();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Table(), nullptr);
    EXPECT_EQ(second->TestWindow()->DataBuffer(), nullptr);
    second->SpeedButton2->Click();
    second->SpeedButton23->Click();
    FreeDeferred();
    EXPECT_FALSE(second);
}

// "Banco 9" typed into the memo of cell (1, 1) and not applied yet.
class PendingTextTest : public CellPaletteTest {
protected:
    // Cell (1,1) holds "Lotto" and (3,2) holds "Data". OnChange counts the document's change
    // notices, so applying the text shows up as exactly one.
    void SetUp() override {
        CellPaletteTest::SetUp();
        Cell(1, 1).text.Add("Lotto");
        Cell(3, 2).text.Add("Data");
        table->OnChange = [this](TComponent*) { ++changes; };
        TypeInto(1, 1);
    }
    // selectAll makes the key clicks replace the loaded text. Typed keys mark the text as changed,
    // unlike SetLines from code.
    void TypeInto(int32_t column, int32_t row) {
        Select(column, row, column, row);
        palette->Memo1->selectAll();
        QTest::keyClicks(palette->Memo1, "Banco 9");
    }
    // The table selects other cells as a mouse selection ends.
    void MouseSelects(int32_t column, int32_t row) {
        table->Selection = {column, row, column, row};
        // As inside the mouse's event: the guard shows what goes wrong.
        Guard([&] { hooks.CellSelectionChanged(*table); });
    }
    // The old palette is freed before the editor is switched on again, and the palette pointer is
    // taken afresh.
    void Reopen() {
        FreeDeferred();
        table->SwitchCellEditor();
        palette = CellPaletteOf(*table);
        ASSERT_NE(palette, nullptr);
    }
    // Collects the question texts and checks that each one offers Yes, No and Cancel.
    std::vector<std::string> Asked() const {
        std::vector<std::string> texts;
        for (const auto& m : ui.Messages) {
            texts.push_back(m.Text);
            EXPECT_EQ(m.Buttons, unsigned(mbYes | mbNo | mbCancel));
        }
        return texts;
    }

    int changes = 0;
};

// The pending-text question in language 1.
const std::vector<std::string> kQuestion{"Applicare le modifiche alle celle selezionate?"};

TEST_F(PendingTextTest, EndingEditingAsksWhatBecomesOfTheText) {
    struct Way {
        const char* name;
        std::function<void(TIntestazione*, Tcellsdlg_form*)> end;
    };
    const Way ways[] = {
        {"Termina", [](TIntestazione*, Tcellsdlg_form* p) { p->SpeedButton8->Click(); }},
        {"close button", [](TIntestazione*, Tcellsdlg_form* p) { p->close(); }},
        {"double click", [](TIntestazione* t, Tcellsdlg_form*) { t->OnDblClick(t); }},
        {"switch", [](TIntestazione* t, Tcellsdlg_form*) { t->ToggleCellEditor(nullptr); }},
    };
    // Each way runs Cancel, No, Yes and then nothing pending. The end of the loop puts "Lotto"
    // back, zeroes the count and types again, so the next way starts with text pending.
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Cancel: editing goes on with the text still pending.
        ui.Messages.clear();
        // Cancel keeps edit mode, the same palette, the typed text and the untouched cell.
        ui.MessageAnswers = {mrCancel};
        way.end(table, palette);
        EXPECT_EQ(Asked(), kQuestion);
        EXPECT_TRUE(table->EditMode());
        ASSERT_EQ(CellPaletteOf(*table), palette);
        EXPECT_TRUE(palette->isVisible());
        EXPECT_EQ(palette->Memo1->Lines(), QStringList{"Banco 9"});
        EXPECT_EQ(Lines(Cell(1, 1)), std::vector<std::string>{"Lotto"});

        // No: the cell stays as it was.
        ui.MessageAnswers = {mrNo};
        way.end(table, palette);
        EXPECT_FALSE(table->EditMode());
        EXPECT_EQ(Lines(Cell(1, 1)), std::vector<std::string>{"Lotto"});
        EXPECT_EQ(changes, 0);
        // Editing ended, so a new palette is opened for the Yes step.
        Reopen();

        // Yes: applied as "Aggiorna" does, the document told.
        TypeInto(1, 1);
        ui.Messages.clear();
        ui.MessageAnswers = {mrYes};
        way.end(table, palette);
        EXPECT_EQ(Asked(), kQuestion);
        EXPECT_FALSE(table->EditMode());
        EXPECT_EQ(Lines(Cell(1, 1)), std::vector<std::string>{"Banco 9"});
        // One change notice for one applied edit.
        EXPECT_EQ(changes, 1);

        // Nothing pending: no question.
        Reopen();
        ui.Messages.clear();
        way.end(table, palette);
        EXPECT_TRUE(ui.Messages.empty());
        EXPECT_FALSE(table->EditMode());
        Reopen();
        Cell(1, 1).text.Clear();
        Cell(1, 1).text.Add("Lotto");
        changes = 0;
        TypeInto(1, 1);
    }
}

TEST_F(PendingTextTest, SelectingOtherCellsKeepsTheCellsTheTextWasTypedFor) {
    // The same cell again loses nothing and asks nothing.
    MouseSelects(1, 1);
    EXPECT_TRUE(ui.Messages.empty());
    EXPECT_EQ(palette->Memo1->Lines(), QStringList{"Banco 9"});

    ui.MessageAnswers = {mrCancel};
    // With Cancel the selection goes back to (1,1), the text stays and the chText bit stays set.
    MouseSelects(3, 2);
    EXPECT_EQ(Asked(), kQuestion);
    EXPECT_EQ(table->Selection, (TIntestazione::TSelection{1, 1, 1, 1}));
    EXPECT_EQ(palette->Memo1->Lines(), QStringList{"Banco 9"});
    EXPECT_NE(palette->Changes() & Tcellsdlg_form::chText, 0u);

    ui.MessageAnswers = {mrNo};
    // With No the text is dropped, (3,2)'s "Data" is loaded and no change bit remains.
    MouseSelects(3, 2);
    EXPECT_EQ(Lines(Cell(1, 1)), std::vector<std::string>{"Lotto"});
    EXPECT_EQ(palette->Memo1->Lines(), QStringList{"Data"});
    EXPECT_EQ(palette->Changes(), 0u);
    EXPECT_EQ(changes, 0);

    TypeInto(1, 1);
    ui.Messages.clear();
    ui.MessageAnswers = {mrYes};
    // With Yes the text goes to (1,1), where it was typed, and not to the new selection (3,2).
    MouseSelects(3, 2);
    EXPECT_EQ(Asked(), kQuestion);
    EXPECT_EQ(Lines(Cell(1, 1)), std::vector<std::string>{"Banco 9"});
    EXPECT_EQ(Lines(Cell(3, 2)), std::vector<std::string>{"Data"});
    EXPECT_EQ(table->Selection, (TIntestazione::TSelection{3, 2, 3, 2}));
    EXPECT_EQ(palette->Memo1->Lines(), QStringList{"Data"});
    EXPECT_EQ(changes, 1);

    // "Seleziona tutto" on the tool bar moves the selection too.
    TypeInto(0, 0);
    ui.MessageAnswers = {mrYes};
    // SpeedButton28 selects the whole 5 by 5 table, {0,0,4,4}, asking first like a mouse
    // selection.
    palette->SpeedButton28->Click();
    EXPECT_EQ(Lines(Cell(0, 0)), std::vector<std::string>{"Banco 9"});
    EXPECT_EQ(Lines(Cell(3, 2)), std::vector<std::string>{"Data"});
    EXPECT_EQ(table->Selection, (TIntestazione::TSelection{0, 0, 4, 4}));
}

// Applying with the scale "abc" fails with the conversion message. The selection stays on (1,1),
// the cell keeps "Lotto" and the memo keeps the typed text.
TEST_F(PendingTextTest, AScaleThatIsNoNumberKeepsTheOldCellsAndWhatIsPending) {
    palette->Edit1->setFocus();
    palette->Edit1->selectAll();
    QTest::keyClicks(palette->Edit1, "abc");
    ui.MessageAnswers = {mrYes};
    MouseSelects(3, 2);
    EXPECT_EQ(LastMessage(), "'abc' is not a valid floating point value");
    EXPECT_EQ(table->Selection, (TIntestazione::TSelection{1, 1, 1, 1}));
    EXPECT_EQ(Lines(Cell(1, 1)), std::vector<std::string>{"Lotto"});
    EXPECT_EQ(palette->Memo1->Lines(), QStringList{"Banco 9"});

    ui.MessageAnswers = {mrYes};
    // Yes on Termina hits the same failure, so edit mode remains.
    palette->SpeedButton8->Click();
    EXPECT_TRUE(table->EditMode()) << "editing goes on until the scale is a number";
}

// The expectations pair each cell field with its control: WAlign 2 with SpeedButton5, HAlign 24
// with SpeedButton10, orientation 270 with RadioGroup1 item 1, and pen width 4 with ComboBox2's
// "4". Bitmap_visualization 1 goes with RadioGroup2 item 1, jailrect false with CheckBox4
// unchecked, and scale 1.5 with "1.50".
TEST_F(CellPaletteTest, FillsFromOneCellAndUpdatesNothingUnchanged) {
    TCella& c = Cell(2, 1);
    c.text.Add("Tester:");
    c.text.Add("&<1;2;4(Op)>");
    c.WAlign = 2;
    c.HAlign = 24;
    c.Fontorientation = 270;
    c.Border = BorderBit(BS_ALL);
    c.Pen.Color = 0x0000FF;
    c.Pen.Width = 4;
    c.Brush.Color = 0x00FF00;
    c.Bitmap_visualization = 1;
    c.jailrect = false;
    c.Bitmapscale = 1.5;
    c.Font.SetName("Courier New");
    c.bitmap.SetSize(3, 2, 0x112233);
    Cell(1, 1).bitmap.SetSize(5, 4, 0x445566);
    Select(2, 1, 2, 1);
    EXPECT_EQ(palette->Memo1->Lines(), (QStringList{"Tester:", "&<1;2;4(Op)>"}));
    EXPECT_TRUE(palette->SpeedButton5->Down());
    EXPECT_TRUE(palette->SpeedButton10->Down());
    EXPECT_EQ(palette->RadioGroup1->ItemIndex(), 1);
    EXPECT_TRUE(palette->grigliaon->Checked());
    EXPECT_EQ(palette->COLBORDO->BrushColor(), 0x0000FF);
    EXPECT_EQ(palette->ColSfondo->BrushColor(), 0x00FF00);
    EXPECT_EQ(palette->ComboBox2->Text(), "4");
    EXPECT_EQ(palette->RadioGroup2->ItemIndex(), 1);
    EXPECT_FALSE(palette->CheckBox4->Checked());
    EXPECT_EQ(palette->Edit1->Text(), "1.50");
    EXPECT_EQ(palette->MemoFont().Name(), "Courier New");
    EXPECT_EQ(palette->Image1->Picture().Width(), 3);
    for (TShape* s : {palette->Shape2, palette->Shape3, palette->Shape4, palette->Shape5})
        EXPECT_EQ(s->BrushColor(), clBtnFace);
    // Filling the controls from cells sets no change bits.
    EXPECT_EQ(palette->Changes(), 0u);

    // An update with nothing changed leaves the streamed table byte for byte the same.
    const std::string before = Bytes();
    palette->SpeedButton2->Click();
    EXPECT_EQ(Bytes(), before);

    // Right to left: the selection is taken normalised.
    Select(2, 1, 1, 1);
    EXPECT_TRUE(palette->Memo1->Lines().isEmpty());
    EXPECT_FALSE(palette->Memo1->isEnabled());
    EXPECT_FALSE(palette->Memo2->isEnabled());
    EXPECT_EQ(palette->Image1->Picture().Width(), 5);

    // With no selection the memo is off, and an update writes nothing.
    Select(-1, -1, -1, -1);
    EXPECT_FALSE(palette->Memo1->isEnabled());
    palette->SpeedButton2->Click();
    EXPECT_EQ(Bytes(), before);
}

// Cell (1,0) has WAlign 2 and (0,0) has text, so the check shows that only the new background
// colour is written to both.
TEST_F(CellPaletteTest, UpdateWritesOnlyWhatChanged) {
    Cell(1, 0).WAlign = 2;
    Cell(0, 0).text.Add("a");
    Select(0, 0, 1, 0);
    ui.ColorAnswers.push_back(0x00FFFF);
    Press(palette->ColSfondo);
    EXPECT_EQ(palette->ColSfondo->BrushColor(), 0x00FFFF);
    // SpeedButton35, which adds a row reference to the memo in other tests, changes no text here:
    // the memo is off for a two-cell selection.
    palette->SpeedButton35->Click();
    palette->SpeedButton2->Click();
    for (int32_t col : {0, 1})
        EXPECT_EQ(Cell(col, 0).Brush.Color, 0x00FFFF);
    EXPECT_EQ(Cell(0, 0).WAlign, 0);
    EXPECT_EQ(Cell(1, 0).WAlign, 2);
    EXPECT_EQ(Lines(Cell(0, 0)), std::vector<std::string>{"a"});
    EXPECT_TRUE(Cell(1, 0).text.Empty());
    // Cell (2,0), outside the selection, keeps its white background.
    EXPECT_EQ(Cell(2, 0).Brush.Color, clWhite);

    Select(3, 3, 3, 3);
    QTest::keyClicks(palette->Memo1, "Lotto");
    palette->SpeedButton2->Click();
    EXPECT_EQ(Lines(Cell(3, 3)), std::vector<std::string>{"Lotto"});
    // Lines set from code mark no change, so the next update keeps "Lotto".
    palette->Memo1->SetLines({"by code"});
    palette->SpeedButton2->Click();
    EXPECT_EQ(Lines(Cell(3, 3)), std::vector<std::string>{"Lotto"});

    // A scale that is no number stops the update before any cell.
    palette->Edit1->setFocus();
    palette->Edit1->selectAll();
    QTest::keyClicks(palette->Edit1, "abc");
    ui.ColorAnswers.push_back(0x0000FF);
    Press(palette->ColSfondo);
    const std::string before = Bytes();
    palette->SpeedButton2->Click();
    EXPECT_EQ(LastMessage(), "'abc' is not a valid floating point value");
    EXPECT_EQ(Bytes(), before);
    EXPECT_NE(palette->Changes() & Tcellsdlg_form::chScale, 0u);
    QTest::keyClicks(palette->Edit1, "\b\b\b2.5");
    palette->SpeedButton2->Click();
    EXPECT_EQ(Cell(3, 3).Bitmapscale, 2.5);
    EXPECT_EQ(Cell(3, 3).Brush.Color, 0x0000FF);
}

// Selection (1,1) to (2,2). Shape2 pressed once turns black and Shape4 pressed twice turns white,
// and the width picked is 3.
TEST_F(CellPaletteTest, SideShapesSetTheEdgesOfTheSelection) {
    Cell(1, 1).Border = BorderBit(BS_ALL);
    Select(1, 1, 2, 2);
    Press(palette->Shape2);
    Press(palette->Shape4);
    Press(palette->Shape4);
    EXPECT_EQ(palette->Shape2->BrushColor(), clBlack);
    EXPECT_EQ(palette->Shape4->BrushColor(), clWhite);
    Pick(palette->ComboBox2, "3");
    const std::string cell22 = ComponentToBytes(Cell(2, 2));
    palette->SpeedButton2->Click();
    // Width 3 lands only in the first slot of the left column's cells, (1,1) and (1,2), and the
    // second slot of the top row's, (1,1) and (2,1). Inner cell (2,2) stays unchanged.
    EXPECT_EQ(Cell(1, 1).Border, BorderBit(BS_left));
    EXPECT_EQ(Cell(1, 1).BorderWidth, (std::array<int32_t, 4>{3, 3, 1, 1}));
    EXPECT_EQ(Cell(2, 1).Border, BorderBit(BS_None));
    EXPECT_EQ(Cell(2, 1).BorderWidth, (std::array<int32_t, 4>{1, 3, 1, 1}));
    EXPECT_EQ(Cell(1, 2).Border, 3u);
    EXPECT_EQ(Cell(1, 2).BorderWidth, (std::array<int32_t, 4>{3, 1, 1, 1}));
    EXPECT_EQ(ComponentToBytes(Cell(2, 2)), cell22);
    // A third press gives back clBtnFace: each press moves on from clBtnFace to black, then white.
    Press(palette->Shape4);
    EXPECT_EQ(palette->Shape4->BrushColor(), clBtnFace);

    // With grigliaon on, width 8 reaches every side of every selected cell.
    Press(palette->grigliaon);
    EXPECT_TRUE(palette->grigliaon->Checked());
    Pick(palette->ComboBox2, "8");
    palette->SpeedButton2->Click();
    for (int32_t r : {1, 2})
        for (int32_t c : {1, 2}) {
            EXPECT_EQ(Cell(c, r).Border, 32u);
            EXPECT_EQ(Cell(c, r).BorderWidth, (std::array<int32_t, 4>{8, 8, 8, 8}));
        }
    // CheckBox3 switches grigliaon off and turns all four side shapes white. The next update takes
    // the sides away but keeps the widths at 8.
    Press(palette->CheckBox3);
    EXPECT_FALSE(palette->grigliaon->Checked());
    for (TShape* s : {palette->Shape2, palette->Shape3, palette->Shape4, palette->Shape5})
        EXPECT_EQ(s->BrushColor(), clWhite);
    palette->SpeedButton2->Click();
    EXPECT_EQ(Cell(2, 2).Border, BorderBit(BS_None));
    EXPECT_EQ(Cell(2, 2).BorderWidth, (std::array<int32_t, 4>{8, 8, 8, 8}));

    // "Preserva bordi" after a side click: a width change then touches no side.
    Press(palette->CheckBox3);
    Press(palette->Shape5);
    palette->SpeedButton32->Click();
    Pick(palette->ComboBox2, "12");
    const std::string kept = Bytes();
    palette->SpeedButton2->Click();
    EXPECT_EQ(Bytes(), kept);
}

// Pen width 5 is no entry of ComboBox2, so no item is selected and no width is applied later.
TEST_F(CellPaletteTest, SelectionPastTheTableAndSidesWithoutAWidth) {
    // A width that is no entry of the list leaves the widths as they are.
    Cell(4, 4).Pen.Width = 5;
    Cell(4, 4).BorderWidth = {6, 6, 6, 6};
    table->Selection = {4, 4, 4, 4};
    palette->LoadFromCells();
    EXPECT_EQ(palette->ComboBox2->ItemIndex(), -1);
    Press(palette->Shape2);
    // The selection reaches past the table, as a table shrunk under it leaves it.
    table->Selection = {3, 3, 9, 9};
    palette->SpeedButton2->Click();
    EXPECT_EQ(Cell(3, 3).Border, BorderBit(BS_None) | BorderBit(BS_left));
    EXPECT_EQ(Cell(4, 4).Border, BorderBit(BS_None));
    EXPECT_EQ(Cell(4, 4).BorderWidth, (std::array<int32_t, 4>{6, 6, 6, 6}));
    EXPECT_EQ(Cell(3, 4).BorderWidth, (std::array<int32_t, 4>{1, 1, 1, 1}));
}

TEST_F(CellPaletteTest, PictureOfTheCells) {
    Bitmap picture;
    picture.SetSize(2, 3, 0x00FF00);
    const std::string bmp = dir.File("p.bmp");
    picture.SaveToFile(bmp);
    const std::string bad = dir.File("p.jpg");
    // A file that is no valid picture, offered first by the picture dialog.
    WriteFile(bad, "\xFF\xD8 not really");
    Select(0, 0, 1, 0);
    ui.PictureAnswers = {bad, bmp};
    // The bad file shows a message, leaves the picture empty and sets no change bit. The second
    // click takes the bitmap.
    palette->SpeedButton6->Click();
    EXPECT_FALSE(ui.Messages.empty()) << "a bad file says so";
    EXPECT_TRUE(palette->Image1->Picture().Empty());
    EXPECT_EQ(palette->Changes(), 0u);
    palette->SpeedButton6->Click();
    palette->SpeedButton2->Click();
    for (int32_t c : {0, 1})
        EXPECT_EQ(Cell(c, 0).bitmap.SaveToBytes(), ReadFile(bmp));
    // SpeedButton7 clears the picture, and the update then empties the cells' bitmaps.
    palette->SpeedButton7->Click();
    palette->SpeedButton2->Click();
    EXPECT_TRUE(Cell(1, 0).bitmap.Empty());
}

TEST_F(CellPaletteTest, ColumnsAndRows) {
    // Cutting to 3 columns keeps the total of 100: the first two stay at 20 and the last takes 100
    // - 40 = 60. SpeedButton23 undoes.
    palette->gridcolcount->SetValue(3);
    palette->SpeedButton12->Click();
    EXPECT_EQ(Widths(), (std::vector<float>{20, 20, 60}));
    palette->SpeedButton23->Click();
    EXPECT_EQ(Widths(), (std::vector<float>{20, 20, 20, 20, 20}));

    // Deleting columns 1 and 2 asks first, and No keeps all 5.
    Select(1, 0, 2, 1);
    ui.MessageAnswers = {mrNo};
    palette->SpeedButton14->Click();
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Text, "Vuoi eliminare le colonne selezionate?");
    EXPECT_EQ(ui.Messages[0].Buttons, unsigned(mbYes | mbNo));
    EXPECT_EQ(table->ColumnCount(), 5);
    ui.MessageAnswers = {mrYes};
    // The two deleted widths, 40, go to the last column, giving 20, 20, 60, and the selection
    // falls back to column 0.
    palette->SpeedButton14->Click();
    EXPECT_EQ(Widths(), (std::vector<float>{20, 20, 60}));
    EXPECT_EQ(table->Selection.Left, 0);
    EXPECT_EQ(table->Selection.Right, 0);
    palette->SpeedButton23->Click();
    EXPECT_EQ(Widths(), (std::vector<float>{20, 20, 20, 20, 20}));

    // Deleting every column is refused with a message and leaves the table as it was.
    Select(0, 0, 4, 0);
    ui.MessageAnswers = {mrYes};
    const std::string before = Bytes();
    palette->SpeedButton14->Click();
    EXPECT_EQ(LastMessage(), "Deve rimanere almeno una colonna!");
    EXPECT_EQ(Bytes(), before);

    Select(1, 0, 1, 0);
    ui.MessageAnswers = {mrYes};
    palette->SpeedButton16->Click();
    EXPECT_EQ(LastMessage(), "Vuoi aggiungere una colonna?");
    // The six widths still add up to 100: 20 + 10 + 20 + 20 + 20 + 10.
    EXPECT_EQ(Widths(), (std::vector<float>{20, 10, 20, 20, 20, 10}));
    palette->SpeedButton23->Click();
    // With CheckBox1 checked, the 10 lands in column 2 instead of column 1, and gridcolcount
    // follows to 6.
    palette->CheckBox1->SetChecked(true);
    ui.MessageAnswers = {mrYes};
    palette->SpeedButton16->Click();
    EXPECT_EQ(Widths(), (std::vector<float>{20, 20, 10, 20, 20, 10}));
    EXPECT_EQ(palette->gridcolcount->Value(), 6);

    Select(0, 0, 0, 0);
    ui.MessageAnswers = {mrYes};
    palette->SpeedButton17->Click();
    // SpeedButton17 works on rows the same way: row 0 halves to 10 and a 10 ends the list.
    EXPECT_EQ(Heights(), (std::vector<float>{10, 20, 20, 20, 20, 10}));
}

TEST_F(CellPaletteTest, NormalisingEvensOutTheSelectedRowsOrColumns) {
    const float heights[] = {10, 30, 20, 20, 20};
    for (int32_t r = 0; r < 5; ++r)
        for (int32_t c = 0; c < 5; ++c)
            Cell(c, r).DIMH = heights[r];
    // Rows given bottom to top are normalised to rows 0 and 1, and 10 + 30 evens out to 20 each.
    Select(0, 1, 0, 0);
    palette->SpeedButton21->Click();
    EXPECT_EQ(Heights(), (std::vector<float>{20, 20, 20, 20, 20}));

    SetWidths({10, 40, 10, 20, 20});
    // Columns 1 and 2 share 40 + 10 as 25 each, in every row.
    Select(1, 0, 2, 0);
    palette->SpeedButton22->Click();
    for (int32_t r = 0; r < 5; ++r)
        EXPECT_EQ(Widths(r), (std::vector<float>{10, 25, 25, 20, 20})) << r;
}

TEST_F(CellPaletteTest, CopyCutPasteAndUndo) {
    SetWidths({10, 40, 10, 20, 20});
    Cell(1, 1).text.Add("k");
    Cell(1, 1).Border = BorderBit(BS_ALL);
    // Paste stays disabled until something has been copied.
    EXPECT_FALSE(palette->SpeedButton26->isEnabled());
    Select(1, 1, 3, 1);
    palette->SpeedButton24->Click();
    // The clipboard holds the copied cells as a streamed block, whose opening bytes are fixed
    // here.
    EXPECT_EQ(HexBytes(palette->Clipboard().Bytes().substr(0, 20)),
              "03 00 00 00 01 00 00 00 54 50 46 30 06 54 43 65 6C 6C 61 00");
    EXPECT_TRUE(palette->SpeedButton26->isEnabled());

    Select(4, 0, 4, 0);
    // Pasting at column 4 puts only the first copied cell in. The cell keeps its own width of 20,
    // and no column is added.
    palette->SpeedButton26->Click();
    EXPECT_EQ(Lines(Cell(4, 0)), std::vector<std::string>{"k"});
    EXPECT_EQ(Cell(4, 0).Border, BorderBit(BS_ALL));
    EXPECT_EQ(Cell(4, 0).DIMW, 20);
    EXPECT_EQ(table->ColumnCount(), 5);

    Select(0, 0, 0, 0);
    palette->SpeedButton24->Click();
    Select(4, 0, 4, 0);
    palette->SpeedButton26->Click();
    // A pasted cell whose border was at its default comes back with BS_None.
    EXPECT_EQ(Cell(4, 0).Border, BorderBit(BS_None)) << "the stream leaves the default out";

    Cell(1, 1).DIMH = 20;
    const std::string beforeCut = Bytes();
    Select(1, 1, 1, 1);
    // Cut empties the text and border but keeps the cell's width of 40 and height of 20.
    palette->SpeedButton25->Click();
    EXPECT_TRUE(Cell(1, 1).text.Empty());
    EXPECT_EQ(Cell(1, 1).Border, BorderBit(BS_None));
    EXPECT_EQ(Cell(1, 1).DIMW, 40);
    EXPECT_EQ(Cell(1, 1).DIMH, 20);
    const std::string afterCut = Bytes();
    // The first undo restores the state before the cut, and a second press swaps back to the cut
    // state.
    palette->SpeedButton23->Click();
    EXPECT_EQ(Bytes(), beforeCut);
    palette->SpeedButton23->Click();
    EXPECT_EQ(Bytes(), afterCut);
}

TEST_F(CellPaletteTest, PlaceholdersFromTheTestWindowAndTheChannelDialog) {
    Select(0, 0, 0, 0);
    Tform_var_rif* window = palette->TestWindow();
    ASSERT_NE(window, nullptr);
    // The tabs list the buffer's files. Tab 1 shows the second test's header cells and the grid's
    // row and column numbers.
    EXPECT_EQ(window->TabSet1->Tabs(), (QStringList{"/d/Bench_01.txt", "/d/Bench_02.txt"}));
    window->TabSet1->SetTabIndex(1);
    TStringGrid* grid = window->Grid1;
    EXPECT_EQ(grid->Cells(1, 0), "1");
    EXPECT_EQ(grid->Cells(3, 0), "3");
    EXPECT_EQ(grid->Cells(0, 2), "2");
    EXPECT_EQ(grid->Cells(1, 1), "3");
    EXPECT_EQ(grid->Cells(3, 2), "Data");
    // Tab 0 clears the grid and sizes it to the first test.
    window->TabSet1->SetTabIndex(0);
    EXPECT_EQ(grid->ColCount(), 2) << "cleared and sized to the test";
    EXPECT_EQ(grid->Cells(1, 1), "");
    window->TabSet1->SetTabIndex(1);

    window->Show();
    RecordedDrag drag;
    grid->SetCol(3);
    grid->SetRow(2);
    // A click on cell (3,2) starts a drag and sets the grid's Tag to 2.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, CellCentre(grid, 3, 2));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, CellCentre(grid, 3, 2));
    EXPECT_EQ(grid->Tag, 2);
    ASSERT_EQ(drag.Source(), grid);
    EXPECT_TRUE(DropOn(palette->Memo1, {5, 5}, drag.Data()));
    // The placeholder is built from the Tag, column and row, 2, 3 and 2, with the cell's text, and
    // it marks chText.
    EXPECT_EQ(palette->Memo1->Lines(), QStringList{"&<2;3;2(Data)>"});
    EXPECT_NE(palette->Changes() & Tcellsdlg_form::chText, 0u);
    // Only a grid is taken.
    RecordedDrag other;
    // A drag that comes from Memo2 is refused.
    BeginDrag(palette->Memo2);
    EXPECT_FALSE(DropOn(palette->Memo1, {5, 5}, other.Data()));

    palette->Memo1->SetLines({});
    ModalScripts scripts(ui);
    // The channel dialog lists file names without folders, channels as name[unit], and "*.*" plus
    // the first test's channel 1 values. Picking MAX hides SpinEdit1.
    scripts.On<TF_inschnval>([](TF_inschnval* d) {
        EXPECT_EQ(d->ComboBox1->Items(), (QStringList{"Bench_01.txt", "Bench_02.txt"}));
        EXPECT_EQ(d->ComboBox2->Items(), (QStringList{"Speed[rpm]", "Type[-]"}));
        EXPECT_EQ(d->ComboBox5->Items(), (QStringList{"*.*", "X"}));
        EXPECT_TRUE(d->SpinEdit1->isVisible());
        Pick(d->ComboBox3, "MAX");
        EXPECT_FALSE(d->SpinEdit1->isVisible());
        d->SpinEdit2->SetValue(2);
        d->OKBtn->click();
    });
    palette->SpeedButton33->Click();
    EXPECT_EQ(palette->Memo1->Lines(), QStringList{"&<CHN;1;0;MAX;0.2;>"});

    scripts.On<TF_inschnval>([](TF_inschnval* d) {
        Pick(d->ComboBox1, "Bench_02.txt");
        EXPECT_EQ(d->ComboBox5->Items(), (QStringList{"*.*", "A", "B", "C"}));
        Pick(d->ComboBox2, "Type[-]");
        d->SpinEdit1->SetValue(12);
        d->SpinEdit2->SetValue(1);
        Pick(d->ComboBox5, "B");
        d->OKBtn->click();
    });
    palette->SpeedButton33->Click();
    // A second placeholder joins the first on the same line, after a space. Choosing Bench_02.txt
    // lists the distinct values A, B, C.
    EXPECT_EQ(palette->Memo1->Lines(), QStringList{"&<CHN;1;0;MAX;0.2;> &<CHN;2;1;12;0.1;B>"});

    scripts.On<TF_inschnval>([](TF_inschnval* d) { d->CancelBtn->click(); });
    // Cancel inserts nothing.
    palette->SpeedButton33->Click();
    EXPECT_EQ(palette->Memo1->Lines().size(), 1);

    palette->Memo1->SetLines({"Lot", "Note:"});
    palette->SpeedButton35->Click();
    // SpeedButton35 appends a row reference to the last memo line.
    EXPECT_EQ(palette->Memo1->Lines(), (QStringList{"Lot", "Note: &<ROW;1;5;3>"}));
}

TEST_F(CellPaletteTest, ChannelDialogOffersOnlyAllTypesWithoutChannelOne) {
    // A test with only "*.*" offered for it. Without a data buffer the dialog makes an empty
    // placeholder.
    TdataProva& bare = buffer.AddProva(1);
    bare.FileName = "/d/Bare.txt";
    buffer.FileNames.Add(bare.FileName);
    std::unique_ptr<TF_inschnval> d(CreateForm<TF_inschnval>());
    d->SetDataBuffer(&buffer);
    Pick(d->ComboBox1, "Bare.txt");
    EXPECT_EQ(d->ComboBox5->Items(), QStringList{"*.*"});
    d->SetDataBuffer(nullptr);
    EXPECT_EQ(d->Placeholder(), "") << "no test, no channel: nothing to insert";
}

TEST_F(CellPaletteTest, TestWindowZoomAndLock) {
    Select(0, 0, 0, 0);
    Tform_var_rif* window = palette->TestWindow();
    // The test window opens at the palette's x and 60 pixels below it.
    palette->move(30, 40);
    palette->SpeedButton18->Click();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->pos(), QPoint(30, 100));
    // Closing only hides the window, and the palette keeps the same one.
    window->close();
    EXPECT_FALSE(window->isVisible()) << "the user's close hides it";
    EXPECT_EQ(palette->TestWindow(), window);

    palette->Memo1->SetLines({"one", "two"});
    // Zoom widens the palette to 620 and shows Memo1's lines in Memo2. Edits made while zoomed
    // come back to Memo1 when the palette shrinks to 355.
    palette->SpeedButton27->Click();
    EXPECT_EQ(palette->width(), 620);
    EXPECT_EQ(palette->PageControl1->width(), 606);
    EXPECT_TRUE(palette->Memo2->isVisible());
    EXPECT_EQ(palette->Memo2->Lines(), (QStringList{"one", "two"}));
    palette->SpeedButton35->Click();
    EXPECT_EQ(palette->Memo2->Lines(), (QStringList{"one", "two &<ROW;1;5;3>"}));
    palette->SpeedButton27->Click();
    EXPECT_EQ(palette->width(), 355);
    EXPECT_EQ(palette->PageControl1->width(), 342);
    EXPECT_FALSE(palette->Memo2->isVisible());
    EXPECT_EQ(palette->Memo1->Lines(), (QStringList{"one", "two &<ROW;1;5;3>"}));

    // SpeedButton29 toggles the table's BorderSizing.
    palette->SpeedButton29->Click();
    EXPECT_FALSE(table->BorderSizing);
    palette->SpeedButton29->Click();
    EXPECT_TRUE(table->BorderSizing);
}

TEST_F(CellPaletteTest, ShiftsRowReferencesAfterAsking) {
    Cell(0, 0).text.Add("&<1;0;4(x)>");
    Cell(1, 0).text.Add("&<1;0;2(x)>");
    // Row references from row 3 on move by 2 rows: 4 becomes 6, while 2, before row 3, stays.
    palette->SpinEdit1->SetValue(3);
    palette->SpinEdit2->SetValue(2);
    ui.MessageAnswers = {mrYes};
    palette->SpeedButton34->Click();
    ASSERT_EQ(ui.Messages.size(), 2u);
    EXPECT_EQ(ui.Messages[0].Text,
              "Verranno traslati i riferimenti riga,\r\na partire dalla riga: 3\r\ndi 2 righe");
    EXPECT_EQ(ui.Messages[0].Buttons, unsigned(mbYes | mbNo));
    EXPECT_EQ(ui.Messages[1].Text, "Procedura terminata!");
    EXPECT_EQ(Lines(Cell(0, 0)), std::vector<std::string>{"&<1;0;6(x)>"});
    EXPECT_EQ(Lines(Cell(1, 0)), std::vector<std::string>{"&<1;0;2(x)>"});
    // The busy state is off once the procedure has ended.
    EXPECT_FALSE(ui.Busy);
}

TEST_F(CellPaletteTest, CellTableFiles) {
    Cell(1, 1).text.Add("saved");
    Cell(2, 2).Border = BorderBit(BS_ALL);
    const std::string stored = Bytes();
    // The typed "head.txt" is saved as head.CIF, as ChooseFile extends names. The dialog opens in
    // the configurations folder.
    ui.SaveAnswers = {BasePath + "Configurazioni/head.txt"};
    palette->SpeedButton20->Click();
    ASSERT_EQ(ui.FileRequests.size(), 1u);
    EXPECT_EQ(ui.FileRequests[0].Request.Filter, "Impostazioni Griglia (*.CIF)|*.CIF");
    EXPECT_EQ(ui.FileRequests[0].Request.InitialDir, ConfigurationsFolder());
    const std::string path = BasePath + "Configurazioni/head.CIF";
    const std::string file = ReadFile(path);
    EXPECT_EQ(HexBytes(file.substr(0, 17)), "10 49 6E 74 5F 56 65 72 73 69 6F 6E 5F 30 2E 38 30");
    // The file is a 17-byte header followed by exactly the table's streamed bytes.
    EXPECT_EQ(file.substr(17), stored);
    EXPECT_EQ(HexBytes(file.substr(17, 19)),
              "54 50 46 30 0D 54 49 6E 74 65 73 74 61 7A 69 6F 6E 65 00");

    // The extension rule reaches an existing file: asked first, No keeps it.
    Cell(0, 0).text.Add("later");
    ui.SaveAnswers = {BasePath + "Configurazioni/head.txt"};
    // The file exists, so the question names head.CIF, and No leaves its contents as they were.
    ui.MessageAnswers = {mrNo};
    palette->SpeedButton20->Click();
    EXPECT_NE(LastMessage().find("head.CIF"), std::string::npos);
    EXPECT_EQ(ReadFile(path), file);
    // Saving into a folder that does not exist shows a message naming the path.
    ui.SaveAnswers = {dir.Path() + "missing/x.CIF"};
    palette->SpeedButton20->Click();
    EXPECT_NE(LastMessage().find("missing/x.CIF"), std::string::npos);

    int changes = 0;
    table->OnChange = [&](TComponent*) { ++changes; };
    // A sixth column makes the loaded table's restored 5 columns visible.
    table->InsertColumns(5, 1);
    Select(1, 1, 1, 1);
    ui.OpenAnswers = {{path}};
    // Loading restores the stored bytes, sends one change notice and clears the selection to -1.
    palette->SpeedButton19->Click();
    EXPECT_EQ(Bytes(), stored);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(table->Selection.Left, -1);
    EXPECT_EQ(table->Selection.Top, -1);
    EXPECT_EQ(table->Selection.Right, -1);
    EXPECT_EQ(table->Selection.Bottom, -1);
    // Undo gives back the 6-column table, and a second press swaps back to the loaded one.
    palette->SpeedButton23->Click();
    EXPECT_EQ(table->ColumnCount(), 6) << "undo gives back the table before the file";
    palette->SpeedButton23->Click();
    // Resets the count, so the bad files below must add no change notice.
    changes = 1;

    struct Bad {
        std::string bytes;
        std::string message;
    };
    const std::string other = BasePath + "Configurazioni/other.CIF";
    // A file with the wrong header is no cell table. The first 100 bytes of a good file read as
    // damaged or incomplete.
    const Bad bad[] = {
        {"\x10Rep_Version_0.80" + stored, "Il file non è una tabella di celle: " + other},
        {file.substr(0, 100), "File danneggiato o incompleto: " + other},
    };
    for (const Bad& b : bad) {
        WriteFile(other, b.bytes);
        Select(0, 0, 0, 0);
        ui.OpenAnswers = {{other}};
        palette->SpeedButton19->Click();
        // The expected text is converted with FromQString, the form in which the messages' texts
        // are compared, and matched as a prefix.
        const std::string expected = FromQString(QString::fromStdString(b.message));
        EXPECT_EQ(LastMessage().substr(0, expected.size()), expected);
        EXPECT_EQ(Bytes(), stored);
        // The selection is cleared even when the load fails.
        EXPECT_EQ(table->Selection.Left, -1);
        EXPECT_EQ(changes, 1);
    }
}

// In languages 2 and 3, the caption, SpeedButton34's closing message and the pending-text question
// on Termina are worded in that language. Cancel keeps the palette open for the next language.
TEST_F(CellPaletteTest, TextsInEveryLanguage) {
    struct Case {
        int language;
        const char* caption;
        const char* done;
        const char* pending;
    };
    const Case cases[] = {
        {2, "Define cells", "Procedure terminated!", "Apply the changes to the selected cells?"},
        {3, "Zellen festlegen", "Vorgang abgeschlossen!",
         "Änderungen auf die ausgewählten Zellen anwenden?"}};
    Select(0, 0, 0, 0);
    for (const Case& c : cases) {
        STRGlobData->mlLangDispatcher1->SetActiveLanguage(c.language);
        EXPECT_EQ(FromQString(palette->Caption()), c.caption);
        ui.MessageAnswers = {mrYes};
        palette->SpeedButton34->Click();
        EXPECT_EQ(LastMessage(), c.done);
        QTest::keyClicks(palette->Memo1, "x");
        ui.MessageAnswers = {mrCancel};
        palette->SpeedButton8->Click();
        // The expected question is a UTF-8 literal, brought into the messages' form by
        // FromQString.
        EXPECT_EQ(LastMessage(), FromQString(QString::fromUtf8(c.pending)));
    }
}

} // namespace
} // namespace vx::test
