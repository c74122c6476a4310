// The system clipboard for the image code, and the application object it needs.
#pragma once

namespace win {

// Makes sure the process has its application object (the windowing system's connection).
// After EndApplication it makes a fresh one.
void EnsureApplication();
// Installs the system clipboard as the image code's clipboard.
void InstallClipboard();

// Ends the application object in order; the program's shut-down calls it last, from the thread
// that made the object and outside any event loop, after it has unloaded its forms. First the
// end steps run (newest first: the forms layer closes the windows of forms still alive there,
// without their events), then the instance server stops, then the object is destroyed. Only
// that destruction hands what the program put on the clipboard to the desktop's clipboard
// manager, so that a copied image outlives the program. Nothing happens when there is no
// object (or when the program made the object itself). A program that ends without calling it
// (exit, a return from main) gets the same from an exit handler registered when the object was
// made: static objects made after the object are destroyed before that handler runs and those
// made before it after, so the shut-down should rather call it itself.
void EndApplication();
// Registers a step that runs when the application object ends, before it is destroyed. The
// same step registered again is kept once.
void AtApplicationEnd(void (*step)());

}  // namespace win
