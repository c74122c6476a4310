// A file dropped on the canvas: screened by its extension only, then handed to the host through
// doLoadFileByDragDrop. The control's own margin takes drops like picDisp.
#include <string>

#include "app/basOrvikMain_paths.h"
#include "canvas/ucViewport.h"
#include "platform/basic/text.h"

namespace {

// Characters, not bytes, of a UTF-8 path.
size_t CharCount(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// The extension (with its full stop) found anywhere in the allowed text. A name without one, or
// a path that cannot be one, is in no list.
bool ExtensionAllowed(const std::string& path, const std::string& allowed) {
    const std::string ext = basic::UCase(basOrvikMain::GetPathPart(path, 6));
    return !ext.empty() && basic::UCase(allowed).find(ext) != std::string::npos;
}

}  // namespace

void ucViewport::SetAllowDragDropFile(bool v) { m_AllowDragDropFile = v; }

void ucViewport::ConnectFileDrop() {
    picDisp.SetOLEDropMode(forms::vbOLEDropManual);
    SetOLEDropMode(forms::vbOLEDropManual);
    picDisp.OLEDragOver.Connect([this](forms::DataObject& d, int& e, int b, int s, float x, float y, int st) {
        picDisp_OLEDragOver(d, e, b, s, x, y, st);
    });
    picDisp.OLEDragDrop.Connect([this](forms::DataObject& d, int& e, int b, int s, float x, float y) {
        picDisp_OLEDragDrop(d, e, b, s, x, y);
    });
    OLEDragOver.Connect([this](forms::DataObject& d, int& e, int b, int s, float, float, int st) {
        picDisp_OLEDragOver(d, e, b, s, 1, 1, st);
    });
    OLEDragDrop.Connect([this](forms::DataObject& d, int& e, int b, int s, float, float) {
        picDisp_OLEDragDrop(d, e, b, s, 1, 1);
    });
}

void ucViewport::picDisp_OLEDragOver(forms::DataObject& Data, int& Effect, int, int, float, float, int) {
    if (m_AllowDragDropFile && Data.GetFormat(forms::vbCFFiles)) {
        const std::string& p = Data.Files.front();
        if (CharCount(p) > 4 && ExtensionAllowed(p, m_FileExtAllowed)) return;
    }
    Effect = forms::vbDropEffectNone;
}

void ucViewport::picDisp_OLEDragDrop(forms::DataObject& Data, int&, int, int, float, float) {
    if (!m_AllowDragDropFile || !Data.GetFormat(forms::vbCFFiles)) return;
    std::string p = Data.Files.front();
    if (CharCount(p) < 5 || !ExtensionAllowed(p, m_FileExtAllowed)) return;
    doLoadFileByDragDrop.Raise(p);
}
