/*
 * Drives the load-model editor form through its grid, its point buttons and its save and open
 * dialogs, checking both what the user sees and the bytes written. The fixture writes a small
 * tab-separated test file and builds a fresh editor for each test. The scripted ui object answers
 * file and message requests in order and records them. A point is marked by selecting one grid
 * cell and pressing SpeedButton3, 4 or 5, which fills Label1, 2 or 3 and sets the modified flag.
 * Steps that must run after a handler returns are queued on the event loop.
 */
#include "app/ModCaric.h"

#include "app/AppTestSupport.h"
#include "app/Main.h"
#include "app/MainExtensions.h"
#include "data/Modellocaricamento.h"
#include "document/clipGrid.h"
#include "platform/runtime/Cp1252.h"
#include "platform/system/Files.h"
#include "platform/ui/Button.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/StringGrid.h"
#include "support/FormTestSupport.h"

#include <QMenu>
#include <QTest>
#include <QTimer>

#include <memory>

namespace vx {
namespace {

using test::ModalScripts;
using test::RunModal;
using test::TypeInto;

// Eight lines in all: a line with a number and a name, a blank line, names, units, another blank
// line, then three data rows whose first column is not in order.
const char kFx[] = "3\tBanco A\r\n\r\nTempo\tForza\tCorsa\tDelta\r\ns\tkN\tmm\tmm\r\n\r\n"
                   "8\t5\t2\t-30\r\n0\t1\t2\t-10\r\n4\t3\t2\t-20\r\n";

class ModCaricTest : public test::AppWindowTest {
protected:
    // The base class prepares the temporary folder and the scripted ui first; then the fixture
    // file is written and a new editor is created, owned by the unique_ptr.
    void SetUp() override {
        AppWindowTest::SetUp();
        fx = dir.File("fx.txt");
        test::WriteFile(fx, kFx);
        editor.reset(CreateForm<TFormModellocaricamento>());
    }

    // Selects a one-cell rectangle, which is the state the point buttons read when they store a
    // column and row.
    void Select(int col, int row) { editor->Grid1->SetSelection({col, row, col, row}); }

    std::unique_ptr<TFormModellocaricamento> editor;
    std::string fx;
};

TEST_F(ModCaricTest, LoadFileShowsFieldsWithLettersAndNumbers) {
    ASSERT_TRUE(editor->LoadFile(fx));
    TStringGrid* g = editor->Grid1;
    // The eight file lines fill rows 1 to 8, one field per column from column 1. One empty row
    // follows, so RowCount is 8 + 1 header + 1 = 10. The widest line has 4 fields, so ColCount is
    // 4 + 1 = 5.
    EXPECT_EQ(g->Cells(1, 1), "3");
    EXPECT_EQ(g->Cells(2, 1), "Banco A");
    EXPECT_EQ(g->Cells(4, 8), "-20");
    EXPECT_EQ(g->ColCount(), 5);
    EXPECT_EQ(g->RowCount(), 10);
    for (int c = 1; c <= 4; ++c)
        EXPECT_EQ(g->Cells(c, 0), std::string(1, char('A' + c - 1)));
    for (int r = 1; r <= 9; ++r)
        EXPECT_EQ(g->Cells(0, r), std::to_string(r));
    for (int c = 1; c <= 4; ++c)
        EXPECT_EQ(g->Cells(c, 9), "");
    EXPECT_EQ(g->FixedCols(), 1);
    EXPECT_EQ(g->FixedRows(), 1);
    // With no point marked, each label shows the unset form and the filter edit starts as a single
    // asterisk.
    for (TLabel* label : {editor->Label1, editor->Label2, editor->Label3})
        EXPECT_EQ(label->text(), "[..;..]");
    EXPECT_EQ(editor->Edit2->Text(), "*");
    EXPECT_FALSE(editor->Modified());
}

TEST_F(ModCaricTest, LongLinesAreCutAndWideFilesGetTwoLetterColumns) {
    std::string wide;
    // 53 fields force two-letter headers: column 26 is Z, so column 27 is AA, and 26 columns
    // further on, column 53 is BA.
    for (int i = 1; i <= 53; ++i)
        wide += "f" + std::to_string(i) + "\t";
    const std::string path = dir.File("wide.txt");
    test::WriteFile(path, wide + "\r\n" + std::string(300, 'x') + "\n");
    ASSERT_TRUE(editor->LoadFile(path));
    EXPECT_EQ(editor->Grid1->Cells(27, 0), "AA");
    EXPECT_EQ(editor->Grid1->Cells(53, 0), "BA");
    EXPECT_EQ(editor->Grid1->Cells(53, 1), "f53");
    // The 300-character line keeps only its first 255 characters.
    EXPECT_EQ(editor->Grid1->Cells(1, 2), std::string(255, 'x'));
}

TEST_F(ModCaricTest, AMissingFileLeavesTheGridAsItWas) {
    ASSERT_TRUE(editor->LoadFile(fx));
    // A failed load returns false and keeps the content of the earlier load.
    EXPECT_FALSE(editor->LoadFile(dir.File("missing.txt")));
    EXPECT_EQ(editor->Grid1->Cells(2, 1), "Banco A");
}

TEST_F(ModCaricTest, MarkedPointsAreSavedAsALoadModel) {
    ASSERT_TRUE(editor->LoadFile(fx));
    // Column 2 shows as letter B and rows show as their number, so cell (2,4) becomes [B;4].
    Select(2, 4);
    editor->SpeedButton3->click();
    Select(2, 5);
    editor->SpeedButton4->click();
    Select(2, 7);
    editor->SpeedButton5->click();
    EXPECT_EQ(editor->Label1->text(), "[B;4]");
    EXPECT_EQ(editor->Label2->text(), "[B;5]");
    EXPECT_EQ(editor->Label3->text(), "[B;7]");
    EXPECT_TRUE(editor->Modified());
    // Typing four letters leaves three, so the filter edit holds at most three characters.
    TypeInto(editor->Edit2, "TXTX");
    EXPECT_EQ(editor->Edit2->Text(), "TXT");

    // The answer has no extension, so .WHF is added. The dialog starts in the configurations
    // folder with the WHF filter.
    ui.SaveAnswers = {BasePath + "Configurazioni/m1"};
    editor->SpeedButton2->click();
    ASSERT_EQ(ui.FileRequests.size(), 1u);
    EXPECT_EQ(ui.FileRequests[0].Request.InitialDir, ConfigurationsFolder());
    EXPECT_EQ(ui.FileRequests[0].Request.Filter, "WHF files (*.WHF)|*.WHF|All files (*.*)|*.*");
    // The bytes are compared as hex strings so that a mismatch prints readably; the expected
    // content is built from the filter TXT and the three marked points.
    EXPECT_EQ(test::HexBytes(test::ReadFile(BasePath + "Configurazioni/m1.WHF")),
              test::HexBytes(test::FromHex("0E") + "Kolm_WHF_V_1.0" + test::FromHex("03") + "TXT" +
                             test::FromHex("02000000 04000000 02000000 05000000 02000000 07000000"
                                           "00000000 00000000")));

    // A name with the extension in other letters is kept as it is.
    ui.SaveAnswers = {BasePath + "Configurazioni/m2.whf"};
    editor->SpeedButton2->click();
    EXPECT_TRUE(FileExists(BasePath + "Configurazioni/m2.whf"));
    EXPECT_FALSE(FileExists(BasePath + "Configurazioni/m2.whf.WHF"));
    EXPECT_TRUE(Messages().empty());

    // A second editor opens the saved model. The first answer loads m1.WHF and restores the labels
    // and the filter. The second gives the text fixture, which is refused with one message and
    // leaves the loaded model as it was.
    std::unique_ptr<TFormModellocaricamento> other(CreateForm<TFormModellocaricamento>());
    ui.OpenAnswers = {{BasePath + "Configurazioni/m1.WHF"}, {fx}};
    other->SpeedButton1->click();
    EXPECT_EQ(other->Label1->text(), "[B;4]");
    EXPECT_EQ(other->Label3->text(), "[B;7]");
    EXPECT_EQ(other->Edit2->Text(), "TXT");
    other->SpeedButton1->click();
    EXPECT_EQ(Messages(), std::vector<std::string>{"File non compatibile!"});
    EXPECT_EQ(other->Label2->text(), "[B;5]");
    EXPECT_EQ(other->Edit2->Text(), "TXT");
}

TEST_F(ModCaricTest, AStoredPointOutsideTheGridAndALongFilterShowAsStored) {
    // No grid is loaded, so the labels can come only from the stored positions. The test expects
    // UnitsPos with row 0 to show the unset form, and the six-letter filter to show whole although
    // typing stops at three.
    TModellocaricamento model;
    model.Mask = "LONGER";
    model.NamesPos = {0, 3};
    model.UnitsPos = {2, 0};
    ASSERT_TRUE(model.SaveToFile(dir.File("m.WHF")));
    ui.OpenAnswers = {{dir.File("m.WHF")}};
    editor->SpeedButton1->click();
    EXPECT_EQ(editor->Label1->text(), "[A;3]");
    EXPECT_EQ(editor->Label2->text(), "[..;..]");
    EXPECT_EQ(editor->Edit2->Text(), "LONGER");
}

TEST_F(ModCaricTest, ASaveThatFailsIsTold) {
    // f is a plain file, so f/m.WHF cannot be created; the message names the path with the added
    // extension.
    test::WriteFile(dir.File("f"), "x");
    ui.SaveAnswers = {dir.File("f/m")};
    editor->SpeedButton2->click();
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"Impossibile salvare il file: " + dir.File("f/m.WHF")});
}

TEST_F(ModCaricTest, OkAsksWhileTheModelIsChangedAndCancelNever) {
    ASSERT_TRUE(editor->LoadFile(fx));
    // Unchanged: OK ends at once.
    EXPECT_EQ(RunModal(editor.get(), [&] { editor->OKBtn->click(); }), mrOk);
    EXPECT_TRUE(Messages().empty());

    // Two answers are queued. The first OK on the changed model asks with Yes and No buttons, and
    // the window must still be visible afterwards.
    ui.MessageAnswers = {mrYes, mrNo};
    ui.SaveAnswers = {dir.File("saved")};
    const int result = RunModal(editor.get(), [&] {
        Select(1, 3);
        editor->SpeedButton3->click();
        editor->OKBtn->click();
        // OK's handler is still running inside the modal loop, so the next steps are queued with a
        // zero timer and run once control returns to the loop.
        QTimer::singleShot(0, editor.get(), [&] {
            EXPECT_TRUE(editor->isVisible());
            editor->SpeedButton2->click();
            editor->OKBtn->click();
        });
    });
    EXPECT_EQ(result, mrOk);
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[0], "Il modello \xE8 stato cambiato, vuoi salvare le modifiche?");
    EXPECT_EQ(ui.Messages[0].Buttons, unsigned(mbYes | mbNo));

    ui.Messages.clear();
    // Cancel closes with mrCancel and asks nothing.
    EXPECT_EQ(RunModal(editor.get(), [&] { editor->CancelBtn->click(); }), mrCancel);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ModCaricTest, TheMainWindowRunsTheEditorOnTheChosenFile) {
    ForceDirectories(BasePath + "bin");
    // The main form finds its base folder from this variable, so bin must exist under the test
    // base path.
    setenv("VORNIX_PROGRAM_PATH", (BasePath + "bin/vornix").c_str(), 1);
    // The extension table is global. It is cleared, only the load-model editor is installed, and
    // it is cleared again at the end so other tests start empty.
    MainExtensions() = {};
    InstallLoadModelEditor(MainExtensions());
    std::unique_ptr<TMainForm> main(CreateForm<TMainForm>());
    // "Strumenti" offers it to the user.
    ASSERT_NE(main->Strumenti1->menu(), nullptr);
    EXPECT_TRUE(main->Strumenti1->menu()->actions().contains(main->Modellodicaricamento1));
    EXPECT_TRUE(main->Modellodicaricamento1->Visible());
    EXPECT_TRUE(main->Modellodicaricamento1->Enabled());
    EXPECT_EQ(main->Modellodicaricamento1->Caption(), "&Modello di caricamento");
    ModalScripts scripts(ui);
    int opened = 0;
    // While scripts lives, a modal TFormModellocaricamento runs this lambda instead of waiting for
    // a user; opened counts the runs so that a missing run fails the test.
    scripts.On<TFormModellocaricamento>([&](TFormModellocaricamento* e) {
        ++opened;
        EXPECT_EQ(e->Grid1->Cells(2, 1), "Banco A");
        EXPECT_EQ(e->WindowState(), wsMaximized);
        e->CancelBtn->click();
    });
    ui.OpenAnswers = {{fx}};
    // The menu click asks for a file, receives fx, and shows it in a maximised editor run modally.
    main->Modellodicaricamento1->Click();
    EXPECT_EQ(opened, 1);
    main.reset();
    MainExtensions() = {};
    unsetenv("VORNIX_PROGRAM_PATH");
}

} // namespace
} // namespace vx

namespace vx {
namespace {

// A file beyond the grid's cell bound shows its lines up to that bound.
TEST_F(ModCaricTest, AHugeFileShowsItsLinesUpToTheCellBound) {
    const std::string path = dir.File("huge.txt");
    // Wide lines reach the bound soon: 100 fields, 101 columns with the numbers.
    std::string rest;
    for (int k = 2; k <= 100; ++k)
        rest += "\tx";
    std::string text;
    // 45,000 lines of 101 columns each. The two checks below pin RowCount to the largest count
    // whose cell total stays within kMaxPasteCells.
    for (int i = 1; i <= 45'000; ++i)
        text += std::to_string(i) + rest + "\n";
    test::WriteFile(path, text);
    ASSERT_TRUE(editor->LoadFile(path));
    TStringGrid* g = editor->Grid1;
    EXPECT_EQ(g->ColCount(), 101);
    EXPECT_LE(int64_t{g->ColCount()} * g->RowCount(), TclipGrid::kMaxPasteCells);
    EXPECT_GT(int64_t{g->ColCount()} * (g->RowCount() + 1), TclipGrid::kMaxPasteCells);
    // The last row is the trailing empty one, so RowCount - 2 is the last filled row. Because row
    // r holds line r, its first field is r.
    const int lastLine = g->RowCount() - 2;
    EXPECT_EQ(g->Cells(1, lastLine), std::to_string(lastLine));
    EXPECT_EQ(g->Cells(1, lastLine + 1), "");
}

} // namespace
} // namespace vx
