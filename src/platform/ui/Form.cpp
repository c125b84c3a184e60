/*
 * Runs a form's life: creation, the two modal modes, closing, Enter and Escape keys, and placement
 * over its owner. ExecModal runs a nested QEventLoop while loop_ points to it, and ExecOpen keeps
 * the callback and a loop scope in opened_ without a loop of its own. Both modes start with
 * ShowAsModal. A result comes from SetModalResult, EndModal or a close, which either quits the
 * loop or calls FinishOpen. Both paths ask CloseQuery and then CloseAction before hiding, and a
 * refusal sets the result back to mrNone and keeps the form on screen. Results of ExecOpen always
 * reach the caller through AnswerLater, on a later turn of the event loop.
 */
#include "platform/ui/Form.h"

#include "platform/runtime/UiServices.h"
#include "platform/ui/Button.h"
#include "platform/ui/Guard.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>

#include <algorithm>

namespace vx {

TForm::TForm(QWidget* parent, const QString& name)
    : QWidget(parent, Qt::Window), font_(new TControlFont(this)) {
    setObjectName(name);
}

// The scope lives exactly as long as opened_, so the program's end counts this form as a running
// loop until it is answered or freed.
struct TForm::TOpened {
    std::function<void(int)> Finished;
    TNestedLoopScope Scope;
};

TForm::~TForm() {
    // Quitting the loop lets exec() in ExecModal return; the loop then sees that self is null and
    // answers mrCancel.
    if (loop_)
        loop_->quit();
    // A form freed while it waits for its answer still answers: cancelled.
    if (opened_) {
        // The callback is moved out before reset, because reset destroys TOpened together with its
        // scope.
        std::function<void(int)> finished = std::move(opened_->Finished);
        opened_.reset();
        AnswerLater(std::move(finished), mrCancel);
    }
}

void TForm::DoCreate() {
    // created_ makes OnCreate run at most once, however often DoCreate is called.
    if (created_)
        return;
    created_ = true;
    Guard([this] {
        if (OnCreate)
            OnCreate(this);
    });
}

int TForm::ShowModal() {
    return Ui().ShowModal(this);
}

void TForm::OpenModal(std::function<void(int)> finished) {
    Ui().OpenModal(this, std::move(finished));
}

int TForm::ExecModal() {
    // While the program ends, the form is never shown and the answer is cancel at once.
    if (Quitting())
        return mrCancel;
    // The QPointer turns null if the form is deleted during the loop, so the end callback and the
    // check after exec() never touch a freed form.
    QPointer<TForm> self(this);
    QEventLoop loop;
    TNestedLoopScope scope([self] {
        if (self)
            self->EndModal();
    });
    loop_ = &loop;
    ShowAsModal();
    // Each quit of the loop checks the handlers again; a refusal resets the result and runs the
    // loop again with the form still shown.
    for (;;) {
        loop.exec();
        if (!self)
            return mrCancel;
        // A quit with no result set, for example from closing the window, counts as mrCancel.
        if (modalResult_ == mrNone)
            modalResult_ = mrCancel;
        // EndModal sets ended_, which skips OnCloseQuery and OnClose.
        if (ended_ || (CloseQuery() && CloseAction() != TCloseAction::caNone))
            break;
        modalResult_ = mrNone;
    }
    // loop_ is cleared before hiding, because the local loop is about to go out of scope and
    // IsModal must turn false.
    loop_ = nullptr;
    const int result = modalResult_;
    HideModal();
    return result;
}

void TForm::ExecOpen(std::function<void(int)> finished) {
    // A form that is already modal in either mode, or any form while the program quits, is not
    // shown again; the caller still gets one cancelled answer.
    if (Quitting() || opened_ || loop_) {
        AnswerLater(std::move(finished), mrCancel);
        return;
    }
    QPointer<TForm> self(this);
    opened_.reset(new TOpened{std::move(finished), TNestedLoopScope([self] {
                                  if (self)
                                      self->EndModal();
                              })});
    ShowAsModal();
}

void TForm::ShowAsModal() {
    ended_ = false;
    modalResult_ = mrNone;
    PrepareDialog();
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
}

// This does for ExecOpen what the loop in ExecModal does after each quit; without opened_ there is
// nothing to answer.
void TForm::FinishOpen() {
    if (!opened_)
        return;
    if (modalResult_ == mrNone)
        modalResult_ = mrCancel;
    // On a refusal the form stays open with mrNone and waits for the next SetModalResult or
    // EndModal.
    if (!ended_ && !(CloseQuery() && CloseAction() != TCloseAction::caNone)) {
        modalResult_ = mrNone;
        return;
    }
    std::function<void(int)> finished = std::move(opened_->Finished);
    opened_.reset();
    const int result = modalResult_;
    HideModal();
    // Never inside the handler that gave the result: the caller may free the form.
    AnswerLater(std::move(finished), result);
}

void TForm::HideModal() {
    hide();
    setWindowModality(Qt::NonModal);
    // The keys go back to the window that opened the dialog.
    if (QWidget* owner = parentWidget())
        owner->window()->activateWindow();
}

// The lambda holds its own copy of the callback and is queued on the application object, so the
// answer still arrives after the form is freed. An empty callback queues nothing.
void TForm::AnswerLater(std::function<void(int)> finished, int result) {
    if (finished)
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [finished, result] { finished(result); },
            Qt::QueuedConnection);
}

// The result is forced to mrCancel, and ended_ makes both paths skip the handlers.
void TForm::EndModal() {
    ended_ = true;
    modalResult_ = mrCancel;
    if (loop_)
        loop_->quit();
    else
        FinishOpen();
}

// mrNone only stores the value. On a form that is not modal, any result is only stored and ends
// nothing.
void TForm::SetModalResult(int result) {
    modalResult_ = result;
    if (result == mrNone)
        return;
    if (loop_)
        loop_->quit();
    else if (opened_)
        FinishOpen();
}

// For example, a caption 200 pixels wide in the bold application font gives 296.
int CaptionWidth(const QString& caption) {
    QFont title = QApplication::font();
    title.setBold(true);
    // The icon on the left, the close button on the right and the frame's margins.
    constexpr int kTitleBarRoom = 96;
    return QFontMetrics(title).horizontalAdvance(caption) + kTitleBarRoom;
}

void TForm::PrepareDialog() {
    // A window without a frame (the splash) keeps its own look and place.
    if (windowFlags() & Qt::FramelessWindowHint)
        return;
    QWidget* owner = parentWidget();
    // With no parent, the active window becomes the owner, unless that window is this form.
    if (!owner) {
        owner = QApplication::activeWindow();
        if (owner == this)
            owner = nullptr;
    }
    const Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    // setParent is called only when the owner or the flags change, so a form shown again with the
    // same owner is not re-parented.
    if (owner != parentWidget() || windowFlags() != flags)
        setParent(owner, flags);
    const int wanted = CaptionWidth(windowTitle());
    if (width() < wanted)
        resize(wanted, height());
    // The form is centred on the owner and then clamped to the owner's screen. std::max keeps each
    // upper bound at least equal to the lower one: with room from 0 to 1919 and a width of 2000,
    // the upper bound is max(0, -81) = 0, so the left edge goes to 0.
    if (owner) {
        QRect frame(pos(), size());
        frame.moveCenter(owner->mapToGlobal(owner->rect().center()));
        // Never off the screen the owner is on.
        if (const QScreen* screen = owner->screen()) {
            const QRect room = screen->availableGeometry();
            frame.moveLeft(std::clamp(frame.left(), room.left(),
                                      std::max(room.left(), room.right() - frame.width())));
            frame.moveTop(std::clamp(frame.top(), room.top(),
                                     std::max(room.top(), room.bottom() - frame.height())));
        }
        move(frame.topLeft());
    }
}

void TForm::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool escape = event->key() == Qt::Key_Escape;
    // Only a modal form handles these keys, and only Enter or Escape with no modifier other than
    // the keypad one; everything else goes to QWidget.
    if (!IsModal() || (!enter && !escape) ||
        (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    // ParentForm(b) == this leaves out the buttons of forms embedded inside this one.
    auto usable = [this](TButton* b) {
        return b->isVisibleTo(this) && b->isEnabled() && ParentForm(b) == this;
    };
    // The first usable marked button wins; otherwise the first usable button whose ModalResult
    // matches, in findChildren order.
    auto find = [&](auto&& marked, int result) -> TButton* {
        const QList<TButton*> buttons = findChildren<TButton*>();
        for (TButton* b : buttons)
            if (usable(b) && marked(*b))
                return b;
        for (TButton* b : buttons)
            if (usable(b) && b->ModalResult == result)
                return b;
        return nullptr;
    };
    TButton* button = nullptr;
    if (enter) {
        // Enter presses the focused button when it is usable; otherwise the Default button, or
        // else one with mrOk.
        button = qobject_cast<TButton*>(QApplication::focusWidget());
        if (!button || !usable(button))
            button = find([](const TButton& b) { return b.isDefault(); }, mrOk);
    } else {
        button = find([](const TButton& b) { return b.Cancel; }, mrCancel);
    }
    // The key is accepted even when no button matches: Escape then cancels, and Enter does
    // nothing.
    event->accept();
    if (button)
        button->Click();
    else if (escape)
        SetModalResult(mrCancel);
}

int TForm::WindowState() const {
    if (isMinimized())
        return wsMinimized;
    return isMaximized() ? wsMaximized : wsNormal;
}

void TForm::SetWindowState(int state) {
    // Other state bits, such as full screen, are kept; only the minimised and maximised bits are
    // replaced.
    const Qt::WindowStates keep = windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    setWindowState(state == wsMinimized   ? keep | Qt::WindowMinimized
                   : state == wsMaximized ? keep | Qt::WindowMaximized
                                          : keep);
}

void TForm::Show() {
    show();
    raise();
}

void TForm::Close() {
    close();
}

bool TForm::CloseQuery() {
    bool canClose = true;
    // A handler that throws counts as a refusal, because Guard returns false.
    if (OnCloseQuery && !Guard([&] { OnCloseQuery(this, canClose); }))
        return false;
    return canClose;
}

TCloseAction TForm::CloseAction() {
    TCloseAction action = TCloseAction::caHide;
    // A handler that throws gives caNone, so the form stays open.
    if (OnClose && !Guard([&] { OnClose(this, action); }))
        return TCloseAction::caNone;
    return action;
}

void TForm::closeEvent(QCloseEvent* event) {
    // A modal form closes through its loop, which asks the handlers once.
    if (loop_ || opened_) {
        event->ignore();
        SetModalResult(mrCancel);
        return;
    }
    if (!CloseQuery()) {
        event->ignore();
        return;
    }
    // Inside an MDI area the form's parent is its QMdiSubWindow, and hiding, minimising and
    // freeing act on that frame.
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    switch (CloseAction()) {
    case TCloseAction::caNone:
        event->ignore();
        return;
    case TCloseAction::caHide:
        event->accept();
        // Accepting hides only the form, so the frame is hidden as well, or it would stay behind
        // empty.
        if (frame)
            frame->hide();
        return;
    case TCloseAction::caMinimize:
        event->ignore();
        (frame ? frame : this)->showMinimized();
        return;
    case TCloseAction::caFree:
        event->accept();
        (frame ? frame : static_cast<QWidget*>(this))->deleteLater();
        return;
    }
}

void TForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only show events the program causes run OnShow; spontaneous ones, sent by the window system,
    // do not.
    if (event->spontaneous())
        return;
    Guard([this] {
        if (OnShow)
            OnShow(this);
    });
}

bool TForm::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowActivate:
        // A form inside an MDI frame is not a window, and its activation comes through
        // WatchMdiFrame.
        if (isWindow())
            Activate();
        break;
    case QEvent::ParentChange:
        WatchMdiFrame();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

// On each parent change the connection moves to the new frame, and the old frame is disconnected
// so it no longer activates this form.
void TForm::WatchMdiFrame() {
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (frame == watchedFrame_)
        return;
    if (watchedFrame_)
        disconnect(watchedFrame_, nullptr, this, nullptr);
    watchedFrame_ = frame;
    if (frame)
        connect(frame, &QMdiSubWindow::aboutToActivate, this, [this] { Activate(); });
}

void TForm::Activate() {
    Guard([this] {
        if (OnActivate)
            OnActivate(this);
    });
}

// The search includes the widget itself and goes up through its parents.
TForm* ParentForm(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* form = qobject_cast<TForm*>(w))
            return form;
    return nullptr;
}

} // namespace vx
