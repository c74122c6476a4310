// What dialogs reach by name on a window that hosts the editing canvas: the canvas with its
// image (`Viewport.DIB`), the two hidden picture boxes a dialog leaves a picture and its mask in,
// and the two scratch bitmaps it exchanges images through; and the host's own steps of the
// editing-command frame (canvas/EditingCommand.h). The paint document and the animation frame
// editor derive from it beside their form:
//     class frmOrvikPaint : public IPaintDocument, public ICanvasHost {
//         frmOrvikPaint() : ICanvasHost(this) { ... }
//     };
#pragma once

#include "canvas/ucViewport.h"
#include "core/clsDIB.h"
#include "platform/forms/forms.h"

struct EditingCommandOptions;

class ICanvasHost {
public:
    // window: the form the host's controls live on, the deriving window itself.
    explicit ICanvasHost(forms::Form* window) : Viewport(*window), picTemp(*window), picTempMask(*window) {}
    virtual ~ICanvasHost() = default;
    ICanvasHost(const ICanvasHost&) = delete;
    ICanvasHost& operator=(const ICanvasHost&) = delete;

    ucViewport Viewport;
    // A picture a dialog draws and the mask that goes with it: black on the shape, white around.
    forms::PictureBox picTemp, picTempMask;
    // Scratch image and mask: the host renders into DIBtemp before it shows a dialog (the GIF/PNG
    // save options take it at 32 bits per pixel on white), and dialogs leave results in both.
    clsDIB DIBtemp, DIBtempMask;

    // ---- The host's side of the editing-command frame ----
    // A host that runs no commands itself (a dialog's stand-in host) keeps these as they are.
    // A guarded command starts only when this takes the host's busy mark (false: a command that
    // yields is running); EndGuardedCommand gives the mark back.
    virtual bool BeginGuardedCommand() { return true; }
    virtual void EndGuardedCommand() {}
    // The steps before the change: the floating windows closed, an unfinished shape dropped, a
    // floating region committed unless the command acts on it. Nothing for a host whose commands
    // ready the canvas themselves.
    virtual void PrepareForCommand(const EditingCommandOptions& options) { (void)options; }
    // The steps after it: the canvas repainted (unless the command laid it out anew itself), the
    // overview, one undo step, the mark that the image changed.
    virtual void AfterImageChanged(bool repaint = true) { (void)repaint; }
    // Writes the canvas image as the newest undo step; the redo steps after it go.
    virtual void SaveUndoSnapshot() {}

    // The canvas holds one frame of an animation (the frame editor): a dialog keeps to what a frame
    // takes and may use the frame's transparent colour.
    virtual bool HostsAnimationFrame() const { return false; }

    // The host of a window, or nullptr when the window hosts no canvas.
    static ICanvasHost* Of(forms::Form* window) { return dynamic_cast<ICanvasHost*>(window); }
};
