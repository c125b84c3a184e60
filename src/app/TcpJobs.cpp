#include "app/TcpJobs.h"

#include "app/Main.h"
#include "app/config_document_dlg.h"
#include "data/Databuff.h"
#include "data/Settings.h"
#include "data/WPComp.h"
#include "document/Document.h"
#include "platform/graphics/EnginePaint.h"
#include "platform/graphics/PdfPrinter.h"
#include "platform/graphics/Printer.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/StringList.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/Timer.h"
#include "platform/runtime/UiServices.h"
#include "platform/system/Files.h"
#include "platform/ui/Form.h"
#include "report/DocBox.h"
#include "report/WPPage.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

#include <cerrno>
#include <cstring>

namespace vx {

namespace {

// A timer's shortest interval (0 would stop it): its tick comes on the next turn of the loop.
constexpr uint32_t kNextTurnMs = 1;

// Checked again when the job runs: what was a test file when it was asked for may since have
// become a folder or a FIFO, which would fail late or hold the window's thread.
bool Readable(const std::string& path) {
    return !path.empty() && !TPathLookup().FindReadableFile(path).empty();
}

// Every page of the document composed: none busy and none waiting for its paint.
bool PagesComposed(const TDocForm* doc) {
    if (!doc || !doc->DocBox)
        return true;
    for (int i = 0; i < doc->DocBox->PageCount(); ++i) {
        const TWPPage* page = doc->DocBox->GetPage(i);
        if (page && (page->Busy() || PaintPending(*page)))
            return false;
    }
    return true;
}

} // namespace

TTcpIntervals& TcpIntervals() {
    static TTcpIntervals intervals;
    return intervals;
}

TTcpJobs::TTcpJobs(TMainForm& main)
    : QObject(&main), TCP_Timer(std::make_unique<TTimer>()),
      Print_Timer(std::make_unique<TTimer>()), main_(main) {
    setObjectName("TcpJobs");
    for (TTimer* timer : {TCP_Timer.get(), Print_Timer.get()}) {
        timer->SetEnabled(false);
        timer->SetInterval(static_cast<uint32_t>(TcpIntervals().TimerMs));
    }
    TCP_Timer->OnTimer = [this](TComponent*) { TCP_TimerTimer(); };
    Print_Timer->OnTimer = [this](TComponent*) { Print_TimerTimer(); };
}

TTcpJobs::~TTcpJobs() {
    // The threads must be gone before the object their jobs are queued to.
    TCPServer1.Deactivate();
}

TTcpJobs& TTcpJobs::Of(TMainForm& main) {
    if (auto* jobs = main.findChild<TTcpJobs*>("TcpJobs", Qt::FindDirectChildrenOnly))
        return *jobs;
    return *new TTcpJobs(main);
}

// Built from its parts: the optional holding it is declared before the class is complete,
// where some compilers cannot yet see a default constructor.
TTcpJobs::TAsking::TAsking(TRemoteJob job, Tconfig_document_dlg* chooser)
    : Job(std::move(job)), Chooser(chooser) {}

void TTcpJobs::StartTcpServer() {
    TCPServer1.Deactivate();
    // The connection threads read only this copy, never the live settings.
    auto snapshot = std::make_shared<const TTcpSnapshot>(TTcpSnapshot{BasePath});
    QPointer<TTcpJobs> self(this);
    // The object outlives every connection thread: its end deactivates the server first.
    TCPServer1.OnExecute = [snapshot, this](TTcpConnection& connection) {
        ServeTcpRequest(
            connection, *snapshot, [this](const TRemoteJob& job) { QueueJob(job); },
            [this](const TRemoteJob& job) { return Reserve(job); });
    };
    TCPServer1.OnHead = HttpHeadVerdict;
    const int port = ImpostazioniRec.TcpPort();
    try {
        // Loopback only: the commands write files and know no authentication.
        TCPServer1.Activate("127.0.0.1", port);
    } catch (const ESocketError& e) {
        TMainForm::DebugLog("TCP->", e.what());
        std::string why;
        switch (e.Error) {
        case 0:
            why = Format(main_.Text("IDS_132"), {port});
            break;
        case EADDRINUSE:
            why = Format(main_.Text("IDS_130"), {port});
            break;
        case EACCES:
        case EPERM:
            why = Format(main_.Text("IDS_131"), {port});
            break;
        default:
            why = Format(main_.Text("IDS_133"), {port, std::string(std::strerror(e.Error))});
            break;
        }
        Ui().ShowMessage(main_.Text("IDS_103") + "\n" + why);
    }
}

void TTcpJobs::StopTcpServer() {
    TCPServer1.Deactivate();
}

bool TTcpJobs::Reserve(const TRemoteJob& job) {
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        if (queue_.size() + reserved_ < kMaxWaitingJobs) {
            ++reserved_;
            return true;
        }
    }
    if (job.Command == TRemoteCommand::Opn || job.Command == TRemoteCommand::Prn) {
        // The log is written on the GUI thread only.
        QMetaObject::invokeMethod(
            this,
            [job] {
                TMainForm::DebugLog(job.Command == TRemoteCommand::Opn ? "TCP OPN->" : "TCP PRN->",
                                    job.TestFile + ": dropped, " + std::to_string(kMaxWaitingJobs) +
                                        " jobs wait");
            },
            Qt::QueuedConnection);
    }
    return false;
}

void TTcpJobs::QueueJob(const TRemoteJob& job) {
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        if (reserved_ > 0)
            --reserved_;
        queue_.push_back(job);
    }
    ScheduleNext();
}

bool TTcpJobs::Busy() const {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return current_.has_value() || !queue_.empty() || asking_.has_value();
}

void TTcpJobs::ScheduleNext() {
    // Never inside the caller: a job starts from the event loop, after its reply went out.
    QMetaObject::invokeMethod(this, &TTcpJobs::StartNext, Qt::QueuedConnection);
}

bool TTcpJobs::AsksUser(const TRemoteJob& job) {
    return (job.Command == TRemoteCommand::Opn || job.Command == TRemoteCommand::Prn) &&
           TMainForm::AsksForConfiguration(job.ConfigFile);
}

void TTcpJobs::StartNext() {
    // The program's end runs no further job.
    if (Quitting())
        return;
    TRemoteJob job;
    std::optional<TAsking> answered;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        if (current_)
            return;
        if (asking_ && asking_->Answered) {
            current_ = asking_->Job;
            answered.swap(asking_);
        } else {
            // While a chooser waits, the first job that will not ask runs.
            auto next = queue_.begin();
            while (next != queue_.end() && asking_ && AsksUser(*next))
                ++next;
            if (next == queue_.end())
                return;
            current_ = std::move(*next);
            queue_.erase(next);
        }
        job = *current_;
    }
    if (answered) {
        if (answered->Chose)
            FinishUserJob(job, answered->Configuration);
        else
            EndJob("configuration chooser cancelled");
        return;
    }
    switch (job.Command) {
    case TRemoteCommand::Vrx:
        CreateVrxFromTest(job.TestFile, job.ConfigFile);
        EndJob("");
        return;
    case TRemoteCommand::Opn:
        StartUserJob(job);
        return;
    case TRemoteCommand::Pdf:
        TCP_Timer->Tag = 1;
        TCP_Timer->SetInterval(kNextTurnMs);
        TCP_Timer->SetEnabled(true);
        return;
    case TRemoteCommand::Prn:
        Print_Timer->SetInterval(static_cast<uint32_t>(TcpIntervals().TimerMs));
        Print_Timer->SetEnabled(true);
        return;
    }
}

void TTcpJobs::EndJob(const std::string& how) {
    if (current_ && !how.empty()) {
        const char* tag = "TCP PDF->";
        if (current_->Command == TRemoteCommand::Prn)
            tag = "TCP PRN->";
        else if (current_->Command == TRemoteCommand::Opn)
            tag = "TCP OPN->";
        else if (current_->Command == TRemoteCommand::Vrx)
            tag = "TCP VRX->";
        TMainForm::DebugLog(tag, current_->TestFile + ": " + how);
    }
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        current_.reset();
    }
    ScheduleNext();
}

void TTcpJobs::StartUserJob(const TRemoteJob& job) {
    if (job.Command == TRemoteCommand::Prn)
        main_.showMaximized();
    main_.raise();
    ForceForeground(&main_);
    if (!Readable(job.TestFile)) {
        EndJob("nothing opened: the test cannot be read");
        return;
    }
    if (!AsksUser(job)) {
        FinishUserJob(job, job.ConfigFile);
        return;
    }
    Tconfig_document_dlg* chooser = main_.MakeConfigurationChooser();
    if (!chooser) {
        FinishUserJob(job, "");
        return;
    }
    // The chooser has no loop of its own: the job steps aside until its answer, and the
    // queue goes on with the jobs that need nobody.
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        asking_.emplace(job, chooser);
    }
    QPointer<TTcpJobs> self(this);
    chooser->OpenModal([self](int result) {
        if (self)
            self->ChooserAnswered(result);
    });
    EndJob("");
}

void TTcpJobs::ChooserAnswered(int result) {
    if (!asking_ || asking_->Answered)
        return;
    asking_->Answered = true;
    if (Tconfig_document_dlg* chooser = asking_->Chooser) {
        asking_->Chose = result == mrOk;
        if (asking_->Chose)
            asking_->Configuration = TMainForm::ChosenConfiguration(*chooser);
        chooser->deleteLater();
    }
    ScheduleNext();
}

void TTcpJobs::FinishUserJob(const TRemoteJob& job, const std::string& configuration) {
    const bool print = job.Command == TRemoteCommand::Prn;
    TDocForm* opened = nullptr;
    try {
        opened = main_.OpenTestsWithChosenConfiguration({job.TestFile}, configuration, false,
                                                        print ? "TCP PRN->" : "TCP OPN->");
    } catch (const std::exception& e) {
        EndJob(std::string("nothing opened: ") + e.what());
        return;
    }
    ForceForeground(&main_);
    if (!opened) {
        EndJob("nothing opened");
        return;
    }
    if (!print) {
        EndJob("");
        return;
    }
    try {
        opened->PrintPages(1, static_cast<int>(opened->Pages().size()));
    } catch (const std::exception& e) {
        EndJob(std::string("not printed: ") + e.what());
        return;
    }
    EndJob("printed");
}

void TTcpJobs::CreateVrxFromTest(const std::string& testFile, const std::string& configFile) {
    if (!Readable(testFile) || !Readable(configFile))
        return;
    const std::string target = ReplaceExtension(testFile, "VRX");
    if (SameText(target, testFile))
        return; // never write the document over its own test
    std::unique_ptr<TDocForm> doc(CreateForm<TDocForm>());
    TStringList files;
    files.Add(testFile);
    try {
        doc->NewDocument(configFile, files);
        // A document without its test says nothing about it: an existing one stays.
        if (doc->Databuffer->ProvaCount() == 0) {
            TMainForm::DebugLog("TCP VRX->", target + ": not written, the test cannot be read");
            return;
        }
        doc->SaveDocumentToFile(target);
        TMainForm::DebugLog("TCP VRX->", target);
    } catch (const std::exception& e) {
        TMainForm::DebugLog("TCP VRX->", target + ": not written, " + e.what());
    }
}

std::string TTcpJobs::PrintToPdfPrinter() {
    const TRemoteJob& job = *current_;
    const std::string output = ImpostazioniRec.DriverOutputFile();
    if (!output.empty() && FileExists(output))
        DeleteFile(output);
    const std::string name = ImpostazioniRec.PdfPrinterName();
    int index = -1;
    for (size_t i = 0; i < Printers().size(); ++i)
        if (SameText(Printers()[i]->Name(), name)) {
            index = static_cast<int>(i);
            break;
        }
    if (index < 0)
        return "";
    // The document is made whole before any window or printer changes: a test or project
    // that cannot be read prints nothing.
    std::unique_ptr<TDocForm> made(CreateForm<TDocForm>());
    try {
        TStringList files;
        files.Add(job.TestFile);
        made->NewDocument(job.ConfigFile, files);
    } catch (const std::exception& e) {
        return std::string("nothing printed, ") + e.what();
    }
    if (made->Databuffer->ProvaCount() == 0)
        return "nothing printed, the test cannot be read";
    // The built-in printer puts its file in place whole when the print batch commits.
    builtInOutput_ = dynamic_cast<PdfPrinter*>(Printers()[size_t(index)].get()) != nullptr;
    if (main_.isMinimized())
        main_.showNormal();
    SetTopMost(true);
    const int previous = PrinterIndex();
    SetPrinterIndex(index);
    // A window of the main window like any other, shown so that its pages compose.
    QPointer<TDocForm> doc(made.release());
    QPointer<QMdiSubWindow> sub(main_.AddDocumentWindow(doc));
    sub->show();
    doc->Show();
    std::string failed;
    try {
        WaitUntil([&] { return !doc || PagesComposed(doc); }, TcpIntervals().ComposeMs);
        if (doc)
            doc->PrintPages(0, 0);
    } catch (const std::exception& e) {
        failed = std::string("not printed, ") + e.what(); // no window with half a document
    }
    if (sub && (!failed.empty() || ImpostazioniRec.CloseAfterRemotePrint()))
        TMainForm::FreeDocumentWindow(sub.data());
    if (previous >= 0 && previous < static_cast<int>(Printers().size()))
        SetPrinterIndex(previous);
    SetTopMost(false);
    return failed;
}

void TTcpJobs::TCP_TimerTimer() {
    TCP_Timer->SetEnabled(false);
    if (!current_ || current_->Command != TRemoteCommand::Pdf || Quitting())
        return;
    if (TCP_Timer->Tag == 1) {
        RetryCounter = 0;
        builtInOutput_ = false;
        // Without its files nothing is printed, and an earlier job's output must not be
        // copied to this target.
        if (!Readable(current_->TestFile) || !Readable(current_->ConfigFile)) {
            EndJob("test or configuration missing");
            return;
        }
        if (const std::string why = PrintToPdfPrinter(); !why.empty()) {
            EndJob(why);
            return;
        }
        // The first check on the next turn: the built-in printer's file is there already.
        TCP_Timer->Tag = 2;
        TCP_Timer->SetInterval(kNextTurnMs);
        TCP_Timer->SetEnabled(true);
        return;
    }
    const std::string output = ImpostazioniRec.DriverOutputFile();
    if (!output.empty() && FileExists(output) && (builtInOutput_ || !IsFileInUse(output))) {
        // An existing target stays as it is.
        const bool copied = CopyFile(output, current_->TargetFile, true);
        EndJob(copied ? "copied to " + current_->TargetFile
                      : "not copied to " + current_->TargetFile);
        return;
    }
    if (RetryCounter < TcpIntervals().Retries) {
        ++RetryCounter;
        TCP_Timer->SetInterval(static_cast<uint32_t>(TcpIntervals().TimerMs));
        TCP_Timer->SetEnabled(true);
        return;
    }
    EndJob("no driver output");
}

void TTcpJobs::Print_TimerTimer() {
    Print_Timer->SetEnabled(false);
    if (!current_ || current_->Command != TRemoteCommand::Prn || Quitting())
        return;
    const TRemoteJob job = *current_;
    StartUserJob(job);
}

bool TTcpJobs::ForceForeground(QWidget* window) {
    if (!window)
        return false;
    window->raise();
    window->activateWindow();
    return window->isActiveWindow();
}

void TTcpJobs::SetTopMost(bool on) {
    if (main_.testAttribute(Qt::WA_WState_Created) &&
        bool(main_.windowFlags() & Qt::WindowStaysOnTopHint) == on)
        return;
    const QRect geometry = main_.geometry();
    const bool visible = main_.isVisible();
    main_.setWindowFlag(Qt::WindowStaysOnTopHint, on);
    main_.setGeometry(geometry);
    if (visible)
        main_.show();
}

void InstallTcpServer(TMainExtensions& extensions) {
    extensions.StartTcpServer = [](TMainForm& main) { TTcpJobs::Of(main).StartTcpServer(); };
    // Stopping a server never started makes nothing, least of all while the window goes.
    extensions.StopTcpServer = [](TMainForm& main) {
        if (auto* jobs = main.findChild<TTcpJobs*>("TcpJobs", Qt::FindDirectChildrenOnly))
            jobs->StopTcpServer();
    };
}

} // namespace vx
