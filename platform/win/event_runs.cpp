// Runs and levels, counted around every event the application object delivers.
#include "platform/win/event_runs.h"

#include <QCoreApplication>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace win {

namespace {

// An event's handler on the stack: the level it was delivered at, whether it let events run, and
// the window whose code it is (none for other objects' events).
struct HandlerOnStack {
    int level;
    bool run;
    QWidget* window;
};
// A step asked at a level, waiting for that level's runs.
struct Held {
    int level;
    std::function<void()> step;
};
// The program's thread: the one with the windows (other threads' events are not counted).
struct Runs {
    std::vector<HandlerOnStack> frames;
    std::vector<int> runsAt{0};  // per level: the handlers on the stack that are runs
    int level = 0;
    std::vector<Held> held;
};
// Never destroyed: events are still delivered while the application object ends at exit.
Runs& g_runs = *new Runs;

// A level given up since the step was asked (its modal loop has ended) is the level now.
int LevelNow(int asked) { return std::min(asked, g_runs.level); }

bool RunsHoldLevel(int asked) {
    const int at = LevelNow(asked);
    return g_runs.level > at || g_runs.runsAt[size_t(at)] > 0;
}

void RunOrHold(int asked, std::function<void()> step) {
    if (RunsHoldLevel(asked)) {
        g_runs.held.push_back({LevelNow(asked), std::move(step)});
        return;
    }
    step();
}

void Post(int asked, std::function<void()> step) {
    if (!QCoreApplication::instance()) {
        RunOrHold(asked, std::move(step));
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), [asked, step = std::move(step)]() mutable {
        RunOrHold(asked, std::move(step));
    }, Qt::QueuedConnection);
}

// A run has returned or a level has ended: what waited is asked again from the event loop (the
// code that ended the run is still on the stack).
void Release() {
    std::vector<Held> held = std::move(g_runs.held);
    g_runs.held.clear();
    for (Held& h : held) Post(h.level, std::move(h.step));
}

}  // namespace

bool RunGoing() { return RunsHoldLevel(g_runs.level); }

void AfterRuns(std::function<void()> step) { RunOrHold(g_runs.level, std::move(step)); }

void AfterRunsLater(std::function<void()> step) { Post(g_runs.level, std::move(step)); }

bool ModalLoopOpen() { return g_runs.level > 0; }

// Asked at the ground level, a step waits for every level above it as well as for its runs.
void AfterModalLoops(std::function<void()> step) { RunOrHold(0, std::move(step)); }

OwnLevel::OwnLevel() {
    ++g_runs.level;
    if (g_runs.runsAt.size() <= size_t(g_runs.level)) g_runs.runsAt.push_back(0);
    g_runs.runsAt[size_t(g_runs.level)] = 0;
}

OwnLevel::~OwnLevel() {
    --g_runs.level;
    if (!g_runs.held.empty()) Release();
}

namespace detail {

EventFrame::EventFrame(bool counted, QObject* receiver) : counted_(counted) {
    if (!counted_) return;
    QWidget* window = receiver && receiver->isWidgetType() ? static_cast<QWidget*>(receiver)->window() : nullptr;
    g_runs.frames.push_back({g_runs.level, false, window});
}

EventFrame::~EventFrame() {
    if (!counted_) return;
    const HandlerOnStack f = g_runs.frames.back();
    g_runs.frames.pop_back();
    if (!f.run || size_t(f.level) >= g_runs.runsAt.size()) return;
    if (--g_runs.runsAt[size_t(f.level)] == 0 && !g_runs.held.empty()) Release();
}

void NoteDoEvents() {
    if (g_runs.frames.empty()) return;  // not inside an event: no run
    HandlerOnStack& f = g_runs.frames.back();
    // Inside a modal loop that delivered no event yet (a test's hook driving a modal form), the
    // handler below belongs to the level under it.
    if (f.run || f.level != g_runs.level) return;
    f.run = true;
    ++g_runs.runsAt[size_t(f.level)];
}

void ActFor(QWidget* window) {
    if (!g_runs.frames.empty()) g_runs.frames.back().window = window;
}

QWidget* WindowOfCode(const std::function<bool(QWidget*)>& usable) {
    for (auto it = g_runs.frames.rbegin(); it != g_runs.frames.rend(); ++it)
        if (it->window && usable(it->window)) return it->window;
    return nullptr;
}

}  // namespace detail

}  // namespace win
