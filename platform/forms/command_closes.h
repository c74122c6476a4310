// The user's closes during a window's commands that let events run (a build, an import) for a
// window whose close ends such a command: while one runs, the window answers a close itself
// (Form::AnswersCloseDuringRuns) and only notes it, so that nothing is freed under the command;
// the command goes no further at its next yield, and once it has returned (after its run, when it
// is one) the window closes its own way. Outside its commands the toolkit holds a close until any
// run has returned.
#pragma once

#include <functional>
#include <utility>

#include "platform/forms/forms.h"

namespace forms {

class CommandCloses {
public:
    // close: the window's own way out (its Exit), taken once a command asked to close has returned.
    CommandCloses(Form& form, std::function<void()> close) : form_(form), close_(std::move(close)) {}
    CommandCloses(const CommandCloses&) = delete;
    CommandCloses& operator=(const CommandCloses&) = delete;

    // For its scope a command runs; the outermost one closes the window at its end when asked.
    class Command {
    public:
        explicit Command(CommandCloses& c) : c_(c) {
            if (c_.depth_++ == 0) c_.form_.AnswersCloseDuringRuns = true;
        }
        ~Command() {
            if (--c_.depth_ > 0) return;
            c_.form_.AnswersCloseDuringRuns = false;
            if (c_.asked_ && c_.form_.Loaded()) AsCommand(c_.form_, c_.close_);
        }
        Command(const Command&) = delete;
        Command& operator=(const Command&) = delete;

    private:
        CommandCloses& c_;
    };

    // The user asks to close (the title bar, Alt+F4, Exit): during a command it is noted and
    // true (the close waits for the command); otherwise false, and the close goes on now.
    bool Note() {
        if (depth_ == 0) return false;
        asked_ = true;
        return true;
    }
    // The window's Form_QueryUnload: a close from its title bar or Alt+F4 during a command is
    // noted and refused for now, so that nothing the command uses is freed under it.
    void QueryUnload(int& cancel, int unloadMode) {
        if (unloadMode == vbFormControlMenu && Note()) cancel = 1;
    }
    // A close was asked during a command: it goes no further.
    bool Asked() const { return asked_; }
    // A window loaded again has been asked nothing.
    void Clear() { asked_ = false; }

private:
    Form& form_;
    std::function<void()> close_;
    int depth_ = 0;
    bool asked_ = false;
};

}  // namespace forms
