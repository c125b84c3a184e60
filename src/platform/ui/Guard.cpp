/*
 * Runs event handlers so that exceptions stop before the Qt event loop: any exception becomes text
 * through the installed wording and is shown in an error box with OK.
 */
#include "platform/ui/Guard.h"

#include "platform/runtime/Exceptions.h"
#include "platform/runtime/UiServices.h"

#include <exception>
#include <new>

namespace vx {

namespace {

// The wording lives in a static local, which exists from its first use, whatever the order in
// which files are initialised.
std::function<std::string(const std::exception&)>& MessageText() {
    static std::function<std::string(const std::exception&)> text;
    return text;
}

} // namespace

std::string WordedError(const std::exception& e) {
    return MessageText() ? MessageText()(e) : std::string(e.what());
}

void SetGuardMessageText(std::function<std::string(const std::exception&)> text) {
    MessageText() = std::move(text);
}

bool Guard(const std::function<void()>& handler) {
    std::string message;
    try {
        handler();
        return true;
    } catch (const std::bad_alloc&) {
        message = WordedError(Exception("Out of memory"));
    } catch (const std::exception& e) {
        message = WordedError(e);
    } catch (...) {
        message = WordedError(Exception("Unknown error"));
    }
    Ui().MessageDlg(message, TMsgDlgType::mtError, mbOK);
    return false;
}

} // namespace vx
