/*
 * Holds the process-wide UI service pointer, a registry of nested modal loops and a quitting flag,
 * and implements ScriptedUiServices, which records each request and answers it from queued answers
 * or hooks instead of showing anything. Ui() returns the installed services or a static scripted
 * fallback. A TNestedLoopScope registers an end callback for its lifetime, and EndModalWindows
 * calls these callbacks newest first. Modal forms opened through OpenModal are answered later from
 * the event loop, or by hand through AnswerOpenModal. SaveFileAsking, shared by all services,
 * confirms an overwrite through MessageDlg.
 */
#include "platform/runtime/UiServices.h"

#include "platform/runtime/Cp1252.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

namespace vx {

namespace {
// Until the program or a test installs its own, nothing blocks on a user who is not there.
ScriptedUiServices& Fallback() {
    static ScriptedUiServices fallback;
    return fallback;
}
// Not owned here; SetUiServices(nullptr) returns Ui() to the fallback.
UiServices* current = nullptr;

struct TNestedLoop {
    size_t Id;
    std::function<void()> End;
};
std::vector<TNestedLoop>& NestedLoops() {
    static std::vector<TNestedLoop> loops;
    return loops;
}
// Ids start at 1 and only grow, so an id stays unique after other scopes end.
size_t lastLoopId = 0;
bool quitting = false;
} // namespace

// The destructor removes the entry by id rather than by position, so scopes may end in any order.
TNestedLoopScope::TNestedLoopScope(std::function<void()> end) : id_(++lastLoopId) {
    NestedLoops().push_back({id_, std::move(end)});
}

TNestedLoopScope::~TNestedLoopScope() {
    auto& loops = NestedLoops();
    loops.erase(std::remove_if(loops.begin(), loops.end(),
                               [this](const TNestedLoop& loop) { return loop.Id == id_; }),
                loops.end());
}

int NestedLoopDepth() {
    return static_cast<int>(NestedLoops().size());
}

void EndModalWindows() {
    // An end may run code that opens or ends others: each is looked up afresh.
    std::vector<size_t> ids;
    for (const TNestedLoop& loop : NestedLoops())
        ids.push_back(loop.Id);
    // Newest loops end first. A loop already removed by an earlier callback is not found and is
    // skipped.
    for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
        auto& loops = NestedLoops();
        const auto it = std::find_if(loops.begin(), loops.end(),
                                     [&](const TNestedLoop& loop) { return loop.Id == *id; });
        if (it != loops.end() && it->End) {
            // The callback is copied before it runs, because it may end the scope and erase the
            // entry it came from.
            const std::function<void()> end = it->End;
            end();
        }
    }
}

bool Quitting() {
    return quitting;
}

void SetQuitting(bool value) {
    quitting = value;
}

UiServices& Ui() {
    return current ? *current : Fallback();
}

void SetUiServices(UiServices* services) {
    current = services;
}

// Every message is recorded, even one answered from the queue. Queued answers are used in order,
// and once they run out the first offered button answers.
int ScriptedUiServices::MessageDlg(const std::string& text, TMsgDlgType type, unsigned buttons) {
    Messages.push_back({text, type, buttons});
    if (!MessageAnswers.empty()) {
        const int answer = MessageAnswers.front();
        MessageAnswers.pop_front();
        return answer;
    }
    return FirstButton(buttons);
}

// The order of preference is OK, Yes, No, Cancel. For example, mbYes | mbNo gives mrYes, and no
// known button gives mrOk.
int FirstButton(unsigned buttons) {
    if (buttons & mbOK)
        return mrOk;
    if (buttons & mbYes)
        return mrYes;
    if (buttons & mbNo)
        return mrNo;
    if (buttons & mbCancel)
        return mrCancel;
    return mrOk;
}

namespace {
template <class T>
T TakeAnswer(std::deque<T>& answers) {
    // An empty queue gives a value-initialized T: an empty list or string, or an empty optional
    // that InputBox turns into its default text.
    if (answers.empty())
        return {};
    T answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}
} // namespace

std::vector<std::string> ScriptedUiServices::OpenFileDialog(const FileDialogRequest& request) {
    FileRequests.push_back({TFileRequestKind::Open, request, {}});
    return TakeAnswer(OpenAnswers);
}

std::string ScriptedUiServices::SaveFileDialog(const FileDialogRequest& request) {
    FileRequests.push_back({TFileRequestKind::Save, request, {}});
    return TakeAnswer(SaveAnswers);
}

std::string ScriptedUiServices::OpenPictureDialog(const FileDialogRequest& request) {
    FileRequests.push_back({TFileRequestKind::Picture, request, {}});
    return TakeAnswer(PictureAnswers);
}

std::string ScriptedUiServices::SelectDirectory(const std::string& title,
                                                const std::string& startFolder) {
    FileDialogRequest request;
    request.Title = title;
    request.InitialDir = startFolder;
    FileRequests.push_back({TFileRequestKind::Folder, request, {}});
    return TakeAnswer(FolderAnswers);
}

std::string ScriptedUiServices::InputBox(const std::string& caption, const std::string& prompt,
                                         const std::string& defaultText) {
    // The input box reuses the file request record, with the caption as title, the default text as
    // file name, and the prompt in the third field.
    FileDialogRequest request;
    request.Title = caption;
    request.FileName = defaultText;
    FileRequests.push_back({TFileRequestKind::Input, request, prompt});
    return TakeAnswer(InputAnswers).value_or(defaultText);
}

// An empty result means the user declined to overwrite. The path is converted to UTF-8 for the
// existence check, and a failed check counts as absent. Only the first "%s" is replaced: "Replace
// %s?" with "a.txt" asks "Replace a.txt?".
std::string UiServices::SaveFileAsking(const FileDialogRequest& request) {
    std::string path = SaveFileDialog(request);
    if (path.empty() || request.OverwritePrompt.empty())
        return path;
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::path(Cp1252ToUtf8(path)), error))
        return path;
    std::string question = request.OverwritePrompt;
    if (const auto at = question.find("%s"); at != std::string::npos)
        question.replace(at, 2, path);
    if (MessageDlg(question, TMsgDlgType::mtWarning, mbYes | mbNo) != mrYes)
        return {};
    return path;
}

// The hook edits a copy, and the request changes only when the hook accepts. Without a hook the
// dialog counts as cancelled.
bool ScriptedUiServices::PrintDialog(PrintDialogRequest& request) {
    PrintRequests.push_back(request);
    PrintDialogRequest answer = request;
    if (!PrintHook || !PrintHook(answer))
        return false;
    request = answer;
    return true;
}

bool ScriptedUiServices::PrinterSetupDialog() {
    return PrinterSetupHook && PrinterSetupHook();
}

bool ScriptedUiServices::FontDialog(FontChoice& font) {
    FontRequests.push_back(font);
    FontChoice answer = font;
    if (!FontHook || !FontHook(answer))
        return false;
    font = answer;
    return true;
}

// Each call uses up one queued color; an empty queue counts as cancelled.
bool ScriptedUiServices::ColorDialog(int& color) {
    if (ColorAnswers.empty())
        return false;
    color = ColorAnswers.front();
    ColorAnswers.pop_front();
    return true;
}

int ScriptedUiServices::ShowModal(QObject* form) {
    return ModalHook ? ModalHook(form) : mrCancel;
}

// The form and its callback are recorded. Unless modals are held or there is no application, a
// queued call answers the form through ModalHook once control returns to the event loop. The
// QPointer skips a form destroyed in between, and a form already answered is no longer found, so
// it is not answered twice.
void ScriptedUiServices::OpenModal(QObject* form, std::function<void(int)> finished) {
    OpenModals.emplace_back(form, std::move(finished));
    if (HoldOpenModals || !QCoreApplication::instance())
        return;
    QPointer<QObject> alive(form);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, alive] {
            if (!alive || HoldOpenModals)
                return;
            for (auto& [waiting, callback] : OpenModals)
                if (waiting == alive.data()) {
                    const int result = ModalHook ? ModalHook(waiting) : mrCancel;
                    AnswerOne(waiting, result);
                    return;
                }
        },
        Qt::QueuedConnection);
}

bool ScriptedUiServices::AnswerOpenModal(int result) {
    if (OpenModals.empty())
        return false;
    // Answers the oldest open modal.
    AnswerOne(OpenModals.front().first, result);
    return true;
}

void ScriptedUiServices::AnswerOne(QObject* form, int result) {
    for (auto it = OpenModals.begin(); it != OpenModals.end(); ++it)
        if (it->first == form) {
            // The callback is moved out and its entry erased before it runs, so it may open or
            // answer other modals without breaking this loop.
            std::function<void(int)> finished = std::move(it->second);
            OpenModals.erase(it);
            if (finished)
                finished(result);
            return;
        }
}

// Only records the path, and always reports success.
bool ScriptedUiServices::OpenWithDesktop(const std::string& path) {
    OpenedWithDesktop.push_back(path);
    return true;
}

} // namespace vx
