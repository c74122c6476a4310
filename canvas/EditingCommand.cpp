// The frame of steps around every command that changes a canvas host's image.
#include "canvas/EditingCommand.h"

EditingCommand::EditingCommand(ICanvasHost& host, const EditingCommandOptions& options) : host_(host) {
    if (!host_.Viewport.DIB.DIBhDIB()) return;
    repaint_ = options.repaint;
    if (options.guardBusy) {
        if (!host_.BeginGuardedCommand()) return;
        guarded_ = true;
    }
    if (options.prepare) host_.PrepareForCommand(options);
    if (options.hourglass) busy_.emplace();
    // The host's steps before the change may have taken the image away.
    ok_ = host_.Viewport.DIB.DIBhDIB() != nullptr;
}

EditingCommand::~EditingCommand() {
    RestorePointer();
    if (guarded_) host_.EndGuardedCommand();
}

void EditingCommand::Changed() {
    if (changed_ || !ok_) return;
    changed_ = true;
    host_.AfterImageChanged(repaint_);
}
