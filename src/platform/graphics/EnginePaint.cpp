/*
 * Keeps one process-wide queue of objects waiting to compose their pictures. Invalidate adds an
 * object once and posts a single queued call on the application, which runs a round of paints;
 * ProcessMessages also runs a round after Qt's events. A round moves the pending list into
 * current, so objects invalidated while it paints wait for the next round, and a destroyed
 * object's entries are removed or nulled. TEngineWork counts nested engine work; when the
 * outermost piece ends, the callbacks deferred by WhenEngineIdle are posted to their contexts.
 */
#include "platform/graphics/EnginePaint.h"

#include "platform/runtime/UiServices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <algorithm>
#include <optional>
#include <vector>

namespace vx {

namespace {

struct PaintQueue {
    std::vector<TEnginePaintable*> pending;
    std::vector<TEnginePaintable*> current; // the round being painted
    bool timerPosted = false;
    bool running = false;
    int working = 0; // depth of engine work
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> whenIdle;
};

PaintQueue& Queue() {
    static PaintQueue queue;
    return queue;
}

void RunPendingPaints() {
    auto& q = Queue();
    // A paint that processes messages comes back here; the nested call returns and leaves the
    // round to the outer loop.
    if (q.running)
        return;
    // Objects invalidated while these paint wait for the next round.
    const TEngineWork work;
    q.current.swap(q.pending);
    q.running = true;
    struct EndRound {
        PaintQueue& q;
        // Resets the round even when a paint throws.
        ~EndRound() {
            q.current.clear();
            q.running = false;
        }
    } end{q};
    for (size_t i = 0; i < q.current.size(); ++i) {
        TEnginePaintable* object = q.current[i];
        q.current[i] = nullptr;
        if (object) // null when destroyed by an earlier paint of this round
            object->EnginePaint();
    }
}

void PostTimer() {
    auto& q = Queue();
    auto* app = QCoreApplication::instance();
    // One posted call covers any number of invalidations. With no application nothing is posted,
    // and the paints wait for ProcessMessages.
    if (q.timerPosted || !app)
        return;
    q.timerPosted = true;
    QMetaObject::invokeMethod(
        app,
        [] {
            Queue().timerPosted = false;
            RunPendingPaints();
        },
        Qt::QueuedConnection);
}

} // namespace

TEngineWork::TEngineWork() {
    ++Queue().working;
}

TEngineWork::~TEngineWork() {
    auto& q = Queue();
    if (--q.working > 0)
        return;
    auto waiting = std::move(q.whenIdle);
    q.whenIdle.clear();
    // A callback whose context has been destroyed meanwhile is dropped.
    for (auto& [context, fn] : waiting)
        if (context)
            QMetaObject::invokeMethod(context.data(), std::move(fn), Qt::QueuedConnection);
}

bool EngineWorking() {
    return Queue().working > 0;
}

void WhenEngineIdle(QObject* context, std::function<void()> fn) {
    auto& q = Queue();
    if (q.working > 0)
        q.whenIdle.emplace_back(context, std::move(fn));
    else
        QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
}

TEnginePaintable::~TEnginePaintable() {
    auto& q = Queue();
    const auto gone = static_cast<TEnginePaintable*>(nullptr);
    q.pending.erase(std::remove(q.pending.begin(), q.pending.end(), this), q.pending.end());
    std::replace(q.current.begin(), q.current.end(), static_cast<TEnginePaintable*>(this), gone);
}

void Invalidate(TEnginePaintable& object) {
    auto& q = Queue();
    if (std::find(q.pending.begin(), q.pending.end(), &object) == q.pending.end())
        q.pending.push_back(&object);
    PostTimer();
}

bool PaintPending(const TEnginePaintable& object) {
    const auto& p = Queue().pending;
    return std::find(p.begin(), p.end(), &object) != p.end();
}

namespace {

// Events processed inside an event loop's handler: the end of the program waits for this
// return before it frees anything. Outside every loop nothing can be freed under it.
struct TNestedWait {
    std::optional<TNestedLoopScope> scope;
    TNestedWait() {
        if (QThread::currentThread()->loopLevel() > 0)
            scope.emplace();
    }
};

} // namespace

void ProcessMessages() {
    TNestedWait nested;
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    RunPendingPaints();
}

bool WaitUntil(const std::function<bool()>& predicate, int limitMs) {
    TNestedWait nested;
    QElapsedTimer timer;
    timer.start();
    while (!predicate()) {
        // At the limit the predicate decides, so one that turned true at the last moment still
        // counts.
        if (timer.elapsed() >= limitMs)
            return predicate();
        ProcessMessages();
        // Sleeps only while the wait goes on.
        if (!predicate())
            QThread::msleep(1);
    }
    return true;
}

} // namespace vx
