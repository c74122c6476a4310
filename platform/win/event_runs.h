// Runs: the handler of an event that lets the waiting events run (DoEvents) before it has returned.
// While one is on the stack, what the user asks of the windows (a menu choice, a shortcut, a
// title-bar close) waits until it has returned, so that no command frees what the run still uses.
//
// A modal loop (a modal form, a message or input box, a common dialog, a pop-up menu) is a level
// of its own: what is asked inside it is not held by a run below it, and what was asked at a
// lower level waits until the loop has ended. DoEvents called from outside any event's handler
// (the program's start-up, a test pumping events) is no run.
#pragma once

#include <functional>

class QObject;
class QWidget;

namespace win {

// A run holds the current level: what the user asks now has to wait.
bool RunGoing();
// Runs step now when no run holds the current level, else once the runs holding it have
// returned (from the event loop then).
void AfterRuns(std::function<void()> step);
// Runs step from the event loop, once no run holds the level it is asked at.
void AfterRunsLater(std::function<void()> step);
// A modal loop is open: a modal form, a box, a common dialog or a pop-up menu.
bool ModalLoopOpen();
// Runs step now when no modal loop is open and no run holds the ground level, else once they
// have all ended (from the event loop then): for what comes from outside the windows and may
// replace what a modal window is working on.
void AfterModalLoops(std::function<void()> step);

// For its scope a modal loop runs: a level of its own.
class OwnLevel {
public:
    OwnLevel();
    ~OwnLevel();
    OwnLevel(const OwnLevel&) = delete;
    OwnLevel& operator=(const OwnLevel&) = delete;
};

namespace detail {
// The application object around each event it delivers; counted: delivered on the program's
// thread. A widget's event is its window's code.
class EventFrame {
public:
    EventFrame(bool counted, QObject* receiver);
    ~EventFrame();
    EventFrame(const EventFrame&) = delete;
    EventFrame& operator=(const EventFrame&) = delete;

private:
    bool counted_;
};
// DoEvents is called on the program's thread: the handler of the event being delivered becomes a run.
void NoteDoEvents();
// The code of the event being delivered is window's (a form's timer ticks for its form).
void ActFor(QWidget* window);
// The window whose code runs: of the events being delivered, the innermost one's window that
// `usable` takes; nullptr when none. A window may have gone since its event came: `usable` looks
// for it among the live ones before it looks into it.
QWidget* WindowOfCode(const std::function<bool(QWidget*)>& usable);
}  // namespace detail

}  // namespace win
