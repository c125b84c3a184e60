/*
 * Tests of the main window, driven through a fixture that swaps the program's UI services for
 * scripted ones. `rui` records every message, file request, print request and desktop opening, and
 * answers modal dialogs through `ModalHook` and queued answers. The extension table is replaced by
 * lambdas that append to `calls`, so registrations and server start and stop can be compared as
 * string vectors. Tests create the form with `Create()`, then drive its menus, keys, timer and
 * command-line queue. They inspect the debug log under bin, the settings and recent files under
 * System and the documents in the MDI client area. `OpenTestsTest` adds two readable tests and a
 * ready form, and `SaveQuestionTest` adds helpers for renaming pages and flushing deferred
 * deletions.
 */
#include "app/Main.h"

#include "AppTestSupport.h"
#include "app/About.h"
#include "app/GetProve.h"
#include "app/MainExtensions.h"
#include "app/ProgramHooks.h"
#include "app/Startup.h"
#include "app/TcpJobs.h"
#include "app/config_document_dlg.h"
#include "app/impdlg.h"
#include "data/AttributiProve.h"
#include "data/Databuff.h"
#include "data/WPComp.h"
#include "document/Document.h"
#include "document/DocumentFiles.h"
#include "document/Valuebox.h"
#include "document/cellsdlg.h"
#include "document/defreprt.h"
#include "document/infocursor.h"
#include "document/parambox.h"
#include "document/parametrigenerali.h"
#include "localisation/mlComp.h"
#include "platform/graphics/Printer.h"
#include "platform/graphics/Screen.h"
#include "platform/runtime/Cp1252.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/Timer.h"
#include "platform/ui/Button.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/QtUiServices.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/StringGrid.h"
#include "platform/ui/TabSet.h"
#include "report/DocBox.h"
#include "report/EditorHooks.h"
#include "report/Intestazione.h"
#include "report/WPGraph.h"
#include "report/WPPage.h"
#include "support/FormTestSupport.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sys/stat.h>

namespace vx {
namespace {

// A test the reader takes: names row 2, units, one skipped line, then the values.
const char* const kReadableTest =
    "2\r\nForza\tCorsa\r\nkN\tmm\r\nskipped\r\n1.5\t10\r\n2.5\t20\r\n";

// Fixture shared by most tests here. It owns the scripted services, the form pointer that TearDown
// deletes, and the ordered record of extension calls. Derived fixtures reuse `Create`,
// `MakeDocument` and `Documents`.
class MainFormTest : public test::AppWindowTest {
protected:
    // The base SetUp runs first so BasePath and the base services exist before anything here uses
    // them. The scripted services, environment and settings record are all set before any test
    // creates the form, because the form reads them while it is being built.
    void SetUp() override {
        AppWindowTest::SetUp();
        SetUiServices(&rui);
        ForceDirectories(BasePath + "bin");
        // The program path is this folder plus a file name. The creation tests expect this same
        // string as the argument of RegisterDocumentType.
        setenv("VORNIX_PROGRAM_PATH", (BasePath + "bin/vornix").c_str(), 1);
        // ImpostazioniRec is a global record. Clearing it here and in TearDown keeps one test's
        // settings from reaching the next test's form.
        ImpostazioniRec.Clear();
        // The table is emptied before the recorders are set, so no hook from an earlier test
        // survives. Every lambda below captures `this`, so none of them may outlive this fixture.
        MainExtensions() = {};
        MainExtensions().RegisterDocumentType = [this](const std::string& p) {
            calls.push_back("RegisterDocumentType " + p);
        };
        // The flag tells the two callers apart in the expectations: creation records "false",
        // while the settings dialog with its checkbox ticked records "true".
        MainExtensions().RegisterFileType = [this](bool force) {
            calls.push_back(force ? "RegisterFileType true" : "RegisterFileType false");
        };
        // Both server hooks receive the main form, and the recorders ignore it. Only their order
        // relative to the registrations is checked.
        MainExtensions().StartTcpServer = [this](TMainForm&) { calls.push_back("Start"); };
        MainExtensions().StopTcpServer = [this](TMainForm&) { calls.push_back("Stop"); };
        // Opened documents are read through temporary copies ending in ".~tm". Removing leftovers
        // lets EachOpeningReadsItsOwnTemporaryCopy count exactly the copies its own openings make.
        DeleteFilesByMask(TempFolderPath(), "*.~tm");
    }
    // The form is deleted while the recorders and `rui` are still installed, so anything it does
    // on destruction reaches this fixture. Deleting a null pointer does nothing, which covers
    // tests that already deleted the form and cleared the pointer.
    void TearDown() override {
        delete form;
        MainExtensions() = {};
        // Several tests switch language, and the language is program-wide, so every test leaves
        // with language 1.
        SetLanguage(1);
        ImpostazioniRec.Clear();
        unsetenv("VORNIX_PROGRAM_PATH");
        // The base fixture's services go back in before its TearDown, because `rui` is destroyed
        // together with this fixture.
        SetUiServices(&scoped.ui);
        AppWindowTest::TearDown();
    }

    // The new form is stored in `form` so TearDown frees it. A test that deletes the form itself
    // must set `form` to nullptr or replace it through another Create.
    TMainForm* Create() {
        form = CreateForm<TMainForm>();
        return form;
    }
    // Folder where the temporary copies of opened documents are written, under the local
    // application data folder.
    static std::string TempFolderPath() {
        return GetSpecialFolderPath(CSIDL_LOCAL_APPDATA) + "/Vornix/Temp/";
    }
    // Returns an empty string when the log does not exist. Tests delete the log and then compare
    // with "" to show that a step wrote nothing.
    std::string LogText() const {
        const std::string name = BasePath + "bin/DEBUG_Path.txt";
        return FileExists(name) ? test::ReadFile(name) : std::string();
    }
    // Changes one byte of the settings file. It starts from the existing file, or from a
    // zero-filled record of kSize bytes, so successive calls add up. `at` must lie within the
    // record.
    void WriteSettings(size_t at, uint8_t value) {
        std::string bytes(TImpostazioniRec::kSize, '\0');
        if (FileExists(BasePath + "System/impostazioni.set"))
            bytes = test::ReadFile(BasePath + "System/impostazioni.set");
        bytes[at] = static_cast<char>(value);
        test::WriteFile(BasePath + "System/impostazioni.set", bytes);
    }
    // Returns the texts of the bar's top-level actions in display order, which the merge test
    // compares against expected captions.
    std::vector<QString> BarCaptions() const {
        std::vector<QString> captions;
        for (QAction* a : form->MenuBar->actions())
            captions.push_back(a->text());
        return captions;
    }
    // A stored document with two tests and one graph page, saved by a document window.
    std::string MakeDocument(const std::string& name) {
        // Writes two small tab-separated tests, each a header line and one row, and loads them
        // without a project. It saves the document to `path` and destroys the window when the
        // unique_ptr goes out of scope. The m1 and m2 files are rewritten on each call, so one
        // test can make several documents, and ForceDirectories lets `name` include subfolders.
        const std::string path = BasePath + name;
        ForceDirectories(ExtractFilePath(path));
        test::WriteFile(BasePath + "m1.txt", "a\tb\r\n1\t2\r\n");
        test::WriteFile(BasePath + "m2.txt", "a\tb\r\n3\t4\r\n");
        TStringList files;
        files.Add(BasePath + "m1.txt");
        files.Add(BasePath + "m2.txt");
        std::unique_ptr<TDocForm> doc(CreateForm<TDocForm>());
        doc->LoadTestsAndProject("", "", files);
        doc->SaveDocumentToFile(path);
        return path;
    }
    // The texts of the messages the answering services were shown.
    std::vector<std::string> Shown() const {
        // The scripted services keep whole message records. Only the texts are compared here, in
        // the order they were shown.
        std::vector<std::string> texts;
        for (const auto& m : rui.Messages)
            texts.push_back(m.Text);
        return texts;
    }
    // Lists the document windows in creation order, skipping any subwindow whose widget is not a
    // TDocForm. Creation order keeps the indices stable when activation or stacking changes.
    std::vector<TDocForm*> Documents() const {
        std::vector<TDocForm*> docs;
        for (QMdiSubWindow* sub : form->ClientArea->subWindowList(QMdiArea::CreationOrder))
            if (auto* doc = qobject_cast<TDocForm*>(sub->widget()))
                docs.push_back(doc);
        return docs;
    }
    // Opens a menu of the bar as a user would, then closes it again.
    void OpenMenu(TMenuItem* item) {
        // The form is shown first so the menu bar has geometry to click on. The click on the
        // centre of the item's action opens the menu the way a user would, which runs whatever the
        // menu does as it opens. The ASSERT inside this helper only ends the helper, not the
        // calling test.
        form->show();
        QTest::mouseClick(form->MenuBar, Qt::LeftButton, {},
                          form->MenuBar->actionGeometry(item).center());
        QMenu* menu = item->menu();
        ASSERT_TRUE(menu && menu->isVisible());
        menu->hide();
    }

    // Scripted services: they record Messages, FileRequests, PrintRequests and OpenedWithDesktop,
    // and answer through ModalHook, MessageAnswers, OpenAnswers, SaveAnswers and the printer
    // hooks.
    ScriptedUiServices rui;
    TMainForm* form = nullptr;
    // Extension calls in the order the form made them, each written as the hook's name plus any
    // argument.
    std::vector<std::string> calls;
};

// Each DebugLog call appends three lines: the header, "Val->" plus the value, and a dashed line.
// The log is kept at mode 0600. Once the file is past kDebugLogLimit, it is moved to the old name
// before the next entry is written, replacing any earlier old copy.
TEST_F(MainFormTest, TheDebugLogIsPrivateAndKeepsOneOldCopyPastAMegabyte) {
    const std::string log = BasePath + "bin/DEBUG_Path.txt";
    const std::string old = BasePath + "bin/DEBUG_Path.old.txt";
    // Returns the permission bits, or all ones when stat fails, so a missing file never matches
    // 0600.
    const auto mode = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : ~0u;
    };
    const std::string lineA = "OK->\r\nVal->a\r\n-------------\r\n";
    // `full` is exactly kDebugLogLimit bytes long, the size the limit test hinges on.
    const std::string full(TMainForm::kDebugLogLimit, 'x');
    ASSERT_EQ(TMainForm::DebugLogFileName(), log);

    // A log an earlier version left readable by all becomes the user's alone.
    test::WriteFile(log, "earlier\r\n");
    ::chmod(log.c_str(), 0644);
    // The entry is appended after the earlier contents rather than replacing them, and the mode is
    // tightened on the way.
    TMainForm::DebugLog("OK->", "a");
    EXPECT_EQ(test::ReadFile(log), "earlier\r\n" + lineA);
    EXPECT_EQ(mode(log), 0600u);

    // Up to the limit it grows; past it, it moves aside before the next line.
    test::WriteFile(log, full.substr(lineA.size()));
    // Worked size: with limit L, the file holds L minus one entry, so this call brings it to
    // exactly L and nothing moves.
    TMainForm::DebugLog("OK->", "a");
    EXPECT_FALSE(FileExists(old));
    // At exactly L the file is not past the limit, so "b" is appended and the log grows to L plus
    // one entry.
    TMainForm::DebugLog("OK->", "b");
    EXPECT_FALSE(FileExists(old)) << "exactly the limit is not past it";
    EXPECT_EQ(test::ReadFile(log).size(), full.size() + lineA.size());
    // Now the file is past L: before "c" is written, the whole log moves aside, so the old copy
    // holds L plus one entry and the new log holds only the "c" entry.
    TMainForm::DebugLog("OK->", "c");
    EXPECT_EQ(test::ReadFile(old).size(), full.size() + lineA.size());
    EXPECT_EQ(test::ReadFile(log), "OK->\r\nVal->c\r\n-------------\r\n");
    EXPECT_EQ(mode(log), 0600u);
    EXPECT_EQ(mode(old), 0600u);

    // One old copy: the next move replaces it.
    test::WriteFile(log, full + "second");
    // A second move replaces the old copy with the current log. The folder listing shows that no
    // numbered or extra copies are ever made.
    TMainForm::DebugLog("OK->", "d");
    EXPECT_EQ(test::ReadFile(old), full + "second");
    EXPECT_EQ(ListFolder(BasePath + "bin", false),
              (std::vector<std::string>{"DEBUG_Path.old.txt", "DEBUG_Path.txt"}));
}

// With no settings file, creation sets every settings byte to zero except byte 368, which becomes
// 1. It calls the two registrations but not StartTcpServer. It leaves the 2000 ms timer off until
// something is queued, and hides or shows certain menu items.
TEST_F(MainFormTest, CreationWithoutSettingsFile) {
    Create();
    for (size_t i = 0; i < TImpostazioniRec::kSize; ++i)
        ASSERT_EQ(ImpostazioniRec.Bytes[i], i == 368 ? 1 : 0) << i;
    EXPECT_EQ(calls, (std::vector<std::string>{"RegisterDocumentType " + BasePath + "bin/vornix",
                                               "RegisterFileType false"}));
    EXPECT_EQ(FromQString(form->Caption()), "VORNIX 1.5.711");
    EXPECT_EQ(form->Timer1->Interval(), 2000u);
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_FALSE(form->Creafiledimappatura1->Visible());
    EXPECT_FALSE(form->StampaPDF1->Visible());
    EXPECT_TRUE(form->Modellodicaricamento1->Visible());
    EXPECT_FALSE(form->Ricercaprove1->Visible());
    // FirstActivation stays true until FormActivate runs;
    // FirstActivationQueuesTheProcessCommandLine checks what happens then.
    EXPECT_TRUE(form->FirstActivation);
    EXPECT_EQ(form->WindowState(), wsMaximized);
    EXPECT_EQ(BasePath, dir.Path());
}

TEST_F(MainFormTest, CreationReadsTheSettingsFile) {
    struct Case {
        size_t at;
        uint8_t value;
        bool server;
    };
    // A stored value of 7 at byte 368 reads back as language 1, while bytes 8 and 9 are kept
    // exactly as written.
    WriteSettings(368, 7);
    WriteSettings(8, 1);
    WriteSettings(9, 1);
    Create();
    EXPECT_EQ(ImpostazioniRec.Language(), 1);
    EXPECT_EQ(ImpostazioniRec.Bytes[8], 1);
    EXPECT_EQ(ImpostazioniRec.Bytes[9], 1);
    // Only the two registrations appear, because byte 10 is still zero and so the server is not
    // started.
    EXPECT_EQ(calls.size(), 2u);
    // Deleting the form and clearing the pointer lets Create run again without TearDown deleting
    // the same form twice.
    delete form;
    form = nullptr;

    calls.clear();
    // Byte 10 set to 1 makes creation call StartTcpServer after both registrations. Language 2
    // switches the dispatcher and the menu captions to English.
    WriteSettings(10, 1);
    WriteSettings(368, 2);
    Create();
    EXPECT_EQ(calls, (std::vector<std::string>{"RegisterDocumentType " + BasePath + "bin/vornix",
                                               "RegisterFileType false", "Start"}));
    EXPECT_EQ(STRGlobData->mlLangDispatcher1->ActiveLanguage(), 2);
    EXPECT_EQ(form->File1->Caption(), "&File");
    EXPECT_EQ(form->Window1->Caption(), "&Windows");
}

// The registration throws while the form is being built. The exception's message goes to the log
// under "Except->", and the rest of creation still runs: the caption and language come out as
// usual.
TEST_F(MainFormTest, AFailingRegistrationIsLoggedAndCreationGoesOn) {
    MainExtensions().RegisterDocumentType = [](const std::string&) {
        throw EFOpenError("Cannot create file \"/ro/vornix.desktop\"");
    };
    Create();
    EXPECT_EQ(LogText(), "Except->\r\nVal->Cannot create file \"/ro/vornix.desktop\"\r\n"
                         "-------------\r\n");
    EXPECT_EQ(FromQString(form->Caption()), "VORNIX 1.5.711");
    EXPECT_EQ(ImpostazioniRec.Language(), 1);
}

// The bar shows four menus at first. An active document with a menu of its own inserts at least
// one more between Strumenti and Finestre. Removing the document restores the four. Language
// switches then rename the items, while the window caption stays the same in every language.
TEST_F(MainFormTest, MenuBarMergesTheDocumentMenuAndFollowsTheLanguage) {
    Create();
    form->show();
    EXPECT_EQ(BarCaptions(), (std::vector<QString>{"&File", "&Strumenti", "&Finestre", "&?"}));

    auto* doc = CreateForm<TDocForm>();
    // The document's own menu, as the document window carries it.
    auto* docMenu = doc->findChild<TMainMenu*>("MainMenu1");
    // If the document window carries no MainMenu1, one is made with a single item, so the merge
    // always has something to insert.
    if (!docMenu) {
        docMenu = new TMainMenu(doc, "MainMenu1");
        docMenu->Add("Pagina1", "&Pagina", 1);
    }
    QMdiSubWindow* sub = form->ClientArea->addSubWindow(doc);
    sub->show();
    form->ClientArea->setActiveSubWindow(sub);
    std::vector<QString> merged = BarCaptions();
    ASSERT_GE(merged.size(), 5u);
    EXPECT_EQ(merged.front(), "&File");
    EXPECT_EQ(merged[1], "&Strumenti");
    EXPECT_EQ(merged[merged.size() - 2], "&Finestre");
    EXPECT_EQ(merged.back(), "&?");
    // Deleting the subwindow destroys the document inside it, and the bar has to drop the merged
    // menus with it.
    delete sub;
    EXPECT_EQ(BarCaptions().size(), 4u);

    SetLanguage(2);
    EXPECT_EQ(form->Window1->Caption(), "&Windows");
    EXPECT_EQ(form->ApriProgetto1->Caption(), "Open &document...");
    EXPECT_EQ(FromQString(form->Caption()), "VORNIX 1.5.711");
    SetLanguage(3);
    EXPECT_EQ(form->File1->Caption(), "&Datei");
    SetLanguage(1);
    EXPECT_EQ(form->Window1->Caption(), "&Finestre");
    EXPECT_EQ(form->ApriProgetto1->Caption(), "Apri &Documento...");
}

TEST_F(MainFormTest, KeysOfTheMenu) {
    Create();
    // Each item is paired with the shortcut it must carry. The object name is streamed so a
    // failure names the item.
    const std::vector<std::pair<TMenuItem*, QKeySequence>> keys = {
        {form->ApriProgetto1, QKeySequence(Qt::Key_F2)},
        {form->Apri1, QKeySequence(Qt::Key_F4)},
        {form->Editprova1, QKeySequence(Qt::Key_F3)},
        {form->Stampa1, QKeySequence(Qt::CTRL | Qt::Key_P)},
        {form->StampaDocumento1, QKeySequence(Qt::CTRL | Qt::Key_D)},
        {form->Esci1, QKeySequence(Qt::CTRL | Qt::Key_F10)},
    };
    for (const auto& [item, key] : keys)
        EXPECT_EQ(item->ShortCut(), key) << FromQString(item->objectName());
}

// Eleven files are added, then "/T/F5", which differs from "/t/f5" only in letter case. Ten
// entries remain, newest first, so "/t/f1" falls off as the oldest. The case variant counts as
// already known, so it is neither added again nor moved forward: the order stays f11 down to f2.
TEST_F(MainFormTest, RecentListKeepsTenNewestFirstWithoutMovingKnownOnes) {
    Create();
    for (int i = 1; i <= 11; ++i)
        form->AddRecentFile("/t/f" + IntToStr(i));
    form->AddRecentFile("/T/F5");
    ASSERT_EQ(form->RecentFiles.Count(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(form->RecentFiles[i], "/t/f" + IntToStr(11 - i));

    // Opening File rebuilds the recent submenu. Entries are named R0 to R9, carry their index as
    // Tag, and are captioned with a number counting from 1: entry 0 reads "1 /t/f11".
    OpenMenu(form->File1);
    const QList<QAction*> entries = form->Recenti1->menu()->actions();
    ASSERT_EQ(entries.size(), 10);
    for (int i = 0; i < 10; ++i) {
        auto* item = qobject_cast<TMenuItem*>(entries[i]);
        ASSERT_TRUE(item);
        EXPECT_EQ(FromQString(item->objectName()), "R" + IntToStr(i));
        EXPECT_EQ(item->Tag, i);
        EXPECT_EQ(FromQString(item->Caption()), IntToStr(i + 1) + " /t/f" + IntToStr(11 - i));
    }
    // With no document open, the two print items are disabled as the menu opens.
    EXPECT_FALSE(form->Stampa1->Enabled());
    EXPECT_FALSE(form->StampaDocumento1->Enabled());

    // Once a document is active, opening the menu again enables both print items.
    QMdiSubWindow* sub = form->ClientArea->addSubWindow(CreateForm<TDocForm>());
    sub->show();
    form->ClientArea->setActiveSubWindow(sub);
    OpenMenu(form->File1);
    EXPECT_TRUE(form->Stampa1->Enabled());
    EXPECT_TRUE(form->StampaDocumento1->Enabled());
    // Opening again rebuilds rather than adds.
    EXPECT_EQ(form->Recenti1->menu()->actions().size(), 10);
}

// The recent list is written to recenti.set when the form closes, and the bytes must match the
// golden string exactly.
TEST_F(MainFormTest, RecentFileGoldenBytes) {
    Create();
    form->AddRecentFile("/t/a.txt");
    form->AddRecentFile("/t/b.vrx");
    // After close the form is deleted later, so the pointer is dropped at once. Deferred deletions
    // are run before the second form is created, and the second form must read the list back
    // newest first.
    form->close();
    form = nullptr;
    const std::string golden = test::FromHex(
        "02 00 00 00 08 00 00 00 2F 74 2F 62 2E 76 72 78 08 00 00 00 2F 74 2F 61 2E 74 78 74");
    EXPECT_EQ(test::ReadFile(BasePath + "System/recenti.set"), golden);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    Create();
    ASSERT_EQ(form->RecentFiles.Count(), 2);
    EXPECT_EQ(form->RecentFiles[0], "/t/b.vrx");
    EXPECT_EQ(form->RecentFiles[1], "/t/a.txt");
}

// ParseRecentFiles keeps reading entries while whole ones remain. Dropping the last byte, or
// keeping only the first 14 bytes of the two entries, leaves just the first entry. `many` holds
// twelve short paths from "/a" to "/l", and only the first ten are returned, matching the length
// of the recent list.
TEST_F(MainFormTest, RecentFileReadWhileWholeEntriesRemain) {
    const std::string two = test::FromHex("08 00 00 00 2F 74 2F 62 2E 76 72 78 "
                                          "08 00 00 00 2F 74 2F 61 2E 74 78 74");
    struct Case {
        std::string bytes;
        std::vector<std::string> expected;
    };
    std::string many = test::FromHex("0C 00 00 00");
    for (int i = 0; i < 12; ++i)
        many += test::FromHex("02 00 00 00") + "/" + static_cast<char>('a' + i);
    const std::vector<Case> cases = {
        {test::FromHex("40 42 0F 00") + two, {"/t/b.vrx", "/t/a.txt"}},
        {test::FromHex("02 00 00 00") + two.substr(0, two.size() - 1), {"/t/b.vrx"}},
        {test::FromHex("02 00 00 00") + two.substr(0, 14), {"/t/b.vrx"}},
        {test::FromHex("02 00 00 00 08 00 00 00 2F 74 2F 62 2E 76 72 78 "
                       "08 00 00 00 2F 54 2F 42 2E 56 52 58"),
         {"/t/b.vrx"}},
        {test::FromHex("02 00 00 00 FF FF FF FF") + two, {}},
        {test::FromHex("02 00"), {}},
        {many, {"/a", "/b", "/c", "/d", "/e", "/f", "/g", "/h", "/i", "/j"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseRecentFiles(c.bytes), c.expected) << c.bytes.size();

    // The first case's bytes are written as the real file, to show that the form's own loading
    // gives the same two entries as the parser.
    test::WriteFile(BasePath + "System/recenti.set", cases[0].bytes);
    Create();
    EXPECT_EQ(form->RecentFiles.Count(), 2);
}

// The first activation queues the process's own command line. It names no existing document, so it
// is only logged under "ERR->", as in MissingCommandLinePathIsOnlyLogged. A second activation
// writes nothing, because FirstActivation is then false.
TEST_F(MainFormTest, FirstActivationQueuesTheProcessCommandLine) {
    Create();
    form->FormActivate(form);
    const std::string log = LogText();
    // The test process names no file of its own.
    EXPECT_EQ(log.rfind("ERR->\r\nVal->\"" + Application().ExeName() + "\"", 0), 0u) << log;
    EXPECT_EQ(log, "ERR->\r\nVal->" + TMainForm::ProcessCommandLine() + "\r\n-------------\r\n");
    EXPECT_FALSE(form->FirstActivation);
    // The log is removed so the second activation can be shown to write nothing at all.
    DeleteFile(form->DebugLogFileName());
    form->FormActivate(form);
    EXPECT_EQ(LogText(), "");
}

// A line holding the program name and then a quoted existing path turns the timer on without
// opening anything yet. The tick opens the document. It logs the queued line, the load, the
// existence check and the version tag it read, and then turns the timer off.
TEST_F(MainFormTest, QueuedDocumentOpensAtTheTimer) {
    Create();
    const std::string d = MakeDocument("d.vrx");
    form->QueueCommandLine("\"P\" \"" + d + "\"");
    EXPECT_TRUE(form->Timer1->Enabled());
    EXPECT_TRUE(Documents().empty());
    // Calling the handler directly runs the tick at once instead of waiting out the 2000 ms
    // interval.
    form->Timer1->OnTimer(form->Timer1.get());
    EXPECT_EQ(LogText(), "OK->\r\nVal->\"P\" \"" + d +
                             "\"\r\n-------------\r\n"
                             "LOAD->\r\nVal->" +
                             d +
                             "\r\n-------------\r\n"
                             "Exists->\r\nVal->" +
                             d +
                             "\r\n-------------\r\n"
                             "Open->\r\nVal->Doc_Version_0.82\r\n-------------\r\n");
    EXPECT_FALSE(form->Timer1->Enabled());
    ASSERT_EQ(Documents().size(), 1u);
    EXPECT_EQ(FromQString(Documents()[0]->Caption()), "d.vrx");
    ASSERT_TRUE(Documents()[0]->DocBox);
    EXPECT_EQ(Documents()[0]->DocBox->PageCount(), 1);
}

// Three lines: a path that does not exist, the program name alone, and an empty line. Each one is
// logged under "ERR->" with the line itself, leaves the timer off and leaves the queue empty. The
// log is deleted before each line so the comparison sees only that line's entry.
TEST_F(MainFormTest, MissingCommandLinePathIsOnlyLogged) {
    Create();
    for (const std::string& line :
         {"\"P\" \"" + BasePath + "none.vrx\"", std::string("\"P\""), std::string()}) {
        DeleteFile(form->DebugLogFileName());
        form->QueueCommandLine(line);
        EXPECT_EQ(LogText(), "ERR->\r\nVal->" + line + "\r\n-------------\r\n");
        EXPECT_FALSE(form->Timer1->Enabled());
        EXPECT_TRUE(form->OpenQueue.empty());
    }
}

// Three documents are queued and c is deleted before any tick. Each tick opens at most one window
// and keeps the timer on while more remain: ticks one and two make windows one and two. Tick three
// finds c gone, logs "LOAD" and then "No Exists", opens nothing and stops the timer.
TEST_F(MainFormTest, OneQueuedDocumentPerTick) {
    Create();
    const std::string a = MakeDocument("a.vrx");
    const std::string b = MakeDocument("b.vrx");
    const std::string c = MakeDocument("c.vrx");
    for (const std::string& p : {a, b, c})
        form->QueueCommandLine("\"P\" \"" + p + "\"");
    DeleteFile(c);
    form->Timer1Timer();
    EXPECT_EQ(Documents().size(), 1u);
    EXPECT_TRUE(form->Timer1->Enabled());
    form->Timer1Timer();
    EXPECT_EQ(Documents().size(), 2u);
    EXPECT_TRUE(form->Timer1->Enabled());
    DeleteFile(form->DebugLogFileName());
    form->Timer1Timer();
    EXPECT_EQ(Documents().size(), 2u);
    EXPECT_FALSE(form->Timer1->Enabled());
    EXPECT_EQ(LogText(), "LOAD->\r\nVal->" + c +
                             "\r\n-------------\r\n"
                             "No Exists->\r\nVal->" +
                             c + "\r\n-------------\r\n");
}

// A relative path is resolved when it is queued, against the current folder at that moment. From
// BasePath/sub, "../d.vrx" becomes a path without ".." that names d. The folder is restored
// straight after queuing, so the stored path must not depend on it later.
TEST_F(MainFormTest, RelativeCommandLinePathResolvesAgainstTheCurrentFolder) {
    Create();
    const std::string d = MakeDocument("d.vrx");
    ForceDirectories(BasePath + "sub");
    const QString saved = QDir::currentPath();
    QDir::setCurrent(QString::fromStdString(BasePath + "sub"));
    form->QueueCommandLine("\"P\" \"../d.vrx\"");
    QDir::setCurrent(saved);
    ASSERT_EQ(form->OpenQueue.size(), 1u);
    EXPECT_EQ(FindExistingPath(form->OpenQueue.front()), FindExistingPath(d));
    EXPECT_EQ(form->OpenQueue.front().find(".."), std::string::npos);
}

// Each opening copies the document into the temp folder and reads the copy, so the same file
// opened twice gives two windows and two copies. Each copy is named by nine characters from 0-9A-E
// plus ".~tm" and holds the document's bytes.
TEST_F(MainFormTest, EachOpeningReadsItsOwnTemporaryCopy) {
    Create();
    const std::string d = MakeDocument("x.vrx");
    const std::string bytes = test::ReadFile(d);
    form->apri_documento(d);
    form->apri_documento(d);
    // Nothing holds the document itself.
    EXPECT_TRUE(DeleteFile(d));
    ASSERT_EQ(Documents().size(), 2u);
    for (TDocForm* doc : Documents())
        EXPECT_EQ(FromQString(doc->Caption()), "x.vrx");
    const std::vector<std::string> copies = ListFolder(TempFolderPath(), false);
    ASSERT_EQ(copies.size(), 2u);
    for (const std::string& name : copies) {
        EXPECT_TRUE(QRegularExpression("^[0-9A-E]{9}\\.~tm$")
                        .match(QString::fromStdString(name))
                        .hasMatch())
            << name;
        EXPECT_EQ(test::ReadFile(TempFolderPath() + name), bytes);
    }
    for (QMdiSubWindow* sub : form->ClientArea->subWindowList())
        sub->close();
    // Closing a subwindow defers its deletion. Flushing the deferred deletions lets Documents()
    // see the windows gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Documents().empty());
    // The copies outlive their windows. Only deleting the main form removes them from the folder.
    EXPECT_EQ(ListFolder(TempFolderPath(), false).size(), 2u);
    delete form;
    form = nullptr;
    EXPECT_TRUE(ListFolder(TempFolderPath(), false).empty());
}

TEST_F(MainFormTest, EveryStoredVersionFromEightyOpens) {
    Create();
    const std::string path = BasePath + "v82.vrx";
    {
        std::unique_ptr<TDocForm> doc(CreateForm<TDocForm>());
        doc->LoadTestsAndProject("", "", {});
        doc->SaveDocumentToFile(path);
    }
    // Tag, separator, tests, 160 bytes of test styles, pages: older versions lack the styles,
    // the oldest also the separator.
    TMemoryStream tests;
    // The document was made with no tests, so its tests block equals what an empty TDatabuffer
    // writes to a stream.
    TDatabuffer().SaveToStream(tests);
    const std::string bytes = test::ReadFile(path);
    // Worked offset: 1 length byte, the 16 characters of "Doc_Version_0.82", 1 separator byte, the
    // tests block and kSize bytes of styles. The pages start there, and that offset must fall
    // inside the file.
    const size_t pagesAt = 1 + 16 + 1 + tests.Bytes().size() + TAttributiProve::kSize;
    ASSERT_LT(pagesAt, bytes.size());
    const std::string pages = bytes.substr(pagesAt);
    // Version 0.80 is the tag followed by tests and pages. Version 0.81 adds the ',' separator
    // after the tag. Version 0.82 is the saved file exactly as it is.
    const std::vector<std::pair<std::string, std::string>> versions = {
        {"v80.vrx", "\x10"
                    "Doc_Version_0.80" +
                        tests.Bytes() + pages},
        {"v81.vrx", "\x10"
                    "Doc_Version_0.81"
                    "," +
                        tests.Bytes() + pages},
        {"v82.vrx", bytes},
    };
    for (const auto& [name, content] : versions) {
        test::WriteFile(BasePath + name, content);
        form->apri_documento(BasePath + name);
    }
    // The log is streamed on failure, because an opening that fails writes its reason only there.
    ASSERT_EQ(Documents().size(), 3u) << LogText();
    for (size_t i = 0; i < versions.size(); ++i) {
        EXPECT_EQ(FromQString(Documents()[i]->Caption()), versions[i].first);
        ASSERT_TRUE(Documents()[i]->DocBox);
        EXPECT_EQ(Documents()[i]->DocBox->PageCount(), 1);
    }
    // After the openings, the program-wide separator the documents use equals the decimal
    // separator of the current format settings.
    EXPECT_EQ(DocDecimalSeparator.load(), FormatSettings().DecimalSeparator);
}

// A tag older than 0.80, or one that is not a version tag at all, opens no window and shows no
// message, since the user did not choose the file. The log starts with "Open->" and the tag read,
// followed by "Except->".
TEST_F(MainFormTest, UnknownVersionsOpenNothingAndTheQueueOnlyLogsThem) {
    Create();
    for (const std::string tag : {"Doc_Version_0.79", "Doc"}) {
        TMemoryStream stream;
        stream.WriteShortString(tag);
        stream.WriteU8(',');
        const std::string path = BasePath + "old.vrx";
        test::WriteFile(path, stream.Bytes());
        DeleteFile(form->DebugLogFileName());
        form->apri_documento(path);
        EXPECT_TRUE(Documents().empty()) << tag;
        EXPECT_TRUE(rui.Messages.empty()) << tag;
        EXPECT_EQ(LogText().rfind("Open->\r\nVal->" + tag + "\r\n-------------\r\nExcept->", 0), 0u)
            << LogText();
    }
}

// A document cut in half opens no window, and the failure goes only to the log while the user flag
// is false. With the flag true, one message shows the document's path and then a line giving the
// byte where reading stopped. That byte can be no later than the file's length, and a colon and
// the reason follow it.
TEST_F(MainFormTest, ADamagedDocumentLeavesNoHalfReadWindow) {
    Create();
    const std::string d = MakeDocument("bad.vrx");
    std::string bytes = test::ReadFile(d);
    test::WriteFile(d, bytes.substr(0, bytes.size() / 2));
    form->apri_documento(d);
    EXPECT_TRUE(Documents().empty());
    EXPECT_NE(LogText().find("Except->\r\nVal->"), std::string::npos);
    EXPECT_TRUE(rui.Messages.empty());

    // Chosen by the user, it is also told, with the byte where reading stopped.
    form->apri_documento(d, true);
    EXPECT_TRUE(Documents().empty());
    ASSERT_EQ(rui.Messages.size(), 1u);
    const std::string head =
        "Impossibile aprire il documento: " + d + "\r\nLettura interrotta al byte ";
    ASSERT_EQ(rui.Messages[0].Text.rfind(head, 0), 0u) << rui.Messages[0].Text;
    const std::string place = rui.Messages[0].Text.substr(head.size());
    EXPECT_LE(std::stoll(place), static_cast<long long>(bytes.size() / 2)) << place;
    EXPECT_NE(place.find(": "), std::string::npos) << place;

    // Cut inside its tag: the tag's characters at byte 1 are missing.
    test::WriteFile(d, bytes.substr(0, 5));
    rui.Messages.clear();
    form->apri_documento(d, true);
    EXPECT_TRUE(Documents().empty());
    ASSERT_EQ(rui.Messages.size(), 1u);
    EXPECT_EQ(rui.Messages[0].Text,
              "Impossibile aprire il documento: " + d +
                  "\r\nLettura interrotta al byte 1: il file finisce prima dei dati che annuncia");
    EXPECT_NE(LogText().find("Val->The file is damaged or incomplete: " + d +
                             " (byte 1: Stream read error)\r\n"),
              std::string::npos)
        << LogText();
}

// A document that cannot be read at all is named in the user's language, with the system's
// reason, not with the reader's own English words.
TEST_F(MainFormTest, ADocumentThatCannotBeReadIsToldInTheUsersLanguage) {
    // A folder cannot be opened as a file. The message starts with the document head and the
    // "cannot open the file" line in the user's language, and the system's reason follows after
    // the colon.
    Create();
    const std::string folder = BasePath + "folder.vrx";
    ForceDirectories(folder);
    const struct {
        int Language;
        std::string Head;
    } cases[] = {
        {1, "Impossibile aprire il documento: " + folder + "\r\nImpossibile aprire il file \"" +
                folder + "\":"},
        {2, "Cannot open the document: " + folder + "\r\nCannot open the file \"" + folder + "\":"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Language);
        SetLanguage(c.Language);
        rui.Messages.clear();
        form->apri_documento(folder, true);
        EXPECT_TRUE(Documents().empty());
        ASSERT_EQ(rui.Messages.size(), 1u);
        EXPECT_EQ(rui.Messages[0].Text.rfind(c.Head, 0), 0u) << rui.Messages[0].Text;
    }
    SetLanguage(1);
}

// In German every line of the refusal is German: the window's words, where reading stopped
// and the reader's reason.
TEST_F(MainFormTest, ARefusedDocumentIsToldWhollyInGerman) {
    // Three ways to fail, all in German: a file cut inside its tag stops at byte 1, a text file of
    // tests lacks the document mark at byte 0, and a version 79 tag is too old at byte 0. The
    // whole text must equal the head plus the second line, so no third line may follow.
    Create();
    const std::string d = MakeDocument("bad.vrx");
    const std::string bytes = test::ReadFile(d);
    const std::string head = "Dokument kann nicht ge\xF6"
                             "ffnet werden: " +
                             d + "\r\n";
    const struct {
        const char* What;
        std::string Bytes;
        std::string Second;
    } cases[] = {
        {"cut in its tag", bytes.substr(0, 5),
         "Lesen bei Byte 1 abgebrochen: die Datei endet vor den Daten, die sie ank\xFC"
         "ndigt"},
        {"not a document", "Tempo\tForza\tCorsa\r\n" + std::string(120, '1'),
         "Lesen bei Byte 0 abgebrochen: am Anfang der Datei fehlt die Dokumentkennung"},
        {"too old", std::string("\x10") + "Doc_Version_0.79" + std::string(40, '\0'),
         "Lesen bei Byte 0 abgebrochen: die Dokumentversion 79 ist \xE4"
         "lter als 80"},
    };
    SetLanguage(3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        test::WriteFile(d, c.Bytes);
        rui.Messages.clear();
        form->apri_documento(d, true);
        EXPECT_TRUE(Documents().empty());
        ASSERT_EQ(rui.Messages.size(), 1u);
        EXPECT_EQ(rui.Messages[0].Text, head + c.Second);
    }
    SetLanguage(1);
}

TEST_F(MainFormTest, RecentEntriesOpenByTheirKind) {
    Create();
    const std::string vrx = MakeDocument("x.vrx");
    const std::string txt = BasePath + "x.txt";
    test::WriteFile(txt, kReadableTest);
    const std::string gone = BasePath + "gone.vrx";
    form->AddRecentFile(gone);
    form->AddRecentFile(txt);
    form->AddRecentFile(vrx);
    OpenMenu(form->File1);
    const QList<QAction*> entries = form->Recenti1->menu()->actions();
    ASSERT_EQ(entries.size(), 3);

    entries[2]->trigger();
    ASSERT_EQ(rui.Messages.size(), 1u);
    EXPECT_EQ(rui.Messages[0].Text, "Impossibile trovare il file: " + gone);
    EXPECT_EQ(form->RecentFiles.Count(), 3);
    EXPECT_TRUE(Documents().empty());

    entries[0]->trigger();
    ASSERT_EQ(Documents().size(), 1u);
    EXPECT_EQ(FromQString(Documents()[0]->Caption()), "x.vrx");
    ASSERT_TRUE(Documents()[0]->DocBox);
    EXPECT_EQ(Documents()[0]->DocBox->PageCount(), 1);
    entries[1]->trigger();
    ASSERT_EQ(Documents().size(), 2u);
    EXPECT_EQ(FromQString(Documents()[1]->Caption()), "x.txt");
}

// Writes two identical readable tests, t1 and t2, and creates the form, so each test starts ready
// to open tests. `chooserShown` and `listed` record what the configuration chooser showed.
class OpenTestsTest : public MainFormTest {
protected:
    void SetUp() override {
        MainFormTest::SetUp();
        t1 = BasePath + "t1.txt";
        t2 = BasePath + "t2.txt";
        test::WriteFile(t1, kReadableTest);
        test::WriteFile(t2, kReadableTest);
        Create();
    }
    // Saves the project of a document made from t1 twice, as a.CPF and b.CPF in Configurazioni,
    // which gives the chooser two entries to list.
    void MakeConfigurations() {
        // Projects as a document window saves them.
        std::unique_ptr<TDocForm> doc(CreateForm<TDocForm>());
        TStringList files;
        files.Add(t1);
        doc->NewDocument("", files);
        for (const char* name : {"a.CPF", "b.CPF"})
            doc->SaveProjectToFile(BasePath + "Configurazioni/" + name);
    }
    std::string t1, t2;
    int chooserShown = 0;
    QStringList listed;
};

// With projects present and none named, the chooser opens once and lists both files. Picking index
// 1 names the document b.CPF. The caption joins the test names with nothing between them. t1 and
// t2 go to the front of the recent list, t2 newest, with "/old" after them.
TEST_F(OpenTestsTest, ChosenConfiguration) {
    MakeConfigurations();
    form->AddRecentFile("/old");
    rui.ModalHook = [this](QObject* f) {
        auto* dlg = qobject_cast<Tconfig_document_dlg*>(f);
        if (!dlg)
            return mrCancel;
        ++chooserShown;
        listed = dlg->ListBox1->Items();
        dlg->ListBox1->SetItemIndex(1);
        return mrOk;
    };
    form->OpenTestsWithConfiguration({t1, t2}, "");
    EXPECT_EQ(chooserShown, 1);
    EXPECT_EQ(listed, (QStringList{"a.CPF", "b.CPF"}));
    ASSERT_EQ(Documents().size(), 1u);
    EXPECT_EQ(FromQString(Documents()[0]->Caption()), "t1.txtt2.txt");
    // The document is named after the configuration it was made with.
    EXPECT_EQ(Documents()[0]->DocumentName, "b.CPF");
    ASSERT_EQ(form->RecentFiles.Count(), 3);
    EXPECT_EQ(form->RecentFiles[0], t2);
    EXPECT_EQ(form->RecentFiles[1], t1);
    EXPECT_EQ(form->RecentFiles[2], "/old");
}

TEST_F(OpenTestsTest, NewOrCancel) {
    MakeConfigurations();
    // The hook returns whatever result the button left on the dialog rather than a fixed one, so
    // the button's own outcome is what counts.
    rui.ModalHook = [](QObject* f) {
        auto* dlg = qobject_cast<Tconfig_document_dlg*>(f);
        // "Nuova": OK without a choice.
        dlg->SpeedButton1->click();
        return dlg->ModalResult();
    };
    form->OpenTestsWithConfiguration({t1}, "");
    ASSERT_EQ(Documents().size(), 1u);
    EXPECT_EQ(Documents()[0]->DocumentName, "");

    // Cancel makes no window. The recent list still holds only t1, so tests enter the list only
    // when a document is made.
    rui.ModalHook = [](QObject*) { return mrCancel; };
    form->OpenTestsWithConfiguration({t2}, "");
    EXPECT_EQ(Documents().size(), 1u);
    EXPECT_EQ(form->RecentFiles.Count(), 1);
    EXPECT_EQ(form->RecentFiles[0], t1);
}

// No chooser opens while no .CPF exists, nor when an existing configuration is named; the named
// one becomes the document's name. The hook counts and cancels, so any unwanted chooser shows up
// in the count.
TEST_F(OpenTestsTest, NoChooserWithoutProjectsOrWithAnExistingOne) {
    rui.ModalHook = [this](QObject*) {
        ++chooserShown;
        return mrCancel;
    };
    form->OpenTestsWithConfiguration({t1}, "");
    MakeConfigurations();
    form->OpenTestsWithConfiguration({t2}, BasePath + "Configurazioni/a.CPF");
    EXPECT_EQ(chooserShown, 0);
    ASSERT_EQ(Documents().size(), 2u);
    EXPECT_EQ(Documents()[0]->DocumentName, "");
    EXPECT_EQ(Documents()[1]->DocumentName, "a.CPF");
    // A configuration that does not exist is chosen again.
    form->OpenTestsWithConfiguration({t2}, BasePath + "Configurazioni/none.CPF");
    EXPECT_EQ(chooserShown, 1);
}

// Documents made from tests and documents opened from a stored file both get the program's dialog
// set.
TEST_F(OpenTestsTest, EveryDocumentWindowGetsTheProgramDialogs) {
    form->OpenTestsWithConfiguration({t1}, "");
    const std::string stored = MakeDocument("d.vrx");
    form->apri_documento(stored);
    ASSERT_EQ(Documents().size(), 2u);
    for (TDocForm* doc : Documents())
        EXPECT_EQ(doc->Dialogs, &ProgramDocumentDialogs());

    // Until the dialogs exist, their commands answer Cancel and leave the document as it was.
    TDocForm* doc = Documents()[0];
    // Saving before and after the three commands and comparing the files shows the document
    // unchanged. No message may appear either.
    doc->SaveDocumentToFile(BasePath + "before.vrx");
    for (const char* command : {"Grafico2", "ProprietReport1", "Preferenze1"})
        doc->MenuItem(command)->Click();
    doc->SaveDocumentToFile(BasePath + "after.vrx");
    EXPECT_EQ(test::ReadFile(BasePath + "after.vrx"), test::ReadFile(BasePath + "before.vrx"));
    EXPECT_TRUE(rui.Messages.empty());
}

// ModalScripts runs a handler for each dialog type as it opens. The parameters dialog must receive
// the document's own Databuffer. ShowValueBox with two tests shows one tab per test, named by its
// file name without the folder. OpenCursorValues returns a visible Tfrm_infocursor owned by the
// main window, lying inside the available screen and with three grid columns.
TEST_F(OpenTestsTest, TheProgramHooksOpenTheRealValueWindowsAndParameters) {
    form->OpenTestsWithConfiguration({t1, t2}, "");
    ASSERT_EQ(Documents().size(), 1u);
    TDocForm* doc = Documents()[0];
    test::ModalScripts scripts(rui);
    int opened = 0;
    scripts.On<Tdlgparametrigenerali>([&](Tdlgparametrigenerali* d) {
        ++opened;
        EXPECT_EQ(d->Data, doc->Databuffer.get());
        d->BitBtn2->Click();
    });
    doc->MenuItem("Preferenze1")->Click();
    scripts.On<TformValuebox>([&](TformValuebox* box) {
        ++opened;
        EXPECT_EQ(box->TabSet1->Tabs(), (QStringList{"t1.txt", "t2.txt"}));
        box->Close();
    });
    TDatabuffer data;
    for (const char* name : {"/run/t1.txt", "/run/t2.txt"}) {
        TdataProva& test = data.AddProva(2);
        test.FileName = name;
        test.ChannelNames.Add("a");
        test.Units.Add("s");
        test.GetChannel(0).AddText("1");
    }
    ProgramEditorHooks().ShowValueBox(&data);
    EXPECT_EQ(opened, 2);

    TWPGraph* graph = doc->DocBox->GetCurrentPage()->Graph();
    ASSERT_NE(graph, nullptr);
    std::unique_ptr<TCursorValuesWindow> values(ProgramEditorHooks().OpenCursorValues(
        &data, graph->XAxis(), graph->RightSide(), graph->LeftSide()));
    auto* window = dynamic_cast<Tfrm_infocursor*>(values.get());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->parentWidget(), form);
    EXPECT_TRUE(window->screen()->availableGeometry().contains(window->frameGeometry()));
    EXPECT_EQ(window->Grid1->ColCount(), 3);
    // MarkClosing is called before the unique_ptr destroys the window, as in the other test that
    // opens it.
    values->MarkClosing();
}

// Its own CTest entry gives the offscreen platform a screen of 1600 x 1000.
TEST_F(OpenTestsTest, ToolWindowsStandBesideThePageBelowTheMenuBarOnALargeScreen) {
    // On any other screen the test is skipped, because the placement checks assume that exact
    // size.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen->geometry().size() != QSize(1600, 1000))
        GTEST_SKIP() << "needs the 1600 x 1000 screen of its own CTest entry";
    // Program hooks are installed so the header command opens the real cell palette. They are
    // cleared at the end so later tests do not inherit them.
    SetEditorHooks(&ProgramEditorHooks());
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form, 2000));
    form->OpenTestsWithConfiguration({t1, t2}, "");
    ASSERT_EQ(Documents().size(), 1u);
    TDocForm* doc = Documents()[0];
    EXPECT_TRUE(form->isMaximized());
    TWPPage* page = doc->DocBox->GetCurrentPage();
    // The header command opens the palette for the page's header. The QPointer turns null if the
    // palette is destroyed, which the ASSERT catches.
    doc->MenuItem("ProprietIntestazione1")->Click();
    QPointer<Tcellsdlg_form> palette(CellPaletteOf(*page->Header()));
    ASSERT_TRUE(palette);
    TDatabuffer data;
    std::unique_ptr<TCursorValuesWindow> values(ProgramEditorHooks().OpenCursorValues(
        &data, page->Graph()->XAxis(), page->Graph()->RightSide(), page->Graph()->LeftSide()));
    auto* cursor = dynamic_cast<Tfrm_infocursor*>(values.get());
    ASSERT_NE(cursor, nullptr);

    // The menu bar's rectangle in screen coordinates. Neither tool window may cover it, and both
    // must fit the screen's available area.
    const QRect bar(form->MenuBar->mapToGlobal(QPoint(0, 0)), form->MenuBar->size());
    ASSERT_TRUE(form->MenuBar->isVisible());
    const QRect room = screen->availableGeometry();
    for (QWidget* tool : {static_cast<QWidget*>(palette.data()), static_cast<QWidget*>(cursor)}) {
        SCOPED_TRACE(tool->objectName().toStdString());
        EXPECT_TRUE(tool->isVisible());
        EXPECT_FALSE(tool->frameGeometry().intersects(bar));
        EXPECT_TRUE(room.contains(tool->frameGeometry()));
        // Owned by the main window as a tool window: above it and its documents, never above
        // other programs, minimised with it.
        EXPECT_TRUE(tool->isWindow());
        EXPECT_EQ(tool->parentWidget(), form);
        EXPECT_TRUE(tool->windowFlags().testFlag(Qt::Tool));
        EXPECT_FALSE(tool->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }
    // The main window fills the screen: the palette takes its right edge.
    EXPECT_EQ(palette->frameGeometry().right(), room.right());
    // Activating the main window again must neither hide the palette nor give it another parent.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form, 2000));
    EXPECT_TRUE(palette->isVisible());
    EXPECT_EQ(palette->parentWidget(), form);

    // The cursor window is marked as closing before it is freed. The header command is clicked
    // once more and the hooks are removed.
    values->MarkClosing();
    values.reset();
    doc->MenuItem("ProprietIntestazione1")->Click();
    SetEditorHooks(nullptr);
}

// A new page is made through Tnewpagedlg with option 1 and the name "R". The report definition
// dialog must list one tab, numbered 1 and named after the document's only test. The hook is
// cleared before the check so later dialogs are not scripted.
TEST_F(OpenTestsTest, ReportPropertiesOpenTheReportDefinitionOnTheDocumentsTests) {
    form->OpenTestsWithConfiguration({std::string(VX_SOURCE_DIR) + "/samples/Prove/Bench_01.txt"},
                                     "");
    ASSERT_EQ(Documents().size(), 1u);
    TDocForm* doc = Documents()[0];
    QStringList tabs;
    rui.ModalHook = [&](QObject* f) {
        if (auto* page = qobject_cast<Tnewpagedlg*>(f)) {
            page->RadioGroup1->SetItemIndex(1);
            page->Edit1->SetText("R");
            return mrOk;
        }
        if (auto* definition = qobject_cast<Tcfg_report*>(f))
            tabs = definition->TabSet1->Tabs();
        return mrCancel;
    };
    doc->NewPage();
    doc->MenuItem("ProprietReport1")->Click();
    rui.ModalHook = nullptr;
    EXPECT_EQ(tabs, QStringList{"1:Bench_01.txt"});
}

// An empty file cannot be read as a test. With the user flag left false nothing is shown, and with
// it true one message names the empty file. The document still opens with the one readable test,
// and it is the second window because the first call made one too.
TEST_F(OpenTestsTest, TestsThatCannotBeReadAreNamedWhenTheUserChoseThem) {
    const std::string empty = BasePath + "vuota.txt";
    test::WriteFile(empty, "");
    const std::string bench = std::string(VX_SOURCE_DIR) + "/samples/Prove/Bench_01.txt";
    form->OpenTestsWithConfiguration({bench, empty}, "");
    EXPECT_TRUE(rui.Messages.empty()) << "a remote job's tests are only logged";
    form->OpenTestsWithConfiguration({empty, bench}, "", true);
    ASSERT_EQ(rui.Messages.size(), 1u);
    EXPECT_EQ(rui.Messages[0].Text, "Impossibile leggere la prova: " + empty);
    ASSERT_EQ(Documents().size(), 2u);
    EXPECT_EQ(Documents()[1]->Databuffer->ProvaCount(), 1);
}

// When no test can be read, no window appears and one message lists every failing file, one per
// line joined by CRLF. When one test can be read the window opens, and its FileNames still counts
// both files. The third case leaves the single window that the later checks rely on.
TEST_F(OpenTestsTest, AnOpenThatReadsNoTestLeavesNoWindowAndSaysWhy) {
    MakeConfigurations();
    const std::string config = BasePath + "Configurazioni/a.CPF";
    const std::string empty = BasePath + "vuota.txt";
    const std::string namesOnly = BasePath + "nomi.txt";
    test::WriteFile(empty, "");
    test::WriteFile(namesOnly, "2\r\nForza\tCorsa\r\n");
    const std::string bench = std::string(VX_SOURCE_DIR) + "/samples/Prove/Bench_01.txt";
    const struct {
        std::vector<std::string> files;
        size_t windows;
        std::string message;
    } cases[] = {
        {{empty}, 0, "Impossibile leggere la prova: " + empty},
        {{empty, namesOnly},
         0,
         "Impossibile leggere la prova: " + empty +
             "\r\nImpossibile leggere la prova: " + namesOnly},
        {{empty, bench}, 1, "Impossibile leggere la prova: " + empty},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        rui.Messages.clear();
        form->OpenTestsWithConfiguration(c.files, config, true);
        ASSERT_EQ(rui.Messages.size(), 1u);
        EXPECT_EQ(rui.Messages[0].Text, c.message);
        ASSERT_EQ(Documents().size(), c.windows);
        if (c.windows) {
            EXPECT_EQ(Documents()[0]->Databuffer->FileNames.Count(), 2);
        }
    }
    // A remote job's open says nothing and leaves no window either; the log says why.
    rui.Messages.clear();
    // With a log header as the fourth argument, the call returns nullptr, shows nothing and writes
    // the reason under that header in the log.
    EXPECT_EQ(form->OpenTestsWithConfiguration({empty}, config, false, "TCP OPN->"), nullptr);
    EXPECT_TRUE(rui.Messages.empty());
    EXPECT_EQ(Documents().size(), 1u);
    EXPECT_NE(LogText().find("TCP OPN->\r\nVal->Impossibile leggere la prova: " + empty),
              std::string::npos);
}

// A named configuration that cannot be read makes no document and returns nullptr. A cut copy of a
// good project gives the damaged-file head with the byte in Italian and in English. A short string
// followed by other text is refused in German as not a configuration.
TEST_F(OpenTestsTest, ANamedConfigurationThatCannotBeReadMakesNoDocument) {
    MakeConfigurations();
    const std::string good = BasePath + "Configurazioni/a.CPF";
    const std::string cut = BasePath + "Configurazioni/cut.CPF";
    const std::string other = BasePath + "Configurazioni/other.CPF";
    test::WriteFile(cut, test::ReadFile(good).substr(0, 40));
    test::WriteFile(other, "\x05hello and more");
    const struct {
        std::string config;
        int language;
        std::string head;
    } cases[] = {
        {cut, 1, "File danneggiato o incompleto: " + cut + "\r\nLettura interrotta al byte "},
        {cut, 2, "The file is damaged or incomplete: " + cut + "\r\nReading stopped at byte "},
        {other, 3, "Die Datei ist keine Konfiguration: " + other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head);
        SetLanguage(c.language);
        rui.Messages.clear();
        EXPECT_EQ(form->OpenTestsWithConfiguration({t1}, c.config, true), nullptr);
        EXPECT_TRUE(Documents().empty());
        ASSERT_EQ(rui.Messages.size(), 1u);
        EXPECT_EQ(rui.Messages[0].Text.rfind(c.head, 0), 0u) << rui.Messages[0].Text;
    }
    SetLanguage(1);
    // Chosen in the chooser: the same. "Nuova" keeps the default: "defcfg.set", else one page.
    test::WriteFile(BasePath + "System/defcfg.set", test::ReadFile(cut));
    int pick = 2; // a.CPF, b.CPF, cut.CPF, other.CPF
    rui.ModalHook = [&](QObject* f) {
        auto* dlg = qobject_cast<Tconfig_document_dlg*>(f);
        dlg->ListBox1->SetItemIndex(pick);
        return mrOk;
    };
    rui.Messages.clear();
    // Picking cut.CPF in the chooser makes nothing. The user flag is left false here, so only the
    // null result and the absence of a window are checked.
    EXPECT_EQ(form->OpenTestsWithConfiguration({t1}, ""), nullptr);
    EXPECT_TRUE(Documents().empty());
    // An index of -1 selects nothing, the path "Nuova" takes. Even with the damaged default file
    // and the user flag set, the document gets one page and no message is shown.
    pick = -1;
    TDocForm* made = form->OpenTestsWithConfiguration({t1}, "", true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->DocBox->PageCount(), 1);
    EXPECT_TRUE(rui.Messages.empty());
}

// The program's end asked for (a signal, the session's end) while a real modal window runs:
// the window ends first, then the program closes without a question and leaves a changed
// document as it is on disk.
TEST_F(OpenTestsTest, TheEndOfTheProgramUnderAModalWindowEndsTheWindowFirst) {
    MakeConfigurations();
    const std::string stored = MakeDocument("d.vrx");
    const std::string before = test::ReadFile(stored);
    // These names label the bySignal column: true ends the program by QuitProgram, false closes
    // the main window.
    constexpr bool signal = true;
    // The main window's own close asks as "&Esci" does: its document is left unchanged.
    constexpr bool close = false;
    const struct {
        const char* name;
        std::function<void(TMainForm&)> open;
        bool bySignal;
    } cases[] = {
        {"message box", [](TMainForm&) { Ui().ShowMessage("Vornix"); }, signal},
        {"settings dialog", [](TMainForm& main) { main.Impostazioni1Click(nullptr); }, signal},
        {"about box", [](TMainForm& main) { main.Show1Click(nullptr); }, signal},
        {"chooser of OPN",
         [this](TMainForm& main) {
             // The job opens the chooser modally. The wait lasts until no nested loop runs and
             // Quitting is set, which is the point where the 300 ms quit has ended the chooser.
             TTcpJobs::Of(main).QueueJob({TRemoteCommand::Opn, t1, "", ""});
             WaitUntil([] { return NestedLoopDepth() == 0 && Quitting(); }, 5000);
         },
         signal},
        {"settings dialog, main window closed",
         [](TMainForm& main) { main.Impostazioni1Click(nullptr); }, close},
    };
    // Real Qt services make each modal window run its own nested loop, which the quit has to end.
    // `rui` is restored after the cases.
    QtUiServices windows;
    SetUiServices(&windows);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a new main form, which is also made the program-wide MainForm.
        // The QPointer shows when the form has been destroyed.
        delete form;
        form = Create();
        MainForm = form;
        QPointer<TMainForm> alive(form);
        form->show();
        form->apri_documento(stored);
        ASSERT_EQ(Documents().size(), 1u);
        // Only the signal cases mark the document as changed. The file must still be unchanged
        // afterwards, so the program closes without saving or asking.
        if (c.bySignal)
            Documents()[0]->MarkModified();
        // The log is emptied so the "Quit->" check sees only this case's entries.
        test::WriteFile(BasePath + "bin/DEBUG_Path.txt", "");
        // The timer fires inside the modal loop that c.open starts. It uses the form as its
        // context, so it is dropped if the form is already gone.
        QTimer::singleShot(300, form, [&c, main = form] {
            if (c.bySignal)
                QuitProgram("signal 15");
            else
                main->close();
        });
        // c.open returns only after the modal window has been ended, and the form must then be
        // destroyed within five seconds.
        c.open(*form);
        EXPECT_TRUE(WaitUntil([&] { return alive.isNull(); }, 5000));
        // alive is null by now, so `form` becomes nullptr and TearDown does not delete it a second
        // time.
        form = alive.data();
        EXPECT_EQ(NestedLoopDepth(), 0);
        EXPECT_EQ(test::ReadFile(stored), before);
        EXPECT_EQ(LogText().find("Quit->\r\nVal->signal 15\r\n") != std::string::npos, c.bySignal);
        // Quitting is a program-wide flag, so it is reset before the next case and before later
        // tests.
        SetQuitting(false);
    }
    SetUiServices(&rui);
    EXPECT_TRUE(rui.Messages.empty());
}

TEST_F(OpenTestsTest, TestChooserFeedsTheNewDocument) {
    // The test chooser is answered by adding t1 and t2 and pressing OK, and any other modal dialog
    // is cancelled.
    rui.ModalHook = [this](QObject* f) {
        if (auto* chooser = qobject_cast<TOpenListFile*>(f)) {
            chooser->AddTest(t1);
            chooser->AddTest(t2);
            return mrOk;
        }
        return mrCancel;
    };
    form->show();
    form->activateWindow();
    // F4 reaches the menu shortcut only when the main window is active, hence the wait before the
    // key press.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form, 2000));
    QTest::keyClick(form, Qt::Key_F4);
    ASSERT_EQ(Documents().size(), 1u);
    EXPECT_EQ(FromQString(Documents()[0]->Caption()), "t1.txtt2.txt");
}

// With the server byte set, OK stops the server, calls RegisterFileType(true) because CheckBox3 is
// checked, and starts it again. Index 2 of ComboBox2 becomes language 3, which reaches the
// dispatcher, the captions and byte 368 of the 1288-byte saved file. Cancel only stops and
// restarts. With the switch off, nothing stops or starts.
TEST_F(MainFormTest, SettingsDialogStopsAndRestartsTheServer) {
    WriteSettings(10, 1);
    Create();
    calls.clear();
    rui.ModalHook = [](QObject* f) {
        auto* dlg = qobject_cast<Timpostazioni*>(f);
        dlg->ComboBox2->SetItemIndex(2);
        dlg->CheckBox3->SetChecked(true);
        return mrOk;
    };
    form->Impostazioni1->trigger();
    EXPECT_EQ(calls, (std::vector<std::string>{"Stop", "RegisterFileType true", "Start"}));
    EXPECT_EQ(ImpostazioniRec.Language(), 3);
    EXPECT_EQ(STRGlobData->mlLangDispatcher1->ActiveLanguage(), 3);
    EXPECT_EQ(form->File1->Caption(), "&Datei");
    const std::string saved = test::ReadFile(BasePath + "System/impostazioni.set");
    ASSERT_EQ(saved.size(), 1288u);
    EXPECT_EQ(saved[368], 3);

    calls.clear();
    rui.ModalHook = [](QObject*) { return mrCancel; };
    form->Impostazioni1->trigger();
    EXPECT_EQ(calls, (std::vector<std::string>{"Stop", "Start"}));

    // Without the server switch nothing stops or starts.
    ImpostazioniRec.SetTcpServerActive(false);
    calls.clear();
    form->Impostazioni1->trigger();
    EXPECT_TRUE(calls.empty());
}

// The settings dialog and About as a user meets them: dialogs of the main window, centred on it,
// Escape for Cancel and Enter for OK.
TEST_F(MainFormTest, DialogsOfTheFrameAreCentredAndAnswerEnterAndEscape) {
    // For each case, the hook notes the dialog's class and queues a check that runs inside the
    // modal loop ExecModal starts. The check asserts that the dialog is a child of the main window
    // without minimise or maximise buttons, and that its centre lies within 4 pixels, measured by
    // Manhattan length, of the main window's centre. It then presses the key, and the result is
    // whatever ExecModal returned.
    Create();
    form->showNormal();
    form->setGeometry(60, 40, 900, 700);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    const QPoint centre = form->mapToGlobal(form->rect().center());
    struct Case {
        TMenuItem* Item;
        Qt::Key Key;
        int Result;
    };
    for (const Case& c :
         {Case{form->Impostazioni1, Qt::Key_Escape, mrCancel},
          Case{form->Impostazioni1, Qt::Key_Enter, mrOk},
          Case{form->Show1, Qt::Key_Escape, mrCancel}, Case{form->Show1, Qt::Key_Return, mrOk}}) {
        int result = mrNone;
        QString opened;
        rui.ModalHook = [&](QObject* o) {
            auto* d = qobject_cast<TForm*>(o);
            opened = d->metaObject()->className();
            QTimer::singleShot(0, d, [&, d] {
                EXPECT_EQ(d->parentWidget(), form);
                EXPECT_FALSE(d->windowFlags() & Qt::WindowMinMaxButtonsHint);
                const QPoint shown = QRect(d->pos(), d->size()).center();
                EXPECT_LE((shown - centre).manhattanLength(), 4);
                QTest::keyClick(d, c.Key);
            });
            result = d->ExecModal();
            return result;
        };
        c.Item->trigger();
        EXPECT_EQ(result, c.Result) << opened.toStdString() << " " << c.Key;
    }
}

// Qt's own dialogs speak the language of the program; a document keeps its name.
TEST_F(MainFormTest, LanguageSwitchReachesQtsTextsAndKeepsDocumentNames) {
    Create();
    form->show();
    form->apri_documento(MakeDocument("Demo.VRX"));
    ASSERT_EQ(Documents().size(), 1u);
    // Builds a message box and a print dialog and returns the text of each Cancel button, so both
    // kinds of dialog are checked in each language.
    auto cancelTexts = [] {
        QMessageBox box;
        box.addButton(QMessageBox::Cancel);
        const PrintDialogRequest request;
        std::unique_ptr<QDialog> print(MakePrintDialog(request));
        auto* buttons = print->findChild<QDialogButtonBox*>();
        return std::make_pair(box.button(QMessageBox::Cancel)->text(),
                              buttons->button(QDialogButtonBox::Cancel)->text());
    };
    // Languages 2, 3 and 1 must give the English, German and Italian Cancel texts of both dialogs.
    SetLanguage(2);
    EXPECT_EQ(cancelTexts(), std::make_pair(QString("Cancel"), QString("Cancel")));
    SetLanguage(3);
    EXPECT_EQ(cancelTexts(), std::make_pair(QString("Abbrechen"), QString("Abbrechen")));
    // Our print dialogs take Qt's words.
    {
        std::unique_ptr<QDialog> setup(MakePrinterSetupDialog());
        EXPECT_EQ(setup->findChild<QCheckBox*>("Landscape")->text(), "Querformat");
        const PrintDialogRequest request;
        std::unique_ptr<QDialog> print(MakePrintDialog(request));
        EXPECT_EQ(print->findChild<QRadioButton*>("RangeAll")->text(), "Alles drucken");
        EXPECT_EQ(print->findChild<QRadioButton*>("RangePages")->text(), "Seiten");
    }
    SetLanguage(1);
    EXPECT_EQ(cancelTexts(), std::make_pair(QString("Annulla"), QString("Annulla")));
    // A word Qt's Italian catalogue lacks is ours; the catalogue keeps its own.
    {
        const PrintDialogRequest request;
        std::unique_ptr<QDialog> print(MakePrintDialog(request));
        EXPECT_EQ(print->findChild<QRadioButton*>("RangePages")->text(), "Pagine");
        EXPECT_EQ(print->findChild<QRadioButton*>("RangeAll")->text(), "Stampa tutto");
    }
    SetLanguage(2);
    {
        const PrintDialogRequest request;
        std::unique_ptr<QDialog> print(MakePrintDialog(request));
        EXPECT_EQ(print->findChild<QRadioButton*>("RangePages")->text(), "Pages");
    }
    // After the switches, the document keeps its own name as caption and as the Documents menu
    // entry "1>Demo.VRX".
    SetLanguage(3);
    EXPECT_EQ(FromQString(Documents()[0]->Caption()), "Demo.VRX");
    OpenMenu(form->Window1);
    const QList<QAction*> entries = form->Documenti1->menu()->actions();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0]->text(), "1>Demo.VRX");
    // The two commands that the German words once shared have names of their own.
    EXPECT_EQ(form->Impostazioni1->Caption(), "&Einstellungen...");
    EXPECT_EQ(Documents()[0]->MenuItem("Preferenze1")->Caption(), "Dokumenteinstellungen...");
}

// Three documents are opened and the active, maximised one is closed. Each remaining window must
// keep at least 400 by 300. Cascading leaves them unmaximised at that size and within the area's
// width. Tiling gives each one half the viewport's width and its full height, side by side without
// overlap: a viewport 981 wide gives 490 each.
TEST_F(MainFormTest, ArrangedAndRestoredWindowsKeepAUsefulSize) {
    Create();
    form->showNormal();
    form->resize(1000, 760);
    for (const char* name : {"a.vrx", "b.vrx", "c.vrx"})
        form->apri_documento(MakeDocument(name));
    ASSERT_EQ(Documents().size(), 3u);
    auto sizes = [&] {
        std::vector<QSize> all;
        for (QMdiSubWindow* sub : form->ClientArea->subWindowList())
            all.push_back(sub->size());
        return all;
    };
    // The viewport size is taken before the arrangements, and both checks compare against it.
    const QSize area = form->ClientArea->viewport()->size();
    // Closing the maximised window leaves the others at their own size.
    form->ClientArea->activeSubWindow()->close();
    QCoreApplication::processEvents();
    for (const QSize& size : sizes())
        EXPECT_TRUE(size.width() >= 400 && size.height() >= 300)
            << size.width() << "x" << size.height();
    form->Sovrapponi1->trigger();
    for (QMdiSubWindow* sub : form->ClientArea->subWindowList()) {
        EXPECT_FALSE(sub->isMaximized());
        EXPECT_GE(sub->width(), 400);
        EXPECT_GE(sub->height(), 300);
        EXPECT_LE(sub->geometry().right(), area.width());
    }
    form->Affianca1->trigger();
    // Two windows side by side, each half the area.
    const QList<QMdiSubWindow*> tiled = form->ClientArea->subWindowList(QMdiArea::CreationOrder);
    ASSERT_EQ(tiled.size(), 2);
    for (QMdiSubWindow* sub : tiled)
        EXPECT_EQ(sub->size(), QSize(area.width() / 2, area.height()));
    EXPECT_FALSE(tiled[0]->geometry().intersects(tiled[1]->geometry()));
}

// A folder where the settings file should be makes the save fail. The message starts with the save
// failure, and the file's name is followed by the system's reason on the next line.
TEST_F(MainFormTest, AFailedSettingsSaveIsTold) {
    Create();
    // A folder in the file's place cannot be replaced by the file.
    ForceDirectories(BasePath + "System/impostazioni.set/x");
    rui.ModalHook = [](QObject*) { return mrOk; };
    form->Impostazioni1->trigger();
    ASSERT_EQ(rui.Messages.size(), 1u);
    EXPECT_EQ(rui.Messages[0].Text.rfind("Impossibile salvare le impostazioni: ", 0), 0u);
    EXPECT_NE(rui.Messages[0].Text.find("impostazioni.set\r\n\xE8 una cartella"), std::string::npos)
        << rui.Messages[0].Text;
}

// The fixture leaves every extension hook empty, so the three tool items stay visible but
// disabled, with the same hint and tooltip. The hint follows the language, and the F3 shortcut is
// kept.
TEST_F(MainFormTest, ToolsWithoutExtensionsAreGreyAndSayWhy) {
    Create();
    for (TMenuItem* item : {form->Editprova1, form->Normalizzaprova2, form->Convertiprove1}) {
        EXPECT_FALSE(item->Enabled()) << FromQString(item->objectName());
        EXPECT_TRUE(item->Visible());
        EXPECT_EQ(FromQString(item->Hint()), "Non ancora disponibile");
        EXPECT_EQ(FromQString(item->toolTip()), "Non ancora disponibile");
    }
    SetLanguage(2);
    EXPECT_EQ(FromQString(form->Editprova1->Hint()), "Not available yet");
    EXPECT_EQ(form->Editprova1->ShortCut(), QKeySequence(Qt::Key_F3));
}

// With every tool hook set, each item is enabled with no hint. Each item is clicked twice: the
// first click is answered with a file, the second is cancelled. The first request starts in
// BasePath and the second in the chosen file's folder, which is stored in the Kolm file under the
// item's key. Only the answered click reaches the tool.
TEST_F(MainFormTest, ToolsAskForTheirFileAndKeepTheFolder) {
    std::vector<std::string> got;
    auto record = [&](const char* tool) {
        // The tool name is a pointer to a string literal, so copying it into the lambda keeps it
        // valid.
        return [&got, tool](TMainForm&, const std::string& path) {
            got.push_back(std::string(tool) + " " + path);
        };
    };
    MainExtensions().EditTestFile = record("edit");
    MainExtensions().NormaliseTest = record("normalise");
    MainExtensions().EditLoadModel = record("model");
    MainExtensions().ConvertTests = [&](TMainForm&) { got.push_back("convert"); };
    Create();
    ForceDirectories(BasePath + "Prove");
    struct Case {
        TMenuItem* item;
        std::string key;
        std::string filter;
        std::string tool;
    };
    // The two test tools offer all files and text files, while the load-model tool offers all
    // files only.
    const std::string all = "Tutti i files (*.*)|*.*|Text files (*.txt)|*.TXT";
    const std::vector<Case> cases = {
        {form->Editprova1, " Last edit path", all, "edit"},
        {form->Normalizzaprova2, " Last normal path", all, "normalise"},
        {form->Modellodicaricamento1, "Path Prove Default", "Tutti i files (*.*)|*.*", "model"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.item->Enabled());
        EXPECT_TRUE(c.item->Hint().isEmpty());
        got.clear();
        rui.FileRequests.clear();
        const std::string chosen = BasePath + "Prove/t.txt";
        rui.OpenAnswers.push_back({chosen});
        c.item->Click();
        rui.OpenAnswers.push_back({});
        c.item->Click();
        ASSERT_EQ(rui.FileRequests.size(), 2u) << c.key;
        EXPECT_EQ(rui.FileRequests[0].Request.InitialDir, BasePath) << c.key;
        EXPECT_EQ(rui.FileRequests[0].Request.Filter, c.filter) << c.key;
        EXPECT_EQ(rui.FileRequests[1].Request.InitialDir, BasePath + "Prove/") << c.key;
        std::string stored;
        EXPECT_TRUE(ReadKolmVar(BasePath, "Kolm Path", c.key, stored));
        EXPECT_EQ(stored, BasePath + "Prove/");
        EXPECT_EQ(got, (std::vector<std::string>{c.tool + " " + chosen}));
    }

    // F3 as the user presses it.
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form, 2000));
    got.clear();
    // The answer is queued before F3, because the key opens the file request at once.
    rui.OpenAnswers.push_back({BasePath + "Prove/k.txt"});
    QTest::keyClick(form, Qt::Key_F3);
    EXPECT_EQ(got, (std::vector<std::string>{"edit " + BasePath + "Prove/k.txt"}));

    got.clear();
    form->Convertiprove1->trigger();
    EXPECT_EQ(got, (std::vector<std::string>{"convert"}));
}

// The open command asks for a .VRX file starting in BasePath. It opens the file, adds it to the
// recent list and stores its folder as "Last doc path". The next request starts in that folder,
// and with no answer queued it opens nothing.
TEST_F(MainFormTest, OpenDocumentFromTheMenu) {
    Create();
    const std::string d = MakeDocument("Docs/x.vrx");
    rui.OpenAnswers.push_back({d});
    form->ApriProgetto1->trigger();
    ASSERT_EQ(rui.FileRequests.size(), 1u);
    EXPECT_EQ(rui.FileRequests[0].Request.Filter, "File Documento (*.VRX)|*.VRX");
    EXPECT_EQ(rui.FileRequests[0].Request.InitialDir, BasePath);
    ASSERT_EQ(Documents().size(), 1u);
    EXPECT_EQ(FromQString(Documents()[0]->Caption()), "x.vrx");
    ASSERT_EQ(form->RecentFiles.Count(), 1);
    EXPECT_EQ(form->RecentFiles[0], d);
    std::string stored;
    ReadKolmVar(BasePath, "Kolm Path", "Last doc path", stored);
    EXPECT_EQ(stored, BasePath + "Docs/");

    form->ApriProgetto1->trigger();
    EXPECT_EQ(rui.FileRequests.back().Request.InitialDir, BasePath + "Docs/");
    EXPECT_EQ(Documents().size(), 1u);
}

// The Documents menu lists the windows in creation order as number, '>' and caption, whichever one
// is active. Triggering an entry activates that window, and FitPending must be set at that moment.
// Reopening the menu rebuilds it rather than adding entries.
TEST_F(MainFormTest, DocumentsMenuActivatesInCreationOrder) {
    Create();
    form->show();
    form->apri_documento(MakeDocument("x.vrx"));
    const std::string t1 = BasePath + "t1.txt";
    const std::string t2 = BasePath + "t2.txt";
    test::WriteFile(t1, kReadableTest);
    test::WriteFile(t2, kReadableTest);
    form->OpenTestsWithConfiguration({t1, t2}, "");
    ASSERT_EQ(Documents().size(), 2u);
    form->ClientArea->setActiveSubWindow(form->ClientArea->subWindowList()[1]);

    OpenMenu(form->Window1);
    const QList<QAction*> entries = form->Documenti1->menu()->actions();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0]->text(), "1>x.vrx");
    EXPECT_EQ(entries[1]->text(), "2>t1.txtt2.txt");
    TDocForm* first = Documents()[0];
    first->FitPending = false;
    // The activation itself consumes the flag: look at it as the window activates.
    bool fitAtActivation = false;
    auto activate = first->OnActivate;
    // The wrapper reads the flag before the original handler runs, since activation clears it.
    first->OnActivate = [&, activate](QObject* s) {
        fitAtActivation = first->FitPending;
        if (activate)
            activate(s);
    };
    entries[0]->trigger();
    EXPECT_EQ(form->ActiveDocForm(), first);
    EXPECT_TRUE(fitAtActivation);
    OpenMenu(form->Window1);
    EXPECT_EQ(form->Documenti1->menu()->actions().size(), 2);
}

// The setup hook turns the printer to landscape, and the active page's orientation must follow.
// The printer is shared, so it is turned back to portrait at the end.
TEST_F(MainFormTest, PrinterSetupTurnsTheActivePage) {
    test::InstallVirtualPrinter();
    Create();
    auto* doc = CreateForm<TDocForm>();
    doc->LoadTestsAndProject("", "", {});
    QMdiSubWindow* sub = form->ClientArea->addSubWindow(doc);
    sub->show();
    form->ClientArea->setActiveSubWindow(sub);
    ASSERT_TRUE(doc->DocBox && doc->DocBox->GetCurrentPage());
    rui.PrinterSetupHook = [] {
        Printer().SetOrientation(poLandscape);
        return true;
    };
    form->ImpostaStampante1->trigger();
    EXPECT_EQ(doc->DocBox->GetCurrentPage()->printerorientation, poLandscape);
    Printer().SetOrientation(poPortrait);
}

// With no document, the two print commands make no request. With an active document, Ctrl+P and
// Ctrl+D each make one.
TEST_F(MainFormTest, PrintKeysGoToTheActiveDocument) {
    test::InstallVirtualPrinter();
    Create();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form, 2000));
    // Nothing to print yet: the keys do nothing.
    form->Stampa1Click(form);
    form->StampaDocumento1Click(form);
    EXPECT_TRUE(rui.PrintRequests.empty());

    auto* doc = CreateForm<TDocForm>();
    doc->LoadTestsAndProject("", "", {});
    QMdiSubWindow* sub = form->ClientArea->addSubWindow(doc);
    sub->show();
    form->ClientArea->setActiveSubWindow(sub);
    OpenMenu(form->File1);
    // The print dialogs are answered with Cancel: only the requests count here.
    QTest::keyClick(form, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(rui.PrintRequests.size(), 1u);
    QTest::keyClick(form, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(rui.PrintRequests.size(), 2u);
}

// Each key press makes one request only while the document window is open and not minimised:
// minimised adds none, restored adds two. After Chiudi1, the deferred deletion and the events run,
// then both items are disabled and the keys add nothing.
TEST_F(MainFormTest, PrintKeysFollowTheActiveDocumentWindow) {
    test::InstallVirtualPrinter();
    Create();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form, 2000));
    const auto pressBoth = [this] {
        QTest::keyClick(form, Qt::Key_P, Qt::ControlModifier);
        QTest::keyClick(form, Qt::Key_D, Qt::ControlModifier);
    };
    // The File menu seen without a document greys the items; a document opened afterwards
    // takes the keys without the menu being opened again.
    OpenMenu(form->File1);
    EXPECT_FALSE(form->Stampa1->Enabled());
    // The frame is the active window again once the menu has closed.
    form->activateWindow();
    // A menu that has just closed can leave focus elsewhere, so the test waits until the frame is
    // the active window before pressing keys.
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == form; }, 2000));
    rui.OpenAnswers.push_back({MakeDocument("x.vrx")});
    form->ApriProgetto1->trigger();
    ASSERT_EQ(Documents().size(), 1u);
    QTest::keyClick(form, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(rui.PrintRequests.size(), 1u);
    QTest::keyClick(form, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(rui.PrintRequests.size(), 2u);

    QMdiSubWindow* sub = form->ClientArea->subWindowList()[0];
    sub->showMinimized();
    pressBoth();
    EXPECT_EQ(rui.PrintRequests.size(), 2u) << "minimised";
    sub->showMaximized();
    form->ClientArea->setActiveSubWindow(sub);
    pressBoth();
    EXPECT_EQ(rui.PrintRequests.size(), 4u) << "restored";

    Documents()[0]->MenuItem("Chiudi1")->Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ProcessMessages();
    ASSERT_TRUE(Documents().empty());
    EXPECT_FALSE(form->Stampa1->Enabled());
    EXPECT_FALSE(form->StampaDocumento1->Enabled());
    pressBoth();
    EXPECT_EQ(rui.PrintRequests.size(), 4u) << "closed";
}

// Saving under "New" adds the VRX extension. The subwindow title and the Documents menu entry both
// take the new name.
TEST_F(MainFormTest, ADocumentSavedUnderANewNameGoesByIt) {
    Create();
    form->show();
    const std::string test = BasePath + "Bench_01.txt";
    test::WriteFile(test,
                    test::ReadFile(std::string(VX_SOURCE_DIR) + "/samples/Prove/Bench_01.txt"));
    form->OpenTestsWithConfiguration({test}, "");
    ASSERT_EQ(Documents().size(), 1u);
    rui.SaveAnswers.push_back(BasePath + "New");
    Documents()[0]->MenuItem("SalvaDocumento1")->Click();
    EXPECT_EQ(FromQString(form->ClientArea->subWindowList()[0]->windowTitle()), "New.VRX");
    OpenMenu(form->Window1);
    const QList<QAction*> entries = form->Documenti1->menu()->actions();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0]->text(), "1>New.VRX");
}

// With no manual, a message names the expected path and nothing is opened. Once the file exists,
// it is opened through the desktop and no message is shown.
TEST_F(MainFormTest, HelpOpensTheManualWhenThereIsOne) {
    Create();
    form->Guidainlinea1->trigger();
    EXPECT_TRUE(rui.OpenedWithDesktop.empty());
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{"Manuale mancante: " + BasePath + "Manuale/vornix.pdf"}));
    rui.Messages.clear();
    ForceDirectories(BasePath + "Manuale");
    test::WriteFile(BasePath + "Manuale/vornix.pdf", "%PDF-1.4\n");
    form->Guidainlinea1->trigger();
    EXPECT_EQ(rui.OpenedWithDesktop, (std::vector<std::string>{BasePath + "Manuale/vornix.pdf"}));
    EXPECT_TRUE(Shown().empty());
}

// Language 1 takes the manual without a suffix, 2 the one ending _en and 3 the one ending _de. A
// missing translation falls back to the unsuffixed manual. If that one is missing too, the message
// names its path even when a manual for another language exists.
TEST_F(MainFormTest, HelpOpensTheManualOfTheUsersLanguageElseTheItalianOne) {
    struct Case {
        std::vector<std::string> present;
        int language;
        std::string opened; // empty: the missing-manual message
    };
    const std::vector<Case> cases = {
        {{"vornix.pdf", "vornix_en.pdf", "vornix_de.pdf"}, 1, "vornix.pdf"},
        {{"vornix.pdf", "vornix_en.pdf", "vornix_de.pdf"}, 2, "vornix_en.pdf"},
        {{"vornix.pdf", "vornix_en.pdf", "vornix_de.pdf"}, 3, "vornix_de.pdf"},
        {{"vornix.pdf"}, 2, "vornix.pdf"},
        {{"vornix.pdf"}, 3, "vornix.pdf"},
        {{"vornix_en.pdf"}, 1, ""},
        {{"vornix_de.pdf"}, 2, ""},
    };
    Create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        std::filesystem::remove_all(BasePath + "Manuale");
        ForceDirectories(BasePath + "Manuale");
        for (const std::string& name : c.present)
            test::WriteFile(BasePath + "Manuale/" + name, "%PDF-1.4\n");
        SetLanguage(c.language);
        rui.OpenedWithDesktop.clear();
        rui.Messages.clear();
        form->Guidainlinea1->trigger();
        if (c.opened.empty()) {
            EXPECT_TRUE(rui.OpenedWithDesktop.empty());
            ASSERT_EQ(Shown().size(), 1u);
            EXPECT_NE(Shown()[0].find(BasePath + "Manuale/vornix.pdf"), std::string::npos);
        } else {
            EXPECT_EQ(rui.OpenedWithDesktop,
                      (std::vector<std::string>{BasePath + "Manuale/" + c.opened}));
            EXPECT_TRUE(Shown().empty());
        }
    }
}

// ---- the user's work ----

class SaveQuestionTest : public MainFormTest {
protected:
    // Renames the first page through the rename dialog, as a right click on its tab does.
    void RenameFirstPage(TDocForm* doc, const std::string& name) {
        // The hook answers only the rename dialog; every other modal dialog is cancelled. It is
        // cleared after the rename so later dialogs are not scripted.
        rui.ModalHook = [name](QObject* o) {
            auto* dialog = qobject_cast<Tnewpagedlg*>(o);
            if (!dialog)
                return mrCancel;
            dialog->Edit1->SetText(ToQString(name));
            return mrOk;
        };
        doc->RenamePage(0);
        rui.ModalHook = nullptr;
    }
    // A document's parent widget is its MDI subwindow. Closing that frame is what the frame's
    // close button does.
    static QMdiSubWindow* FrameOf(TDocForm* doc) {
        return qobject_cast<QMdiSubWindow*>(doc->parentWidget());
    }
    // Runs the deferred deletions, so windows closed by the last step are really gone before
    // counting.
    static void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    std::string FirstTab(TDocForm* doc) const {
        // value(0) gives an empty string when there are no tabs, so the comparison fails cleanly
        // instead of reading past the end.
        return FromQString(doc->elencopagine->Tabs().value(0));
    }
};

// A renamed page marks the document changed, and closing it asks one Yes/No/Cancel question naming
// the file. No closes without saving and Cancel keeps the window as changed. Yes saves, and
// reopening shows the new tab name and the same DocumentFile.
TEST_F(SaveQuestionTest, ClosingAChangedDocumentAsksYesNoCancel) {
    struct Case {
        int answer;
        bool stillOpen;
        bool fileChanged;
    };
    const Case cases[] = {{mrNo, false, false}, {mrCancel, true, false}, {mrYes, false, true}};
    Create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const std::string path = MakeDocument("Prove/Doc.VRX");
        const std::string before = test::ReadFile(path);
        form->apri_documento(path, true);
        ASSERT_EQ(Documents().size(), 1u);
        TDocForm* doc = Documents()[0];
        EXPECT_FALSE(doc->Modified());
        RenameFirstPage(doc, "Nuovo nome");
        EXPECT_TRUE(doc->Modified());
        rui.Messages.clear();
        // One scripted answer for the single question that the close must ask.
        rui.MessageAnswers = {c.answer};
        // The frame's close button.
        FrameOf(doc)->close();
        Settle();
        ASSERT_EQ(rui.Messages.size(), 1u);
        EXPECT_EQ(rui.Messages[0].Text, "Salvare le modifiche a Doc.VRX?");
        EXPECT_EQ(rui.Messages[0].Buttons, unsigned(mbYes | mbNo | mbCancel));
        EXPECT_EQ(Documents().size(), c.stillOpen ? 1u : 0u);
        EXPECT_EQ(test::ReadFile(path) != before, c.fileChanged);
        if (c.stillOpen) {
            EXPECT_TRUE(doc->Modified());
            EXPECT_EQ(FirstTab(doc), "Nuovo nome");
            // Frees the window without the question, so the next case starts with no documents.
            TMainForm::FreeDocumentWindow(FrameOf(doc));
        }
        if (c.fileChanged) {
            form->apri_documento(path, true);
            ASSERT_EQ(Documents().size(), 1u);
            EXPECT_EQ(FirstTab(Documents()[0]), "Nuovo nome");
            EXPECT_EQ(Documents()[0]->DocumentFile, path);
            TMainForm::FreeDocumentWindow(FrameOf(Documents()[0]));
        }
        Settle();
    }
}

// A document made from tests and never changed closes without asking anything.
TEST_F(SaveQuestionTest, ADocumentFromTestsNeverChangedClosesWithoutAQuestion) {
    Create();
    test::WriteFile(BasePath + "t1.txt", kReadableTest);
    form->OpenTestsWithConfiguration({BasePath + "t1.txt"}, "");
    ASSERT_EQ(Documents().size(), 1u);
    FrameOf(Documents()[0])->close();
    Settle();
    EXPECT_TRUE(Documents().empty());
    EXPECT_TRUE(rui.Messages.empty());
}

// Yes on a document never saved asks for a name with the VRX default extension. A name closes the
// window and writes the file. No name keeps the window and leaves it changed. A name in a missing
// folder keeps the window too and adds a second message with the reason.
TEST_F(SaveQuestionTest, YesOnANewDocumentAsksForItsName) {
    struct Case {
        const char* name; // the save dialog's answer; empty: cancelled
        bool stillOpen;
        bool error; // a failed save says why
    };
    const Case cases[] = {
        {"Nuovo.VRX", false, false}, {"", true, false}, {"missing/Nuovo.VRX", true, true}};
    Create();
    test::WriteFile(BasePath + "t1.txt", kReadableTest);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->OpenTestsWithConfiguration({BasePath + "t1.txt"}, "");
        ASSERT_EQ(Documents().size(), 1u);
        TDocForm* doc = Documents()[0];
        RenameFirstPage(doc, "Forza");
        rui.Messages.clear();
        rui.FileRequests.clear();
        rui.MessageAnswers = {mrYes};
        // The empty case sets no answer, so its save dialog finds none queued and counts as
        // cancelled.
        if (*c.name)
            rui.SaveAnswers = {BasePath + c.name};
        FrameOf(doc)->close();
        Settle();
        ASSERT_EQ(rui.FileRequests.size(), 1u);
        EXPECT_EQ(rui.FileRequests[0].Kind, TFileRequestKind::Save);
        EXPECT_EQ(rui.FileRequests[0].Request.DefaultExt, "VRX");
        EXPECT_EQ(Documents().size(), c.stillOpen ? 1u : 0u);
        ASSERT_EQ(rui.Messages.size(), c.error ? 2u : 1u);
        EXPECT_EQ(rui.Messages[0].Text, "Salvare le modifiche a t1.txt?");
        if (c.error) {
            EXPECT_EQ(rui.Messages[1].Text.rfind("Impossibile salvare il file: ", 0), 0u)
                << rui.Messages[1].Text;
        }
        if (!c.stillOpen) {
            EXPECT_TRUE(FileExists(BasePath + c.name));
            continue;
        }
        EXPECT_TRUE(Documents()[0]->Modified());
        TMainForm::FreeDocumentWindow(FrameOf(Documents()[0]));
        Settle();
    }
}

// Quitting asks once for each changed document, in order. No then Cancel keeps the program and
// both windows changed. Yes then No ends the program, saving the first document and leaving the
// second as it was on disk.
TEST_F(SaveQuestionTest, QuittingAsksEveryChangedDocumentAndCancelKeepsTheProgram) {
    Create();
    const std::string first = MakeDocument("Prove/Uno.VRX");
    const std::string second = MakeDocument("Prove/Due.VRX");
    const std::string firstBefore = test::ReadFile(first);
    const std::string secondBefore = test::ReadFile(second);
    form->apri_documento(first, true);
    form->apri_documento(second, true);
    ASSERT_EQ(Documents().size(), 2u);
    for (TDocForm* doc : Documents())
        RenameFirstPage(doc, "Cambiata");
    QPointer<TMainForm> alive(form);

    rui.MessageAnswers = {mrNo, mrCancel};
    form->Esci1->trigger();
    Settle();
    ASSERT_TRUE(alive);
    ASSERT_EQ(Documents().size(), 2u);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Salvare le modifiche a Uno.VRX?",
                                                 "Salvare le modifiche a Due.VRX?"}));
    for (TDocForm* doc : Documents())
        EXPECT_TRUE(doc->Modified());

    rui.Messages.clear();
    rui.MessageAnswers = {mrYes, mrNo};
    form->Esci1->trigger();
    Settle();
    EXPECT_FALSE(alive);
    form = nullptr;
    EXPECT_EQ(Shown(), (std::vector<std::string>{"Salvare le modifiche a Uno.VRX?",
                                                 "Salvare le modifiche a Due.VRX?"}));
    EXPECT_NE(test::ReadFile(first), firstBefore);
    EXPECT_EQ(test::ReadFile(second), secondBefore);
}

// Saving the project writes the .CPF but leaves the document marked as changed. Saving the
// document clears the mark and switches DocumentFile to the new path. Loading a project marks the
// document changed again.
TEST_F(SaveQuestionTest, SavingTheDocumentClearsTheMarkAndSavingAProjectDoesNot) {
    Create();
    const std::string path = MakeDocument("Prove/Doc.VRX");
    form->apri_documento(path, true);
    TDocForm* doc = Documents().at(0);
    RenameFirstPage(doc, "Cambiata");
    rui.SaveAnswers = {BasePath + "Configurazioni/P.CPF"};
    doc->SalvaConfigurazione1Click(doc);
    EXPECT_TRUE(FileExists(BasePath + "Configurazioni/P.CPF"));
    EXPECT_TRUE(doc->Modified());
    rui.SaveAnswers = {BasePath + "Prove/Altro.VRX"};
    doc->SalvaDocumento1Click(doc);
    EXPECT_FALSE(doc->Modified());
    EXPECT_EQ(doc->DocumentFile, BasePath + "Prove/Altro.VRX");
    // Loading a project is a change of its own.
    rui.OpenAnswers = {{BasePath + "Configurazioni/P.CPF"}};
    doc->CaricaConfigurazione1Click(doc);
    EXPECT_TRUE(doc->Modified());
}

// After two openings, the second window is both active and frontmost. The print hook activates the
// other window during the dialog, yet after printing the second is active and in front again.
// Opening a file while the first is active brings the new, third window to the front.
TEST_F(SaveQuestionTest, AnOpenedDocumentIsActiveAndInFrontAndStaysSoAfterPrinting) {
    test::InstallVirtualPrinter();
    Create();
    form->show();
    const std::string first = MakeDocument("Prove/Uno.VRX");
    const std::string second = MakeDocument("Prove/Due.VRX");
    form->apri_documento(first, true);
    form->apri_documento(second, true);
    ASSERT_EQ(Documents().size(), 2u);
    TDocForm* one = Documents()[0];
    TDocForm* two = Documents()[1];
    auto front = [this] {
        return form->ClientArea->subWindowList(QMdiArea::StackingOrder).last()->widget();
    };
    EXPECT_EQ(form->ActiveDocForm(), two);
    EXPECT_EQ(front(), two);

    // The dialog takes the user elsewhere on its way; the print returns to the window.
    rui.PrintHook = [&](PrintDialogRequest&) {
        form->ClientArea->setActiveSubWindow(FrameOf(one));
        return true;
    };
    form->StampaDocumento1Click(form);
    EXPECT_EQ(rui.PrintRequests.size(), 1u);
    EXPECT_EQ(form->ActiveDocForm(), two);
    EXPECT_EQ(front(), two);

    // A document opened while another is active comes to the front.
    form->ClientArea->setActiveSubWindow(FrameOf(one));
    form->apri_documento(second, true);
    ASSERT_EQ(Documents().size(), 3u);
    EXPECT_EQ(form->ActiveDocForm(), Documents()[2]);
    EXPECT_EQ(front(), Documents()[2]);
}

// Each file that is not a document opens nothing and shows one message: the path, then the byte
// and reason. A short text file reads as cut at byte 1, while a longer one lacks the mark at byte
// 0. The other document's normal geometry must stay untouched and unmaximised after every failed
// opening.
TEST_F(SaveQuestionTest, AFileThatIsNotADocumentOpensNothingAndSaysWhy) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* secondLine;
    };
    const Case cases[] = {
        {"a text file", "Tempo\tForza\r\n0\t1\r\n",
         "Lettura interrotta al byte 1: il file finisce prima dei dati che annuncia"},
        {"a longer text file",
         "Tempo\tForza\tCorsa\r\n" + std::string(20, '1') + "\r\n" + std::string(80, '2'),
         "Lettura interrotta al byte 0: all'inizio del file manca il contrassegno di documento"},
        {"a project", std::string("\x10") + "Cfg_Version_0.83" + std::string(40, '\0'),
         "Lettura interrotta al byte 0: all'inizio del file manca il contrassegno di documento"},
        {"an old document", std::string("\x10") + "Doc_Version_0.79" + std::string(40, '\0'),
         "Lettura interrotta al byte 0: la versione 79 del documento \xE8 precedente alla 80"},
    };
    Create();
    form->show();
    form->apri_documento(MakeDocument("Prove/Doc.VRX"), true);
    ASSERT_EQ(Documents().size(), 1u);
    QMdiSubWindow* other = FrameOf(Documents()[0]);
    other->showNormal();
    other->setGeometry(10, 20, 300, 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = BasePath + "x.VRX";
        test::WriteFile(path, c.bytes);
        rui.Messages.clear();
        form->apri_documento(path, true);
        Settle();
        EXPECT_EQ(Documents().size(), 1u);
        ASSERT_EQ(rui.Messages.size(), 1u);
        const std::string& text = rui.Messages[0].Text;
        EXPECT_EQ(text.rfind("Impossibile aprire il documento: " + path + "\r\n", 0), 0u) << text;
        EXPECT_NE(text.find(c.secondLine), std::string::npos) << text;
        EXPECT_EQ(other->geometry(), QRect(10, 20, 300, 200));
        EXPECT_FALSE(other->isMaximized());
    }
}

} // namespace
} // namespace vx
