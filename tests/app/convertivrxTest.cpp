/*
 * Tests the converter window that turns a list of tests, picked as files or folders and filtered
 * by masks, into VRX documents through a project chosen from the Configurazioni folder, or that
 * inserts header lines into each test at a given row. The window saves its state to
 * System/ConvVrx.set when its user closes it and reads that state back when it is created. The
 * base fixture sets a decimal comma, and further fixtures prepare a file tree for collecting, a
 * saved project for converting, or a header test for inserting. Dialog answers are queued on ui
 * beforehand, and the messages shown are read back from it.
 */
#include "app/convertivrx.h"

#include "AppTestSupport.h"
#include "app/Main.h"
#include "app/MainExtensions.h"
#include "data/Databuff.h"
#include "data/ProvaText.h"
#include "data/WPComp.h"
#include "document/Docmaster.h"
#include "document/Document.h"
#include "platform/runtime/Cp1252.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/StringList.h"
#include "platform/ui/CheckBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Label.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/RadioGroup.h"
#include "platform/ui/SpeedButton.h"
#include "platform/ui/SpinEdit.h"
#include "support/FormTestSupport.h"

#include <QPointer>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

namespace vx {
namespace {

using test::FromHex;
using test::HexBytes;
using test::ReadFile;
using test::RunModal;
using test::WriteFile;

// A test as the reader takes it: two channels, decimal comma.
const char* const kTest = "2\r\nForza\tCorsa\r\nkN\tmm\r\n-\r\n1,5\t10\r\n2,5\t20\r\n";

// Base fixture: every derived fixture calls its SetUp first, so each test starts with a decimal
// comma and empty settings.
class ConvertiVrxTest : public test::AppWindowTest {
protected:
    void SetUp() override {
        AppWindowTest::SetUp();
        // The comma must be in place before publishing, so that values like "1,5" in kTest read as
        // numbers.
        FormatSettings().DecimalSeparator = ',';
        PublishFormatSettings();
        // Cleared here and again in TearDown, so settings left by one test cannot change the next.
        ImpostazioniRec.Clear();
    }
    void TearDown() override {
        ImpostazioniRec.Clear();
        AppWindowTest::TearDown();
    }

    static std::unique_ptr<TFConverti_Vrx> Converter() {
        // The caller owns the form; each call builds a new window, which reads the state file as
        // it is created.
        return std::unique_ptr<TFConverti_Vrx>(CreateForm<TFConverti_Vrx>());
    }
    // Closes the window as its user does, so that it keeps its state.
    static void CloseByUser(TFConverti_Vrx* form) {
        RunModal(form, [form] { form->Close(); });
    }
    // The tests compare this file byte for byte, or write it themselves before creating a form.
    std::string StateFile() const { return BasePath + "System/ConvVrx.set"; }
    // A folder below the base folder, with its trailing separator.
    std::string Folder(const std::string& name) {
        const std::string folder = BasePath + name + "/";
        ForceDirectories(folder);
        return folder;
    }
    // A project of one graph page, saved by a document window.
    std::string Configuration(const std::string& name) {
        // The seed test is written first, because the document window builds its one graph page
        // from it.
        const std::string test = Folder("cfg") + "seed.txt";
        WriteFile(test, kTest);
        std::unique_ptr<TDocForm> doc(CreateForm<TDocForm>());
        TStringList files;
        files.Add(test);
        doc->NewDocument("", files);
        // Saved under Configurazioni so that a window created afterwards lists it in ComboBox1.
        const std::string path = BasePath + "Configurazioni/" + name;
        doc->SaveProjectToFile(path);
        return path;
    }
    void Add(TFConverti_Vrx* form, const std::vector<std::string>& entries) {
        // Entries go straight into ListBox1, with no file dialog, so no request or message is
        // recorded.
        for (const std::string& entry : entries)
            form->ListBox1->Add(ToQString(entry));
    }

    // Being a member, it is built before SetUp changes the decimal separator and destroyed after
    // TearDown.
    test::ScopedFormatSettings format;
};

// ---- the window ----

TEST_F(ConvertiVrxTest, OpensWithTheConfigurationsAndEnablesByPageAndPathChoice) {
    // Only the .cpf names are listed, in either case, sorted ignoring case; the .txt file is left
    // out.
    for (const char* name : {"b.cpf", "A.CPF", "x.txt"})
        WriteFile(BasePath + "Configurazioni/" + name, "");
    auto form = Converter();
    form->show();
    EXPECT_EQ(form->ComboBox1->Items(), (QStringList{"A.CPF", "b.cpf"}));
    // With no stored state, no configuration is chosen.
    EXPECT_EQ(form->ComboBox1->ItemIndex(), -1);
    EXPECT_TRUE(form->CheckBox3->Checked());
    EXPECT_FALSE(form->CheckBox1->Checked());
    EXPECT_FALSE(form->CheckBox2->Checked());
    EXPECT_EQ(form->RadioGroup1->ItemIndex(), 0);
    EXPECT_TRUE(form->Label1->Caption().isEmpty());
    EXPECT_EQ(form->windowTitle(), "Converti prove");

    // Order of the flags: CheckBox2, RadioGroup1, CheckBox3.
    const auto enabled = [&] {
        return std::vector<bool>{form->CheckBox2->isEnabled(), form->RadioGroup1->isEnabled(),
                                 form->CheckBox3->isEnabled()};
    };
    // Page 0 enables only CheckBox2; after the tab change, page 1 enables the other two and
    // disables it.
    EXPECT_EQ(enabled(), (std::vector<bool>{true, false, false}));
    QTabBar* tabs = form->PageControl1->tabBar();
    // A real click on the tab, so the page change goes through the same handler a user's click
    // does.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_EQ(form->PageControl1->ActivePageIndex(), 1);
    EXPECT_EQ(enabled(), (std::vector<bool>{false, true, true}));

    EXPECT_FALSE(form->Panel1->isEnabled());
    // The click lands 6 pixels from the left edge, on the radio indicator, so the button toggles
    // as it would for a user.
    const auto click = [](QAbstractButton* b) {
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    };
    // Choosing the second path option enables Panel1, and going back to the first disables it
    // again.
    click(form->RadioGroup1->Button(1));
    EXPECT_EQ(form->RadioGroup1->ItemIndex(), 1);
    EXPECT_TRUE(form->Panel1->isEnabled());
    click(form->RadioGroup1->Button(0));
    EXPECT_FALSE(form->Panel1->isEnabled());
}

TEST_F(ConvertiVrxTest, AFreshWindowKeepsItsDefaults) {
    auto form = Converter();
    // Only a close by the user writes the state, so the form is closed through its modal loop.
    CloseByUser(form.get());
    // Compared as hex, so that any difference shows readably; these are the bytes a window with
    // untouched defaults writes.
    EXPECT_EQ(HexBytes(ReadFile(StateFile())),
              HexBytes(FromHex("00000000 00000000 00000000 00000000 00000000 00000000 01000000 "
                               "00000000 00000000 00000000 01")));
}

TEST_F(ConvertiVrxTest, TheStateIsKeptAndRestored) {
    WriteFile(BasePath + "Configurazioni/Std.CPF", "");
    {
        auto form = Converter();
        // The literal is split so that the escape takes only the one byte and the "f" after it
        // stays a letter; the entry comes back as the UTF-8 text expected below.
        Add(form.get(), {"/t/a.txt", "/t/Pr\xFC"
                                     "f"});
        form->CheckBox1->SetChecked(true);
        form->ListBox2->Add("*.TXT");
        form->ComboBox1->SetItemIndex(0);
        // Page 1 and the second path option are set together, so that after restoring, the enabled
        // state of Panel1 and of RadioGroup1 can both be checked.
        form->PageControl1->SetActivePageIndex(1);
        form->SpinEdit1->SetValue(5);
        form->ListBox3->Add("h1");
        form->ListBox3->Add("h2");
        form->RadioGroup1->SetItemIndex(1);
        form->Edit1->SetText("/out");
        CloseByUser(form.get());
    }
    // The exact bytes of the saved state, in the order the fields are written.
    EXPECT_EQ(HexBytes(ReadFile(StateFile())),
              HexBytes(FromHex("02000000 08000000 2F742F612E747874 07000000 2F742F5072FC66 "
                               "01000000 01000000 05000000 2A2E545854 07000000 5374642E435046 "
                               "00000000 01000000 05000000 02000000 02000000 6831 02000000 "
                               "6832 01000000 04000000 2F6F7574 01")));

    auto form = Converter();
    EXPECT_EQ(form->ListBox1->Items(), (QStringList{"/t/a.txt", QString::fromUtf8("/t/Prüf")}));
    EXPECT_TRUE(form->CheckBox1->Checked());
    EXPECT_EQ(form->ListBox2->Items(), QStringList{"*.TXT"});
    // The configuration comes back by name, matched against the files now in Configurazioni.
    EXPECT_EQ(form->ComboBox1->Text(), "Std.CPF");
    EXPECT_FALSE(form->CheckBox2->Checked());
    EXPECT_EQ(form->PageControl1->ActivePageIndex(), 1);
    EXPECT_EQ(form->SpinEdit1->Value(), 5);
    EXPECT_EQ(form->ListBox3->Items(), (QStringList{"h1", "h2"}));
    EXPECT_EQ(form->RadioGroup1->ItemIndex(), 1);
    // Panel1 is not stored itself; it is enabled because the restored path option is the second
    // one.
    EXPECT_TRUE(form->Panel1->isEnabled());
    EXPECT_EQ(form->Edit1->Text(), "/out");
    // CheckBox3 was never changed, and its stored value keeps it checked.
    EXPECT_TRUE(form->CheckBox3->Checked());
    EXPECT_TRUE(form->RadioGroup1->isEnabled());
}

// A damaged state file sets what it holds whole, in order, and stops at the first field it
// cannot read; nothing is allocated from a count.
TEST_F(ConvertiVrxTest, ADamagedStateSetsWhatItHoldsWhole) {
    // Each case gives the raw state bytes and what the window must show after reading them.
    struct Case {
        const char* hex;
        QStringList tests;
        bool subfolders;
        int page;
        int choice;
    };
    // Every expected value left at its default shows a field that was never reached or was
    // refused.
    const Case cases[] = {
        // a count far beyond the bytes: the one whole entry is added
        {"FFFFFF7F 01000000 61", {"a"}, false, 0, 0},
        // a length beyond the bytes
        {"01000000 FFFFFF7F 61", {}, false, 0, 0},
        // a negative count
        {"FFFFFFFF", {}, false, 0, 0},
        // a page and a path choice outside 0..1 leave their controls
        {"00000000 01000000 00000000 00000000 00000000 05000000 01000000 00000000 07000000",
         {},
         true,
         0,
         0},
        // a file cut inside the row
        {"00000000 01000000 00000000 00000000 00000000 01000000 0300", {}, true, 1, 0},
    };
    // Each case overwrites the state file and builds a new form, which reads it on creation.
    for (const Case& c : cases) {
        WriteFile(StateFile(), FromHex(c.hex));
        auto form = Converter();
        EXPECT_EQ(form->ListBox1->Items(), c.tests) << c.hex;
        EXPECT_EQ(form->CheckBox1->Checked(), c.subfolders) << c.hex;
        EXPECT_EQ(form->PageControl1->ActivePageIndex(), c.page) << c.hex;
        EXPECT_EQ(form->RadioGroup1->ItemIndex(), c.choice) << c.hex;
        // No case reaches the spin edit or CheckBox3, so both keep their defaults, 1 and checked.
        EXPECT_EQ(form->SpinEdit1->Value(), 1) << c.hex;
        EXPECT_TRUE(form->CheckBox3->Checked()) << c.hex;
    }
}

TEST_F(ConvertiVrxTest, TheConfigurationIsTheExactNameElseTheSingleMatchIgnoringCase) {
    struct Case {
        std::vector<std::string> files;
        std::string stored;
        QString chosen;
    };
    // Case 1 has no exact name, so the one match ignoring case is chosen; case 2 finds the exact
    // name; in case 3 two files match ignoring case and neither is chosen; case 4 matches nothing.
    const Case cases[] = {
        {{"Std.CPF"}, "std.cpf", "Std.CPF"},
        {{"A.CPF", "a.CPF"}, "a.CPF", "a.CPF"},
        {{"A.CPF", "a.CPF"}, "a.cpf", ""},
        {{"Std.CPF"}, "gone.CPF", ""},
    };
    for (const Case& c : cases) {
        // Removes the configurations of the previous case before writing this case's files.
        DeleteFilesByMask(BasePath + "Configurazioni/x", "*");
        for (const std::string& name : c.files)
            WriteFile(BasePath + "Configurazioni/" + name, "");
        // Three zero 32-bit fields, then the stored name as a 32-bit length and its bytes; only
        // the low byte of the length is set, so the names here must stay under 256 bytes.
        std::string state = FromHex("00000000 00000000 00000000");
        state +=
            std::string(1, static_cast<char>(c.stored.size())) + std::string(3, '\0') + c.stored;
        WriteFile(StateFile(), state);
        auto form = Converter();
        // An index of -1 means nothing is chosen, which is compared as an empty string.
        EXPECT_EQ(form->ComboBox1->ItemIndex() >= 0 ? form->ComboBox1->Text() : QString(), c.chosen)
            << c.stored;
    }
}

TEST_F(ConvertiVrxTest, ListsAskBeforeRemovingAndTakeNoDuplicates) {
    auto form = Converter();
    form->show();
    // The second file differs from the first only in case, so it is taken as a duplicate and not
    // added; Button2 adds the folder.
    ui.OpenAnswers = {{"/t/a.txt"}, {"/T/A.TXT"}};
    ui.FolderAnswers = {"/t/sub"};
    form->Button1->click();
    form->Button1->click();
    form->Button2->click();
    EXPECT_EQ(form->ListBox1->Items(), (QStringList{"/t/a.txt", "/t/sub"}));
    EXPECT_TRUE(ui.Messages.empty());
    // The first recorded request is the file dialog, and its filter offers every file.
    EXPECT_EQ(ui.FileRequests[0].Request.Filter, "Tutti i files (*.*)|*.*");

    // Nothing chosen, and an empty list, ask nothing.
    form->Button3->click();
    form->Button7->click();
    EXPECT_TRUE(ui.Messages.empty());

    form->ListBox1->SetItemIndex(0);
    // The first answer, No, keeps the entry; the second, Yes, removes the selected one.
    ui.MessageAnswers = {mrNo, mrYes};
    form->Button3->click();
    EXPECT_EQ(form->ListBox1->Count(), 2);
    form->Button3->click();
    EXPECT_EQ(form->ListBox1->Items(), QStringList{"/t/sub"});
    ASSERT_EQ(ui.Messages.size(), 2u);
    EXPECT_EQ(ui.Messages[0].Text, "Elimino la prova selezionato dalla lista?");
    EXPECT_EQ(ui.Messages[0].Type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(ui.Messages[0].Buttons, unsigned(mbYes | mbNo));

    // Only the first answer adds a mask; an empty text and a cancelled box (nullopt) add nothing.
    ui.InputAnswers = {std::string("*.DAT"), std::string(""), std::nullopt};
    for (int i = 0; i < 3; ++i)
        form->Button5->click();
    EXPECT_EQ(form->ListBox2->Items(), QStringList{"*.DAT"});
    const auto& asked = ui.FileRequests.back();
    EXPECT_EQ(asked.Kind, TFileRequestKind::Input);
    EXPECT_EQ(asked.Request.Title, "Inserisci tipo file");
    EXPECT_EQ(asked.Prompt, "Maschera (es. *.TXT):");

    ui.Messages.clear();
    // One Yes for each question: Button4 clears the tests, Button7 the filters.
    ui.MessageAnswers = {mrYes, mrYes};
    form->Button4->click();
    form->Button7->click();
    EXPECT_EQ(form->ListBox1->Count(), 0);
    EXPECT_EQ(form->ListBox2->Count(), 0);
    ASSERT_EQ(ui.Messages.size(), 2u);
    EXPECT_EQ(ui.Messages[0].Text, "Cancello tutte le prove della lista?");
    EXPECT_EQ(ui.Messages[1].Text, "Cancello tutti i filtri dalla lista?");

    // The lines to insert: added through their own box, cleared without a question.
    ui.Messages.clear();
    // The second line, "x", is the one selected at index 1 and removed after its question.
    ui.InputAnswers = {std::string("Data\t1"), std::string("x")};
    form->Button8->click();
    form->Button8->click();
    EXPECT_EQ(ui.FileRequests.back().Request.Title, "Aggiungi riga");
    EXPECT_EQ(ui.FileRequests.back().Prompt, "Testo della riga:");
    form->ListBox3->SetItemIndex(1);
    ui.MessageAnswers = {mrYes};
    form->Button9->click();
    EXPECT_EQ(form->ListBox3->Items(), QStringList{"Data\t1"});
    // Button10 clears the lines with no question: the only message recorded is the one for
    // Button9.
    form->Button10->click();
    EXPECT_EQ(form->ListBox3->Count(), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Elimino la riga selezionata dalla lista?"});
}

TEST_F(ConvertiVrxTest, EmptyInputsAreToldAndChangeNothing) {
    // Each click below fixes one missing input, so every message is shown once, in order: no
    // tests, no configuration chosen though Std.CPF exists, no lines to insert on page 1, and no
    // new path when the second path option is chosen.
    const std::string test = Folder("T") + "a.txt";
    WriteFile(test, kTest);
    WriteFile(BasePath + "Configurazioni/Std.CPF", "");
    auto form = Converter();
    form->show();
    form->SpeedButton4->click();
    Add(form.get(), {test});
    form->SpeedButton4->click();
    form->PageControl1->SetActivePageIndex(1);
    form->SpeedButton4->click();
    form->ListBox3->Add("x");
    form->RadioGroup1->SetItemIndex(1);
    form->SpeedButton4->click();
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{
                  "Attenzione non \xE8 stato scelto alcun file da convertire!",
                  "Attenzione non \xE8 stato scelto alcun modello di configurazione!",
                  "Non \xE8 stata aggiunta alcuna riga!", "Indicare il nuovo percorso!"}));
    // The test file is left as it was, and no document is written next to it.
    EXPECT_EQ(ReadFile(test), kTest);
    EXPECT_FALSE(FileExists(Folder("T") + "a.VRX"));
}

// ---- collecting ----

class CollectTest : public ConvertiVrxTest {
protected:
    void SetUp() override {
        ConvertiVrxTest::SetUp();
        root = Folder("T");
        // The tree mixes the cases of the extensions, and holds a hidden file, a file in a
        // subfolder, and a CSV that no mask takes.
        for (const char* name : {"a.txt", "B.DAT", "c.csv", ".h.txt", "sub/d.txt"}) {
            ForceDirectories(ExtractFilePath(root + name));
            WriteFile(root + name, "1\r\n");
        }
        // A FIFO that matches the mask but is not a regular file.
        ASSERT_EQ(::mkfifo((root + "p.txt").c_str(), 0644), 0);
        form = Converter();
    }
    std::vector<std::string> Collect(const std::vector<std::string>& entries,
                                     const QStringList& masks, bool subfolders) {
        // The list is emptied first, so each call collects only its own entries.
        form->ListBox1->Clear();
        Add(form.get(), entries);
        form->ListBox2->SetItems(masks);
        form->CheckBox1->SetChecked(subfolders);
        return form->CollectFiles();
    }

    std::string root;
    std::unique_ptr<TFConverti_Vrx> form;
};

TEST_F(CollectTest, FoldersAreSearchedByMaskAndNamedFilesTakenAsTheyAre) {
    // The folder without its trailing separator.
    const std::string T = root.substr(0, root.size() - 1);
    // Masks match ignoring case, hidden files are included, and results come in byte order, so
    // upper case sorts before lower case; the FIFO is left out.
    EXPECT_EQ(Collect({T}, {"*.TXT", "*.DAT"}, false),
              (std::vector<std::string>{root + ".h.txt", root + "B.DAT", root + "a.txt"}));
    // With subfolders on, the files of a subfolder follow those of its parent.
    EXPECT_EQ(Collect({T}, {"*.TXT", "*.DAT"}, true),
              (std::vector<std::string>{root + ".h.txt", root + "B.DAT", root + "a.txt",
                                        root + "sub/d.txt"}));
    // A named file is taken even when no mask matches it; the missing path and the named FIFO are
    // dropped.
    EXPECT_EQ(Collect({root + "c.csv", T, "/gone", root + "p.txt"}, {"*.TXT"}, false),
              (std::vector<std::string>{root + "c.csv", root + ".h.txt", root + "a.txt"}));
    // With no masks, every regular file in the folder is taken.
    EXPECT_EQ(Collect({T}, {}, false), (std::vector<std::string>{root + ".h.txt", root + "B.DAT",
                                                                 root + "a.txt", root + "c.csv"}));
}

TEST_F(CollectTest, ALinkBackUpTheTreeGivesEachFileOnce) {
    // The link in sub points back to the root, so the walk would return to files it has already
    // seen.
    ASSERT_EQ(::symlink(root.c_str(), (root + "sub/up").c_str()), 0);
    // Here the root keeps its trailing separator, and each file still comes once.
    EXPECT_EQ(Collect({root}, {"*.txt"}, true),
              (std::vector<std::string>{root + ".h.txt", root + "a.txt", root + "sub/d.txt"}));
}

// ---- documents ----

class VrxTest : public ConvertiVrxTest {
protected:
    void SetUp() override {
        ConvertiVrxTest::SetUp();
        // The project is saved before the form is built, so the form lists it, and it is then
        // chosen by name.
        config = Configuration("Std.CPF");
        folder = Folder("Prove");
        form = Converter();
        form->show();
        form->ComboBox1->SetItemIndex(form->ComboBox1->Items().indexOf("Std.CPF"));
    }
    // What the window-less document writes for the test, by itself.
    std::string Reference(const std::string& test) {
        // The document is built with no window, from the same project and test, to give the bytes
        // the window must match.
        TDocmaster doc;
        TStringList files;
        files.Add(test);
        doc.LoadProject(config, files);
        const std::string path = Folder("ref") + "r.VRX";
        doc.SaveDocument(path);
        return ReadFile(path);
    }

    std::string config;
    std::string folder;
    std::unique_ptr<TFConverti_Vrx> form;
};

TEST_F(VrxTest, EachTestBecomesItsOwnDocument) {
    const std::vector<std::string> tests = {folder + "run.txt", folder + "b.txt", folder + "c.txt"};
    // Each test gets one extra row of its own (7, 8 and 9), so that all the documents differ.
    for (size_t i = 0; i < tests.size(); ++i)
        WriteFile(tests[i], std::string(kTest) + std::to_string(i + 7) + "\t1\r\n");
    // An older document with the same name is there beforehand; the run writes over it.
    WriteFile(folder + "run.VRX", "old");
    Add(form.get(), tests);

    std::vector<std::pair<int, bool>> progress;
    // Records each progress value together with whether the UI was busy at that moment.
    QObject::connect(form->ProgressBar1, &QProgressBar::valueChanged, form.get(), [&](int value) {
        progress.push_back({value, ui.Busy});
    });
    form->SpeedButton4->click();

    // Three tests give 100·i/3 in whole numbers: 33, 66 and 100, all while busy.
    EXPECT_EQ(progress, (std::vector<std::pair<int, bool>>{{33, true}, {66, true}, {100, true}}));
    EXPECT_FALSE(ui.Busy);
    EXPECT_TRUE(form->isEnabled());
    // The label is left showing the last test converted.
    EXPECT_EQ(FromQString(form->Label1->Caption()), "Prova: " + tests.back());
    EXPECT_EQ(Messages(), std::vector<std::string>{"Processo terminato!"});
    for (const std::string& test : tests) {
        const std::string vrx = ReadFile(ChangeFileExt(test, ".VRX"));
        // Every document starts with the same header.
        EXPECT_EQ(vrx.substr(0, 18), "\x10"
                                     "Doc_Version_0.82,");
        EXPECT_EQ(vrx, Reference(test)) << test;
        // Each document names its own test path and none of the others.
        for (const std::string& other : tests)
            EXPECT_EQ(vrx.find(other) != std::string::npos, other == test) << test;
    }
}

// Closing the window while it converts waits for the end of the run.
TEST_F(VrxTest, ACloseRequestDuringARunWaitsForItsEnd) {
    // Hidden first, so that RunModal can show it as a modal window.
    form->hide();
    const std::vector<std::string> tests = {folder + "a.txt", folder + "b.txt"};
    for (const std::string& test : tests)
        WriteFile(test, kTest);
    Add(form.get(), tests);
    std::vector<bool> openDuringRun;
    // A close is asked at each progress step; the window stays modal and disabled, so the close
    // waits.
    QObject::connect(form->ProgressBar1, &QProgressBar::valueChanged, form.get(), [&](int) {
        form->Close();
        openDuringRun.push_back(form->IsModal() && !form->isEnabled());
    });
    const int result = RunModal(form.get(), [&] { form->SpeedButton4->click(); });
    // The close that waited ends the modal loop with mrCancel, once the run is over.
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(openDuringRun, (std::vector<bool>{true, true}));
    // The second test is still converted after the close request.
    EXPECT_TRUE(FileExists(folder + "b.VRX"));
    EXPECT_EQ(Messages(), std::vector<std::string>{"Processo terminato!"});
    // The close that waited still writes the state.
    EXPECT_TRUE(FileExists(StateFile()));
}

TEST_F(VrxTest, TheOldExtensionCanStayInTheName) {
    WriteFile(folder + "run.txt", kTest);
    Add(form.get(), {folder + "run.txt"});
    // With CheckBox2 checked, run.txt becomes runtxt.VRX: the old extension stays in the name
    // without its dot.
    form->CheckBox2->SetChecked(true);
    form->SpeedButton4->click();
    EXPECT_TRUE(FileExists(folder + "runtxt.VRX"));
    EXPECT_FALSE(FileExists(folder + "run.VRX"));
}

TEST_F(VrxTest, ADocumentIsNeverWrittenOverItsTestNorWithoutOne) {
    // This test's own output name is the test itself, so it is skipped rather than written over.
    WriteFile(folder + "x.VRX", kTest);
    // An empty test gives no document, and the VRX already there keeps its content.
    WriteFile(folder + "e.txt", "");
    WriteFile(folder + "e.VRX", "keep");
    WriteFile(folder + "ok.txt", kTest);
    Add(form.get(), {folder + "x.VRX", folder + "e.txt", folder + "ok.txt"});
    form->SpeedButton4->click();
    EXPECT_EQ(ReadFile(folder + "x.VRX"), kTest);
    EXPECT_EQ(ReadFile(folder + "e.VRX"), "keep");
    EXPECT_TRUE(FileExists(folder + "ok.VRX"));
    // The message gives the count of skipped files and then each path, in list order.
    EXPECT_EQ(Messages(), std::vector<std::string>{"Processo terminato!\r\nFile non convertiti: "
                                                   "2\r\n" +
                                                   folder + "x.VRX\r\n" + folder + "e.txt"});
}

TEST_F(VrxTest, AFailedSaveEndsTheRunAndGivesTheWindowBack) {
    WriteFile(folder + "a.txt", kTest);
    // A non-empty folder takes the document's name, so the save cannot replace it.
    ForceDirectories(folder + "a.VRX/inside");
    Add(form.get(), {folder + "a.txt"});
    form->SpeedButton4->click();
    ASSERT_EQ(Messages().size(), 1u);
    // Only the start of the message is fixed; the rest is the error text.
    EXPECT_EQ(Messages()[0].rfind("Conversione interrotta al file: " + folder + "a.txt\r\n", 0), 0u)
        << Messages()[0];
    EXPECT_TRUE(form->isEnabled());
    EXPECT_FALSE(ui.Busy);
}

TEST_F(VrxTest, AProjectThatCannotBeReadRefusesTheRunBeforeAnyTest) {
    WriteFile(folder + "a.txt", kTest);
    WriteFile(folder + "a.VRX", "keep");
    WriteFile(folder + "b.txt", kTest);
    Add(form.get(), {folder + "a.txt", folder + "b.txt"});
    // Only the first 30 bytes of the project are kept, so reading it fails.
    WriteFile(config, ReadFile(config).substr(0, 30));
    const struct {
        int language;
        std::string head;
    } cases[] = {
        {1, "File danneggiato o incompleto: " + config + "\r\nLettura interrotta al byte "},
        {2, "The file is damaged or incomplete: " + config + "\r\nReading stopped at byte "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // The same failure is checked in the texts of both languages.
        STRGlobData->mlLangDispatcher1->SetActiveLanguage(c.language);
        ui.Messages.clear();
        form->SpeedButton4->click();
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0].rfind(c.head, 0), 0u) << Messages()[0];
    }
    // Language 1 is set back, so that later tests see its texts.
    STRGlobData->mlLangDispatcher1->SetActiveLanguage(1);
    // The project is read before any test, so the old document stays and no new one appears.
    EXPECT_EQ(ReadFile(folder + "a.VRX"), "keep");
    EXPECT_FALSE(FileExists(folder + "b.VRX"));
    EXPECT_TRUE(form->isEnabled());
    EXPECT_FALSE(ui.Busy);
}

// ---- inserting lines ----

TEST_F(ConvertiVrxTest, LinesAreInsertedAtTheRow) {
    struct Case {
        std::string test;
        int row;
        std::vector<std::string> lines;
        bool increment;
        std::string result;
    };
    // Case 1: row 5 puts P and Q before "e", and the count 4 rises by 2 to 6. Case 3: lines ending
    // in LF alone, or in nothing, come out ending in CRLF. Case 4: a file with fewer rows is
    // padded with empty lines, so X lands on row 5.
    const Case cases[] = {
        {"4\tx\r\nb\r\nc\r\nd\r\ne\r\n",
         5,
         {"P", "Q"},
         true,
         "6\tx\r\nb\r\nc\r\nd\r\nP\r\nQ\r\ne\r\n"},
        {"4\tx\r\nb\r\nc\r\nd\r\ne\r\n",
         5,
         {"P", "Q"},
         false,
         "4\tx\r\nb\r\nc\r\nd\r\nP\r\nQ\r\ne\r\n"},
        {"4\tx\nb\nc", 2, {"P"}, true, "5\tx\r\nP\r\nb\r\nc\r\n"},
        {"a\r\nb", 5, {"X"}, true, "a\r\nb\r\n\r\n\r\nX\r\n"},
        // the lines go first at row 1, and line 1 stays as it was
        {"4\tx\r\ny\r\n", 1, {"P"}, true, "P\r\n4\tx\r\ny\r\n"},
        // CR alone ends a line too; a line 1 without a TAB is the number
        {"7\rb\r", 2, {"P"}, true, "8\r\nP\r\nb\r\n"},
        // a sum beyond 32 bits leaves line 1 as it was
        {"2147483647\tx\r\n", 2, {"P"}, true, "2147483647\tx\r\nP\r\n"},
        {"", 1, {"P"}, true, "P\r\n"},
    };
    // One file is rewritten for every case; the function returns the path it wrote.
    const std::string test = Folder("T") + "t.txt";
    for (const Case& c : cases) {
        WriteFile(test, c.test);
        TInsertChoices choices;
        choices.IncrementFirstLine = c.increment;
        EXPECT_EQ(InsertHeaderLines(test, c.row, c.lines, choices), test);
        EXPECT_EQ(ReadFile(test), c.result) << c.test;
    }
}

class InsertTest : public ConvertiVrxTest {
protected:
    void SetUp() override {
        ConvertiVrxTest::SetUp();
        folder = Folder("T");
        test = folder + "real.txt";
        // The first line's number, 3, rises to 5 when two lines are inserted at row 2.
        WriteFile(test, kBench);
        form = Converter();
        form->show();
        form->PageControl1->SetActivePageIndex(1);
        form->SpinEdit1->SetValue(2);
        // These two lines go in at row 2, the value of the spin edit.
        form->ListBox3->SetItems({"Data\t2026-12-10", "Turno\tB"});
    }
    void Run(const std::vector<std::string>& entries) {
        Add(form.get(), entries);
        form->SpeedButton4->click();
    }
    // Only the names in the folder itself, without going into subfolders.
    std::vector<std::string> FolderNames() const { return ListFolder(folder, false); }

    static constexpr const char* kBench = "3\tBanco 7\r\nOperatore\tRossi\r\nForza\tCorsa\r\n"
                                          "kN\tmm\r\n-\r\n1,5\t2\r\n3\t4\r\n";
    static constexpr const char* kInserted =
        "5\tBanco 7\r\nData\t2026-12-10\r\nTurno\tB\r\nOperatore\tRossi\r\nForza\tCorsa\r\n"
        "kN\tmm\r\n-\r\n1,5\t2\r\n3\t4\r\n";
    std::string folder;
    std::string test;
    std::unique_ptr<TFConverti_Vrx> form;
};

TEST_F(InsertTest, ARewrittenTestStillReadsWithItsNewHeader) {
    ASSERT_EQ(std::string(kBench).size(), 63u);
    ::chmod(test.c_str(), 0640);
    // The same test also appears under a name in another case and through its folder, yet its
    // count goes only from 3 to 5: it is rewritten once.
    Run({test, folder + "REAL.txt", folder});
    EXPECT_EQ(ReadFile(test), kInserted);
    EXPECT_EQ(ReadFile(test).size(), 89u);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Processo terminato!"});
    // No temporary or backup file is left in the folder or in the base folder.
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"real.txt"});
    EXPECT_FALSE(FileExists(BasePath + "workfiletrans.tmp"));
    struct stat st {};
    ASSERT_EQ(::stat(test.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // The rewritten file is read again by the text loader, so the new header must not move the
    // channels or their data.
    ImpostazioniRec.SetLoadType(1);
    TDatabuffer buffer;
    LoadProvaText(buffer, test);
    ASSERT_EQ(buffer.ProvaCount(), 1);
    const TdataProva& read = buffer.GetProva(0);
    EXPECT_EQ(read.GetChannelLabel(0), "Forza[kN]");
    EXPECT_EQ(read.GetChannelLabel(1), "Corsa[mm]");
    EXPECT_EQ(read.GetText(0, 0), "1,5");
    EXPECT_EQ(read.GetText(1, 0), "2");
    EXPECT_EQ(read.GetText(0, 1), "3");
    EXPECT_EQ(read.GetText(1, 1), "4");
    ASSERT_GE(read.HeaderCells.Count(), 3);
    // The header cells now start with the new count, 5, and the inserted line follows the first.
    EXPECT_EQ(read.HeaderCells[0], "1,1#5");
    EXPECT_EQ(read.HeaderCells[1], "2,1#Banco 7");
    EXPECT_EQ(read.HeaderCells[2], "1,2#Data");
}

TEST_F(InsertTest, ATestNamedThroughALinkIsRewrittenWhereTheLinkPoints) {
    ASSERT_EQ(::symlink("real.txt", (folder + "l.txt").c_str()), 0);
    // The link points to real.txt, so the rewrite must reach the file it points to.
    Run({folder + "l.txt"});
    EXPECT_EQ(ReadFile(test), kInserted);
    struct stat st {};
    ASSERT_EQ(::lstat((folder + "l.txt").c_str(), &st), 0);
    // The link itself stays a link and is not replaced by a regular file.
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(InsertTest, AFailureLeavesTheTestAsItWasAndGivesTheWindowBack) {
    const std::string blocker = folder + "file";
    WriteFile(blocker, "x");
    struct Case {
        const char* what;
        // prepare returns false when the setup cannot be made; only the second case can fail that
        // way.
        std::function<bool()> prepare;
    };
    std::unique_ptr<test::ReadOnlyFolder> readOnly;
    const Case cases[] = {
        {"a new root below a regular file",
         [&] {
             // A root below a regular file can never be created as a folder.
             form->RadioGroup1->SetItemIndex(1);
             form->Edit1->SetText(ToQString(blocker + "/out"));
             return true;
         }},
        {"a test in a folder nobody may write",
         [&] {
             form->RadioGroup1->SetItemIndex(0);
             readOnly = std::make_unique<test::ReadOnlyFolder>(folder);
             return readOnly->Active();
         }},
    };
    for (const Case& c : cases) {
        if (!c.prepare()) {
            // Error is read only when prepare failed, which happens only in the case that sets
            // readOnly.
            ADD_FAILURE() << c.what << ": " << readOnly->Error();
            continue;
        }
        ui.Messages.clear();
        form->ListBox1->Clear();
        Run({test});
        EXPECT_EQ(ReadFile(test), kBench) << c.what;
        ASSERT_EQ(Messages().size(), 1u) << c.what;
        EXPECT_EQ(Messages()[0].rfind("Conversione interrotta al file: " + test + "\r\n", 0), 0u)
            << Messages()[0];
        EXPECT_TRUE(form->isEnabled());
        EXPECT_FALSE(ui.Busy);
    }
    // Write permission comes back before the folder is listed.
    readOnly.reset();
    // Neither failure leaves any other file in the folder.
    EXPECT_EQ((std::vector<std::string>{"file", "real.txt"}), FolderNames());
}

TEST_F(InsertTest, ANewPathRepeatsTheFoldersBelowTheNewRoot) {
    // The root is tried both with and without its trailing separator.
    for (const char* root : {"out", "out/"}) {
        const std::string newRoot = BasePath + root;
        form->RadioGroup1->SetItemIndex(1);
        form->Edit1->SetText(ToQString(newRoot));
        form->ListBox1->Clear();
        Run({test});
        // The full absolute path of the test is repeated below the new root.
        const std::string copy = BasePath + "out" + test;
        EXPECT_EQ(ReadFile(copy), kInserted) << root;
        EXPECT_EQ(ReadFile(test), kBench);
        // The copy is deleted, so the next root starts from nothing.
        DeleteFile(copy);
    }
    TInsertChoices choices;
    choices.NewPath = true;
    choices.NewRoot = "/out";
    EXPECT_EQ(InsertOutputPath("/data/in/a.txt", choices), "/out/data/in/a.txt");
    choices.NewRoot = "/out/";
    EXPECT_EQ(InsertOutputPath("/data/in/a.txt", choices), "/out/data/in/a.txt");
    // The root "/" puts the output onto the test itself, which is then rewritten whole.
    choices.NewRoot = "/";
    choices.IncrementFirstLine = true;
    // Two lines at row 2 raise the count from 3 to 5, giving kInserted in the test's own place.
    EXPECT_EQ(InsertHeaderLines(test, 2, {"Data\t2026-12-10", "Turno\tB"}, choices), test);
    EXPECT_EQ(ReadFile(test), kInserted);
}

// ---- the main window ----

TEST_F(ConvertiVrxTest, TheMainWindowOpensTheConverterModally) {
    // Extensions are emptied before and after, so that only this test sees the converter
    // installed.
    MainExtensions() = {};
    InstallConverter(MainExtensions());
    std::unique_ptr<TMainForm> main(CreateForm<TMainForm>());
    EXPECT_TRUE(main->Convertiprove1->Enabled());
    // The menu item is enabled and has no hint once the converter is installed.
    EXPECT_TRUE(main->Convertiprove1->Hint().isEmpty());
    test::ModalScripts scripts(ui);
    QPointer<TFConverti_Vrx> shown;
    int count = 0;
    // Runs when the converter is shown: it checks that the form is modal, then closes it.
    scripts.On<TFConverti_Vrx>([&](TFConverti_Vrx* form) {
        shown = form;
        ++count;
        EXPECT_TRUE(form->IsModal());
        form->Close();
    });
    main->Convertiprove1->trigger();
    EXPECT_EQ(count, 1);
    // After the menu action returns, the form has been deleted, which the QPointer shows.
    EXPECT_TRUE(shown.isNull());
    // Closing the modal form has written the state file.
    EXPECT_TRUE(FileExists(StateFile()));
    MainExtensions() = {};
}

} // namespace
} // namespace vx
