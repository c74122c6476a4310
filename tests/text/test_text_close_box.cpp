// The three text dialogs closed by the window manager's close button, as Cancel: nothing is
// handed over, the dialog answers "not applied", and no message is said.
#include <QWidget>

#include <functional>
#include <string>

#include "tests/text/text_dialog_fixture.h"
#include "text/frmOrvikText.h"
#include "text/frmOrvikText2.h"
#include "text/frmOrvikText3.h"

namespace test_text_close_box {

namespace {

namespace bm = basOrvikMain;

class TextCloseBox : public text_dialog_fixture::TextDialogTest {
protected:
    // Shows the named dialog, types a text into it and closes its window as the window manager's
    // close button does (the close event); true when the window closed and the dialog unloaded.
    template <class Dialog>
    bool OpenAndClose(const std::string& name, const std::function<void(Dialog&)>& type) {
        bool closed = false;
        EXPECT_EQ(Show<Dialog>(name,
                               [&](Dialog& d) {
                                   type(d);
                                   closed = d.Window()->close() && !d.Loaded();
                               }),
                  1)
            << name;
        return closed;
    }
};

}  // namespace

TEST_F(TextCloseBox, TheCloseButtonIsCancel) {
    struct Case {
        const char* name;
        std::function<bool()> openAndClose;
    };
    const Case cases[] = {
        {"frmOrvikText",
         [this] {
             return OpenAndClose<frmOrvikText>("frmOrvikText", [](frmOrvikText& d) { d.txbTextEntry.TypeChar('A'); });
         }},
        {"frmOrvikText2",
         [this] {
             return OpenAndClose<frmOrvikText2>("frmOrvikText2", [](frmOrvikText2& d) { d.txbWrite.SetText("A"); });
         }},
        {"frmOrvikText3",
         [this] {
             return OpenAndClose<frmOrvikText3>("frmOrvikText3", [](frmOrvikText3& d) { d.UniTextBox1.SetText("A"); });
         }},
    };
    for (const Case& c : cases) {
        boxes.clear();
        EXPECT_TRUE(c.openAndClose()) << c.name;
        EXPECT_FALSE(request.applied) << c.name << ": a close is no answer";
        EXPECT_FALSE(host.picTemp.HasPicture()) << c.name;
        EXPECT_FALSE(host.picTempMask.HasPicture()) << c.name;
        EXPECT_TRUE(boxes.empty()) << c.name << ": " << (boxes.empty() ? "" : boxes.front().prompt);
    }
}

}  // namespace test_text_close_box
