/*
 * Builds and runs the program's main frame: a multi-document area under a menu bar into which the
 * active child's menu is merged, with menus for files, tools, windows and help. Documents open
 * from a temporary copy and are read whole and checked before their window joins the frame. Tests
 * open into a new document under a configuration the user may choose. Optional tools, type
 * registration and a TCP server come through hooks in the shared MainExtensions object, and a
 * tool's item is greyed when its hook is missing. A command-line path is queued at first
 * activation and opened by a timer, the recent-file list is read at creation and written at close,
 * and quitting waits until no modal loop is running.
 */
#include "app/Main.h"

#include "app/About.h"
#include "app/GetProve.h"
#include "app/MainExtensions.h"
#include "app/ProgramHooks.h"
#include "app/Version.h"
#include "app/config_document_dlg.h"
#include "app/impdlg.h"
#include "data/Databuff.h"
#include "data/Settings.h"
#include "data/WPComp.h"
#include "document/Document.h"
#include "document/DocumentFiles.h"
#include "document/FileDialogs.h"
#include "localisation/FormTable.h"
#include "localisation/Strglobmod.h"
#include "localisation/mlComp.h"
#include "localisation/mlLangDispatcher.h"
#include "platform/graphics/Printer.h"
#include "platform/graphics/Screen.h"
#include "platform/runtime/Cp1252.h"
#include "platform/runtime/Exceptions.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/Streams.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/Timer.h"
#include "platform/system/Files.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MenuItem.h"
#include "report/DocBox.h"
#include "report/WPPage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vx {

namespace {

// Settings keys for the folders the file dialogs remember, in the section the test chooser also
// uses; their spellings, leading spaces included, are the stored names.
constexpr std::string_view kKolmSection = "Kolm Path";
constexpr std::string_view kLastDocPath = "Last doc path";
constexpr std::string_view kLastEditPath = " Last edit path";
constexpr std::string_view kLastNormalPath = " Last normal path";
constexpr std::string_view kTestsPath = "Path Prove Default";
// Group numbers passed to MainMenu1->Add: the File and Strumenti menus share one, and the Finestre
// and ? menus share the other.
constexpr int kFrameGroup = 0;
constexpr int kTrailingGroup = 2;

// Copies four raw bytes starting at at, in host byte order; the caller makes sure four bytes
// remain.
uint32_t ReadU32(std::string_view bytes, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

// Appends value as four bytes, least significant first, so 258 becomes 02 01 00 00.
void AppendI32(std::string& out, int32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF));
}

// The cursor stays busy for the scope's length, whatever leaves it.
struct TBusyScope {
    TBusyScope() { Ui().SetBusyCursor(true); }
    ~TBusyScope() { Ui().SetBusyCursor(false); }
};

} // namespace

// One hook table for the whole program, made on first use. Each hook may be empty and is tested
// before every call.
TMainExtensions& MainExtensions() {
    static TMainExtensions extensions;
    return extensions;
}

// Decodes the recent-file list: a 32-bit count, then for each entry a 32-bit length and that many
// bytes. It stops early at a truncated length, a negative or too long length, or kMaxRecentFiles
// entries, and keeps what it has. Paths that match an earlier one without case are dropped, so
// count 2 with "a.vrx" and "A.VRX" gives just "a.vrx". A negative count gives an empty list.
std::vector<std::string> ParseRecentFiles(std::string_view bytes) {
    std::vector<std::string> files;
    if (bytes.size() < 4)
        return files;
    const int64_t count = static_cast<int32_t>(ReadU32(bytes, 0));
    size_t at = 4;
    for (int64_t i = 0; i < count && files.size() < TMainForm::kMaxRecentFiles; ++i) {
        // Written as a difference so it cannot wrap, since at never passes the size.
        if (bytes.size() - at < 4)
            break;
        const int64_t length = static_cast<int32_t>(ReadU32(bytes, at));
        at += 4;
        if (length < 0 || static_cast<uint64_t>(length) > bytes.size() - at)
            break;
        std::string path(bytes.substr(at, static_cast<size_t>(length)));
        at += static_cast<size_t>(length);
        const bool known = std::any_of(files.begin(), files.end(),
                                       [&](const std::string& f) { return SameText(f, path); });
        if (!known)
            files.push_back(std::move(path));
    }
    return files;
}

// Encodes the list in the layout ParseRecentFiles reads: the count first, then each path's length
// and bytes.
std::string FormatRecentFiles(const TStringList& files) {
    std::string out;
    AppendI32(out, files.Count());
    for (int i = 0; i < files.Count(); ++i) {
        AppendI32(out, static_cast<int32_t>(files[i].size()));
        out += files[i];
    }
    return out;
}

// Lays out the frame: the menu bar sits above a document area that fills the client space with no
// margin.
TMainForm::TMainForm(QWidget* parent) : TForm(parent, "MainForm") {
    resize(1024, 768);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ClientArea = new QMdiArea(this);
    ClientArea->setObjectName("ClientArea");
    layout->addWidget(ClientArea);

    MainMenu1 = new TMainMenu(this, "MainMenu1");
    MenuBar = new QMenuBar(this);
    MenuBar->setObjectName("MenuBar");
    // A bar of its own even where the desktop would take it: document menus merge into it.
    MenuBar->setNativeMenuBar(false);
    layout->setMenuBar(MenuBar);
    MainMenu1->AttachTo(MenuBar);

    using M = TMainForm;
    // Each Item call builds an entry, links its handler and, where a key is given, its shortcut.
    // Recenti and Documenti get submenus that File1Click and Window1Click refill.
    File1 = MainMenu1->Add("File1", "&File", kFrameGroup);
    ApriProgetto1 =
        Item(File1, "ApriProgetto1", "Apri &Documento...", &M::ApriProgetto1Click, Qt::Key_F2);
    Apri1 = Item(File1, "Apri1", "&Apri Prove...", &M::Apri1Click, Qt::Key_F4);
    Editprova1 = Item(File1, "Editprova1", "&Edit prova...", &M::Editprova1Click, Qt::Key_F3);
    Impostazioni1 = Item(File1, "Impostazioni1", "I&mpostazioni...", &M::Impostazioni1Click);
    ImpostaStampante1 = Item(File1, "ImpostaStampante1", "&Imposta Pagina di Stampa...",
                             &M::ImpostaStampante1Click);
    Stampa1 = Item(File1, "Stampa1", "&Stampa Pagina...", &M::Stampa1Click, Qt::CTRL | Qt::Key_P);
    StampaDocumento1 = Item(File1, "StampaDocumento1", "&Stampa Documento...",
                            &M::StampaDocumento1Click, Qt::CTRL | Qt::Key_D);
    StampaPDF1 = Item(File1, "StampaPDF1", "Stampa PDF");
    StampaPDF1->SetVisible(false);
    Recenti1 = Item(File1, "Recenti1", "Recenti");
    recentMenu_ = RuntimeSubmenu(Recenti1);
    Esci1 = Item(File1, "Esci1", "&Esci", &M::Esci1Click, Qt::CTRL | Qt::Key_F10);

    Strumenti1 = MainMenu1->Add("Strumenti1", "&Strumenti", kFrameGroup);
    Normalizzaprova2 =
        Item(Strumenti1, "Normalizzaprova2", "&Normalizza prova...", &M::Normalizzaprova2Click);
    Convertiprove1 =
        Item(Strumenti1, "Convertiprove1", "Converti prove...", &M::Convertiprove1Click);
    Modellodicaricamento1 = Item(Strumenti1, "Modellodicaricamento1", "&Modello di caricamento",
                                 &M::Modellodicaricamento1Click);
    Ricercaprove1 = Item(Strumenti1, "Ricercaprove1", "Ricerca prove...");
    Ricercaprove1->SetVisible(false);
    Creafiledimappatura1 = Item(Strumenti1, "Creafiledimappatura1", "Crea file di mappatura...");

    Window1 = MainMenu1->Add("Window1", "&Finestre", kTrailingGroup);
    Affianca1 = Item(Window1, "Affianca1", "&Affianca", &M::Affianca1Click);
    Sovrapponi1 = Item(Window1, "Sovrapponi1", "&Sovrapponi", &M::Sovrapponi1Click);
    Distribuisci1 = Item(Window1, "Distribuisci1", "&Distribuisci", &M::Distribuisci1Click);
    Documenti1 = Item(Window1, "Documenti1", "Documenti");
    windowMenu_ = RuntimeSubmenu(Documenti1);

    Help1 = MainMenu1->Add("Help1", "&?", kTrailingGroup);
    Guidainlinea1 = Item(Help1, "Guidainlinea1", "&Guida in linea", &M::Guidainlinea1Click);
    Show1 = Item(Help1, "Show1", "&About...", &M::Show1Click);

    File1->OnClick = [this](QObject* s) { File1Click(s); };
    Window1->OnClick = [this](QObject* s) { Window1Click(s); };
    // Switching the active child swaps the merged menus and re-enables or greys the printing
    // items.
    connect(ClientArea, &QMdiArea::subWindowActivated, this, [this] {
        MergeMenus();
        UpdatePrintItems();
    });

    // Off until QueueCommandLine has something to open; each tick then opens one queued file, 2 s
    // apart.
    Timer1 = std::make_unique<TTimer>();
    Timer1->SetEnabled(false);
    Timer1->SetInterval(2000);
    Timer1->OnTimer = [this](TComponent*) { Timer1Timer(); };

    OnCreate = [this](QObject* s) { FormCreate(s); };
    OnActivate = [this](QObject* s) { FormActivate(s); };
    OnCloseQuery = [this](QObject* s, bool& canClose) { FormCloseQuery(s, canClose); };
    OnClose = [this](QObject* s, TCloseAction& a) { FormClose(s, a); };
    mlLang1 = CreateFormTable(this, "TMainForm");
}

// Teardown runs in the destructor. The global MainForm is cleared only if it still points at this
// frame.
TMainForm::~TMainForm() {
    FormDestroy();
    if (MainForm == this)
        MainForm = nullptr;
}

// Adds a menu entry under parent. The handler, when given, is a member called on this frame with
// the clicked item as sender.
TMenuItem* TMainForm::Item(TMenuItem* parent, const char* name, const char* caption,
                           void (TMainForm::*handler)(QObject*), QKeySequence key) {
    TMenuItem* item = parent->Add(name, caption);
    if (handler)
        item->OnClick = [this, handler](QObject* s) { (this->*handler)(s); };
    if (!key.isEmpty()) {
        item->SetShortCut(key);
        // The key works with every menu closed, wherever the focus is inside the frame.
        addAction(item);
    }
    return item;
}

// Gives item a submenu owned by the frame and named after the item plus "Menu", for entries built
// while the program runs.
QMenu* TMainForm::RuntimeSubmenu(TMenuItem* item) {
    auto* menu = new QMenu(this);
    menu->setObjectName(item->objectName() + QStringLiteral("Menu"));
    item->setMenu(menu);
    return menu;
}

// The runtime entries are owned through this vector: each is deleted and the vector emptied before
// a menu is refilled.
void TMainForm::ClearEntries(std::vector<TMenuItem*>& entries) {
    for (TMenuItem* entry : entries)
        delete entry;
    entries.clear();
}

// Greys each of the four tool items whose hook is not installed and gives it the table's IDS_100
// hint; installed ones are enabled with no hint.
void TMainForm::MarkTools() {
    const TMainExtensions& ext = MainExtensions();
    const std::pair<TMenuItem*, bool> tools[] = {
        {Editprova1, static_cast<bool>(ext.EditTestFile)},
        {Normalizzaprova2, static_cast<bool>(ext.NormaliseTest)},
        {Convertiprove1, static_cast<bool>(ext.ConvertTests)},
        {Modellodicaricamento1, static_cast<bool>(ext.EditLoadModel)},
    };
    for (const auto& [item, installed] : tools) {
        item->SetEnabled(installed);
        item->SetHint(installed ? QString() : ToQString(Text("IDS_100")));
    }
}

std::string TMainForm::Text(const char* id) const {
    return mlLang1->GetTextOrDefault(id);
}

// ---- creation and the end ----

void TMainForm::FormCreate(QObject*) {
    // Starts at language 1 until the stored language is loaded and checked below.
    ImpostazioniRec.SetLanguage(1);
    const std::string program = Application().ExeName();
    if (const auto& reg = MainExtensions().RegisterDocumentType) {
        // A desktop that refuses the association must not keep the program from starting.
        try {
            reg(program);
        } catch (const std::exception& e) {
            DebugLog("Except->", e.what());
        }
    }
    // Documents take the system's decimal separator as it is at start-up.
    DocDecimalSeparator = FormatSettings().DecimalSeparator;
    ImpostazioniRec.SetAutoLimitMethod(0);
    ImpostazioniRec.SetIncludeZero(false);
    setWindowIcon(QApplication::windowIcon());
    OpenQueue.clear();
    Creafiledimappatura1->SetVisible(false);
    SetCaption(ToQString("VORNIX " + std::string(VersionText)));
    FirstActivation = true;
    // The base folder is set up before the stored settings and the recent files are loaded; later
    // ReadKolmVar and WriteKolmVar calls take BasePath.
    InitBasePath(program);
    RecentFiles.Clear();
    if (const auto& reg = MainExtensions().RegisterFileType) {
        try {
            reg(false);
        } catch (const std::exception& e) {
            DebugLog("Except->", e.what());
        }
    }
    LoadSettings();
    LoadRecentFiles();
    if (ImpostazioniRec.TcpServerActive())
        StartTcpServer();
    // A stored language outside 1 to 3 falls back to 1 before it is applied.
    if (ImpostazioniRec.Language() < 1 || ImpostazioniRec.Language() > 3)
        ImpostazioniRec.SetLanguage(1);
    ApplyLanguage(ImpostazioniRec.Language());

    MarkTools();
    UpdatePrintItems();
    // The hint of a grey tool is a text of the table, not a caption it translates itself.
    mlLang1->OnChangeLanguage = [this](TmlCustomLang*) { MarkTools(); };
    // Opens maximised, adding the flag to the current window state rather than replacing it.
    setWindowState(windowState() | Qt::WindowMaximized);
}

// Switches every localised table through the dispatcher; without the global data, nothing changes.
void TMainForm::ApplyLanguage(int language) {
    if (STRGlobData)
        STRGlobData->mlLangDispatcher1->SetActiveLanguage(language);
}

// Only the first activation reads the command line, so a file given on it opens once, after the
// frame is up.
void TMainForm::FormActivate(QObject*) {
    if (!FirstActivation)
        return;
    FirstActivation = false;
    QueueCommandLine(ProcessCommandLine());
}

void TMainForm::FormCloseQuery(QObject*, bool& canClose) {
    // Never under a modal window or a wait: freed there, the code they return to would crash.
    if (NestedLoopDepth() > 0) {
        canClose = false;
        Quit(true);
        return;
    }
    // Each changed document asks in turn; one cancelled keeps the program and every window.
    for (QMdiSubWindow* sub : ClientArea->subWindowList(QMdiArea::CreationOrder)) {
        // Other windows (the test editor) ask through their own close query.
        auto* other = qobject_cast<TForm*>(sub->widget());
        if (other && !qobject_cast<TDocForm*>(other) && other->OnCloseQuery) {
            // Made active first, so the user sees which window is asking.
            ClientArea->setActiveSubWindow(sub);
            bool ok = true;
            other->OnCloseQuery(other, ok);
            if (!ok) {
                canClose = false;
                return;
            }
            continue;
        }
        auto* doc = qobject_cast<TDocForm*>(sub->widget());
        // Unchanged documents close without asking.
        if (!doc || !doc->Modified())
            continue;
        ClientArea->setActiveSubWindow(sub);
        if (!doc->QuerySave()) {
            canClose = false;
            return;
        }
    }
}

// Questions were answered in the close query, so every child is freed here without asking. caFree
// lets the frame itself be freed.
void TMainForm::FormClose(QObject*, TCloseAction& action) {
    SaveRecentFiles();
    for (QMdiSubWindow* sub : ClientArea->subWindowList())
        FreeDocumentWindow(sub);
    action = TCloseAction::caFree;
}

void TMainForm::FormDestroy() {
    // Stopped first so no queued open starts while the windows go.
    Timer1->SetEnabled(false);
    // Copies of documents still open are in use until their windows go.
    for (QMdiSubWindow* sub : ClientArea->subWindowList())
        FreeDocumentWindow(sub);
    // Removes the temporary copies apri_documento made, once no window uses them.
    const std::string folder = GetSpecialFolderPath(CSIDL_LOCAL_APPDATA);
    if (!folder.empty())
        DeleteFilesByMask(folder + "/Vornix/Temp/", "*.~tm");
    RecentFiles.Clear();
    OpenQueue.clear();
    StopTcpServer();
}

// Ends the program from anywhere, even under modal windows. Without questions, the close query is
// dropped just before close, so nothing asks. A 10 ms timer, made once and restarted by later
// calls, keeps ending modal windows until no nested loop runs, then closes the frame.
void TMainForm::Quit(bool askQuestions) {
    if (!askQuestions) {
        quitAsking_ = false;
        SetQuitting(true);
    }
    EndModalWindows();
    if (!quitTimer_) {
        quitTimer_ = new QTimer(this);
        quitTimer_->setInterval(10);
        connect(quitTimer_, &QTimer::timeout, this, [this] {
            if (NestedLoopDepth() > 0) {
                // Code after an ended window may open another.
                EndModalWindows();
                return;
            }
            quitTimer_->stop();
            if (!quitAsking_)
                OnCloseQuery = nullptr;
            close();
        });
    }
    quitTimer_->start();
}

// Both delegate to the optional hooks and do nothing without them.
void TMainForm::StartTcpServer() {
    if (MainExtensions().StartTcpServer)
        MainExtensions().StartTcpServer(*this);
}

void TMainForm::StopTcpServer() {
    if (MainExtensions().StopTcpServer)
        MainExtensions().StopTcpServer(*this);
}

// ---- command line and the open queue ----

std::string TMainForm::ProcessCommandLine() {
    // Rebuilds a quoted command line from the program name and its arguments for QueueCommandLine
    // to parse. For example, program /p with argument doc.vrx gives "/p" "doc.vrx", each part in
    // double quotes.
    std::string line = "\"" + Application().ExeName() + "\"";
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i)
        line += " \"" + FromQString(args[i]) + "\"";
    return line;
}

// Only an existing file is queued, and the timer is started to open it later; anything else is
// only logged.
void TMainForm::QueueCommandLine(const std::string& commandLine) {
    std::string path = ExtractCommandLinePath(commandLine);
    if (!path.empty()) {
        // A relative path is the caller's: resolve it against the current folder.
        const QString local = QString::fromStdString(ToLocalPath(NormalizePath(path)));
        const QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(local));
        // Turned from Qt's UTF-8 back into the Cp1252 strings the path helpers here take.
        path = Utf8ToCp1252(absolute.toStdString());
    }
    if (!path.empty() && FileExists(path)) {
        DebugLog("OK->", commandLine);
        OpenQueue.push_back(path);
        Timer1->SetEnabled(true);
    } else {
        DebugLog("ERR->", commandLine);
    }
}

// Opens at most one queued file per tick. The timer is off while it works, so a slow open or a
// message box cannot start a second one. It is re-enabled only if more files are queued.
void TMainForm::Timer1Timer() {
    Timer1->SetEnabled(false);
    if (!OpenQueue.empty()) {
        const std::string path = OpenQueue.front();
        OpenQueue.pop_front();
        DebugLog("LOAD->", path);
        // Checked again, since the file may have gone after it was queued.
        if (FileExists(path)) {
            DebugLog("Exists->", path);
            apri_documento(path);
        } else {
            DebugLog("No Exists->", path);
        }
    }
    Timer1->SetEnabled(!OpenQueue.empty());
}

std::string TMainForm::DebugLogFileName() {
    const std::string folder = ExtractFilePath(Application().ExeName());
    // An installed program's folder is not the user's: the log goes to the user's base folder.
    if (!IsWritableFolder(folder) && !BasePath.empty())
        return BasePath + "DEBUG_Path.txt";
    return folder + "DEBUG_Path.txt";
}

// Appends a three-line entry: the tag, then "Val->" and the value, then a dashed rule, each ended
// by CRLF. The .old.txt name and kDebugLogLimit go to AppendToPrivateLog with it.
void TMainForm::DebugLog(const std::string& tag, const std::string& value) {
    const std::string name = DebugLogFileName();
    const std::string text = tag + "\r\nVal->" + value + "\r\n-------------\r\n";
    AppendToPrivateLog(name, ChangeFileExt(name, ".old.txt"), text, kDebugLogLimit);
}

// ---- documents ----

std::string TMainForm::TempFolder() {
    // Folder for document copies. It throws EFOpenError when there is no local data folder or the
    // subfolder cannot be made, and apri_documento reports that like any other open failure.
    const std::string base = GetSpecialFolderPath(CSIDL_LOCAL_APPDATA);
    if (base.empty())
        throw EFOpenError("Cannot find the local application data folder");
    const std::string folder = base + "/Vornix/Temp/";
    if (!ForceDirectories(folder))
        throw EFOpenError("Cannot create " + folder);
    return folder;
}

void TMainForm::FreeDocumentWindow(QMdiSubWindow* sub) {
    if (!sub)
        return;
    // Through its own close, which lets the document release its view first; whoever frees a
    // window here has asked about its changes already, or nobody is there to answer.
    if (auto* doc = qobject_cast<TDocForm*>(sub->widget()))
        doc->CloseWithoutAsking();
    else if (QWidget* widget = sub->widget())
        widget->close();
    // The subwindow is deleted after its widget has closed.
    delete sub;
}

QMdiSubWindow* TMainForm::AddDocumentWindow(TDocForm* doc) {
    // Documents use the program's shared file dialogs.
    doc->Dialogs = &ProgramDocumentDialogs();
    return AddChildWindow(doc);
}

QMdiSubWindow* TMainForm::AddChildWindow(TForm* child) {
    // Closing the child frees the subwindow too.
    QMdiSubWindow* sub = ClientArea->addSubWindow(child);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The size it returns to when it is no longer maximised.
    const QSize area = ClientArea->viewport()->size();
    // Three quarters of the viewport, never below the minimum: a 1000x700 viewport gives 750x525.
    sub->resize(QSize(area.width() * 3 / 4, area.height() * 3 / 4)
                    .expandedTo(QSize(kMinDocumentWidth, kMinDocumentHeight)));
    // Documents open maximised inside the frame, each page at its fitted zoom.
    sub->setWindowState(sub->windowState() | Qt::WindowMaximized);
    // Minimised or restored, or gone, without another window becoming active.
    connect(sub, &QMdiSubWindow::windowStateChanged, this, [this] { UpdatePrintItems(); });
    // Queued to the event loop, so the update runs after the window has gone rather than while it
    // is still being destroyed.
    connect(sub, &QObject::destroyed, this, [this] {
        QMetaObject::invokeMethod(
            this, [this] { UpdatePrintItems(); }, Qt::QueuedConnection);
    });
    return sub;
}

void TMainForm::ShowDocumentWindow(TDocForm* doc) {
    // The frame owns doc from here on.
    QMdiSubWindow* sub = AddDocumentWindow(doc);
    sub->show();
    doc->Show();
    // The document the user just opened is the one worked in next.
    ClientArea->setActiveSubWindow(sub);
    sub->raise();
    Ui().BringToFront(this);
}

namespace {

// Why a file cannot be read, as the system says it; 0 when it can.
int ReadError(const std::string& path) {
    // A folder is reported as such rather than by whatever opening it would give.
    if (DirectoryExists(path))
        return EISDIR;
    // Opened and closed only to learn the reason; O_CLOEXEC keeps the descriptor out of any
    // process started meanwhile.
    const int fd = ::open(ToLocalPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::close(fd);
    return 0;
}

} // namespace

// Opens a saved document through a copy in the temporary folder, which FormDestroy later removes.
// The tag read first must give version 80 or later and must not be a configuration tag. The stream
// is then rewound and read whole into a document that is shown only if nothing threw. Every
// failure is logged, and only with tellUser is it also shown, with the place in the file where the
// reader can name one.
void TMainForm::apri_documento(const std::string& path, bool tellUser) {
    TBusyScope busy;
    try {
        const std::string copy = MakeUniqueFileName(TempFolder(), ".~tm");
        if (!CopyFile(path, copy, false)) {
            // Named with the system's reason when the document itself cannot be read.
            if (const int error = ReadError(path))
                throw EFOpenError::ForFile(path, false, error, std::strerror(error));
            throw EFOpenError("Cannot open file \"" + path + "\"");
        }
        TFileStream stream(copy, fmOpenRead);
        std::string tag;
        ReadChecked(stream, path, [&] { tag = stream.ReadShortString(); });
        DebugLog("Open->", tag);
        // Named by the reader's words, as every refused file is: the user chose this one.
        const int version = FileTagVersion(tag);
        if (version < 0 || tag.find("Cfg_Version") != std::string::npos)
            throw EDocumentFile(path, 0, "no document tag at the start of the file");
        if (version < 80)
            throw EDocumentFile(
                path, 0, "the document's version " + std::to_string(version) + " is older than 80");
        // Rewound so the header reader sees the file from its start, tag included.
        stream.SetPosition(0);
        // Read whole before the window joins the frame: a refused file leaves the other
        // windows as they were.
        std::unique_ptr<TDocForm> doc(CreateForm<TDocForm>());
        ReadChecked(stream, path, [&] { ReadDocumentHeader(stream, *doc->Databuffer, path); });
        doc->OpenDocumentStream(stream, path);
        doc->DocumentFile = path;
        doc->SetCaption(ToQString(ExtractFileName(path)));
        // Released only now, so until here a throw frees the half-read document.
        ShowDocumentWindow(doc.release());
    } catch (const std::exception& e) {
        DebugLog("Except->", e.what());
        if (!tellUser)
            return;
        // A damaged document names where it failed; other errors give their own text.
        const auto* damaged = dynamic_cast<const EDocumentFile*>(&e);
        const std::string place = damaged ? FilePlaceText(*damaged, FileMessage("IDS_56")) : "";
        Ui().ShowMessage(Text("IDS_102") + path + "\r\n" +
                         (place.empty() ? ErrorMessageText(e) : place));
    }
}

// True when no configuration was given or the named file is missing, so the user must be asked.
bool TMainForm::AsksForConfiguration(const std::string& configuration) {
    return configuration.empty() || !FileExists(configuration);
}

// Null when the configurations folder holds no .CPF file; the caller then goes on with no
// configuration.
Tconfig_document_dlg* TMainForm::MakeConfigurationChooser() {
    TStringList names;
    ListFilesByMask(names, ConfigurationsFolder() + "*.CPF");
    if (names.Empty())
        return nullptr;
    auto* chooser = CreateForm<Tconfig_document_dlg>(this);
    for (int i = 0; i < names.Count(); ++i)
        chooser->ListBox1->Add(ToQString(names[i]));
    return chooser;
}

// The configurations folder plus the selected name, or empty when nothing is selected.
std::string TMainForm::ChosenConfiguration(const Tconfig_document_dlg& chooser) {
    const int index = chooser.ListBox1->ItemIndex();
    return index >= 0 ? ConfigurationsFolder() + FromQString(chooser.ListBox1->Item(index))
                      : std::string();
}

// Resolves the configuration, asking through the chooser when needed, then builds the document.
// Cancel, or a chooser gone by the end of its modal loop, opens nothing and returns null.
TDocForm* TMainForm::OpenTestsWithConfiguration(const std::vector<std::string>& files,
                                                const std::string& configuration, bool tellUser,
                                                const std::string& logTag) {
    std::string chosen = configuration;
    if (AsksForConfiguration(configuration)) {
        chosen.clear();
        TScopedForm<Tconfig_document_dlg> chooser(MakeConfigurationChooser());
        if (chooser) {
            if (chooser->ShowModal() != mrOk || !chooser)
                return nullptr;
            chosen = ChosenConfiguration(*chooser);
        }
    }
    return OpenTestsWithChosenConfiguration(files, chosen, tellUser, logTag);
}

// Builds a new document from the tests under chosen and shows it, returning it, or null when
// nothing opens. Messages go to a box with tellUser and otherwise to the debug log under logTag. A
// configuration the reader refuses, or no test read at all, leaves nothing open. Files that could
// not be read are listed, each on its own line after IDS_122, once the window is shown.
TDocForm* TMainForm::OpenTestsWithChosenConfiguration(const std::vector<std::string>& files,
                                                      const std::string& chosen, bool tellUser,
                                                      const std::string& logTag) {
    auto tell = [&](const std::string& text) {
        if (tellUser)
            Ui().ShowMessage(text);
        else
            DebugLog(logTag, text);
    };
    // Made whole before it joins the frame: no window with part of the tests, none without
    // any test or with pages other than the named configuration's, and the others keep
    // their places.
    std::unique_ptr<TDocForm> doc(CreateForm<TDocForm>());
    TStringList list;
    for (const std::string& f : files)
        list.Add(f);
    try {
        doc->NewDocument(chosen, list);
    } catch (const EDocumentFile& e) {
        tell(FileErrorText(e, chosen, false));
        return nullptr;
    }
    std::string unread;
    for (const std::string& file : doc->UnreadTestFiles)
        unread += (unread.empty() ? "" : "\r\n") + Text("IDS_122") + file;
    if (doc->Databuffer->ProvaCount() == 0) {
        tell(unread.empty() ? Text("IDS_122") : unread);
        return nullptr;
    }
    std::string caption;
    // Each opened file joins the recent list. The caption is the file names run together, so a.txt
    // and b.txt give a.txtb.txt.
    for (const std::string& f : files) {
        AddRecentFile(f);
        caption += ExtractFileName(f);
    }
    doc->SetCaption(ToQString(caption));
    TDocForm* shown = doc.release();
    ShowDocumentWindow(shown);
    if (!unread.empty())
        tell(unread);
    return shown;
}

TDocForm* TMainForm::ActiveDocForm() const {
    // The current window even while the frame itself is not the active one.
    QMdiSubWindow* sub = ClientArea->currentSubWindow();
    if (!sub || sub->isMinimized())
        return nullptr;
    return qobject_cast<TDocForm*>(sub->widget());
}

// ---- recent files ----

void TMainForm::AddRecentFile(const std::string& path) {
    // A path already listed, compared without case, keeps its place. A new one goes first, and the
    // oldest entries past kMaxRecentFiles are dropped.
    for (int i = 0; i < RecentFiles.Count(); ++i)
        if (SameText(RecentFiles[i], path))
            return;
    RecentFiles.Insert(0, path);
    while (RecentFiles.Count() > kMaxRecentFiles)
        RecentFiles.Delete(RecentFiles.Count() - 1);
}

// Any failure leaves the list as it was, empty at start-up, rather than stopping the program.
void TMainForm::LoadRecentFiles() {
    try {
        const std::string name = SystemFileName("recenti.set");
        if (!FileExists(name))
            return;
        // Ten entries of any real path fit well within this; a larger file is not read whole.
        constexpr qint64 kMaxRead = 4 + kMaxRecentFiles * (4 + 65536);
        QFile file(QString::fromStdString(ToLocalPath(name)));
        if (!file.open(QIODevice::ReadOnly))
            return;
        const QByteArray bytes = file.read(kMaxRead);
        for (const std::string& path : ParseRecentFiles(
                 std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))))
            RecentFiles.Add(path);
    } catch (const std::exception&) {
    }
}

void TMainForm::SaveRecentFiles() const {
    try {
        // Written whole through WriteFileAtomically; a failure loses only this list.
        WriteFileAtomically(SystemFileName("recenti.set"), FormatRecentFiles(RecentFiles));
    } catch (const std::exception&) {
    }
}

void TMainForm::UpdatePrintItems() {
    // Printing needs a current document window that is not minimised.
    const bool printable = ActiveDocForm() != nullptr;
    Stampa1->setEnabled(printable);
    StampaDocumento1->setEnabled(printable);
}

// Rebuilds the recent submenu each time File opens. Each entry's Tag is its index, and its caption
// is the 1-based number followed by the path.
void TMainForm::File1Click(QObject*) {
    UpdatePrintItems();
    ClearEntries(recentItems_);
    for (int i = 0; i < RecentFiles.Count(); ++i) {
        auto* item = new TMenuItem(recentMenu_, ToQString("R" + IntToStr(i)));
        item->Tag = i;
        item->SetCaption(ToQString(IntToStr(i + 1) + " " + RecentFiles[i]));
        item->OnClick = [this](QObject* s) { OpenRecentItem(s); };
        recentMenu_->addAction(item);
        recentItems_.push_back(item);
    }
}

void TMainForm::OpenRecentItem(QObject* sender) {
    auto* item = qobject_cast<TMenuItem*>(sender);
    // Tag is checked against the list as it is now.
    if (!item || item->Tag < 0 || item->Tag >= RecentFiles.Count())
        return;
    const std::string path = RecentFiles[item->Tag];
    if (!FileExists(path)) {
        Ui().ShowMessage(Text("IDS_11") + path);
        return;
    }
    // A .VRX path, compared without case, opens as a document; any other opens as tests, asking
    // for the configuration.
    if (UpperCase(ExtractFileExt(path)) == ".VRX")
        apri_documento(path, true);
    else
        OpenTestsWithConfiguration({path}, "", true);
}

// ---- menu handlers ----

std::string TMainForm::ChooseFile(const std::string& key, const std::string& filter) {
    // Starts the dialog in the folder stored under key, or in BasePath when none is stored or it
    // no longer exists. A choice stores its folder under the same key and returns the path; Cancel
    // returns empty.
    std::string folder;
    if (!ReadKolmVar(BasePath, kKolmSection, key, folder) || !DirectoryExists(folder))
        folder = BasePath;
    OpenDialog1.InitialDir = folder;
    OpenDialog1.Filter = filter;
    OpenDialog1.FileName.clear();
    const std::vector<std::string> chosen = Ui().OpenFileDialog(OpenDialog1);
    if (chosen.empty())
        return {};
    OpenDialog1.FileName = chosen.front();
    WriteKolmVar(BasePath, kKolmSection, key, ExtractFilePath(chosen.front()));
    return chosen.front();
}

void TMainForm::ApriProgetto1Click(QObject*) {
    const std::string path =
        ChooseFile(std::string(kLastDocPath), Text("IDS_13") + "VRX" + ")|*." + "VRX");
    if (path.empty())
        return;
    // Added to the recent list before the open is tried.
    AddRecentFile(path);
    apri_documento(path, true);
}

void TMainForm::Apri1Click(QObject*) {
    TScopedForm<TOpenListFile> chooser(CreateForm<TOpenListFile>(this));
    if (chooser->ShowModal() != mrOk)
        return;
    const std::vector<std::string> tests = chooser->Tests();
    // Tests are copied out and the chooser is freed before any configuration chooser appears.
    chooser.reset();
    OpenTestsWithConfiguration(tests, "", true);
}

void TMainForm::Editprova1Click(QObject*) {
    // Without its hook, the tool does nothing, and MarkTools also greys its item.
    if (!MainExtensions().EditTestFile)
        return;
    const std::string path = ChooseFile(std::string(kLastEditPath), Text("IDS_38"));
    if (!path.empty())
        MainExtensions().EditTestFile(*this, path);
}

void TMainForm::Normalizzaprova2Click(QObject*) {
    if (!MainExtensions().NormaliseTest)
        return;
    const std::string path = ChooseFile(std::string(kLastNormalPath), Text("IDS_38"));
    if (!path.empty())
        MainExtensions().NormaliseTest(*this, path);
}

void TMainForm::Modellodicaricamento1Click(QObject*) {
    if (!MainExtensions().EditLoadModel)
        return;
    const std::string path = ChooseFile(std::string(kTestsPath), Text("IDS_0"));
    if (!path.empty())
        MainExtensions().EditLoadModel(*this, path);
}

void TMainForm::Convertiprove1Click(QObject*) {
    if (MainExtensions().ConvertTests)
        MainExtensions().ConvertTests(*this);
}

void TMainForm::Impostazioni1Click(QObject*) {
    // Kept in a QPointer, so a document closed while the dialog is open is not returned to.
    const QPointer<TDocForm> worked = ActiveDocForm();
    // The server is stopped for the dialog and restarted below only if the new settings still want
    // it.
    if (ImpostazioniRec.TcpServerActive())
        StopTcpServer();
    {
        TScopedForm<Timpostazioni> dlg(CreateForm<Timpostazioni>(this));
        dlg->ShowSettings(ImpostazioniRec);
        if (dlg->ShowModal() == mrOk) {
            dlg->TakeSettings(ImpostazioniRec);
            ApplyLanguage(ImpostazioniRec.Language());
            // A save failure shows the settings file name and, when known, the system's reason;
            // the new settings stay in use.
            if (int error = 0; !SaveSettings(&error)) {
                const std::string why = FileSystemErrorText(error);
                Ui().ShowMessage(Text("IDS_101") + SettingsFileName() +
                                 (why.empty() ? "" : "\r\n" + why));
            }
            // Association is requested only when the dialog asks for it and the hook exists.
            if (dlg->AssociateVrx() && MainExtensions().RegisterFileType)
                MainExtensions().RegisterFileType(true);
        }
    }
    if (ImpostazioniRec.TcpServerActive())
        StartTcpServer();
    if (worked)
        worked->ReturnToWindow();
}

void TMainForm::ImpostaStampante1Click(QObject*) {
    TDocForm* doc = ActiveDocForm();
    // The document takes the orientation only when the dialog was accepted.
    if (Ui().PrinterSetupDialog() && doc)
        doc->TakePrinterOrientationMarking();
    if (doc)
        doc->ReturnToWindow();
}

void TMainForm::Stampa1Click(QObject*) {
    if (TDocForm* doc = ActiveDocForm()) {
        doc->PrintCurrentPage();
        doc->ReturnToWindow();
    }
}

void TMainForm::StampaDocumento1Click(QObject*) {
    if (TDocForm* doc = ActiveDocForm()) {
        doc->PrintDocumentDialog();
        doc->ReturnToWindow();
    }
}

void TMainForm::Esci1Click(QObject*) {
    // Close goes through FormCloseQuery, so changed documents are asked about.
    Close();
}

void TMainForm::Window1Click(QObject*) {
    // Rebuilds the window list in creation order, captioned "1>title", "2>title" and so on. Each
    // Tag is the position Documenti1Click looks up.
    ClearEntries(windowItems_);
    const QList<QMdiSubWindow*> children = ClientArea->subWindowList(QMdiArea::CreationOrder);
    for (qsizetype i = 0; i < children.size(); ++i) {
        auto* item = new TMenuItem(windowMenu_);
        item->Tag = static_cast<int>(i);
        item->SetCaption(QString::number(i + 1) + ">" + children[i]->windowTitle());
        item->OnClick = [this](QObject* s) { Documenti1Click(s); };
        windowMenu_->addAction(item);
        windowItems_.push_back(item);
    }
}

void TMainForm::Documenti1Click(QObject* sender) {
    auto* item = qobject_cast<TMenuItem*>(sender);
    const QList<QMdiSubWindow*> children = ClientArea->subWindowList(QMdiArea::CreationOrder);
    // The list is taken again at click time, so a Tag past its end after a window has closed does
    // nothing.
    if (!item || item->Tag < 0 || item->Tag >= children.size())
        return;
    QMdiSubWindow* sub = children[item->Tag];
    if (auto* doc = qobject_cast<TDocForm*>(sub->widget()))
        doc->FitPending = true;
    if (sub->isMinimized())
        sub->showNormal();
    ClientArea->setActiveSubWindow(sub);
    sub->raise();
}

QList<QMdiSubWindow*> TMainForm::ArrangedWindows() const {
    QList<QMdiSubWindow*> windows;
    // Only shown windows that are not minimised are tiled or cascaded.
    for (QMdiSubWindow* sub : ClientArea->subWindowList(QMdiArea::CreationOrder))
        if (sub->isVisible() && !sub->isMinimized())
            windows.push_back(sub);
    return windows;
}

// The client area in a grid of as many columns as rows (or one more), one window a cell.
void TMainForm::Affianca1Click(QObject*) {
    const QList<QMdiSubWindow*> windows = ArrangedWindows();
    if (windows.isEmpty())
        return;
    const int count = static_cast<int>(windows.size());
    // Columns grow until their square holds every window: 5 windows give 3 columns and 2 rows. A
    // 900x600 area then gives cells of 300x300, each at least the minimum size.
    int columns = 1;
    while (columns * columns < count)
        ++columns;
    const int rows = (count + columns - 1) / columns;
    const QSize area = ClientArea->viewport()->size();
    const QSize cell = QSize(area.width() / columns, area.height() / rows)
                           .expandedTo(QSize(kMinDocumentWidth, kMinDocumentHeight));
    for (int i = 0; i < count; ++i) {
        windows[i]->showNormal();
        windows[i]->setGeometry(
            QRect(QPoint((i % columns) * cell.width(), (i / columns) * cell.height()), cell));
    }
}

// Each window one title bar lower and to the right of the one before, all of one size that
// keeps the last within the client area.
void TMainForm::Sovrapponi1Click(QObject*) {
    const QList<QMdiSubWindow*> windows = ArrangedWindows();
    if (windows.isEmpty())
        return;
    // The step is the title bar height plus 4, at least 16 pixels. With 3 windows and a 20-pixel
    // bar, the step is 24 and the shift 48, and an 800x600 area gives windows of 752x552 at 0, 24
    // and 48.
    const int step = std::max(16, windows.front()->style()->pixelMetric(QStyle::PM_TitleBarHeight,
                                                                        nullptr, windows.front()) +
                                      4);
    const int shift = step * static_cast<int>(windows.size() - 1);
    const QSize area = ClientArea->viewport()->size();
    const QSize size = QSize(area.width() - shift, area.height() - shift)
                           .expandedTo(QSize(kMinDocumentWidth, kMinDocumentHeight));
    for (qsizetype i = 0; i < windows.size(); ++i) {
        const int at = step * static_cast<int>(i);
        windows[i]->showNormal();
        windows[i]->setGeometry(QRect(QPoint(at, at), size));
        // Raised in order so the last one lies on top; it is then made active.
        windows[i]->raise();
    }
    ClientArea->setActiveSubWindow(windows.back());
}

void TMainForm::Distribuisci1Click(QObject*) {
    // Minimised windows in a row along the bottom of the area.
    int x = 0;
    const int bottom = ClientArea->viewport()->height();
    for (QMdiSubWindow* sub : ClientArea->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isMinimized())
            continue;
        // Each window's bottom sits on the area's bottom, and x moves right by its width.
        sub->move(x, bottom - sub->height());
        x += sub->width();
    }
}

void TMainForm::Guidainlinea1Click(QObject*) {
    // The manual of the user's language; the Italian one where that is missing.
    const int language = STRGlobData->mlLangDispatcher1->ActiveLanguage();
    // Languages 2 and 3 have their own file names; any other goes straight to the Italian manual.
    const char* own = language == 2 ? "vornix_en.pdf" : language == 3 ? "vornix_de.pdf" : nullptr;
    const std::string wanted = BasePath + "Manuale/vornix.pdf";
    std::string manual;
    if (own)
        manual = FindExistingPath(BasePath + "Manuale/" + own);
    if (manual.empty())
        manual = FindExistingPath(wanted);
    // A missing manual names the Italian path looked for; one the desktop cannot open names the
    // file that was found.
    if (manual.empty())
        Ui().ShowMessage(Text("IDS_120") + wanted);
    else if (!Ui().OpenWithDesktop(manual))
        Ui().ShowMessage(Text("IDS_121") + manual);
}

void TMainForm::Show1Click(QObject*) {
    // Kept in a QPointer, so a document closed while the box is open is not returned to.
    const QPointer<TDocForm> worked = ActiveDocForm();
    {
        TScopedForm<TAboutBox> about(CreateForm<TAboutBox>(this));
        about->ShowModal();
    }
    if (worked)
        worked->ReturnToWindow();
}

// ---- menus ----

void TMainForm::MergeMenus() {
    // The active child's menus, whatever window it is.
    QMdiSubWindow* sub = ClientArea->currentSubWindow();
    // A minimised current window merges nothing, so its menus leave the bar.
    QWidget* child = sub && !sub->isMinimized() ? sub->widget() : nullptr;
    TMainMenu* menu = child ? child->findChild<TMainMenu*>("MainMenu1") : nullptr;
    // Already merged, so there is nothing to do.
    if (menu == MainMenu1->Merged())
        return;
    MainMenu1->Merge(menu);
    // A window that goes without another becoming active must not stay merged.
    if (menu)
        connect(menu, &QObject::destroyed, this, [this, menu] { MainMenu1->Unmerge(menu); });
}

} // namespace vx
