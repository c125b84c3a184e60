/*
 * Drives the report-definition dialog Tcfg_report through scripted UI sessions and checks both
 * what it shows and what it writes back into a TWPReport. SetUp builds a buffer of two tests and a
 * two-group report R. Each test then either opens the dialog directly with Open or runs it through
 * EditReportDefinition with Edit, where a ModalScripts hook plays the user and ends with OK or
 * Cancel. Reports are compared as the bytes ComponentToBytes serializes, so one equality check
 * covers every stored property. Messages, file answers, and colour and font choices pass through
 * the ScriptedUiServices object ui, which records each request and hands back queued answers.
 */
#include "document/defreprt.h"

#include "DocumentFixture.h"
#include "data/Settings.h"
#include "document/DocumentFiles.h"
#include "localisation/Strglobmod.h"
#include "localisation/mlLangDispatcher.h"
#include "platform/runtime/ComponentStream.h"
#include "platform/runtime/Cp1252.h"
#include "platform/runtime/Exceptions.h"
#include "platform/system/Files.h"
#include "platform/ui/Button.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/CheckListBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/SpinEdit.h"
#include "platform/ui/StringGrid.h"
#include "platform/ui/TabSet.h"
#include "platform/ui/TrackBar.h"
#include "report/wpreport.h"
#include "support/FormTestSupport.h"

#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vx::test {
namespace {

using namespace std::string_literals;

// Midpoint of the cell rectangle that CellRect reports; ClickCell and the drag tests use it as
// viewport coordinates. Integer division rounds down, so a cell spanning 10 to 31 gives 20.
QPoint CentreOf(const TStringGrid& grid, int col, int row) {
    const TRect r = grid.CellRect(col, row);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

void ClickCell(TStringGrid* grid, int col, int row) {
    // The click goes to the viewport, the widget these cell coordinates refer to, not to the grid
    // frame.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CentreOf(*grid, col, row));
}

void Press(TStringGrid* grid, Qt::Key key) {
    // The grid takes focus first, as it would when a user presses a key; one copy check sends its
    // key without this step.
    grid->setFocus();
    QTest::keyClick(grid, key);
}

void Select(TStringGrid* grid, int left, int top, int right, int bottom) {
    // Sets the selection rectangle directly, without mouse events, in left, top, right, bottom
    // order: columns first, then rows.
    grid->SetSelection({left, top, right, bottom});
}

// Flattens the grid row by row, header row included. For a three-column grid, mid(3) therefore
// skips row 0 and starts at the first group row.
QStringList GridTexts(const TStringGrid* grid) {
    QStringList texts;
    for (int r = 0; r < grid->RowCount(); ++r)
        for (int c = 0; c < grid->ColCount(); ++c)
            texts << ToQString(grid->Cells(c, r));
    return texts;
}

// Each test gets a fresh temporary folder as BasePath, with a Configurazioni subfolder, global
// strings active in language 1, the two-test buffer and the report R.
class DefReportTest : public DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        BasePath = dir.Path();
        ForceDirectories(BasePath + "Configurazioni");
        // The global string data must exist before a language can be set on its dispatcher.
        CreateSTRGlobData();
        SetLanguage(1);
        // Bench_A has four rows and Bench_B three. Their Lot values A, B, A, C and D, B, c yield
        // the type list A, B, C, D, c, each value once, with lowercase c kept apart from C.
        AddTest("/data/Bench_A.txt", {"0", "1", "2", "3"}, {"1.5", "2.5", "3.5", "4.5"},
                {"A", "B", "A", "C"});
        AddTest("/data/Bench_B.txt", {"0", "1", "2"}, {"2.5", "5.5", "1.5"}, {"D", "B", "c"});
        MakeR(R);
    }
    void TearDown() override {
        // A test that switched language is set back to 1 before the shared string data is
        // released.
        SetLanguage(1);
        FreeSTRGlobData();
        BasePath.clear();
        DocumentFixture::TearDown();
    }

    static void SetLanguage(int language) {
        STRGlobData->mlLangDispatcher1->SetActiveLanguage(language);
    }

    // Adds a test whose channels are Time, Force and Lot, each with unit "-". The three lists fill
    // those channels in that order, with every value stored as text.
    void AddTest(const std::string& file, std::initializer_list<const char*> time,
                 std::initializer_list<const char*> force, std::initializer_list<const char*> lot) {
        TdataProva& test = buffer.AddProva(4);
        test.FileName = file;
        for (const char* name : {"Time", "Force", "Lot"}) {
            test.ChannelNames.Add(name);
            test.Units.Add("-");
        }
        int c = 0;
        // c counts the lists: time goes to channel 0, force to 1 and lot to 2.
        for (const auto& values : {time, force, lot}) {
            for (const char* v : values)
                test.GetChannel(c).AddText(v);
            ++c;
        }
    }

    // Group 0 holds two cells: Force of test 0 (Prova 0, Canale 1) with Align 2, format 0.00 and
    // width 12.5, and Time of test 1. Group 1 holds Lot of test 0 and is disabled. The grid
    // therefore reads (1) Force and (2) Time in row 1 and (1) Lot in row 2, where the bracketed
    // number is Prova plus one.
    static void MakeR(TWPReport& r) {
        r.SetGroupCount(2);
        r.SetChannelCount(0, 2);
        Tdefcanale& a = *r.GetChannel(0, 0);
        a.Prova = 0;
        a.Canale = 1;
        a.Align = 2;
        a.formato = "0.00";
        a.DIMW = 12.5f;
        Tdefcanale& b = *r.GetChannel(0, 1);
        b.Prova = 1;
        b.Canale = 0;
        r.GetGroup(0)->titolo = "Forces";
        r.GetGroup(0)->tipo = "B";
        r.GetGroup(0)->tipizza = true;
        r.SetChannelCount(1, 1);
        r.GetChannel(1, 0)->Prova = 0;
        r.GetChannel(1, 0)->Canale = 2;
        r.GetGroup(1)->Enabled = false;
        // differenzia 2 selects Lot as the type channel. It shows at ComboBox2 index 3 because
        // index 0 is the "-- Nessuno --" entry.
        r.differenzia = 2;
        r.Titola_tipi = true;
        // These five values appear in Edit3 to Edit7 in this order: 7, 4, 2, 3, 9. GridWidth 4
        // later shows as TrackBar1 position 4.
        r.margine_superiore = 7;
        r.margine_tra_gruppi = 4;
        r.spazio_tra_colonne = 2;
        r.rientro_laterale = 3;
        r.margine_inferiore = 9;
        r.ReportAlign = 6;
        r.Titolotipi_Align = 2;
        r.columnsspace = cs_impostato;
        r.GridWidth = 4;
        r.usa_griglia = true;
        r.Numera = false;
    }

    // The channel list is filled before the report is loaded. The dialog is not run modally, so
    // tests can read its controls and call its handlers directly. data may be null, which gives a
    // dialog with no tabs and no channels.
    std::unique_ptr<Tcfg_report> Open(const TWPReport& report, TDatabuffer* data) {
        std::unique_ptr<Tcfg_report> dialog(CreateForm<Tcfg_report>());
        dialog->FillChannelList(data);
        dialog->LoadFromReport(report);
        return dialog;
    }
    std::unique_ptr<Tcfg_report> Open(const TWPReport& report) { return Open(report, &buffer); }

    // The dialog in its modal loop; the script acts and ends with OK or Cancel.
    static int Run(Tcfg_report* dialog, const std::function<void()>& script) {
        return RunModal(dialog, [dialog, script] {
            (void)QTest::qWaitForWindowExposed(dialog, 2000);
            script();
        });
    }

    // The dialog on the report through the program's entry, the script playing the user.
    bool Edit(TWPReport& report, const std::function<void(Tcfg_report*)>& script) {
        // The script is registered on ui before the entry point runs, so it plays once the dialog
        // opens. The tests read a true result as OK and false as Cancel.
        ModalScripts scripts(ui);
        scripts.On<Tcfg_report>(script);
        return EditReportDefinition(report, &buffer);
    }

    // Only the text of each recorded message, in order, for comparison with expected vectors.
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const auto& m : ui.Messages)
            texts.push_back(m.Text);
        return texts;
    }

    // Members are destroyed in reverse order, so R and buffer go before the UI scope and the
    // temporary folder.
    TempDir dir;
    ScopedUi scoped;
    ScriptedUiServices& ui = scoped.ui;
    TDatabuffer buffer;
    TWPReport R{nullptr};
};

TEST_F(DefReportTest, OpensOnTheReportAndShowsTheClickedCell) {
    auto d = Open(R);
    EXPECT_EQ(d->Caption(), "Definisci Report");
    // Tabs name each test by its 1-based index and file name.
    EXPECT_EQ(d->TabSet1->Tabs(), (QStringList{"1:Bench_A.txt", "2:Bench_B.txt"}));
    EXPECT_EQ(d->ListBox1->Items(), (QStringList{"Time", "Force", "Lot"}));
    EXPECT_EQ(d->ComboBox2->Items(), (QStringList{"-- Nessuno --", "Time", "Force", "Lot"}));
    EXPECT_EQ(d->ComboBox2->ItemIndex(), 3);
    EXPECT_EQ(d->CheckListBox1->Items(), (QStringList{"A", "B", "C", "D", "c"}));
    // Row 0 and column 0 hold the column and group numbers; cell (1,1) is group 0's first channel,
    // and unfilled cells read as empty strings.
    EXPECT_EQ(GridTexts(d->Grid1), (QStringList{"", "1", "2",                 //
                                                "1", "(1) Force", "(2) Time", //
                                                "2", "(1) Lot", ""}));
    EXPECT_EQ(d->SpinEdit1->Value(), 2);
    EXPECT_EQ(d->SpinEdit2->Value(), 2);
    // Group entries read index>[title]-[type]. The second group has no title and the type *.*, and
    // its check mark follows Enabled, which MakeR set to false.
    EXPECT_EQ(d->ListBox2->Items(), (QStringList{"1>[Forces]-[B]", "2>[]-[*.*]"}));
    EXPECT_TRUE(d->ListBox2->Checked(0));
    EXPECT_FALSE(d->ListBox2->Checked(1));
    const std::vector<TEdit*> margins = {d->Edit3, d->Edit4, d->Edit5, d->Edit6, d->Edit7};
    const QStringList values = {"7", "4", "2", "3", "9"};
    for (size_t i = 0; i < margins.size(); ++i)
        EXPECT_EQ(margins[i]->Text(), values[int(i)]);
    EXPECT_EQ(d->RadioGroup1->ItemIndex(), 2);
    EXPECT_TRUE(d->SpeedButton22->Down());
    EXPECT_FALSE(d->SpeedButton21->Down());
    EXPECT_TRUE(d->SpeedButton15->Down());
    EXPECT_EQ(d->TrackBar1->Position(), 4);
    EXPECT_TRUE(d->CheckBox1->Checked());
    EXPECT_FALSE(d->CheckBox3->Checked());
    EXPECT_TRUE(d->CheckBox5->Checked());
    EXPECT_TRUE(ui.Messages.empty());

    // Another type channel lists its values over both tests, each once.
    d->ComboBox2->SetItemIndex(2);
    // The change handler is called by hand after the index is set.
    d->ComboBox2Change(d->ComboBox2);
    // Force values 1.5 to 4.5 and 2.5, 5.5, 1.5 give five entries, because 2.5 and 1.5 from the
    // second test are already listed.
    EXPECT_EQ(d->CheckListBox1->Items(), (QStringList{"1.5", "2.5", "3.5", "4.5", "5.5"}));
    d->ComboBox2->SetItemIndex(0);
    // Index 0 is the none entry, which leaves no values to list.
    d->ComboBox2Change(d->ComboBox2);
    EXPECT_TRUE(d->CheckListBox1->Items().isEmpty());

    // Clicking a cell loads its attributes into the panel. Button3, the assign button, stays
    // disabled while nothing has been changed.
    const int result = Run(d.get(), [&] {
        EXPECT_EQ(d->PageControl1->ActivePageIndex(), 0);
        ClickCell(d->Grid1, 1, 1);
        EXPECT_EQ(d->Edit1->Text(), "0.00");
        EXPECT_EQ(d->Edit2->Text(), "12.5");
        EXPECT_TRUE(d->SpeedButton9->Down());
        EXPECT_TRUE(d->SpeedButton10->Down());
        EXPECT_FALSE(d->Button3->isEnabled());
        // The Time cell was given no attributes, so it shows format 0.0 and width 10.0.
        ClickCell(d->Grid1, 2, 1);
        EXPECT_EQ(d->Edit1->Text(), "0.0");
        EXPECT_EQ(d->Edit2->Text(), "10.0");
        EXPECT_TRUE(d->SpeedButton7->Down());
        EXPECT_FALSE(d->SpeedButton9->Down());
        d->CancelBtn->click();
    });
    EXPECT_EQ(result, mrCancel);
}

TEST_F(DefReportTest, OkUntouchedKeepsTheReportByteForByteAndCancelKeepsIt) {
    const std::string before = ComponentToBytes(R);
    // OK without edits must store the report back to exactly the same bytes; Cancel must discard
    // edits to a margin, the grid and a check box.
    EXPECT_TRUE(Edit(R, [](Tcfg_report* d) { d->OKBtn->click(); }));
    EXPECT_EQ(ComponentToBytes(R), before);
    EXPECT_FALSE(Edit(R, [](Tcfg_report* d) {
        TypeInto(d->Edit3, "12");
        Select(d->Grid1, 1, 1, 2, 2);
        Press(d->Grid1, Qt::Key_Delete);
        d->CheckBox1->click();
        d->CancelBtn->click();
    }));
    EXPECT_EQ(ComponentToBytes(R), before);
    EXPECT_TRUE(ui.Messages.empty());

    // Values no control can show are kept as loaded.
    R.GridWidth = 15;
    R.ReportAlign = 4;
    R.Titolotipi_Align = 1;
    const std::string odd = ComponentToBytes(R);
    EXPECT_TRUE(Edit(R, [](Tcfg_report* d) {
        // A GridWidth of 15 shows as position 10 on the track bar, and ReportAlign 4 leaves none
        // of the three alignment buttons down.
        EXPECT_EQ(d->TrackBar1->Position(), 10);
        EXPECT_FALSE(d->SpeedButton21->Down() || d->SpeedButton22->Down() ||
                     d->SpeedButton23->Down());
        d->OKBtn->click();
    }));
    // No control was touched, so OK keeps the values the controls could not show.
    EXPECT_EQ(ComponentToBytes(R), odd);
    EXPECT_TRUE(Edit(R, [](Tcfg_report* d) {
        d->TrackBar1->setFocus();
        // One step left from 10 gives 9. Clicking SpeedButton21 stores ReportAlign 0, while
        // Titolotipi_Align, untouched, stays 1.
        QTest::keyClick(d->TrackBar1, Qt::Key_Left);
        d->SpeedButton21->click();
        d->OKBtn->click();
    }));
    EXPECT_EQ(R.GridWidth, 9);
    EXPECT_EQ(R.ReportAlign, 0);
    EXPECT_EQ(R.Titolotipi_Align, 1);
}

TEST_F(DefReportTest, DeleteEmptiesCellsAndTheirGapsStayAsEmptyChannels) {
    EXPECT_TRUE(Edit(R, [](Tcfg_report* d) {
        ClickCell(d->Grid1, 1, 1);
        // Delete on one cell sets its Canale to -1 but keeps its Prova, Align and format, and the
        // group keeps both slots.
        Press(d->Grid1, Qt::Key_Delete);
        EXPECT_EQ(d->Grid1->Cells(1, 1), "");
        d->OKBtn->click();
    }));
    ASSERT_EQ(R.GetChannelCount(0), 2);
    const Tdefcanale& first = *R.GetChannel(0, 0);
    EXPECT_EQ(first.Canale, -1);
    EXPECT_EQ(first.Prova, 0);
    EXPECT_EQ(first.Align, 2);
    EXPECT_EQ(first.formato, "0.00");
    EXPECT_EQ(R.GetChannel(0, 1)->Canale, 0);

    EXPECT_TRUE(Edit(R, [](Tcfg_report* d) {
        EXPECT_EQ(d->Grid1->Cells(1, 1), "Canale:-1 ???");
        ClickCell(d->Grid1, 1, 2);
        Press(d->Grid1, Qt::Key_Delete);
        d->OKBtn->click();
    }));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Attenzione trovati canali inesistenti!\r\n"
                                                 "I riferimenti saranno cancellati!\r\n"
                                                 "Cella: 1,1 Canale:-1\r\n"}));
    // The emptied cell before a filled one stays as an empty channel. Group 1, whose only cell was
    // emptied, stores no channels.
    EXPECT_EQ(R.GetChannelCount(0), 2);
    EXPECT_EQ(R.GetChannelCount(1), 0);
}

TEST_F(DefReportTest, AssignWritesOnlyTheChangedAttributesIntoTheSelection) {
    // The conversion's refusal, in the user's language.
    const std::string badWidth = "'abc' non \xE8 un numero valido";
    EXPECT_TRUE(Edit(R, [&](Tcfg_report* d) {
        ClickCell(d->Grid1, 1, 1);
        // The click loads cell (1,1)'s attributes into the panel; the selection then spans cells
        // (1,1) and (2,1).
        Select(d->Grid1, 1, 1, 2, 1);
        // Only the alignment was changed, so the assign writes Align 0 into both cells. Cell (2,1)
        // keeps format 0.0 and width 10.0 even though the panel showed 0.00 and 12.5 from cell
        // (1,1).
        d->SpeedButton7->click();
        EXPECT_TRUE(d->Button3->isEnabled());
        d->Button3->click();
        EXPECT_EQ(d->CellChannel(1, 1)->Align, 0);
        EXPECT_EQ(d->CellChannel(2, 1)->Align, 0);
        EXPECT_EQ(d->CellChannel(2, 1)->formato, "0.0");
        EXPECT_EQ(d->CellChannel(2, 1)->DIMW, 10.0f);
        // After an assign the button is disabled until something changes again.
        EXPECT_FALSE(d->Button3->isEnabled());

        d->ComboBox1->setFocus();
        d->ComboBox1->SetItemIndex(3);
        // Format item 3 is 0.000. After this assign, both cells also hold width 12.5, the value
        // left in the panel from cell (1,1).
        d->ComboBox1Change(d->ComboBox1);
        EXPECT_EQ(d->Edit1->Text(), "0.000");
        d->Button3->click();
        for (int c : {1, 2}) {
            EXPECT_EQ(d->CellChannel(c, 1)->formato, "0.000");
            EXPECT_EQ(d->CellChannel(c, 1)->DIMW, 12.5f);
        }

        // A width that is no number assigns nothing and keeps what was changed.
        TypeInto(d->Edit2, "abc");
        // The failed width conversion assigns nothing: IAlign keeps its earlier 6 and the button
        // stays enabled with the changes still pending. Once the width is valid, the pending
        // alignment is written as 2.
        d->SpeedButton11->click();
        d->Button3->click();
        EXPECT_EQ(ui.Messages.back().Text, badWidth);
        EXPECT_EQ(d->CellChannel(1, 1)->IAlign, 6);
        EXPECT_TRUE(d->Button3->isEnabled());
        TypeInto(d->Edit2, "20");
        d->Button3->click();
        EXPECT_EQ(d->CellChannel(1, 1)->IAlign, 2);
        EXPECT_EQ(d->CellChannel(2, 1)->DIMW, 20.0f);

        // Pure white is stored one step off white; any other colour as chosen.
        for (const auto& [chosen, stored] : {std::pair{0xFFFFFF, 0xFFFFFE}, {0x00FF00, 0x00FF00}}) {
            // Each queued colour is consumed by the colour dialog that the click on Shape1 opens;
            // the assign then writes the stored colour into both selected cells.
            ui.ColorAnswers.push_back(chosen);
            QTest::mouseClick(d->Shape1, Qt::LeftButton);
            d->Button3->click();
            EXPECT_EQ(d->CellChannel(1, 1)->Brush.Color, stored);
            EXPECT_EQ(d->CellChannel(2, 1)->Brush.Color, stored);
        }
        d->OKBtn->click();
    }));
    // After OK the report holds the assigned values. Group 1's cell lay outside the selection and
    // keeps Align 0 and a clWhite brush.
    EXPECT_EQ(R.GetChannel(0, 0)->Align, 0);
    EXPECT_EQ(R.GetChannel(0, 1)->formato, "0.000");
    EXPECT_EQ(R.GetChannel(1, 0)->Align, 0) << "outside the selection";
    EXPECT_EQ(R.GetChannel(1, 0)->Brush.Color, clWhite);
}

TEST_F(DefReportTest, ChosenFontsGoToTheSelectionAndTheTitleFontToTheReport) {
    // Every font dialog is answered with Courier New at size 14, and true accepts the choice.
    ui.FontHook = [](FontChoice& font) {
        font.Name = "Courier New";
        font.Size = 14;
        return true;
    };
    EXPECT_TRUE(Edit(R, [](Tcfg_report* d) {
        // Column 1, rows 1 and 2, is the first cell of each group.
        Select(d->Grid1, 1, 1, 1, 2);
        // SpeedButton6 picks the data font FontD, which the Label7 sample shows at size 14.
        // SpeedButton12 picks the report's title font FontT.
        d->SpeedButton6->click();
        EXPECT_EQ(d->Label7->font().pointSize(), 14);
        d->Button3->click();
        d->SpeedButton12->click();
        d->OKBtn->click();
    }));
    for (int g : {0, 1}) {
        EXPECT_EQ(R.GetChannel(g, 0)->FontD->Name(), "Courier New");
        EXPECT_EQ(R.GetChannel(g, 0)->FontD->Size(), 14);
        // The header font FontI and the unselected cell (0,1) are left as they were.
        EXPECT_NE(R.GetChannel(g, 0)->FontI->Name(), "Courier New") << "the header font stays";
    }
    EXPECT_NE(R.GetChannel(0, 1)->FontD->Name(), "Courier New");
    EXPECT_EQ(R.FontT->Name(), "Courier New");
}

TEST_F(DefReportTest, CellFontSamplesReadOneAndTwoInTheirFonts) {
    std::vector<std::string> chosen = {"Courier New", "Times New Roman"};
    // Each call takes the next name, so the first font dialog gets Courier New and the second
    // Times New Roman.
    ui.FontHook = [&chosen](FontChoice& font) {
        font.Name = chosen.front();
        font.Size = 14;
        chosen.erase(chosen.begin());
        return true;
    };
    R.FontT->SetName("Arial");
    // Label5 shows the title font's name; Label6 and Label7 show "1" and "2" in the two cell fonts
    // that SpeedButton5 and SpeedButton6 chose.
    const auto samples = [](Tcfg_report* d) {
        return std::vector<QString>{d->Label5->text(), d->Label6->text(),
                                    d->Label6->font().family(), d->Label7->text(),
                                    d->Label7->font().family()};
    };
    const std::vector<QString> expected = {"Arial", "1", "Courier New", "2", "Times New Roman"};
    EXPECT_TRUE(Edit(R, [&](Tcfg_report* d) {
        Select(d->Grid1, 1, 1, 1, 1);
        d->SpeedButton5->click();
        d->SpeedButton6->click();
        EXPECT_EQ(samples(d), expected);
        d->Button3->click();
        d->OKBtn->click();
    }));
    // Filled from the stored report, the clicked cell shows its fonts the same way.
    auto d = Open(R);
    ClickCell(d->Grid1, 1, 1);
    EXPECT_EQ(samples(d.get()), expected);
    // The size chosen in the font dialog is also read back from the stored report.
    EXPECT_EQ(d->Label6->font().pointSize(), 14);
}

TEST_F(DefReportTest, TheTypeListSkipsTestsWithoutTheChannel) {
    // A third test that has only a Time channel, holding Z, adds nothing to the Lot list.
    TdataProva& short_ = buffer.AddProva(2);
    short_.ChannelNames.Add("Time");
    short_.GetChannel(0).AddText("Z");
    auto d = Open(R);
    EXPECT_EQ(d->CheckListBox1->Items(), (QStringList{"A", "B", "C", "D", "c"}));
    d->ComboBox2->SetItemIndex(1);
    d->ComboBox2Change(d->ComboBox2);
    // Time values 0 to 3 and 0 to 2 merge into 0, 1, 2, 3, and the third test's Z follows.
    EXPECT_EQ(d->CheckListBox1->Items(), (QStringList{"0", "1", "2", "3", "Z"}));
}

TEST_F(DefReportTest, CopyCutAndPasteMoveWholeChannelsThroughTheDialogsClipboard) {
    auto fresh = Open(R);
    Run(fresh.get(), [&] {
        Select(fresh->Grid1, 1, 1, 1, 1);
        // Pasting with nothing copied leaves the cell as it was.
        Press(fresh->Grid1, Qt::Key_V);
        EXPECT_EQ(fresh->Grid1->Cells(1, 1), "(1) Force") << "nothing copied yet";
        fresh->CancelBtn->click();
    });

    TWPReport before(nullptr);
    MakeR(before);
    EXPECT_TRUE(Edit(R, [&](Tcfg_report* d) {
        Select(d->Grid1, 1, 1, 1, 2);
        QTest::keyClick(d->Grid1, Qt::Key_C); // no Ctrl: the key alone copies
        Select(d->Grid1, 2, 1, 2, 1);
        // The copied two-cell column, pasted at (2,1), fills both (2,1) and (2,2).
        Press(d->Grid1, Qt::Key_V);
        EXPECT_EQ(GridTexts(d->Grid1), (QStringList{"", "1", "2",                  //
                                                    "1", "(1) Force", "(1) Force", //
                                                    "2", "(1) Lot", "(1) Lot"}));
        // The paste carries the whole channel, so its bytes equal those of the source cell.
        EXPECT_EQ(ComponentToBytes(*d->CellChannel(2, 1)), ComponentToBytes(*R.GetChannel(0, 0)));
        EXPECT_EQ(d->Edit1->Text(), "0.00") << "the panel shows the pasted cell";

        // A block pasted at the last column keeps only what fits.
        Select(d->Grid1, 1, 1, 2, 2);
        // Ctrl+X on the 2 by 2 block empties all four cells and keeps them for pasting.
        QTest::keyClick(d->Grid1, Qt::Key_X, Qt::ControlModifier);
        EXPECT_EQ(GridTexts(d->Grid1).mid(3), (QStringList{"1", "", "", "2", "", ""}));
        Select(d->Grid1, 2, 2, 2, 2);
        // Pasted at (2,2), the last column and row, the block keeps only its top-left cell, Force;
        // the three cells that would fall beyond the grid are dropped.
        Press(d->Grid1, Qt::Key_V);
        EXPECT_EQ(d->Grid1->Cells(2, 2), "(1) Force");
        EXPECT_EQ(d->Grid1->Cells(1, 1), "");
        d->OKBtn->click();
    }));
    // Every cell of group 0 was cut, so it stores no channels. Group 1 keeps an empty first slot
    // and the pasted Force cell, compared with a fresh MakeR report because R itself was changed
    // by the edit.
    EXPECT_EQ(R.GetChannelCount(0), 0);
    ASSERT_EQ(R.GetChannelCount(1), 2);
    EXPECT_EQ(R.GetChannel(1, 0)->Canale, -1);
    EXPECT_EQ(ComponentToBytes(*R.GetChannel(1, 1)), ComponentToBytes(*before.GetChannel(0, 0)));
}

TEST_F(DefReportTest, AChannelDraggedFromTheListLandsOnADataCell) {
    // Records the drags started while it lives, so the test can replay their data on drops.
    RecordedDrag drag;
    EXPECT_TRUE(Edit(R, [&](Tcfg_report* d) {
        const QPoint target = CentreOf(*d->Grid1, 2, 2);
        // Nothing chosen yet: a drop changes nothing.
        DropOn(d->Grid1, target, NewDragData(d->ListBox1).get());
        EXPECT_EQ(d->Grid1->Cells(2, 2), "");

        // Tab index 1 lists Bench_B's channels; clicking item 1 starts a drag of its Force
        // channel.
        d->TabSet1->SetTabIndex(1);
        ClickItem(d->ListBox1, 1);
        ASSERT_EQ(drag.Count(), 1);
        EXPECT_EQ(drag.Source(), d->ListBox1);
        // A drop on header row 0 is refused, and the cell keeps its column number.
        EXPECT_FALSE(DropOn(d->Grid1, CentreOf(*d->Grid1, 2, 0), drag.Data()));
        EXPECT_EQ(d->Grid1->Cells(2, 0), "2");
        EXPECT_TRUE(DropOn(d->Grid1, target, drag.Data()));
        // The "(2)" is test index 1 plus one, so the cell stores Prova 1, Canale 1.
        EXPECT_EQ(d->Grid1->Cells(2, 2), "(2) Force");
        d->OKBtn->click();
    }));
    ASSERT_EQ(R.GetChannelCount(1), 2);
    EXPECT_EQ(R.GetChannel(1, 1)->Prova, 1);
    EXPECT_EQ(R.GetChannel(1, 1)->Canale, 1);
}

TEST_F(DefReportTest, GroupsAndChannelsButtonsResizeTheGrid) {
    EXPECT_TRUE(Edit(R, [](Tcfg_report* d) {
        // Four groups make five rows counting the header. Each new group is enabled, untitled,
        // typed *.* and not typed-filtered.
        d->SpinEdit1->SetValue(4);
        d->Button1->click();
        EXPECT_EQ(d->Grid1->RowCount(), 5);
        EXPECT_EQ(d->ListBox2->Items(),
                  (QStringList{"1>[Forces]-[B]", "2>[]-[*.*]", "3>[]-[*.*]", "4>[]-[*.*]"}));
        EXPECT_TRUE(d->ListBox2->Checked(2));
        EXPECT_TRUE(d->ListBox2->Checked(3));
        EXPECT_FALSE(d->ListBox2->Checked(1));
        EXPECT_EQ(d->Grid1->Cells(0, 4), "4");
        d->OKBtn->click();
    }));
    ASSERT_EQ(R.GroupCount(), 4);
    for (int g : {2, 3}) {
        EXPECT_EQ(R.GetChannelCount(g), 0);
        EXPECT_TRUE(R.GetGroup(g)->Enabled);
        EXPECT_EQ(R.GetGroup(g)->tipo, "*.*");
        EXPECT_FALSE(R.GetGroup(g)->tipizza);
    }
    EXPECT_TRUE(Edit(R, [](Tcfg_report* d) {
        d->SpinEdit1->SetValue(1);
        d->Button1->click();
        EXPECT_EQ(d->ListBox2->Items(), QStringList{"1>[Forces]-[B]"});
        // Five channels make six columns with the header column, and the new cell (5,1) already
        // has a channel object.
        d->SpinEdit2->SetValue(5);
        d->Button2->click();
        EXPECT_EQ(d->Grid1->ColCount(), 6);
        EXPECT_EQ(GridTexts(d->Grid1).mid(0, 6), (QStringList{"", "1", "2", "3", "4", "5"}));
        EXPECT_NE(d->CellChannel(5, 1), nullptr);
        d->OKBtn->click();
    }));
    EXPECT_EQ(R.GroupCount(), 1);
    // Group 0 still stores only its two channels; the empty columns added after them are not
    // stored.
    EXPECT_EQ(R.GetChannelCount(0), 2);
}

TEST_F(DefReportTest, GroupTitlesAndTypeFilters) {
    EXPECT_TRUE(Edit(R, [](Tcfg_report* d) {
        // The selected group entry is the one the title and type buttons act on.
        d->ListBox2->SetItemIndex(1);
        TypeInto(d->Edit8, "Totals");
        d->SpeedButton18->click();
        EXPECT_EQ(d->ListBox2->Item(1), "2>[Totals]-[*.*]");
        // Index 2 is C in the Lot list A, B, C, D, c.
        d->CheckListBox1->SetItemIndex(2);
        d->SpeedButton19->click();
        EXPECT_EQ(d->ListBox2->Item(1), "2>[Totals]-[C]");
        EXPECT_FALSE(d->ListBox2->Checked(1)) << "the check mark stays";
        d->OKBtn->click();
    }));
    EXPECT_EQ(R.GetGroup(1)->titolo, "Totals");
    EXPECT_EQ(R.GetGroup(1)->tipo, "C");
    // Setting a type turns tipizza on, and the group's disabled state is kept.
    EXPECT_TRUE(R.GetGroup(1)->tipizza);
    EXPECT_FALSE(R.GetGroup(1)->Enabled);

    EXPECT_TRUE(Edit(R, [](Tcfg_report* d) {
        d->ListBox2->SetItemIndex(1);
        // SpeedButton20 puts the type back to *.* and clears tipizza.
        d->SpeedButton20->click();
        EXPECT_EQ(d->ListBox2->Item(1), "2>[Totals]-[*.*]");
        // Double-clicking group 0 loads its title into Edit8 and selects its type B, index 1 in
        // the list.
        DoubleClickItem(d->ListBox2, 0);
        EXPECT_EQ(d->Edit8->Text(), "Forces");
        EXPECT_EQ(d->CheckListBox1->ItemIndex(), 1);
        d->CheckListBox1->SetItemIndex(3);
        // SpeedButton25 copies the chosen entry D, index 3, into the title edit only; group 0
        // stays titled Forces because nothing applies it.
        d->SpeedButton25->click();
        EXPECT_EQ(d->Edit8->Text(), "D");
        d->OKBtn->click();
    }));
    EXPECT_EQ(R.GetGroup(1)->tipo, "*.*");
    EXPECT_FALSE(R.GetGroup(1)->tipizza);
    EXPECT_EQ(R.GetGroup(0)->titolo, "Forces");
}

TEST_F(DefReportTest, DeletingAGroupAsksAndMovesTheRowsBelowUp) {
    EXPECT_TRUE(Edit(R, [&](Tcfg_report* d) {
        Select(d->Grid1, 1, 1, 1, 1);
        // A cell is copied before any deletion, to check that the copy survives it.
        Press(d->Grid1, Qt::Key_C);
        d->ListBox2->SetItemIndex(0);
        // Answers are taken in queue order; No keeps the group and all three rows.
        ui.MessageAnswers.push_back(mrNo);
        d->SpeedButton24->click();
        ASSERT_EQ(ui.Messages.size(), 1u);
        EXPECT_EQ(ui.Messages[0].Text, "Attenzione il gruppo verr\xE0 eliminato! Vuoi procedere?");
        EXPECT_EQ(ui.Messages[0].Buttons, unsigned(mbYes | mbNo));
        EXPECT_EQ(d->Grid1->RowCount(), 3);

        ui.MessageAnswers.push_back(mrYes);
        d->SpeedButton24->click();
        // The rows below move up: row 1 now holds the former second group's Lot.
        EXPECT_EQ(d->Grid1->RowCount(), 2);
        EXPECT_EQ(GridTexts(d->Grid1).mid(3), (QStringList{"1", "(1) Lot", ""}));
        EXPECT_EQ(d->ListBox2->Items(), QStringList{"2>[]-[*.*]"});
        // What was copied before still pastes.
        Select(d->Grid1, 2, 1, 2, 1);
        Press(d->Grid1, Qt::Key_V);
        EXPECT_EQ(d->Grid1->Cells(2, 1), "(1) Force");
        // The pasted cell is emptied again before OK, so it is not stored.
        Press(d->Grid1, Qt::Key_Delete);
        d->OKBtn->click();
    }));
    ASSERT_EQ(R.GroupCount(), 1);
    // The remaining group keeps one channel, Lot (Canale 2), and its disabled state moved up with
    // it.
    ASSERT_EQ(R.GetChannelCount(0), 1);
    EXPECT_EQ(R.GetChannel(0, 0)->Canale, 2);
    EXPECT_FALSE(R.GetGroup(0)->Enabled);

    // The only group is emptied, not removed.
    EXPECT_TRUE(Edit(R, [&](Tcfg_report* d) {
        d->ListBox2->SetItemIndex(0);
        ui.MessageAnswers.push_back(mrYes);
        d->SpeedButton24->click();
        EXPECT_EQ(d->Grid1->RowCount(), 2);
        EXPECT_EQ(d->Grid1->Cells(1, 1), "");
        EXPECT_EQ(d->ListBox2->Items(), QStringList{"1>[]-[*.*]"});
        // The emptied only group comes back enabled and untitled, with type *.*.
        EXPECT_TRUE(d->ListBox2->Checked(0));
        d->OKBtn->click();
    }));
    ASSERT_EQ(R.GroupCount(), 1);
    EXPECT_EQ(R.GetChannelCount(0), 0);
    EXPECT_TRUE(R.GetGroup(0)->Enabled);
}

TEST_F(DefReportTest, TheGridAndTheChannelListSayHowTheGridFills) {
    struct Case {
        int language;
        const char* grid;
        const char* list;
    };
    const Case cases[] = {
        {1,
         "Trascina un canale dalla lista a destra su una cella: la riga è il gruppo, la colonna "
         "la posizione nel gruppo",
         "Trascina un canale su una cella della griglia a sinistra"},
        {2,
         "Drag a channel from the list on the right onto a cell: the row is the group, the "
         "column its place in the group",
         "Drag a channel onto a cell of the grid on the left"},
        {3,
         "Einen Kanal aus der Liste rechts auf eine Zelle ziehen: die Zeile ist die Gruppe, die "
         "Spalte der Platz in der Gruppe",
         "Einen Kanal auf eine Zelle des Gitters links ziehen"},
    };
    auto d = Open(R);
    // The list stands to the right of the grid, as the hints say.
    EXPECT_GT(d->ListBox1->x(), d->Grid1->x() + d->Grid1->width() - 1);
    // The dialog is opened once, so the hints follow the active language without reopening.
    for (const Case& c : cases) {
        SetLanguage(c.language);
        EXPECT_EQ(d->Grid1->Hint(), QString::fromUtf8(c.grid)) << c.language;
        EXPECT_EQ(d->ListBox1->Hint(), QString::fromUtf8(c.list)) << c.language;
    }
}

TEST_F(DefReportTest, TheCellUnderADraggedChannelIsHighlighted) {
    RecordedDrag drag;
    auto d = Open(R);
    // A size and a show are needed so the viewport paints cells that grab can capture.
    d->resize(900, 600);
    d->show();
    TStringGrid* grid = d->Grid1;
    d->TabSet1->SetTabIndex(1);
    ClickItem(d->ListBox1, 1);
    const std::unique_ptr<QMimeData> data = NewDragData(d->ListBox1);
    QWidget* view = grid->viewport();
    const TRect r = grid->CellRect(2, 1);
    const QRect cell(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
    // The baseline picture against which the highlight is measured.
    const QImage before = view->grab().toImage();
    // As the window system drags: an enter, then moves.
    QDragEnterEvent enter(cell.center(), Qt::MoveAction | Qt::CopyAction, data.get(),
                          Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &enter);
    auto move = [&](QPoint at) {
        QDragMoveEvent event(at, Qt::MoveAction | Qt::CopyAction, data.get(), Qt::LeftButton,
                             Qt::NoModifier);
        QApplication::sendEvent(view, &event);
        return event.isAccepted();
    };
    ASSERT_TRUE(move(cell.center()));
    // DropTarget names the cell under the drag.
    EXPECT_EQ(grid->DropTarget(), (TGridCoord{2, 1}));
    const QImage over = view->grab().toImage();
    EXPECT_NE(over.copy(cell), before.copy(cell));
    const TRect o = grid->CellRect(1, 2);
    const QRect other(o.Left, o.Top, o.Right - o.Left, o.Bottom - o.Top);
    // Only the pixels of the target cell change.
    EXPECT_EQ(over.copy(other), before.copy(other)) << "only the cell under the mouse";

    // A header cell takes no drop and shows none; leaving or dropping ends the highlight.
    EXPECT_FALSE(move(CentreOf(*grid, 2, 0)));
    // (-1,-1) means no drop target.
    EXPECT_EQ(grid->DropTarget(), (TGridCoord{-1, -1}));
    ASSERT_TRUE(move(cell.center()));
    QDragLeaveEvent leave;
    QApplication::sendEvent(view, &leave);
    EXPECT_EQ(grid->DropTarget(), (TGridCoord{-1, -1}));
    // After the leave the cell's pixels match the baseline again.
    EXPECT_EQ(view->grab().toImage().copy(cell), before.copy(cell));
    // A drop still lands after the highlight has ended, and it leaves no target behind.
    EXPECT_TRUE(DropOn(grid, cell.center(), data.get()));
    EXPECT_EQ(grid->DropTarget(), (TGridCoord{-1, -1}));
    EXPECT_EQ(grid->Cells(2, 1), "(2) Force");
}

TEST_F(DefReportTest, TheListsHintTheirChosenEntry) {
    auto d = Open(R);
    Run(d.get(), [&] {
        d->PageControl1->SetActivePageIndex(1);
        d->ListBox2->SetItemIndex(0);
        // Below the entries: the hint is the chosen entry, wherever the mouse is.
        QTest::mouseMove(d->ListBox2->viewport(), {5, d->ListBox2->viewport()->height() - 5});
        EXPECT_EQ(d->ListBox2->Hint(), "1>[Forces]-[B]");
        d->CheckListBox1->SetItemIndex(4);
        QTest::mouseMove(d->CheckListBox1->viewport(),
                         {5, d->CheckListBox1->viewport()->height() - 5});
        // Index 4 is the lowercase c.
        EXPECT_EQ(d->CheckListBox1->Hint(), "c");
        d->CancelBtn->click();
    });
}

TEST_F(DefReportTest, ANewReportShowsOneEmptyGroupOfSixColumns) {
    TWPReport fresh(nullptr);
    auto d = Open(fresh);
    // A new report shows one group row and six channel columns, each count plus its header.
    EXPECT_EQ(d->Grid1->RowCount(), 2);
    EXPECT_EQ(d->Grid1->ColCount(), 7);
    EXPECT_EQ(d->SpinEdit1->Value(), 1);
    EXPECT_EQ(d->SpinEdit2->Value(), 6);
    EXPECT_EQ(d->ListBox2->Items(), QStringList{"1>[]-[*.*]"});
    EXPECT_TRUE(d->ListBox2->Checked(0));
    EXPECT_EQ(d->ComboBox2->ItemIndex(), 0);
    // Nothing was placed in the grid, so the single group is stored with no channels.
    d->StoreToReport(fresh);
    ASSERT_EQ(fresh.GroupCount(), 1);
    EXPECT_EQ(fresh.GetChannelCount(0), 0);

    // Without tests there is nothing to choose.
    auto none = Open(TWPReport(nullptr), nullptr);
    EXPECT_TRUE(none->TabSet1->Tabs().isEmpty());
    EXPECT_EQ(none->ListBox1->Count(), 0);
    EXPECT_EQ(none->ComboBox2->Items(), QStringList{"-- Nessuno --"});
}

TEST_F(DefReportTest, ChannelsTheTestLacksAreReportedAndDroppedOnlyOnOk) {
    // Canale 5 is beyond test 0's three channels, Prova 2 names a third test the buffer lacks, and
    // differenzia 7 names no channel.
    R.GetChannel(0, 0)->Canale = 5;
    R.GetChannel(1, 0)->Prova = 2;
    R.GetChannel(1, 0)->Canale = 1;
    R.differenzia = 7;
    const std::string before = ComponentToBytes(R);
    const std::string text = "Attenzione trovati canali inesistenti!\r\n"
                             "I riferimenti saranno cancellati!\r\n"
                             "Cella: 1,1 Canale:5\r\n";
    EXPECT_FALSE(Edit(R, [](Tcfg_report* d) {
        EXPECT_EQ(d->Grid1->Cells(1, 1), "Canale:5 ???");
        EXPECT_EQ(d->Grid1->Cells(1, 2), "(3) ???");
        EXPECT_EQ(d->ComboBox2->ItemIndex(), -1);
        d->CancelBtn->click();
    }));
    // The warning lists only cell 1,1, not the cell whose test is missing. Cancel leaves the
    // report's bytes unchanged.
    EXPECT_EQ(Texts(), std::vector<std::string>{text});
    EXPECT_EQ(ComponentToBytes(R), before);

    // OK warns again, then stores -1 for that cell's channel while keeping its other attributes.
    // The missing test's Prova 2 and differenzia 7 are kept as they were.
    EXPECT_TRUE(Edit(R, [](Tcfg_report* d) { d->OKBtn->click(); }));
    EXPECT_EQ(Texts(), (std::vector<std::string>{text, text}));
    const Tdefcanale& a = *R.GetChannel(0, 0);
    EXPECT_EQ(a.Canale, -1);
    EXPECT_EQ(a.formato, "0.00");
    EXPECT_EQ(a.Align, 2);
    EXPECT_EQ(R.GetChannel(1, 0)->Prova, 2);
    EXPECT_EQ(R.differenzia, 7);

    ui.Messages.clear();
    SetLanguage(2);
    R.GetChannel(0, 0)->Canale = 5;
    // Opening alone already gives the warning, now in language 2, and the cell text switches
    // language with it.
    auto d = Open(R);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Attention invalid channels found!\r\n"
                                                "The references will be deleted!\r\n"
                                                "Cell: 1,1 Channel:5\r\n"});
    EXPECT_EQ(d->Grid1->Cells(1, 1), "Channel: 5 ???");
}

TEST_F(DefReportTest, AMarginThatIsNoIntegerKeepsTheDialogOpenAndTheReportAsItWas) {
    const std::string before = ComponentToBytes(R);
    auto d = Open(R);
    const int result = Run(d.get(), [&] {
        // Edit5 is the third margin.
        TypeInto(d->Edit5, "x");
        d->OKBtn->click();
        // The refusal comes once the click has ended the loop's turn.
        QTimer::singleShot(0, d.get(), [&] {
            // The dialog stays open after the refused OK.
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(Texts(), std::vector<std::string>{"'x' non \xE8 un numero intero valido"});
            d->CancelBtn->click();
        });
    });
    EXPECT_EQ(result, mrCancel);
    // Outside the modal loop, StoreToReport throws for the bad margin. CheckBox1 was also changed,
    // and the unchanged bytes show that nothing was stored before the throw.
    d->CheckBox1->SetChecked(false);
    EXPECT_THROW(d->StoreToReport(R), EConvertError);
    EXPECT_EQ(ComponentToBytes(R), before);
}

TEST_F(DefReportTest, ReportDefinitionFilesSaveAndOpen) {
    const std::string folder = ConfigurationsFolder();
    TWPReport fresh(nullptr);
    auto d = Open(fresh);
    // The answer rep.txt is saved as rep.CRF, with the default extension in place of the typed
    // one.
    ui.SaveAnswers.push_back(folder + "rep.txt");
    d->Button4->click();
    ASSERT_EQ(ui.FileRequests.size(), 1u);
    EXPECT_EQ(ui.FileRequests[0].Kind, TFileRequestKind::Save);
    EXPECT_EQ(ui.FileRequests[0].Request.Filter, "Report files (*.CRF)|*.CRF");
    EXPECT_EQ(ui.FileRequests[0].Request.DefaultExt, "CRF");
    EXPECT_EQ(ui.FileRequests[0].Request.InitialDir, folder);
    const std::string file = folder + "rep.CRF";
    const std::string bytes = ReadFile(file);
    TWPReport expected(nullptr);
    expected.SetGroupCount(1);
    const std::string component = ComponentToBytes(expected);
    // The file is a 17-byte version header followed by the component bytes of a report with one
    // empty group.
    EXPECT_EQ(bytes.size(), 232u);
    EXPECT_EQ(bytes, "\x10Rep_Version_0.80"s + component);
    // The fifteen bytes after the header begin the component stream, compared as hex so a mismatch
    // prints readably.
    EXPECT_EQ(HexBytes(bytes.substr(17, 15)), HexBytes("TPF0\x09TWPReport\x00"s));
    const std::string tail = "\x06Report\x0A\x36\x00\x00\x00\x07Ver 1,0"
                             "\x01\x00\x00\x00\x00\x00\x00\x00TPF0\x0ATdefgruppo\x00"
                             "\x04tipo\x06\x03*.*\x00\x00\x09"
                             "End_v_1,0\x00\x00"s;
    EXPECT_EQ(HexBytes(bytes.substr(bytes.size() - tail.size())), HexBytes(tail));
    EXPECT_TRUE(ui.Messages.empty());

    // Another name that would replace the file is asked about first.
    const std::string saved = ReadFile(file);
    auto other = Open(R);
    // rep, without an extension, would land on rep.CRF; answering No to the replace question
    // leaves the saved file untouched.
    ui.SaveAnswers.push_back(folder + "rep");
    ui.MessageAnswers.push_back(mrNo);
    other->Button4->click();
    ASSERT_EQ(ui.Messages.size(), 1u);
    EXPECT_EQ(ui.Messages[0].Buttons, unsigned(mbYes | mbNo));
    EXPECT_EQ(ReadFile(file), saved);
    ui.Messages.clear();

    // Opened in a dialog on R: the new report's state.
    auto onR = Open(R);
    ui.OpenAnswers.push_back({file});
    // Opening replaces the dialog's state with the saved fresh report's, so the top margin reads 5
    // instead of R's 7.
    onR->Button5->click();
    EXPECT_EQ(onR->Grid1->RowCount(), 2);
    EXPECT_EQ(onR->Grid1->ColCount(), 7);
    EXPECT_EQ(onR->ListBox2->Items(), QStringList{"1>[]-[*.*]"});
    EXPECT_EQ(onR->Edit3->Text(), "5");
    TWPReport stored(nullptr);
    // Storing the loaded state gives exactly the component that was saved.
    onR->StoreToReport(stored);
    EXPECT_EQ(ComponentToBytes(stored), component);
}

TEST_F(DefReportTest, ForeignDamagedOrMissingFilesChangeNothing) {
    const std::string folder = ConfigurationsFolder();
    TWPReport fresh(nullptr);
    // One good file, a copy with byte 16 changed inside its version header, and a copy cut to its
    // first 100 bytes.
    fresh.SetGroupCount(1);
    SaveReportDefinitionFile(folder + "good.CRF", fresh);
    const std::string good = ReadFile(folder + "good.CRF");
    std::string foreign = good;
    foreign[16] = '1';
    WriteFile(folder + "foreign.CRF", foreign);
    WriteFile(folder + "cut.CRF", good.substr(0, 100));

    struct Case {
        const char* name;
        bool incompatible;
    };
    for (const Case& c :
         {Case{"foreign.CRF", true}, Case{"cut.CRF", true}, Case{"missing.CRF", false}}) {
        ui.Messages.clear();
        auto d = Open(R);
        const QStringList before = GridTexts(d->Grid1);
        ui.OpenAnswers.push_back({folder + c.name});
        d->Button5->click();
        // Each failed open gives exactly one message; a missing file's message names its path.
        ASSERT_EQ(ui.Messages.size(), 1u) << c.name;
        if (c.incompatible)
            EXPECT_EQ(ui.Messages[0].Text, "Attenzione file non compatibile!") << c.name;
        else
            EXPECT_NE(ui.Messages[0].Text.find(folder + c.name), std::string::npos);
        // After any failed open, the grid and the margins keep R's values.
        EXPECT_EQ(GridTexts(d->Grid1), before) << c.name;
        EXPECT_EQ(d->Edit3->Text(), "7") << c.name;
    }
    // Loading the foreign file directly throws EDocumentFile.
    EXPECT_THROW(LoadReportDefinitionFile(folder + "foreign.CRF"), EDocumentFile);
}

TEST_F(DefReportTest, AFailedSaveLeavesTheOldFileAsItWas) {
    const std::string folder = ConfigurationsFolder();
    SaveReportDefinitionFile(folder + "good.CRF", TWPReport(nullptr));
    const std::string good = ReadFile(folder + "good.CRF");
    auto d = Open(R);
    // Makes the folder unwritable, or skips the test where that cannot be done.
    ReadOnlyFolder locked(folder);
    if (!locked.Active())
        GTEST_SKIP() << locked.Error();
    ui.SaveAnswers.push_back(folder + "good.CRF");
    d->Button4->click();
    // The failed save reports one message and leaves the old file's bytes as they were.
    EXPECT_EQ(Texts(), std::vector<std::string>{"Impossibile salvare il file!"});
    EXPECT_EQ(ReadFile(folder + "good.CRF"), good);
}

TEST_F(DefReportTest, TheFormatListIsTheSameInEveryLanguage) {
    // These separators appear in the time and date entries of the expected format list.
    FormatSettings().TimeSeparator = '.';
    FormatSettings().DateSeparator = '-';
    const QStringList expected = {"0",          "0.0",          "0.00",
                                  "0.000",      "hh.nn.ss.zzz", "hh.nn",
                                  "nn.ss",      "dd-mm-yyyy",   "dd-mm-yyyy hh.nn.ss",
                                  "[hh.nn.ss]", "[hh.nn]",      "[hh.nn.ss.zzz]",
                                  "Stringa"};
    struct Case {
        int language;
        QString caption, page, assign;
    };
    for (const Case& c : {Case{1, "Definisci Report", "Attributi canali", "Assegna"},
                          Case{2, "Define report", "Channel attributes", "Apply"},
                          Case{3, "Bericht festlegen", "Kanalattribute", u8"Übernehmen"}}) {
        SetLanguage(c.language);
        auto d = Open(R);
        EXPECT_EQ(d->Caption(), c.caption);
        EXPECT_EQ(d->TabSheet1->Caption(), c.page);
        EXPECT_EQ(d->Button3->Caption(), c.assign);
        EXPECT_EQ(d->ComboBox1->Items(), expected) << c.language;
        // Only the captions and the none entry change with the language; the format list stays
        // identical.
        EXPECT_EQ(d->ComboBox2->Items()[0], QString(c.language == 1   ? "-- Nessuno --"
                                                    : c.language == 2 ? "-- None --"
                                                                      : "-- Nichts --"));
    }
}

} // namespace
} // namespace vx::test
