// The text dialogs shown by name for a canvas host and driven through the forms hooks: a host
// window with a canvas, the remembered choices and exchange state put back after each test, the
// message boxes and colour dialogs answered and kept, helpers on the pictures handed over, and
// the slow reference of the multi-line entry's cut to six lines.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/basOrvikNamedWindows.h"
#include "app/basOrvikMain_state.h"
#include "canvas/ICanvasHost.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"
#include "text/basTextWindows.h"
#include "text/text_request.h"
#include "tests/test_util/keep_up.h"
#include "tests/test_util/named_windows.h"
#include "tests/test_util/process_state.h"

namespace text_dialog_fixture {

// The cut of a text that does not fit as the multi-line entry box first made it, kept as the
// slow reference: one character off the end (a line break one, a UTF-8 sequence one) until the
// rest fits; the empty text at worst.
inline std::string CutOneByOne(std::string text, const std::function<bool(const std::string&)>& fits) {
    while (!text.empty() && !fits(text)) {
        if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) {
            text.resize(text.size() - 2);
            continue;
        }
        size_t end = text.size();
        while (end > 0 && (static_cast<unsigned char>(text[end - 1]) & 0xC0) == 0x80) --end;
        text.resize(end > 0 ? end - 1 : 0);
    }
    return text;
}

// s times over.
inline std::string Repeat(const std::string& s, size_t times) {
    std::string r;
    while (times-- > 0) r += s;
    return r;
}

// A window with a canvas, as the paint document and the frame editor are.
struct TextHost : forms::Form, ICanvasHost {
    TextHost() : ICanvasHost(this) {
        Load();
        Viewport.Move(0, 0, 400 * forms::TwipsPerPixel, 300 * forms::TwipsPerPixel);
    }
};

struct Box {
    std::string prompt, title;
    int flags = 0;
};

// The colour of an inner pixel of a picture box, 0x00BBGGRR.
inline uint32_t Shown(const forms::Surface& box, int x, int y) {
    const uint32_t v = box.Bits()[size_t(y) * size_t(box.InnerWidthPixels()) + size_t(x)];
    return (v >> 16 & 255) | (v & 0xFF00) | (v & 255) << 16;
}

class TextDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        testutil::KeepNamedWindows(keep);
        namespace bm = basOrvikMain;
        keep.Keep(bm::WindowsVersion);
        // Every remembered choice starts as the program starts it.
        keep.Set(bm::TextWriteStyle, int16_t(-1));
        keep.Set(bm::TextLastText, std::string());
        for (int32_t* v : {&bm::TextLastBackColor, &bm::TextLastTextColor, &bm::TextLastBorderColor,
                           &bm::TextLastBorderThickness, &bm::Text2LastBackColor, &bm::Text2LastTextColor,
                           &bm::Text3LastBackColor, &bm::Text3LastTextColor})
            keep.Set(*v, -1);
        for (int16_t* v : {&bm::TextLastFontSize, &bm::TextLastFontName, &bm::TextLastMargin, &bm::TextLastBold,
                           &bm::TextLastItalic, &bm::TextLastUnderline, &bm::TextLastSuspendClearType,
                           &bm::TextLastTranslucentPercent, &bm::TextLastWidth, &bm::TextLastHeight,
                           &bm::Text2LastFontName, &bm::Text2LastFontSize, &bm::Text2LastLineSpacing,
                           &bm::Text2LastMargin, &bm::Text2LastBold, &bm::Text2LastItalic, &bm::Text2LastUnderline,
                           &bm::Text2LastSuspendClearType, &bm::Text2LastTranslucentPercent, &bm::Text3LastFontName,
                           &bm::Text3LastCharSet, &bm::Text3LastFontSize, &bm::Text3LastBold, &bm::Text3LastItalic,
                           &bm::Text3LastUnderline, &bm::Text3LastTranslucentPercent})
            keep.Set(*v, int16_t(-1));
        keep.Set(bm::TextLastAngle, int16_t(-361));
        keep.Set(bm::Text2LastText, std::string());
        keep.Set(bm::Text3LastText, std::string());
        bm::WindowsVersion = 7;
        request.width = 400;
        request.height = 300;
        basTextWindows::RegisterTextWindows();
        forms::SetMsgBoxHook([this](const std::string& prompt, const std::string& title, int flags) {
            boxes.push_back({prompt, title, flags});
            return forms::vbOK;
        });
        forms::SetCommonDialogHook([this](const forms::DialogRequest& r) {
            forms::DialogAnswer a;
            colourAsked.push_back(r.Color);
            if (colours.empty()) {
                a.Cancel = true;
            } else {
                a.Color = colours.front();
                colours.erase(colours.begin());
            }
            return a;
        });
    }
    void TearDown() override {
        forms::SetModalFormHook(nullptr);
        forms::SetMsgBoxHook(nullptr);
        forms::SetCommonDialogHook(nullptr);
        forms::UnloadAll();
        keep.Now();
    }

    // Shows the named dialog for the host with request as the callers do; drive runs while it
    // is up. The number of modal shows.
    template <class Dialog>
    int Show(const std::string& name, const std::function<void(Dialog&)>& drive) {
        request.applied = false;
        int shown = 0;
        forms::SetModalFormHook([&](forms::Form& form) {
            ++shown;
            auto& d = dynamic_cast<Dialog&>(form);
            test_keep_up::KeepUp(d.Widget(), name);
            drive(d);
        });
        EXPECT_TRUE(basOrvikMain::ShowNamedDialog<ICanvasHost>(name, host, request));
        forms::SetModalFormHook(nullptr);
        return shown;
    }

    bool Said(const std::string& prompt) const {
        for (const Box& b : boxes)
            if (b.prompt == prompt) return true;
        return false;
    }

    testutil::Restore keep;
    TextHost host;
    // What the dialog is shown with: the canvas size, onto an image; its answer after the show.
    TextRequest request;
    std::vector<Box> boxes;
    // The colours the colour dialog answers, in turn; cancelled once none is left.
    std::vector<uint32_t> colours;
    std::vector<uint32_t> colourAsked;
};

}  // namespace text_dialog_fixture
