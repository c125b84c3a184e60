/*
 * Runs one document window's files: test files load into Databuffer, pages go into DocBox with a
 * tab for each, and documents, projects and graphs are saved and read. Every load reads the file
 * whole first, then TakePages swaps the pages in with Loading set, so tab events caused by loading
 * are ignored. Menu handlers pick a file, run the work through FileCommand (which reports
 * EDocumentFile in a dialog), then refresh the view. The hash check serialises the project in
 * memory and compares its MD5 with the first one recorded.
 */
#include "document/Document.h"

#include "data/AttributiProve.h"
#include "data/Databuff.h"
#include "data/Settings.h"
#include "data/WPComp.h"
#include "document/DocumentFiles.h"
#include "document/FileDialogs.h"
#include "localisation/FormTable.h"
#include "localisation/mlComp.h"
#include "platform/graphics/EnginePaint.h"
#include "platform/graphics/Screen.h"
#include "platform/runtime/Cp1252.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/UiServices.h"
#include "platform/system/Files.h"
#include "platform/ui/TabSet.h"
#include "report/DocBox.h"
#include "report/WPPage.h"
#include "report/wpreport.h"

#include <QCryptographicHash>

namespace vx {

namespace {

// Written beside the executable on each hash check; a failed write is ignored.
const char* const kHashFile = "TMPDEFFILEHASH.TMP";

// Clears a flag however the scope is left.
class FlagScope {
public:
    // The destructor resets the flag even when the scope is left by an exception, so a failed load
    // cannot leave Loading stuck on.
    explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
    ~FlagScope() { flag_ = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& flag_;
};

// The 16-byte MD5 digest becomes 32 upper-case hex characters.
std::string Md5Hex(std::string_view bytes) {
    const QByteArray digest =
        QCryptographicHash::hash(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                                 QCryptographicHash::Md5);
    return digest.toHex().toUpper().toStdString();
}

} // namespace

// DocBox stays null until pages are taken or an empty graph page is added.
TDocForm::TDocForm(QWidget* parent)
    : TForm(parent, "DocForm"), Databuffer(std::make_unique<TDatabuffer>()) {
    elencopagine = new TTabSet(this, "elencopagine");
    mlLang1 = CreateFormTable(this, "TDocForm");
}

TDocForm::~TDocForm() {
    // The view writes into the container as it goes, and the pages call back into the window.
    ReleaseView();
    // Pages are destroyed here in the destructor body, while the rest of the form is still whole.
    DocBox.reset();
}

std::string TDocForm::Text(const char* id) const {
    return mlLang1->GetTextOrDefault(id);
}

// Pointers stay owned by DocBox; without a container the list is empty.
std::vector<TWPPage*> TDocForm::Pages() const {
    std::vector<TWPPage*> pages;
    if (DocBox)
        for (int i = 0; i < DocBox->PageCount(); ++i)
            pages.push_back(DocBox->GetPage(i));
    return pages;
}

// Appends to the whole tab list, so tab i matches the i-th page adopted.
void TDocForm::AddTab(const std::string& name) {
    QStringList tabs = elencopagine->Tabs();
    tabs << ToQString(name);
    elencopagine->SetTabs(tabs);
}

// ---- document ----

void TDocForm::SaveDocumentToFile(const std::string& fileName) {
    SaveDocumentFile(fileName, *Databuffer, Pages());
}

void TDocForm::LoadPages(TStream& stream, bool append, const std::string& fileName) {
    TPageList pages;
    // Pages are read into a local list bound to Databuffer, so a failed read leaves the current
    // pages and tabs unchanged.
    ReadChecked(stream, fileName, [&] { pages = ReadPages(stream, Databuffer.get()); });
    // A document without pages is refused rather than opened pageless.
    if (!append && pages.empty())
        throw EDocumentFile(TDocumentFileError::Damaged, fileName);
    TakePages(std::move(pages), append);
}

void TDocForm::TakePages(TPageList pages, bool append) {
    if (!DocBox)
        DocBox = std::make_unique<TDocBox>();
    {
        // Clearing the tabs and setting the index would otherwise fire the tab change handler
        // part-way through.
        FlagScope loading(Loading);
        if (!append) {
            elencopagine->SetTabs({});
            DocBox->ClearPages();
        }
        for (std::unique_ptr<TWPPage>& page : pages) {
            // The report is followed before adoption, so its page events reach the window from the
            // start.
            if (TWPReport* report = page->Report())
                FollowReport(*report);
            // Copied first, because after release the unique_ptr is null.
            const std::string name = page->pagename;
            DocBox->AdoptPage(page.release());
            AddTab(name);
        }
        // Even after an append, the first page and tab become current.
        DocBox->ShowPage(0);
        elencopagine->SetTabIndex(0);
        UpdatePageTypeControls();
    }
}

// ---- project ----

void TDocForm::SaveProjectToFile(const std::string& fileName) {
    SaveProjectFile(fileName, Pages(), Databuffer->LabelTable, MappingList);
}

void TDocForm::LoadProjectFromFile(const std::string& fileName, bool append) {
    TProjectContent project;
    ReadFileChecked(fileName, [&](TStream& stream) {
        project = ReadProject(stream, Databuffer.get(), fileName);
    });
    // A replacing load raises before anything changes, so labels, styles and the mapping list stay
    // as they were.
    if (!append && project.Pages.empty())
        throw EDocumentFile(TDocumentFileError::Damaged, fileName);
    TakePages(std::move(project.Pages), append);
    TakeProjectLabels(project.Labels, *Databuffer);
    // The shared test styles and the mapping list are replaced only when the project carried them.
    if (project.HasStyles)
        AttributiProve() = project.Styles;
    if (project.HasMappingList)
        MappingList.Assign(project.MappingList);
}

// ---- new document ----

void TDocForm::LoadTestsAndProject(const std::string& /*loadModel*/,
                                   const std::string& configurationFile, const TStringList& files) {
    Databuffer->FileNames.Assign(files);
    LoadTestFiles(*Databuffer, files);
    std::string caption;
    // Each file name gets a leading space: files a.dat and b.dat give the caption " a.dat b.dat".
    for (int i = 0; i < files.Count(); ++i)
        caption += " " + ExtractFileName(files[i]);
    SetCaption(ToQString(caption));

    // A named project that exists is the one asked for: when it cannot be read the document
    // is not made (EDocumentFile), never one of other pages. Only a project not named, or not
    // there, falls back to "defcfg.set", then to one graph page.
    const std::string named =
        configurationFile.empty() ? std::string() : FindExistingPath(configurationFile);
    if (!named.empty()) {
        LoadProjectFromFile(named, false);
        return;
    }
    if (const std::string fallback = FindExistingPath(SystemFileName("defcfg.set"));
        !fallback.empty()) {
        // Only the fallback's failure is swallowed; a named project's failure propagates to the
        // caller.
        try {
            LoadProjectFromFile(fallback, false);
            return;
        } catch (const EDocumentFile&) {
        }
    }
    AddEmptyGraphPage();
}

void TDocForm::AddEmptyGraphPage() {
    if (!DocBox)
        DocBox = std::make_unique<TDocBox>();
    TWPPage* page = DocBox->AddPage();
    DocBox->ShowPage(0);
    page->DataBuffer = Databuffer.get();
    page->SetPageKind(PK_GRAPHIC);
    // Loading covers only the tab changes, since the page is already shown.
    FlagScope loading(Loading);
    AddTab(Text("IDS_21"));
    elencopagine->SetTabIndex(0);
}

void TDocForm::LoadTestFiles(TDatabuffer& databuffer, const TStringList& files) {
    Ui().SetBusyCursor(true);
    // Restore hides the progress bar and drops the busy cursor on every exit, exceptions included.
    struct Restore {
        TDocForm* form;
        ~Restore() {
            form->HideProgress();
            Ui().SetBusyCursor(false);
        }
    } restore{this};
    // Cleared first, so the list names only this call's failures.
    UnreadTestFiles.clear();
    for (int i = 0; i < files.Count(); ++i) {
        const std::string& file = files[i];
        ShowProgress(Text("IDS_22") + file, 10);
        ProcessMessages();
        if (!ReadTestFile(databuffer, file, [this](int64_t position, int64_t maximum) {
                // Scaled to the maximum of 10 passed to ShowProgress: position 250 of 1000 gives
                // 2; an unknown maximum of 0 gives 0.
                SetProgress(maximum > 0 ? static_cast<int>(position * 10 / maximum) : 0);
            }))
            UnreadTestFiles.push_back(file);
    }
}

// ---- hash check ----

std::string TDocForm::FileMD5(const std::string& fileName) {
    return Md5Hex(ReadWholeFile(fileName));
}

std::string TDocForm::ComputeProjectHash() {
    TMemoryStream project;
    // Serialised in memory with the current test styles and mapping list, so the hash follows
    // everything the project file would hold.
    WriteProject(project, Pages(), Databuffer->LabelTable, AttributiProve(), MappingList);
    // The program's folder is often not writable here; the hash does not depend on the file.
    try {
        WriteFileAtomically(ExtractFilePath(Application().ExeName()) + kHashFile, project.Bytes());
    } catch (const Exception&) {
    }
    return Md5Hex(project.Bytes());
}

void TDocForm::VerificaHASH1Click(QObject*) {
    const std::string hash = ComputeProjectHash();
    // The first check only records a baseline and shows nothing; later checks compare against that
    // baseline, which is never replaced.
    if (DefinitionHash.empty()) {
        DefinitionHash = hash;
        return;
    }
    Ui().ShowMessage(Text(hash == DefinitionHash ? "IDS_55" : "IDS_54"));
}

// ---- dialogs ----

bool TDocForm::FileCommand(const std::function<void()>& command) {
    // Only EDocumentFile is caught; any other exception reaches the caller.
    try {
        command();
        return true;
    } catch (const EDocumentFile& e) {
        Ui().MessageDlg(FileErrorText(e, e.FileName, e.Kind == TDocumentFileError::CannotSave),
                        TMsgDlgType::mtError, mbOK);
    }
    return false;
}

std::string TDocForm::FileFilter(const char* id, const std::string& ext) const {
    // For ext "CPF" this gives the text, then "CPF)|*.CPF".
    return Text(id) + ext + ")|*." + ext;
}

void TDocForm::RefreshAfterLoad() {
    // Runs after failed loads too, so the view shows whatever the document now holds.
    if (DocBox) {
        DocBox->ZoomToFit();
        DocBox->RedrawCurrentPage();
    }
    UpdatePageTypeControls();
}

std::string TDocForm::FirstTestFile() const {
    // The file-name list comes first; the first test's own file name is used only when that list
    // is empty.
    if (Databuffer->FileNames.Count() > 0)
        return Databuffer->FileNames[0];
    if (Databuffer->ProvaCount() > 0)
        return Databuffer->GetProva(0).FileName;
    return {};
}

std::string TDocForm::StartFolder(std::string_view key) const {
    std::string folder;
    // Reads the folder stored under the key in the "Kolm Path" section under BasePath; a stored
    // folder that no longer exists is skipped.
    ReadKolmVar(BasePath, "Kolm Path", key, folder);
    if (!folder.empty() && DirectoryExists(folder))
        return folder;
    // Never the process's working folder, which means nothing to the user.
    const std::string testFolder = ExtractFilePath(FirstTestFile());
    if (!testFolder.empty() && DirectoryExists(testFolder))
        return testFolder;
    return BasePath;
}

std::string TDocForm::ChooseDocumentName() {
    // The document's own file, else its first test's name as the remote jobs name it.
    std::string proposed = ExtractFileName(DocumentFile);
    // With no document file yet, the first test file's name with its extension replaced by VRX is
    // proposed.
    if (proposed.empty() && !FirstTestFile().empty())
        proposed = ReplaceExtension(ExtractFileName(FirstTestFile()), "VRX");
    return ChooseFile(true, StartFolder("Last doc path"), FileFilter("IDS_11", "VRX"), "VRX",
                      proposed);
}

void TDocForm::SalvaDocumento1Click(QObject*) {
    const std::string name = ChooseDocumentName();
    if (!name.empty())
        SaveDocumentAs(name);
}

bool TDocForm::SaveDocumentAs(const std::string& fileName) {
    const bool saved = FileCommand([&] {
        SaveDocumentToFile(fileName);
        // The last-used folder is stored only after the file is written, inside the same command.
        WriteKolmVar(BasePath, "Kolm Path", "Last doc path", ExtractFilePath(fileName));
    });
    // The file name, modified flag and caption change only when the save went through.
    if (saved) {
        DocumentFile = fileName;
        modified_ = false;
        SetCaption(ToQString(ExtractFileName(fileName)));
    }
    return saved;
}

bool TDocForm::SaveDocument() {
    if (DocumentFile.empty()) {
        const std::string name = ChooseDocumentName();
        return !name.empty() && SaveDocumentAs(name);
    }
    return SaveDocumentAs(DocumentFile);
}

void TDocForm::SalvaConfigurazione1Click(QObject*) {
    const std::string name =
        ChooseFile(true, ConfigurationsFolder(), FileFilter("IDS_11", "CPF"), "CPF", DocumentName);
    if (!name.empty())
        FileCommand([&] { SaveProjectToFile(name); });
}

void TDocForm::CaricaConfigurazione1Click(QObject*) {
    const std::string name =
        ChooseFile(false, ConfigurationsFolder(), FileFilter("IDS_11", "CPF"), "CPF");
    if (name.empty())
        return;
    // A replacing load; a failure is shown and the document stays unchanged, yet the view is still
    // refreshed.
    if (FileCommand([&] { LoadProjectFromFile(name, false); }))
        MarkModified();
    RefreshAfterLoad();
}

void TDocForm::ImportaConfigurazione1Click(QObject*) {
    const std::string name =
        ChooseFile(false, ConfigurationsFolder(), FileFilter("IDS_11", "CPF"), "CPF");
    if (name.empty())
        return;
    // The same as loading, but the project's pages are appended after the existing ones.
    if (FileCommand([&] { LoadProjectFromFile(name, true); }))
        MarkModified();
    RefreshAfterLoad();
}

void TDocForm::SalvaGrafico1Click(QObject*) {
    TWPPage* page = DocBox ? DocBox->GetCurrentPage() : nullptr;
    TWPGraph* graph = page ? page->Graph() : nullptr;
    // Without a current page that holds a graph, no dialog opens.
    if (!graph)
        return;
    const std::string name =
        ChooseFile(true, ConfigurationsFolder(), FileFilter("IDS_34", "CGF"), "CGF");
    if (!name.empty())
        FileCommand([&] { SaveGraphFile(name, *graph); });
}

void TDocForm::ApriGrafico1Click(QObject*) {
    TWPPage* page = DocBox ? DocBox->GetCurrentPage() : nullptr;
    TWPGraph* graph = page ? page->Graph() : nullptr;
    if (!graph)
        return;
    const std::string name =
        ChooseFile(false, ConfigurationsFolder(), FileFilter("IDS_34", "CGF"), "CGF");
    if (name.empty())
        return;
    if (FileCommand([&] { LoadGraphFile(name, *graph); }))
        MarkModified();
    RefreshAfterLoad();
}

} // namespace vx
