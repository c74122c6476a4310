// What dialogs reach by name on a window that hosts the editing canvas: the canvas with its
// image (`Viewport.DIB`), the two hidden picture boxes a dialog leaves a picture and its mask in,
// and the two scratch bitmaps it exchanges images through. The paint document and the animation
// frame editor derive from it beside their form:
//     class frmOrvikPaint : public IPaintDocument, public ICanvasHost {
//         frmOrvikPaint() : ICanvasHost(this) { ... }
//     };
#pragma once

#include "canvas/ucViewport.h"
#include "core/clsDIB.h"
#include "platform/forms/forms.h"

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

    // The canvas holds one frame of an animation (the frame editor): a dialog keeps to what a frame
    // takes and may use the frame's transparent colour.
    virtual bool HostsAnimationFrame() const { return false; }

    // The host of a window, or nullptr when the window hosts no canvas.
    static ICanvasHost* Of(forms::Form* window) { return dynamic_cast<ICanvasHost*>(window); }
};
