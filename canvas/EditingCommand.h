// The frame of steps around every command that changes a canvas host's image (the paint document,
// the frame editor):
//     EditingCommand cmd(*this, {...});
//     if (!cmd) return;          // no image, or a guarded command already runs
//     ... change Viewport.DIB ...
//     cmd.Changed();             // the host's after-steps: repaint, overview, undo step, dirty mark
// The frame holds the order; what each step does is the host's (ICanvasHost). The host's busy mark
// and the pointer are given back however the command ends.
#pragma once

#include <optional>

#include "canvas/ICanvasHost.h"
#include "platform/forms/forms.h"

struct EditingCommandOptions {
    bool guardBusy = false;     // re-enterable through a yield (undo, redo, image effects)
    bool keepBrowser = false;   // close the overview and colour chart only, not the file browser
    bool keepRegion = false;    // the command acts on the floating region: do not commit it
    bool hourglass = true;      // work that takes long
    bool prepare = true;        // the host's steps before the change; off for a command that readied the canvas itself
    bool repaint = true;        // Changed repaints the canvas; off when the command laid it out anew itself
};

class EditingCommand {
public:
    explicit EditingCommand(ICanvasHost& host) : EditingCommand(host, EditingCommandOptions{}) {}
    EditingCommand(ICanvasHost& host, const EditingCommandOptions& options);
    ~EditingCommand();
    EditingCommand(const EditingCommand&) = delete;
    EditingCommand& operator=(const EditingCommand&) = delete;

    // A command that readies the canvas itself and lays it out anew at the image's size (crop,
    // cleanse, resize, edges, shift): the frame adds only the overview, undo step and dirty mark.
    static constexpr EditingCommandOptions ImageReplaced() {
        return {.hourglass = false, .prepare = false, .repaint = false};
    }

    explicit operator bool() const { return ok_; }
    // The after-steps; once only.
    void Changed();
    // Gives the pointer back early, e.g. ahead of a message box.
    void RestorePointer() { busy_.reset(); }

private:
    ICanvasHost& host_;
    bool ok_ = false, guarded_ = false, changed_ = false, repaint_ = true;
    std::optional<forms::BusyPointer> busy_;
};
