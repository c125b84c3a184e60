/*
 * Runs the program's start-up in a fixed order: class and hook registration, the single-instance
 * check, settings and language, stop-signal handling, the printer check, the splash, the main
 * window, and a local event loop that lasts until that window is destroyed. SIGINT, SIGTERM and
 * the session's end all go through QuitProgram. That function quits the main window when it
 * exists, and otherwise ends start-up's modal windows. TStderrMessages writes message boxes to
 * standard error instead of showing them.
 */
#include "app/Startup.h"

#include "app/Main.h"
#include "app/MainExtensions.h"
#include "app/ModCaric.h"
#include "app/Normalizza.h"
#include "app/ProgramHooks.h"
#include "app/Splash.h"
#include "app/TcpJobs.h"
#include "app/convertivrx.h"
#include "app/editor32.h"
#include "data/GlobalText.h"
#include "data/Settings.h"
#include "document/FileDialogs.h"
#include "localisation/Strglobmod.h"
#include "localisation/mlLangDispatcher.h"
#include "platform/graphics/Printer.h"
#include "platform/graphics/Screen.h"
#include "platform/runtime/Cp1252.h"
#include "platform/runtime/Meta.h"
#include "platform/system/FileTypeRegistration.h"
#include "platform/system/SingleInstance.h"
#include "platform/ui/Guard.h"
#include "report/Asse.h"
#include "report/Intestazione.h"
#include "report/WPGraph.h"
#include "report/WPPage.h"
#include "report/wpreport.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QSessionManager>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace vx {

int TStderrMessages::MessageDlg(const std::string& text, TMsgDlgType, unsigned buttons) {
    // Text is kept in cp1252 and converted to UTF-8 for the terminal; the flush puts each message
    // out at once.
    const std::string line = Cp1252ToUtf8(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
    // Returns the first button of the set, as if the user had chosen it.
    return FirstButton(buttons);
}

bool ForceForegroundWindow(QWidget* window) {
    if (!window)
        return false;
    if (window->isMinimized())
        window->showNormal();
    // An already active window is left alone.
    if (window->isActiveWindow())
        return true;
    window->raise();
    window->activateWindow();
    // The desktop may refuse activation, so the result is read back afterwards instead of assumed.
    return window->isActiveWindow();
}

void ReceiveCommandLine(const std::string& commandLine) {
    TMainForm* main = MainForm;
    // A command line arriving before the main window exists is dropped.
    if (!main)
        return;
    if (main->isMinimized())
        main->showNormal();
    ForceForegroundWindow(main);
    // The line is queued, not run here.
    main->QueueCommandLine(commandLine);
}

void InstallProgramUnits() {
    // Named here so that the linker keeps their units, whose registration runs with them.
    RegisterClasses({&TWPPage::StaticClassInfo(), &TWPGraph::StaticClassInfo(),
                     &TAsse::StaticClassInfo(), &TIntestazione::StaticClassInfo(),
                     &TCella::StaticClassInfo(), &TWPReport::StaticClassInfo(),
                     &TWPReportPRO::StaticClassInfo(), &Tdefcanale::StaticClassInfo(),
                     &Tdefgruppo::StaticClassInfo()});
    SetEditorHooks(&ProgramEditorHooks());
    SetGuardMessageText(ErrorMessageText);
}

void InstallMainExtensions() {
    TMainExtensions& ext = MainExtensions();
    ext.RegisterDocumentType = [](const std::string& program) { RegisterDocumentType(program); };
    ext.RegisterFileType = [](bool force) { RegisterFileType(force); };
    InstallTcpServer(ext);
    InstallConverter(ext);
    InstallNormaliser(ext);
    InstallLoadModelEditor(ext);
    InstallTestEditor(ext);
}

namespace {

// Returns -1 when the variable is unset, empty, has trailing characters, is negative or exceeds
// 86,400,000 ms (24 hours). For example, "1500" gives 1500 and "15s" gives -1.
int QuitAfterMs() {
    const char* text = std::getenv("VORNIX_QUIT_AFTER_MS");
    if (!text || !*text)
        return -1;
    char* end = nullptr;
    const long ms = std::strtol(text, &end, 10);
    return (*end || ms < 0 || ms > 24L * 3600 * 1000) ? -1 : static_cast<int>(ms);
}

// Ctrl+C and a polite kill end the program as its menu does, minus the questions nobody at a
// terminal could answer: modal windows end first, the recent list is saved and the temporary
// copies go. The handler only writes to a pipe; the event loop does the rest.
class TStopSignals {
public:
    TStopSignals() {
        // If no pipe can be made nothing is installed; notifier_ stays null, and the destructor
        // then does nothing.
        if (::pipe(fds_) != 0)
            return;
        // Non-blocking ends keep the handler's write from stalling when the pipe is full and let
        // the drain loop stop when it is empty; close-on-exec keeps them out of child processes.
        for (int fd : fds_) {
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
            ::fcntl(fd, F_SETFL, O_NONBLOCK);
        }
        writeFd_ = fds_[1];
        notifier_ = std::make_unique<QSocketNotifier>(fds_[0], QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
            unsigned char signal = 0;
            // Several queued signals lead to a single quit, logged with the last signal's number.
            while (::read(fds_[0], &signal, 1) == 1) {
            }
            QuitProgram("signal " + std::to_string(signal));
        });
        struct sigaction action {};
        // A captureless lambda converts to the plain function pointer sigaction needs, so the
        // write end is reached through the static writeFd_. write is callable from a signal
        // handler.
        action.sa_handler = [](int signal) {
            const auto byte = static_cast<unsigned char>(signal);
            [[maybe_unused]] const ssize_t n = ::write(writeFd_, &byte, 1);
        };
        sigemptyset(&action.sa_mask);
        for (int i = 0; i < 2; ++i)
            ::sigaction(kSignals[i], &action, &previous_[i]);
    }
    ~TStopSignals() {
        if (!notifier_)
            return;
        // The old handlers return before the pipe closes.
        for (int i = 0; i < 2; ++i)
            ::sigaction(kSignals[i], &previous_[i], nullptr);
        writeFd_ = -1;
        notifier_.reset();
        for (int fd : fds_)
            ::close(fd);
    }
    TStopSignals(const TStopSignals&) = delete;
    TStopSignals& operator=(const TStopSignals&) = delete;

private:
    static constexpr int kSignals[2] = {SIGINT, SIGTERM};
    static inline volatile sig_atomic_t writeFd_ = -1;
    int fds_[2] = {-1, -1};
    struct sigaction previous_[2]{};
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace

void QuitProgram(const std::string& why) {
    TMainForm::DebugLog("Quit->", why);
    if (MainForm) {
        // Quit(false) is the main window's quit, without the questions the menu's would ask.
        MainForm->Quit(false);
        return;
    }
    // Before the main window stands: start-up ends once its modal windows have.
    SetQuitting(true);
    EndModalWindows();
}

int RunStartup(const std::vector<std::string>& args, const std::string& currentDir) {
    InstallProgramUnits();
    // Argument 0 is always replaced by the executable's path, and an empty list gets it added.
    std::vector<std::string> commandLine = args;
    const std::string program = Application().ExeName();
    if (commandLine.empty())
        commandLine.push_back(program);
    else
        commandLine[0] = program;
    // A copy that handed its command line over ends here: it must not show a window, write
    // the file type or compete for the command server's port.
    if (InitSingleInstance(commandLine, currentDir) == TInstanceRole::HandedOver)
        return 0;

    Application().Title = "Vornix";
    QApplication::setApplicationName(QStringLiteral("Vornix"));
    CreateSTRGlobData();
    InitBasePath(program);
    LoadSettings();
    TmlLangDispatcher& dispatcher = *STRGlobData->mlLangDispatcher1;
    // A stored language outside 1..NumOfLanguages falls back to 1.
    if (ImpostazioniRec.Language() < 1 || ImpostazioniRec.Language() > dispatcher.NumOfLanguages())
        ImpostazioniRec.SetLanguage(1);
    dispatcher.SetActiveLanguage(ImpostazioniRec.Language());

    // From here a signal ends the program cleanly, even under a window of the start-up.
    TStopSignals stopSignals;
    // Without any printer the program stops with status 1, releasing its single-instance claim
    // first.
    if (Printers().empty()) {
        Ui().ShowMessage(GlobalText("IDS_3") + "\r\n" + GlobalText("IDS_4"));
        DoneSingleInstance();
        return 1;
    }

    {
        // The splash is destroyed at the closing brace, before the main window is created.
        TScopedForm<Tsplashform> splash(CreateForm<Tsplashform>());
        Ui().ShowModal(splash.get());
    }

    InstallMainExtensions();
    TMainForm* main = CreateForm<TMainForm>();
    MainForm = main;
    // Becomes null if the main window is destroyed before the loop starts.
    QPointer<TMainForm> alive(main);
    // The desktop session's end leaves no time for questions.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, main,
                     [] { QuitProgram("session end"); });
    // A quit during the splash ends here, before the main window is ever shown.
    if (Quitting()) {
        delete main;
        DoneSingleInstance();
        SetQuitting(false);
        return 0;
    }
    main->show();
    ForceForegroundWindow(main);
    SetCommandLineReceiver(ReceiveCommandLine);
    if (const int ms = QuitAfterMs(); ms >= 0)
        QTimer::singleShot(ms, main, [main] { main->close(); });

    // The loop runs only while the window exists and shows, and it stops when the window is
    // destroyed.
    if (alive && alive->isVisible()) {
        QEventLoop loop;
        QObject::connect(main, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // The pointer is null if the window is already gone, and deleting null does nothing.
    delete alive.data();
    // Later command lines from other copies no longer reach a main window that no longer exists.
    SetCommandLineReceiver(nullptr);
    DoneSingleInstance();
    SetQuitting(false);
    return 0;
}

} // namespace vx
