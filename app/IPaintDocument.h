// What the document table and the program-wide code ask of a paint document window. The paint
// document window derives from it (and from ICanvasHost, which dialogs reach); tests put their own
// small windows in the table.
#pragma once

#include <cstdint>
#include <string>

#include "platform/forms/forms.h"

// What a new document window carries out on its first activation: the start action (a
// basOrvikMain::DocumentOpenMode), the file it opens, if any, and the size of a new blank image.
struct DocumentOpening {
    int32_t mode = 0;
    std::string file;
    int32_t width = 0, height = 0;
};

class IPaintDocument : public forms::Form {
public:
    // Handed over by whoever opens the window, before it shows; taken once.
    DocumentOpening Opening;

    // Sets the document's own unsaved state and Dirty of the slot named by its tag.
    virtual void MarkDirty(int16_t inVal) = 0;
    // Loads an image file into the document (inType 1 reports failures, 2 is quiet; the path joins
    // the recent files only with inUpdateFileHistory): the file browser opens files in the active
    // document through it. A window that holds no image answers false.
    virtual bool LoadOpenFile(const std::string& inFileSpec, int inType, bool inUpdateFileHistory = false) {
        return false;
    }
    // Whether the document's image may be replaced: one with unsaved changes asks the user first.
    // False when the user keeps the image, or while a command or dialog works on it. A window
    // with nothing to lose answers true.
    virtual bool MayReplaceImage() { return true; }
};
