/*
 * Exercises document file handling on windows that are never shown: building a new document from
 * test files and a project, reading projects in place or appended, refusing damaged or page-less
 * files with the window left as it was, saving and reopening documents, matching the converter's
 * saved document against the window's, the file dialogs and messages of the file commands, and the
 * definition hash check. Every test runs in a temporary base folder prepared by DocumentTest, with
 * UI answers scripted through RecordingUi. The global settings record and base path are saved
 * before each test and put back after it. Helpers write test files and the two-page sample project
 * that most tests start from.
 */
#include "DocumentFixture.h"

#include "data/Settings.h"
#include "data/WPComp.h"
#include "document/Docmaster.h"
#include "document/Document.h"
#include "document/DocumentFiles.h"
#include "platform/graphics/EnginePaint.h"
#include "platform/runtime/Cp1252.h"
#include "platform/runtime/Exceptions.h"
#include "platform/system/Files.h"
#include "platform/ui/TabSet.h"
#include "report/DocBox.h"
#include "report/wpreport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace vx::test {

namespace {

// A valid two-channel test: a count line, tab-separated channel names, their units and a fourth
// line, then two data rows. Channel 0 holds 1.5 and 2.5 and channel 1 holds 10 and 20; the
// reopening test reads 2.5 as channel 0, row 1.
const char* const kValidTest = "2\r\n"
                               "Forza\tCorsa\r\n"
                               "kN\tmm\r\n"
                               "skipped\r\n"
                               "1.5\t10\r\n"
                               "2.5\t20\r\n";
// The names and units rows, and no data row.
const char* const kTestWithoutRows = "2\r\nForza\tCorsa\r\nkN\tmm\r\nskipped\r\n";

// Scripted answers for the scope of a test; Requests() are the file dialogs asked for.
class RecordingUi : public ScriptedUiServices {
public:
    // Installs itself as the UI services and remembers the ones it replaced; as a fixture member
    // it scripts answers for the whole test.
    RecordingUi() : previous_(&Ui()) { SetUiServices(this); }
    // Puts the previous services back, so the scripted answers end with the test.
    ~RecordingUi() override { SetUiServices(previous_); }
    // Copies only the dialog requests out of FileRequests, in the order the dialogs were asked,
    // without their kinds.
    std::vector<FileDialogRequest> Requests() const {
        std::vector<FileDialogRequest> requests;
        for (const FileRequest& r : FileRequests)
            requests.push_back(r.Request);
        return requests;
    }

private:
    // Services that were active before this object took over; the destructor restores them.
    UiServices* previous_;
};

// Each test gets its own base folder with System and Configurazioni subfolders, a cleared settings
// record with load type 1, and a program path inside the base folder's bin directory, where the
// hash check writes its file.
class DocumentTest : public DocumentFixture {
protected:
    void SetUp() override {
        DocumentFixture::SetUp();
        // BasePath is global, so the caller's value is kept for TearDown to restore.
        savedBase_ = BasePath;
        BasePath = base_.Path();
        ForceDirectories(BasePath + "System");
        ForceDirectories(BasePath + "Configurazioni");
        // Cleared so that no setting left by an earlier test affects how projects load.
        ImpostazioniRec.Clear();
        ImpostazioniRec.SetLoadType(1);
        // The program path points into the temporary bin folder, which the hash test expects to
        // hold TMPDEFFILEHASH.TMP. The folder is created on the next line, so both exist before
        // any test body runs.
        setenv("VORNIX_PROGRAM_PATH", (BasePath + "bin/vornix").c_str(), 1);
        ForceDirectories(BasePath + "bin");
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the environment variable first, then the settings record and
        // base path, then the base fixture.
        unsetenv("VORNIX_PROGRAM_PATH");
        ImpostazioniRec = savedRecord_;
        BasePath = savedBase_;
        DocumentFixture::TearDown();
    }

    // A window as a new document leaves it: the page container made, the document read.
    std::unique_ptr<TDocForm> NewDocument(const std::string& configuration,
                                          const std::vector<std::string>& files) {
        // The DocBox must exist before LoadTestsAndProject fills it. An empty configuration means
        // the default project in System/DEFCFG.SET, or one graph page when that file is missing or
        // unreadable, as the first test shows.
        auto form = std::make_unique<TDocForm>();
        form->DocBox = std::make_unique<TDocBox>();
        TStringList list;
        for (const std::string& f : files)
            list.Add(f);
        form->LoadTestsAndProject("", configuration, list);
        return form;
    }

    // Writes the bytes under the temporary folder and returns the full path; by default the file
    // is the valid two-channel test.
    std::string TestFile(const std::string& name, const char* bytes = kValidTest) {
        const std::string path = base_.File(name);
        WriteFile(path, bytes);
        return path;
    }

    // A project of a graph page "Forze" and a report page "Tabella", saved by a window.
    std::string SampleProject(const std::string& name = "Configurazioni/p.CPF") {
        // Built in a fresh window over one valid test, so the saved project holds the two pages,
        // one mapping and two labels that later tests compare after reading.
        auto form = NewDocument("", {TestFile("A1.txt")});
        TDocBox& box = *form->DocBox;
        box.GetPage(0)->pagename = "Forze";
        TWPPage* report = box.AddPage();
        // The added page is pointed at the window's data buffer, as the first test requires of the
        // window's own first page.
        report->DataBuffer = form->Databuffer.get();
        report->SetPageKind(PK_REPORT);
        report->pagename = "Tabella";
        form->MappingList.Add("a.MAP");
        // Each label joins a name and a unit with the 0xA7 separator byte; the label-count test
        // checks how many of them survive a load.
        form->Databuffer->LabelTable.Add("Forza\xA7kN");
        form->Databuffer->LabelTable.Add("Corsa\xA7mm");
        form->SaveProjectToFile(base_.File(name));
        return base_.File(name);
    }

    // PageNames and Tabs let tests check that the page list and the tab strip agree, page for
    // page.
    static std::vector<std::string> PageNames(const TDocForm& form) {
        std::vector<std::string> names;
        for (TWPPage* p : form.Pages())
            names.push_back(p->pagename);
        return names;
    }
    static std::vector<std::string> Tabs(const TDocForm& form) {
        std::vector<std::string> tabs;
        for (const QString& t : form.elencopagine->Tabs())
            tabs.push_back(FromQString(t));
        return tabs;
    }

    TempDir base_;
    RecordingUi ui_;

private:
    std::string savedBase_;
    // Initialised when the fixture object is built, before SetUp clears the record, so it holds
    // the value TearDown must restore.
    TImpostazioniRec savedRecord_ = ImpostazioniRec;
};

} // namespace

// Three paths are traced here. A named project that does not exist falls back to the default
// project; that is missing too, so one graph page is made. The sample project, moved to
// System/DEFCFG.SET, then serves as the default. A damaged default counts as missing, while a
// damaged named project throws.
TEST_F(DocumentTest, NewDocumentFallsBackToTheDefaultProjectThenToOneGraphPage) {
    const std::vector<std::string> files = {TestFile("A1.txt"),
                                            TestFile("bad.txt", kTestWithoutRows)};
    {
        // Neither the named file nor a default project exists. bad.txt has no data row, so only
        // A1.txt becomes a test. Both names are still kept in FileNames and shown in the caption,
        // each preceded by a space.
        auto form = NewDocument(base_.File("Configurazioni/missing.CPF"), files);
        ASSERT_EQ(form->Databuffer->ProvaCount(), 1);
        EXPECT_EQ(form->Databuffer->GetProva(0).FileName, files[0]);
        EXPECT_EQ(form->Databuffer->FileNames.Count(), 2);
        EXPECT_EQ(FromQString(form->Caption()), " A1.txt bad.txt");
        ASSERT_EQ(form->DocBox->PageCount(), 1);
        EXPECT_EQ(form->DocBox->GetPage(0)->PAGEKIND(), PK_GRAPHIC);
        EXPECT_EQ(form->DocBox->GetPage(0)->DataBuffer, form->Databuffer.get());
        EXPECT_EQ(Tabs(*form), std::vector<std::string>{"Documento 1"});
        EXPECT_EQ(form->elencopagine->TabIndex(), 0);
        EXPECT_FALSE(form->Loading);
        EXPECT_FALSE(ui_.Busy);
    }

    const std::string project = SampleProject();
    // Moved into place as the default project, which an empty configuration name now reads.
    ASSERT_TRUE(RenameFile(project, BasePath + "System/DEFCFG.SET"));
    auto form = NewDocument("", files);
    EXPECT_EQ(Tabs(*form), (std::vector<std::string>{"Forze", "Tabella"}));
    EXPECT_EQ(PageNames(*form), Tabs(*form));
    // After reading, the first page is the one shown, and the project's single mapping comes
    // along.
    EXPECT_EQ(form->DocBox->ShownPage(), form->DocBox->GetPage(0));
    EXPECT_EQ(form->MappingList.Count(), 1);

    // A default project that is no project counts as missing.
    WriteFile(BasePath + "System/DEFCFG.SET", "\x05Nulla");
    EXPECT_EQ(Tabs(*NewDocument("", files)), std::vector<std::string>{"Documento 1"});
    // A named one that cannot be read is not replaced by either: no document is made.
    const std::string named = base_.File("Configurazioni/nulla.CPF");
    // The same bytes as the damaged default above, now under a name the caller gives.
    WriteFile(named, "\x05Nulla");
    EXPECT_THROW(NewDocument(named, files), EDocumentFile);
}

// The window keeps only as many of the project's labels as its first test has channels: one, two,
// or none when no test is loaded. The mapping list and the pages come from the project in every
// case.
TEST_F(DocumentTest, ProjectIntoAWindowKeepsAsManyLabelsAsTheFirstTestHasChannels) {
    const std::string project = SampleProject();
    struct Case {
        const char* test;
        int labels;
    };
    // Traced: the one-channel test keeps only "Forza" with kN, kValidTest keeps both labels, and
    // no test file keeps none.
    for (const Case c :
         {Case{"2\r\nForza\r\nkN\r\nx\r\n1\r\n", 1}, Case{kValidTest, 2}, Case{nullptr, 0}}) {
        SCOPED_TRACE(c.labels);
        std::vector<std::string> files;
        if (c.test)
            files.push_back(TestFile("t.txt", c.test));
        auto form = NewDocument("", files);
        // The shared styles are reset before each load, so every case starts from the same styles.
        AttributiProve().SetDefaults();
        // false replaces the document instead of appending to it; the import test below passes
        // true.
        form->LoadProjectFromFile(project, false);
        ASSERT_EQ(form->Databuffer->LabelTable.Count(), c.labels);
        if (c.labels > 0) {
            EXPECT_EQ(form->Databuffer->LabelTable[0], "Forza\xA7kN");
        }
        EXPECT_EQ(form->MappingList.Count(), 1);
        EXPECT_EQ(form->MappingList[0], "a.MAP");
        EXPECT_EQ(Tabs(*form), (std::vector<std::string>{"Forze", "Tabella"}));
    }
}

// Importing the project a window was made from appends both of its pages again. Tab names repeat
// as they stand, and the selected tab stays on the first.
TEST_F(DocumentTest, ImportingAProjectAppendsItsPagesAndTabs) {
    const std::string project = SampleProject();
    auto form = NewDocument(project, {TestFile("A1.txt")});
    form->LoadProjectFromFile(project, true);
    EXPECT_EQ(Tabs(*form), (std::vector<std::string>{"Forze", "Tabella", "Forze", "Tabella"}));
    EXPECT_EQ(PageNames(*form), Tabs(*form));
    EXPECT_EQ(form->elencopagine->TabIndex(), 0);
}

// A file cut at any of seven points is refused with a Damaged error that names it, in both replace
// and append modes. After each refusal the window still has its page object, tab, styles, mapping,
// label and test.
TEST_F(DocumentTest, ATruncatedProjectIsRefusedWithTheWindowUnchanged) {
    const std::string project = SampleProject();
    const std::string bytes = ReadFile(project);
    auto form = NewDocument("", {TestFile("A1.txt")});
    // Markers that a partial read would overwrite or extend: one extra mapping, one label and a
    // changed style record.
    form->MappingList.Add("keep.MAP");
    form->Databuffer->LabelTable.Add("keep");
    AttributiProve().Record(4).Width = 7;
    // A copy of the shared styles, compared after each refused load.
    const TAttributiProve styles = AttributiProve();
    TWPPage* const page = form->DocBox->GetPage(0);
    const std::string damaged = base_.File("d.CPF");
    // Cut inside the tag, the first page, the second page, the labels, the styles and the
    // list, and one byte short.
    const size_t tail = 4 + 1 + 8 + 1 + 8 + 160 + 4 + 4 + 5;
    for (size_t n : {size_t{5}, size_t{30}, bytes.size() / 2, bytes.size() - tail + 2,
                     bytes.size() - 100, bytes.size() - 6, bytes.size() - 1}) {
        SCOPED_TRACE(n);
        WriteFile(damaged, bytes.substr(0, n));
        // Each cut is tried both in place of the document and appended to it, and both attempts
        // must throw.
        for (bool append : {false, true}) {
            try {
                form->LoadProjectFromFile(damaged, append);
                ADD_FAILURE() << "read";
            } catch (const EDocumentFile& e) {
                EXPECT_EQ(e.Kind, TDocumentFileError::Damaged);
                EXPECT_EQ(e.FileName, damaged);
            }
        }
        ASSERT_EQ(form->DocBox->PageCount(), 1);
        // The same pointer: the page was neither replaced nor rebuilt.
        ASSERT_EQ(form->DocBox->GetPage(0), page);
        ASSERT_EQ(Tabs(*form), std::vector<std::string>{"Documento 1"});
        ASSERT_EQ(AttributiProve(), styles);
        ASSERT_EQ(form->MappingList.Count(), 1);
        ASSERT_EQ(form->Databuffer->LabelTable.Count(), 1);
        ASSERT_EQ(form->Databuffer->ProvaCount(), 1);
        ASSERT_FALSE(form->Loading);
    }
    // Whole, it reads.
    WriteFile(damaged, bytes);
    // The whole bytes read, so only the cut made them fail.
    form->LoadProjectFromFile(damaged, false);
    EXPECT_EQ(form->DocBox->PageCount(), 2);
}

// An empty project is made by clearing the pages of a new window and saving it. Reading it in
// place is refused as Damaged and the window keeps its page; appending it is accepted and adds
// nothing.
TEST_F(DocumentTest, AProjectWithoutPagesIsRefusedInPlaceOfTheDocumentButMayBeImported) {
    auto empty = NewDocument("", {});
    empty->DocBox->ClearPages();
    const std::string project = base_.File("empty.CPF");
    empty->SaveProjectToFile(project);

    auto form = NewDocument("", {});
    try {
        form->LoadProjectFromFile(project, false);
        ADD_FAILURE();
    } catch (const EDocumentFile& e) {
        EXPECT_EQ(e.Kind, TDocumentFileError::Damaged);
    }
    EXPECT_EQ(form->DocBox->PageCount(), 1);
    form->LoadProjectFromFile(project, true);
    EXPECT_EQ(form->DocBox->PageCount(), 1);
}

// A saved document carries its tests, its pages and the shared styles. It is read back into a
// fresh window with ReadDocumentHeader and then LoadPages, the order in which the file holds them.
TEST_F(DocumentTest, ADocumentReopensWithItsTestsPagesAndStyles) {
    // The value 2.5 must come back exactly while a comma is the decimal separator.
    FormatSettings().DecimalSeparator = ',';
    auto form = NewDocument(SampleProject(), {TestFile("A1.txt")});
    AttributiProve().Record(2).Color = 0x00112233;
    const TAttributiProve styles = AttributiProve();
    const std::string file = base_.File("d.VRX");
    form->SaveDocumentToFile(file);
    // Reset so that equal styles after reading can only come from the file.
    AttributiProve().SetDefaults();

    TMemoryStream stream(ReadFile(file));
    auto opened = std::make_unique<TDocForm>();
    opened->DocBox = std::make_unique<TDocBox>();
    ReadDocumentHeader(stream, *opened->Databuffer, file);
    opened->LoadPages(stream, false, file);
    // Header and pages consume the whole file, and nothing follows the pages.
    EXPECT_EQ(stream.Remaining(), 0);
    EXPECT_EQ(AttributiProve(), styles);
    ASSERT_EQ(opened->Databuffer->ProvaCount(), 1);
    // Channel 0, row 1 of kValidTest.
    EXPECT_EQ(opened->Databuffer->GetProva(0).GetChannel(0).GetFloat(1), 2.5);
    EXPECT_EQ(Tabs(*opened), (std::vector<std::string>{"Forze", "Tabella"}));
    // The report page is bound to the new window's buffer.
    EXPECT_EQ(opened->DocBox->GetPage(1)->DataBuffer, opened->Databuffer.get());
    // The report's page changes reach the window.
    EXPECT_TRUE(static_cast<bool>(opened->DocBox->GetPage(1)->Report()->OnCurrentPageChange));
}

// Page data cut after 0, 3 or 40 bytes, or one byte short of its end, is refused as Damaged with
// the caller's file name. The window keeps its single page and tab.
TEST_F(DocumentTest, PagesCutShortLeaveTheDocumentAsItWas) {
    auto source = NewDocument(SampleProject(), {});
    TMemoryStream pages;
    WritePages(pages, source->Pages());
    auto form = NewDocument("", {});
    TWPPage* const page = form->DocBox->GetPage(0);
    for (size_t n : {size_t{0}, size_t{3}, size_t{40}, pages.Bytes().size() - 1}) {
        SCOPED_TRACE(n);
        TMemoryStream cut(pages.Bytes().substr(0, n));
        try {
            form->LoadPages(cut, false, "d.VRX");
            ADD_FAILURE() << "read";
        } catch (const EDocumentFile& e) {
            EXPECT_EQ(e.Kind, TDocumentFileError::Damaged);
            EXPECT_EQ(e.FileName, "d.VRX");
        }
        ASSERT_EQ(form->DocBox->PageCount(), 1);
        EXPECT_EQ(form->DocBox->GetPage(0), page);
        EXPECT_EQ(Tabs(*form), std::vector<std::string>{"Documento 1"});
        EXPECT_FALSE(form->Loading);
    }
    // The cut reads used copies of the bytes, so the written stream is rewound before the whole
    // read.
    pages.SetPosition(0);
    form->LoadPages(pages, false, "d.VRX");
    EXPECT_EQ(Tabs(*form), (std::vector<std::string>{"Forze", "Tabella"}));
}

// The converter's saved document must equal the window's byte for byte, except for four bytes in
// each page record that start two bytes after the record begins and are treated as the zoom.
TEST_F(DocumentTest, TheConvertersDocumentIsTheWindowsUpToTheZoom) {
    const std::string project = SampleProject();
    const std::string test = TestFile("A1.txt");

    auto form = NewDocument(project, {test});
    // Pending events are processed before saving, as they are for the converter below.
    ProcessMessages();
    form->SaveDocumentToFile(base_.File("w.VRX"));

    TDocmaster master;
    TStringList files;
    files.Add(test);
    master.LoadProject(project, files);
    master.LoadProject(base_.File("other.CPF"), files);
    ProcessMessages();
    master.SaveDocument(base_.File("m.VRX"));

    const std::string w = ReadFile(base_.File("w.VRX"));
    const std::string m = ReadFile(base_.File("m.VRX"));
    ASSERT_EQ(w.size(), m.size());
    TMemoryStream stream(w);
    TDatabuffer buffer;
    ReadDocumentHeader(stream, buffer, "w.VRX");
    std::vector<int64_t> zooms;
    // Walks the window's file: after the header comes a 32-bit page count, then each page record,
    // which a throwaway page reads only to move the stream past it.
    for (int64_t pages = stream.ReadI32(); pages > 0; --pages) {
        zooms.push_back(stream.Position() + 2);
        TWPPage(nullptr).LoadFromStream(stream);
    }
    ASSERT_EQ(zooms.size(), 2u);
    for (size_t i = 0; i < w.size(); ++i)
        if (w[i] != m[i]) {
            // Each differing byte must fall in [z, z+4) for some recorded z. For example, a record
            // starting at byte 100 allows differences at bytes 102 to 105.
            const bool inZoom = std::any_of(zooms.begin(), zooms.end(), [&](int64_t z) {
                return static_cast<int64_t>(i) >= z && static_cast<int64_t>(i) < z + 4;
            });
            EXPECT_TRUE(inZoom) << "byte " << i;
        }

    // Both files open as documents with the same pages and the same test file name.
    for (const char* name : {"w.VRX", "m.VRX"}) {
        TMemoryStream s(ReadFile(base_.File(name)));
        auto opened = std::make_unique<TDocForm>();
        ReadDocumentHeader(s, *opened->Databuffer, name);
        opened->LoadPages(s, false, name);
        EXPECT_EQ(Tabs(*opened), (std::vector<std::string>{"Forze", "Tabella"}));
        EXPECT_EQ(opened->Databuffer->GetProva(0).FileName, test);
    }
}

// A file carrying a document's tag is not a project, so CheckProject and LoadProject both throw.
// An empty name or a missing file is not an error, and the converter then makes one graph page
// over the test.
TEST_F(DocumentTest, TheConverterRefusesANonProjectAndMakesAGraphPageWithoutAProject) {
    const std::string test = TestFile("A1.txt");
    WriteFile(base_.File("x.CPF"), "\x10"
                                   "Doc_Version_0.82");
    TStringList files;
    files.Add(test);
    EXPECT_THROW(TDocmaster::CheckProject(base_.File("x.CPF")), EDocumentFile);
    EXPECT_THROW(TDocmaster().LoadProject(base_.File("x.CPF"), files), EDocumentFile);
    for (const std::string& none : {std::string(), base_.File("missing.CPF")}) {
        EXPECT_NO_THROW(TDocmaster::CheckProject(none));
        TDocmaster master;
        master.LoadProject(none, files);
        ASSERT_EQ(master.DocBox()->PageCount(), 1);
        EXPECT_EQ(master.DocBox()->GetPage(0)->PAGEKIND(), PK_GRAPHIC);
        EXPECT_EQ(master.Databuffer().ProvaCount(), 1);
    }
}

// Saving the document replaces the answered name's extension with VRX, keeps the chosen folder,
// with a trailing slash, as the last document path, and opens the next save dialog there. Saving
// the configuration starts in Configurazioni, proposes the document name and writes q.CPF.
TEST_F(DocumentTest, SaveDialogsChangeTheExtensionAndRememberTheFolder) {
    auto form = NewDocument(SampleProject(), {TestFile("A1.txt")});
    ForceDirectories(BasePath + "x");
    ui_.SaveAnswers.push_back(BasePath + "x/rep.txt");
    form->SalvaDocumento1Click(nullptr);
    ASSERT_EQ(ui_.Requests().size(), 1u);
    EXPECT_EQ(ui_.Requests()[0].Filter, "Config files (*.VRX)|*.VRX");
    EXPECT_EQ(ui_.Requests()[0].DefaultExt, "VRX");
    EXPECT_TRUE(FileExists(BasePath + "x/rep.VRX"));
    EXPECT_FALSE(FileExists(BasePath + "x/rep.txt"));
    std::string last;
    ReadKolmVar(BasePath, "Kolm Path", "Last doc path", last);
    EXPECT_EQ(last, BasePath + "x/");

    // The next save starts there.
    form->SalvaDocumento1Click(nullptr);
    // No answer was queued for this second dialog, so only the folder it started in is checked.
    EXPECT_EQ(ui_.Requests()[1].InitialDir, BasePath + "x/");

    form->DocumentName = "prova";
    ui_.SaveAnswers.push_back(BasePath + "Configurazioni/q");
    form->SalvaConfigurazione1Click(nullptr);
    EXPECT_EQ(ui_.Requests()[2].Filter, "Config files (*.CPF)|*.CPF");
    EXPECT_EQ(ui_.Requests()[2].InitialDir, BasePath + "Configurazioni/");
    EXPECT_EQ(ui_.Requests()[2].FileName, "prova");
    EXPECT_TRUE(FileExists(BasePath + "Configurazioni/q.CPF"));
    EXPECT_TRUE(ui_.Messages.empty());
}

// Every failing file command shows exactly one message naming the file, and leaves the tabs as
// they were and the document unmodified.
TEST_F(DocumentTest, FailedFileCommandsSayWhyAndChangeNothing) {
    auto form = NewDocument("", {TestFile("A1.txt")});
    WriteFile(base_.File("n.CPF"), "\x10"
                                   "Doc_Version_0.82");
    WriteFile(base_.File("v.CPF"), "\x0F"
                                   "Cfg_Version_0.x");
    // d.CPF is 1 + 16 + 1 = 18 bytes long, so the reported stop at byte 18 is its end.
    WriteFile(base_.File("d.CPF"), "\x10"
                                   "Cfg_Version_0.83\x01");
    // Plain text, so reading stops at byte 1, as the case below expects.
    WriteFile(base_.File("t.CPF"), "Tempo\tForza\r\n0\t1\r\n");
    struct Case {
        const char* file;
        const char* text;
        std::string place;
    };
    // A damaged file also says where reading stopped and why: here the page count is cut.
    for (const Case& c :
         {Case{"n.CPF", "Il file non \xE8 una configurazione: ", ""},
          Case{"v.CPF", "Versione del file non supportata: ", ""},
          Case{"d.CPF", "File danneggiato o incompleto: ",
               "\r\nLettura interrotta al byte 18: il file finisce prima dei "
               "dati che annuncia"},
          Case{"t.CPF", "File danneggiato o incompleto: ",
               "\r\nLettura interrotta al byte 1: il file finisce prima dei "
               "dati che annuncia"},
          Case{"gone.CPF", "File danneggiato o incompleto: ", "\r\nfile o cartella inesistente"}}) {
        ui_.Messages.clear();
        ui_.OpenAnswers.push_back({base_.File(c.file)});
        form->CaricaConfigurazione1Click(nullptr);
        ASSERT_EQ(ui_.Messages.size(), 1u);
        EXPECT_EQ(ui_.Messages[0].Text, c.text + base_.File(c.file) + c.place);
        EXPECT_EQ(Tabs(*form), std::vector<std::string>{"Documento 1"});
        EXPECT_FALSE(form->Modified());
    }
    EXPECT_EQ(ui_.Requests()[0].Filter, "Config files (*.CPF)|*.CPF");

    // A text file offered as a graph file: the graph stays as it was.
    WriteFile(base_.File("t.CGF"), "Tempo\tForza\r\n0\t1\r\n");
    // The graph page's bytes must match before and after, so a refused graph file writes nothing
    // into the page.
    const std::string graphBefore = PageBytes(*form->DocBox->GetPage(0));
    ui_.Messages.clear();
    ui_.OpenAnswers.push_back({base_.File("t.CGF")});
    form->ApriGrafico1Click(nullptr);
    ASSERT_EQ(ui_.Messages.size(), 1u);
    // rfind(prefix, 0) == 0 checks only that the message starts with the prefix, because the byte
    // it reports depends on the file's contents.
    EXPECT_EQ(ui_.Messages[0].Text.rfind("File danneggiato o incompleto: " + base_.File("t.CGF") +
                                             "\r\nLettura interrotta al byte ",
                                         0),
              0u)
        << ui_.Messages[0].Text;
    EXPECT_EQ(PageBytes(*form->DocBox->GetPage(0)), graphBefore);
    EXPECT_FALSE(form->Modified());

    ui_.Messages.clear();
    // The folder "none" does not exist, so writing fails and the message ends with the reason
    // shown below.
    ui_.SaveAnswers.push_back(base_.File("none/d.VRX"));
    form->SalvaDocumento1Click(nullptr);
    ASSERT_EQ(ui_.Messages.size(), 1u);
    EXPECT_EQ(ui_.Messages[0].Text, "Impossibile salvare il file: " + base_.File("none/d.VRX") +
                                        "\r\nfile o cartella inesistente");
}

// On a report page the graph save and open commands ask no dialog and write no file, even with a
// save answer queued.
TEST_F(DocumentTest, GraphCommandsDoNothingOnAPageWithoutGraph) {
    auto form = NewDocument("", {});
    form->DocBox->GetPage(0)->SetPageKind(PK_REPORT);
    ui_.SaveAnswers.push_back(base_.File("g.CGF"));
    form->SalvaGrafico1Click(nullptr);
    form->ApriGrafico1Click(nullptr);
    EXPECT_TRUE(ui_.Requests().empty());
    EXPECT_FALSE(FileExists(base_.File("g.CGF")));
}

// FileMD5 returns uppercase hex; the expected values are the MD5 digests of "abc" and of empty
// input. A missing file throws EFOpenError instead of returning a value.
TEST_F(DocumentTest, FileMD5) {
    WriteFile(base_.File("abc"), "abc");
    WriteFile(base_.File("empty"), "");
    EXPECT_EQ(TDocForm::FileMD5(base_.File("abc")), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(TDocForm::FileMD5(base_.File("empty")), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_THROW(TDocForm::FileMD5(base_.File("missing")), EFOpenError);
}

// Runs once with bin writable and once with it read-only. The first VerificaHASH1Click records the
// hash silently; later clicks compare against that first value and answer "Uguale!" or
// "Modificato!", and DefinitionHash never changes.
TEST_F(DocumentTest, TheHashCheckComparesWithItsFirstResult) {
    for (bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly);
        // Deleted while bin is still writable, before the chmod below, so each run starts without
        // a hash file.
        DeleteFile(BasePath + "bin/TMPDEFFILEHASH.TMP");
        chmod((BasePath + "bin").c_str(), readOnly ? 0555 : 0755);
        auto form = NewDocument(SampleProject(), {TestFile("A1.txt")});
        ui_.Messages.clear();
        form->VerificaHASH1Click(nullptr);
        EXPECT_TRUE(ui_.Messages.empty());
        const std::string first = form->DefinitionHash;
        EXPECT_EQ(first.size(), 32u);
        if (!readOnly) {
            // Only a writable bin keeps the file, and the file's MD5 equals the recorded hash.
            EXPECT_EQ(TDocForm::FileMD5(BasePath + "bin/TMPDEFFILEHASH.TMP"), first);
        }
        form->VerificaHASH1Click(nullptr);
        // A changed page name alone makes the hash differ, and restoring the name makes it match
        // again.
        form->DocBox->GetPage(1)->pagename = "Altro";
        form->VerificaHASH1Click(nullptr);
        form->DocBox->GetPage(1)->pagename = "Tabella";
        form->VerificaHASH1Click(nullptr);
        ASSERT_EQ(ui_.Messages.size(), 3u);
        EXPECT_EQ(ui_.Messages[0].Text, "Uguale!");
        EXPECT_EQ(ui_.Messages[1].Text, "Modificato!");
        EXPECT_EQ(ui_.Messages[2].Text, "Uguale!");
        EXPECT_EQ(form->DefinitionHash, first);
    }
    // Made writable again so that the temporary folder can be removed.
    chmod((BasePath + "bin").c_str(), 0755);
}

} // namespace vx::test
