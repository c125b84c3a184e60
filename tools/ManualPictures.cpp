// The pictures of the user's manual, grabbed from the program's own windows on the demo:
// ManualPictures <base folder> <pictures folder>. The base folder holds the samples; the demo
// is written into it, opened without a display in each language, and every window the manual
// shows is saved as <pictures folder>/<it|en|de>/<name>.png. A window that cannot be reached
// fails the run, so the manual never shows a picture of another build.
#include "app/Demo.h"
#include "app/GetProve.h"
#include "app/Main.h"
#include "app/MainExtensions.h"
#include "app/ModCaric.h"
#include "app/Normalizza.h"
#include "app/Startup.h"
#include "app/config_document_dlg.h"
#include "app/convertivrx.h"
#include "app/editor32.h"
#include "app/impdlg.h"
#include "data/Settings.h"
#include "document/Definiscisezioni.h"
#include "document/Document.h"
#include "document/Valuebox.h"
#include "document/attributiprova.h"
#include "document/cellsdlg.h"
#include "document/defasse.h"
#include "document/defreprt.h"
#include "document/infocursor.h"
#include "document/parametrigenerali.h"
#include "document/translatelabels.h"
#include "localisation/Strglobmod.h"
#include "localisation/mlLangDispatcher.h"
#include "platform/graphics/EnginePaint.h"
#include "platform/graphics/QtPrinter.h"
#include "platform/runtime/Cp1252.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/Paths.h"
#include "platform/runtime/UiServices.h"
#include "platform/system/Files.h"
#include "platform/ui/DirectoryListBox.h"
#include "platform/ui/Icons.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MenuItem.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/TabSet.h"
#include "report/EditorHooks.h"
#include "report/Intestazione.h"
#include "report/WPPage.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QMdiSubWindow>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace vx {
namespace {

// Every picture the manual names, in each language.
const std::vector<std::string> kPictures = {
    "main-window",           "document-graph",     "document-table",    "cell-palette",
    "axis-dialog",           "sections-dialog",    "report-definition", "general-parameters",
    "test-styles",           "label-translations", "cursor-values",     "value-box",
    "configuration-chooser", "converter",          "normaliser",        "sheet-editor",
    "load-model-editor",     "test-chooser",       "settings"};

// Lets pending layouts, engine paints and timers run, as a user's screen would before a look.
void Settle() {
    for (int i = 0; i < 3; ++i) {
        ProcessMessages();
        QEventLoop wait;
        QTimer::singleShot(40, &wait, &QEventLoop::quit);
        wait.exec();
    }
    ProcessMessages();
}

// Grabs windows into one language's folder and remembers which.
class TCamera {
public:
    void SetFolder(const std::string& folder) {
        folder_ = folder;
        taken_.clear();
    }
    void Take(QWidget* window, const std::string& name) {
        if (!window)
            return;
        Settle();
        const QString file = QString::fromStdString(folder_ + name + ".png");
        if (window->grab().toImage().save(file))
            taken_.insert(name);
        else
            std::fprintf(stderr, "ManualPictures: cannot write %s\n", qPrintable(file));
    }
    // The pictures of this language that were not taken.
    std::vector<std::string> Missing() const {
        std::vector<std::string> missing;
        for (const std::string& name : kPictures)
            if (!taken_.count(name))
                missing.push_back(name);
        return missing;
    }

private:
    std::string folder_;
    std::set<std::string> taken_;
};

// Answers like a user who looks at each dialog and cancels it: the dialogs the manual shows
// are photographed first (and may open the dialogs they lead to); messages go to standard
// error, answered No where that is offered, so nothing is saved.
class TPictureUi : public ScriptedUiServices {
public:
    explicit TPictureUi(TCamera& camera) : camera_(camera) {}

    // The next dialog of class T: prepare sets it up as a user would, then it is taken as name,
    // then next runs while it is still open (to open the dialogs it leads to).
    template <class T>
    void Expect(const std::string& name, std::function<void(T&)> prepare = {},
                std::function<void(T&)> next = {}) {
        const auto run = [](const std::function<void(T&)>& step) {
            return [step](TForm& f) {
                if (step)
                    step(dynamic_cast<T&>(f));
            };
        };
        expected_.push_back({[](TForm& f) { return dynamic_cast<T*>(&f) != nullptr; }, name,
                             run(prepare), run(next)});
    }

    int ShowModal(QObject* object) override {
        auto* form = qobject_cast<TForm*>(object);
        if (!form)
            return mrCancel;
        for (auto it = expected_.begin(); it != expected_.end(); ++it) {
            if (!it->Matches(*form))
                continue;
            const Expected expected = *it;
            expected_.erase(it);
            QTimer::singleShot(0, form, [this, form, expected] {
                expected.Prepare(*form);
                camera_.Take(form, expected.Name);
                expected.Next(*form);
                form->SetModalResult(mrCancel);
            });
            return form->ExecModal();
        }
        return mrCancel;
    }

    int MessageDlg(const std::string& text, TMsgDlgType, unsigned buttons) override {
        std::fprintf(stderr, "ManualPictures: message: %s\n", Cp1252ToUtf8(text).c_str());
        return (buttons & mbNo) ? mrNo : FirstButton(buttons);
    }

private:
    struct Expected {
        std::function<bool(TForm&)> Matches;
        std::string Name;
        std::function<void(TForm&)> Prepare;
        std::function<void(TForm&)> Next;
    };
    TCamera& camera_;
    std::vector<Expected> expected_;
};

template <class T>
T* FindWindow() {
    for (QWidget* w : QApplication::allWidgets())
        if (auto* t = dynamic_cast<T*>(w); t && t->isVisible())
            return t;
    return nullptr;
}

void SetLanguage(int language) {
    ImpostazioniRec.SetLanguage(language);
    STRGlobData->mlLangDispatcher1->SetActiveLanguage(language);
}

void Click(TDocForm& doc, const char* item) {
    if (TMenuItem* menuItem = doc.MenuItem(QString::fromLatin1(item)))
        menuItem->Click();
    Settle();
}

// The document window: both pages and the dialogs and windows that edit them.
void TakeDocument(TDocForm& doc, TPictureUi& ui, TCamera& camera) {
    camera.Take(&doc, "document-graph");

    Click(doc, "ProprietIntestazione1");
    if (TIntestazione* header = doc.Pages().at(0)->Header()) {
        // The cell with a placeholder of a channel's maximum, its text on show.
        header->Selection = {1, 1, 1, 1};
        EditorHooks().CellSelectionChanged(*header);
        if (Tcellsdlg_form* palette = CellPaletteOf(*header)) {
            palette->PageControl1->SetActivePageIndex(0);
            camera.Take(palette, "cell-palette");
        }
    }
    Click(doc, "ProprietIntestazione1");

    Click(doc, "Selezionatuttigliassi1");
    ui.Expect<Tboxdefasse>("axis-dialog");
    Click(doc, "Proprietasse1");
    ui.Expect<TDefiniscisezioni>("sections-dialog");
    Click(doc, "sezionieassi");

    Click(doc, "Visualizzavalori1");
    camera.Take(FindWindow<Tfrm_infocursor>(), "cursor-values");
    Click(doc, "Visualizzavalori1");

    ui.Expect<TformValuebox>("value-box");
    Click(doc, "Matricedati1");

    ui.Expect<Tdlgparametrigenerali>("general-parameters", {}, [](Tdlgparametrigenerali& d) {
        d.ListBox1->SetItemIndex(0);
        d.ListBox1DblClick(&d);
        d.SpeedButton2Click(&d);
    });
    ui.Expect<Tattributiprova>("test-styles");
    ui.Expect<Ttranslatelabelsdlg>("label-translations");
    Click(doc, "Preferenze1");

    doc.elencopagine->SetTabIndex(1);
    Settle();
    camera.Take(&doc, "document-table");
    ui.Expect<Tcfg_report>("report-definition");
    Click(doc, "ProprietReport1");
}

// The main window's tools, each on the first bench test.
void TakeTools(TMainForm& main, TPictureUi& ui, TCamera& camera, const std::string& base) {
    const std::string test = base + "Prove/Bench_01.txt";
    // The chooser as a user leaves it before OK: the bench tests chosen, the first previewed.
    ui.Expect<TOpenListFile>("test-chooser", [base, test](TOpenListFile& chooser) {
        chooser.DirectoryListBox1->SetDirectory(base + "Prove");
        chooser.AddTest(test);
        chooser.AddTest(base + "Prove/Bench_02.txt");
        chooser.ShowPreview(test);
    });
    main.Apri1Click(&main);
    ui.Expect<Tconfig_document_dlg>("configuration-chooser");
    main.OpenTestsWithConfiguration({test}, "");
    ui.Expect<TFConverti_Vrx>("converter");
    main.Convertiprove1Click(&main);
    ui.OpenAnswers.push_back({test});
    ui.Expect<TF_normalizza>("normaliser");
    main.Normalizzaprova2Click(&main);
    ui.OpenAnswers.push_back({test});
    ui.Expect<TFormModellocaricamento>("load-model-editor");
    main.Modellodicaricamento1Click(&main);
    ui.Expect<Timpostazioni>("settings");
    main.Impostazioni1Click(&main);

    ui.OpenAnswers.push_back({test});
    main.Editprova1Click(&main);
    Settle();
    if (auto* editor = FindWindow<Tfrm_32bitedit>()) {
        camera.Take(editor, "sheet-editor");
        editor->Close();
    }
    Settle();
}

// One language: the main window on the demo document, maximised inside it.
void TakeLanguage(int language, const std::string& base, TPictureUi& ui, TCamera& camera) {
    TMainForm* main = CreateForm<TMainForm>();
    MainForm = main;
    // Creating the window reads the demo's settings and their language.
    SetLanguage(language);
    main->resize(1100, 760);
    main->show();
    Settle();
    main->apri_documento(base + "Prove/Demo.VRX");
    Settle();
    const QList<TDocForm*> docs = main->findChildren<TDocForm*>();
    if (!docs.isEmpty()) {
        TDocForm* doc = docs.first();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(doc->parentWidget()))
            sub->showMaximized();
        Settle();
        camera.Take(main, "main-window");
        TakeDocument(*doc, ui, camera);
    }
    TakeTools(*main, ui, camera, base);
    for (TDocForm* doc : main->findChildren<TDocForm*>())
        doc->CloseWithoutAsking();
    Settle();
    delete main;
    MainForm = nullptr;
    Settle();
}

int Run(const std::string& base, const std::string& pictures) {
    TCamera camera;
    TPictureUi ui(camera);
    SetUiServices(&ui);
    InstallProgramUnits();
    // The main window's extensions without the desktop's file type and the command server:
    // a build must not register anything or take a port.
    InstallMainExtensions();
    MainExtensions().RegisterDocumentType = nullptr;
    MainExtensions().RegisterFileType = nullptr;
    MainExtensions().StartTcpServer = nullptr;
    MainExtensions().StopTcpServer = nullptr;
    CreateSTRGlobData();
    // The main window finds its base folder from the program's place in the demo's bin.
    ForceDirectories(base + "bin");
    setenv("VORNIX_PROGRAM_PATH", (base + "bin/vornix").c_str(), 1);
    MakeDemo(base);

    int status = 0;
    const char* folders[] = {"it", "en", "de"};
    for (int language = 1; language <= 3; ++language) {
        const std::string folder = pictures + folders[language - 1] + "/";
        ForceDirectories(folder);
        camera.SetFolder(folder);
        TakeLanguage(language, base, ui, camera);
        for (const std::string& name : camera.Missing()) {
            std::fprintf(stderr, "ManualPictures: no picture %s in %s\n", name.c_str(),
                         folders[language - 1]);
            status = 1;
        }
    }
    SetUiServices(nullptr);
    return status;
}

} // namespace
} // namespace vx

int main(int argc, char** argv) {
    // The offscreen platform says at every dialog that it cannot raise windows: noise here.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (!text.startsWith(QLatin1String("This plugin does not support")))
            std::fprintf(stderr, "%s\n", qPrintable(text));
        if (type == QtFatalMsg)
            std::abort();
    });
    if (argc != 3) {
        std::fprintf(stderr, "usage: ManualPictures <base folder> <pictures folder>\n");
        return 2;
    }
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QApplication::setApplicationName("Vornix");
    vx::InstallIcons();
    vx::InitFormatSettingsFromLocale();
    vx::InstallPrinterProvider(std::make_shared<vx::SystemPrinterProvider>(
        [] { return vx::ImpostazioniRec.DriverOutputFile(); }));
    const auto folder = [](const char* arg) {
        return vx::IncludeTrailingPathDelimiter(
            vx::FromQString(QDir(QString::fromLocal8Bit(arg)).absolutePath()));
    };
    // A dialog that never closes must not hold the build up.
    QTimer::singleShot(300000, [] {
        std::fprintf(stderr, "ManualPictures: no end after 5 minutes\n");
        std::_Exit(1);
    });
    try {
        return vx::Run(folder(argv[1]), folder(argv[2]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ManualPictures: %s\n", vx::Cp1252ToUtf8(e.what()).c_str());
        return 1;
    }
}
