// The icon and cursor save dialog driven through the hooks: fitting, transparency, sizes and
// scroll ranges, hot-spot picking and its blink paced by the timer, Proceed and its messages.
#include "codecs/windows/frmOrvikFileSaveICOorCUR.h"
#include "codecs/windows/frmMultiIconEX.h"
#include "app/basOrvikMain.h"
#include <sys/resource.h>

#include <csignal>
#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <sys/stat.h>

#include "ico_dialog_fixture.h"
#include "tests/test_util/keep_up.h"

namespace test_icon_save {

using namespace icofix;
using Dlg = frmOrvikFileSaveICOorCUR;

namespace {

// Drives the save dialog without a user. Show fills the dialog's DIBtemp and its request, then
// shows it modally; the modal form hook hands the form to the test's lambda, which clicks, raises
// mouse events and fires the blink timer by hand. Message boxes and file dialogs are answered by
// hooks that also record what they were asked. Results are read from the picture boxes while the
// dialog is up, and from the request, the recorded boxes or the written file afterwards.
uint32_t Pix(forms::Surface& s, int x, int y) { return gdi::GetPixel(s.hDC(), x, y) & 0xFFFFFF; }

// A 32-bit picture; colour(x, y) as 0x00BBGGRR.
void Fill(clsDIB& d, int w, int h, const std::function<uint32_t(int, int)>& colour) {
    // A failed ASSERT in a helper leaves the helper and not the test that called it, so a picture
    // that could not be created shows up as further failures in the caller.
    ASSERT_TRUE(d.CreateBlankDIB(w, h, 32, 0xFFFFFF, false, true));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) gdi::SetPixelV(d.DIBhDC(), x, y, colour(x, y));
}

// Holds what the hooks and the test share. The hooks read drive and savePath at the moment they
// are called, so a test can change savePath between two clicks inside one Show. The recorded lists
// are not cleared between two Shows of the same test, so counts and back() run over the whole
// test.
class IconSave : public ::testing::Test {
protected:
    void SetUp() override {
        // Text and title are pushed together, so the same index in boxes and titles belongs to one
        // message. The answer is Yes whatever was asked, which lets overwrite questions pass.
        forms::SetMsgBoxHook([this](const std::string& p, const std::string& t, int) {
            boxes.push_back(p);
            titles.push_back(t);
            return forms::vbYes;
        });
        forms::SetCommonDialogHook([this](const forms::DialogRequest& r) {
            requests.push_back(r);
            return AnswerWithPath(savePath);
        });
        // The hook is called for modal forms in general, so the cast picks out the dialog under
        // test and leaves others alone.
        forms::SetModalFormHook([this](forms::Form& f) {
            if (auto* d = dynamic_cast<Dlg*>(&f)) if (drive) drive(*d);
        });
    }
    void TearDown() override {
        // The hooks capture this, so they must be gone before the fixture is destroyed. Unloading
        // the forms last keeps a dialog's state from reaching the next test.
        forms::SetModalFormHook(nullptr);
        forms::SetMsgBoxHook(nullptr);
        forms::SetCommonDialogHook(nullptr);
        forms::UnloadAll();
    }
    // Shows the dialog as the paint document does, over a picture.
    void Show(const std::string& mode, int w, int h, const std::function<uint32_t(int, int)>& colour,
              std::function<void(Dlg&)> d, const std::string& proposed = "picture.ico", bool fromMultiIcon = false,
              bool fewSizes = false) {
        Dlg& f = forms::Default<Dlg>();
        if (w > 0) Fill(f.DIBtemp, w, h, colour);
        // A fresh request for each Show keeps the answer of an earlier dialog in the same test
        // from being taken for this one's.
        request = IconSaveRequest{};
        request.cursor = mode != "0";
        request.proposedPath = proposed;
        request.fromMultiIcon = fromMultiIcon;
        request.fewSizes = fewSizes;
        // A value no dialog would write, so that an empty result after a cancel proves the dialog
        // cleared the field itself.
        request.written = "stale";
        drive = std::move(d);
        // The form holds a plain pointer to the fixture's member. It has to be set before Show,
        // which runs the whole dialog, and is taken back as soon as Show returns.
        f.Request = &request;
        f.Show(forms::vbModal);
        f.Request = nullptr;
    }
    // What the dialog is shown with, and its answer.
    IconSaveRequest request;
    std::function<void(Dlg&)> drive;
    std::vector<std::string> boxes, titles;
    std::vector<forms::DialogRequest> requests;
    std::string savePath;
};

const uint32_t kRed = 0x0000FF, kWhite = 0xFFFFFF, kBlack = 0;

}  // namespace

TEST_F(IconSave, WidePictureFittedWithATransparentMargin) {
    Show("0", 100, 50, [](int, int) { return kRed; }, [&](Dlg& d) {
        EXPECT_EQ(d.Caption(), "Save as Icon");
        EXPECT_TRUE(d.fraIcon.Visible());
        EXPECT_FALSE(d.fraCursor.Visible());
        EXPECT_EQ(d.TargetSize(), 32);
        // A 100 x 50 picture scaled to 32 wide is 16 high, which leaves (32 - 16) / 2 = 8 rows
        // above and below. Rows 8 to 23 are therefore the picture. In the margin the image is
        // black and the mask white, the pair that leaves the background as it is.
        for (int y = 0; y < 32; ++y) {
            const bool inside = y >= 8 && y < 24;
            EXPECT_EQ(Pix(d.picImage, 5, y), inside ? kRed : kBlack) << y;
            EXPECT_EQ(Pix(d.picMask, 5, y), inside ? kBlack : kWhite) << y;
            // Actual: dialog grey where transparent, red where opaque.
            EXPECT_EQ(Pix(d.picActual, 5, y), inside ? kRed : 0xC0C0C0u) << y;
        }
        // Magnified: each pixel a 6 x 6 block, grid lines darkened.
        EXPECT_EQ(Pix(d.picMagnified, 6, 8 * 6 + 2), kRed & 0x808080);
        // With factor 6, x = 6 is the first column of picture pixel 1 and carries the grid line,
        // so red is darkened to 0x000080 there. One column further in, the block has its plain
        // colour.
        EXPECT_EQ(Pix(d.picMagnified, 7, 8 * 6 + 2), kRed);
        d.cmdCancel.DoClick();
    });
    EXPECT_EQ(request.written, "");
}

TEST_F(IconSave, SmallPictureCentredAndWhiteTransparentUntilUnchecked) {
    // The 20 x 20 picture is not enlarged: it sits at (32 - 20) / 2 = 6, so it covers columns 6 to
    // 25. Its white half lands on columns 6 to 15 and its red half on 16 to 25, which is where the
    // probed columns 5, 7, 20 and 26 come from.
    Show("0", 20, 20, [](int x, int) { return x < 10 ? kWhite : kRed; }, [&](Dlg& d) {
        EXPECT_EQ(d.ckbUseTransparent.Value(), forms::vbChecked);
        EXPECT_EQ(d.TransparentColor(), kWhite);
        EXPECT_EQ(Pix(d.picTranspColor, 2, 2), kWhite);
        EXPECT_EQ(Pix(d.picMask, 5, 10), kWhite);   // margin
        EXPECT_EQ(Pix(d.picMask, 7, 10), kWhite);   // white area of the picture
        EXPECT_EQ(Pix(d.picImage, 7, 10), kBlack);
        EXPECT_EQ(Pix(d.picMask, 20, 10), kBlack);  // red, opaque
        EXPECT_EQ(Pix(d.picMask, 26, 10), kWhite);  // margin on the right
        // Unchecking has to bring the white back into the image as well as clear the mask, so the
        // dialog must not lose the colours it blanked out.
        d.ckbUseTransparent.SetValue(forms::vbUnchecked);
        EXPECT_EQ(Pix(d.picMask, 7, 10), kBlack);
        EXPECT_EQ(Pix(d.picImage, 7, 10), kWhite);
        EXPECT_EQ(Pix(d.picMask, 5, 10), kWhite);   // the margin stays transparent
        // A left click on the magnified view picks the colour shown there; red becomes transparent.
        d.ckbUseTransparent.SetValue(forms::vbChecked);
        // The click lands at (123, 63), the middle of the block for pixel (20, 10), which is red.
        // Making red see-through also gives up white, so column 7 turns opaque again.
        d.picMagnified.MouseUp.Raise(forms::vbLeftButton, 0, 20 * 6 + 3, 10 * 6 + 3);
        EXPECT_EQ(d.TransparentColor(), kRed);
        EXPECT_EQ(Pix(d.picMask, 20, 10), kWhite);
        EXPECT_EQ(Pix(d.picMask, 7, 10), kBlack);
        // The coordinate label.
        d.picMagnified.MouseMove.Raise(0, 0, 20, 33);
        // Division by the factor drops the rest: 20 / 6 = 3 and 33 / 6 = 5, counted from 0.
        EXPECT_EQ(d.lblDispXY.Caption(), "X = 3    Y = 5");
        d.MouseMove.Raise(0, 0, 1, 1);
        EXPECT_EQ(d.lblDispXY.Caption(), "");
        d.cmdCancel.DoClick();
    });
}

TEST_F(IconSave, SizesFactorsAndScrollRanges) {
    // The factor is chosen to fill the 194-pixel frame: from 12 to 64 the magnified side is 192
    // pixels, as in 16 x 12 or 64 x 3, and no bars are needed. Above that the factor stays 3 and
    // the range is the overhang, for example 72 x 3 - 194 = 22.
    const struct { int index, side, factor; bool bars; int max; } cases[] = {
        {0, 32, 6, false, 0}, {1, 16, 12, false, 0}, {2, 48, 4, false, 0}, {3, 24, 8, false, 0}, {4, 12, 16, false, 0},
        {5, 64, 3, false, 0}, {6, 72, 3, true, 22},  {7, 96, 3, true, 94},  {8, 128, 3, true, 190}};
    Show("0", 40, 40, [](int x, int y) { return uint32_t(x * 5 + y * 1000); }, [&](Dlg& d) {
        ASSERT_EQ(d.cboIconSize.ListCount(), 9);
        EXPECT_EQ(d.cboIconSize.List(4), "12 x 12");
        EXPECT_EQ(d.picBase.InnerWidthPixels(), 194);
        for (auto c : cases) {
            d.cboIconSize.SetListIndex(c.index);
            EXPECT_EQ(d.TargetSize(), c.side) << c.index;
            EXPECT_EQ(d.Factor(), c.factor) << c.index;
            EXPECT_EQ(d.picImage.InnerWidthPixels(), c.side);
            EXPECT_EQ(d.picMagnified.InnerWidthPixels(), c.side * c.factor);
            EXPECT_EQ(d.vsrDisp.Visible(), c.bars) << c.index;
            EXPECT_EQ(d.hsrDisp.Visible(), c.bars) << c.index;
            if (c.bars) {
                EXPECT_EQ(d.vsrDisp.Max(), c.max);
                EXPECT_EQ(d.hsrDisp.Max(), c.max);
                d.vsrDisp.SetValue(c.max);
                // Scroll values are pixels while form positions are in twips, 15 to a pixel. The
                // picture moves up and left as the value grows, hence the minus sign.
                EXPECT_EQ(d.picMagnified.Top(), -c.max * 15);
                d.hsrDisp.SetValue(5);
                EXPECT_EQ(d.picMagnified.Left(), -5 * 15);
            }
            // The frame must keep its size whichever side is chosen, since the scroll ranges are
            // worked out against it.
            EXPECT_EQ(d.picBase.InnerWidthPixels(), 194);
        }
        d.cmdCancel.DoClick();
    });
    Show("0", 40, 40, [](int, int) { return kRed; }, [&](Dlg& d) {
        // With fewSizes the list has four entries, and index 3 is still 24 x 24 as in the long
        // list, so an index keeps its meaning there.
        ASSERT_EQ(d.cboIconSize.ListCount(), 4);
        EXPECT_EQ(d.cboIconSize.List(3), "24 x 24");
        d.cmdCancel.DoClick();
    }, "p.ico", false, true);
}

TEST_F(IconSave, CursorHotSpotPickedAndBlinkedByTheTimer) {
    Show("1", 32, 32, [](int x, int) { return x < 16 ? kRed : 0x00FF00u; }, [&](Dlg& d) {
        EXPECT_EQ(d.Caption(), "Save as Cursor");
        EXPECT_TRUE(d.fraCursor.Visible());
        ASSERT_EQ(d.cboCursorHotSpot[0].ListCount(), 32);
        // At factor 6, (100, 50) is pixel (16, 8). Column 16 is the first green one, so the red
        // and white of the blink both differ from the colour that must come back.
        d.picMagnified.MouseUp.Raise(forms::vbRightButton, 0, 100, 50);
        EXPECT_EQ(d.cboCursorHotSpot[0].Text(), "16");
        EXPECT_EQ(d.cboCursorHotSpot[1].Text(), "8");
        EXPECT_TRUE(d.Blinking());
        EXPECT_TRUE(d.tmrBlink.Enabled());
        // Proceed is off for as long as the picture holds a borrowed colour at the hot spot, and
        // on again once the real colour is back.
        EXPECT_FALSE(d.cmdProceed.Enabled());
        EXPECT_EQ(Pix(d.picImage, 16, 8), kRed);
        // A right click during the blink is ignored.
        d.picMagnified.MouseUp.Raise(forms::vbRightButton, 0, 10, 10);
        EXPECT_EQ(d.cboCursorHotSpot[0].Text(), "16");
        // The pick itself has already drawn red, so the first tick shows white. Five ticks
        // alternate and the sixth restores the green and stops the timer. The mask is opaque
        // meanwhile so that the colours can be seen.
        const uint32_t seq[] = {kWhite, kRed, kWhite, kRed, kWhite};
        for (uint32_t c : seq) {
            d.tmrBlink.Fire();
            EXPECT_EQ(Pix(d.picImage, 16, 8), c);
            EXPECT_EQ(Pix(d.picMask, 16, 8), kBlack);
        }
        d.tmrBlink.Fire();
        EXPECT_EQ(Pix(d.picImage, 16, 8), 0x00FF00u);
        EXPECT_FALSE(d.Blinking());
        EXPECT_FALSE(d.tmrBlink.Enabled());
        EXPECT_TRUE(d.cmdProceed.Enabled());
        // "Show Hotspot" blinks the listed point.
        d.cmdShowHotspot.DoClick();
        EXPECT_TRUE(d.Blinking());
        for (int i = 0; i < 6; ++i) d.tmrBlink.Fire();
        EXPECT_FALSE(d.Blinking());
        d.cmdCancel.DoClick();
    });
    // In icon mode a right click picks no hot spot.
    Show("0", 32, 32, [](int, int) { return kRed; }, [&](Dlg& d) {
        d.picMagnified.MouseUp.Raise(forms::vbRightButton, 0, 100, 50);
        EXPECT_FALSE(d.Blinking());
        d.cmdCancel.DoClick();
    });
}

TEST_F(IconSave, BlinkStopsWhenTheDialogCloses) {
    Dlg* dlg = nullptr;
    Show("1", 32, 32, [](int, int) { return kRed; }, [&](Dlg& d) {
        dlg = &d;
        // The dialog is cancelled one tick into the blink, with five ticks still to come.
        d.picMagnified.MouseUp.Raise(forms::vbRightButton, 0, 30, 30);
        ASSERT_TRUE(d.tmrBlink.Enabled());
        d.tmrBlink.Fire();
        d.cmdCancel.DoClick();
    });
    ASSERT_NE(dlg, nullptr);
    EXPECT_FALSE(forms::IsFormLoaded<Dlg>());
    // The pointer is used after the form has unloaded, so this part relies on the form object
    // outliving its unloading.
    EXPECT_FALSE(dlg->tmrBlink.Enabled());
    EXPECT_FALSE(dlg->Blinking());
    // A tick that was already due finds nothing to do.
    dlg->tmrBlink.Fire();
    EXPECT_FALSE(dlg->Blinking());
    EXPECT_FALSE(dlg->tmrBlink.Enabled());
}

TEST_F(IconSave, ProceedFailureKeepsTheExistingFile) {
    savePath = WorkPath("keep.ico");
    const Bytes old = IconFile({Plain(16, 16, 4), Plain(32, 32, 4)});
    // The two-entry file must come through byte for byte, so a save that truncates or overwrites
    // it before the new data is known to be written would fail here.
    WriteFile(savePath, old);
    // The write fails: no file may grow beyond 64 bytes while Proceed runs.
    struct rlimit was {};
    getrlimit(RLIMIT_FSIZE, &was);
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, the write returns an error that the dialog can report.
    signal(SIGXFSZ, SIG_IGN);
    Show("0", 32, 32, [](int, int) { return kRed; }, [&](Dlg& d) {
        struct rlimit small = was;
        // Lowering the soft limit alone leaves the hard one in place, so the process may raise it
        // again without special rights.
        small.rlim_cur = 64;
        setrlimit(RLIMIT_FSIZE, &small);
        d.cmdProceed.DoClick();
        // The limit holds for the whole process, so it is lifted right after the click, before
        // anything else writes a file.
        setrlimit(RLIMIT_FSIZE, &was);
    });
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Failed to save icon file.");
    EXPECT_EQ(titles.back(), "Orvik Vevud & Ivedazir AVU Zodere");
    EXPECT_EQ(ReadFile(savePath), old);
    EXPECT_EQ(request.written, "");
    // Nobody clicks Cancel here: a failed write closes the dialog, unlike the read-only refusal,
    // which keeps it open.
    EXPECT_FALSE(forms::IsFormLoaded<Dlg>());
}

TEST_F(IconSave, ReminderReadOnlyAndCancelledSave) {
    const std::string ro = WorkPath("readonly.ico");
    WriteFile(ro, IconFile({Plain(16, 16, 4)}));
    chmod(ro.c_str(), 0444);  // read-only by its mode, for root too
    Show("0", 32, 32, [](int, int) { return kRed; }, [&](Dlg& d) {
        // The empty path makes the hook answer as a cancelled dialog. The steps below depend on
        // their order, since each Proceed proposes the name left by the one before: multi.ico,
        // then nothing after the cancel, later the refused path.
        savePath.clear();
        d.cmdProceed.DoClick();  // the reminder first, then a cancelled Save dialog
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "Reminder:  Current image is from a multi-icon file.  If you are to\r\navoid overwriting it "
                            "with a single icon, save to a new file spec.\r\n");
        EXPECT_EQ(titles[0], "Orvik Paint");
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].FileName, "multi.ico");
        EXPECT_EQ(requests[0].Title, "File specification");
        EXPECT_EQ(requests[0].Filter, "(*.ico)|*.ico");
        EXPECT_TRUE(d.Loaded());
        d.cmdProceed.DoClick();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[1].FileName, "");  // after a cancel the name is empty
        savePath = ro;
        d.cmdProceed.DoClick();
        EXPECT_EQ(boxes.back(), ro + "\r\nFile is read only.");
        EXPECT_TRUE(d.Loaded());
        savePath.clear();
        d.cmdProceed.DoClick();
        // The read-only file was refused, yet its path is what the next Save dialog proposes.
        EXPECT_EQ(requests.back().FileName, ro);
        d.cmdCancel.DoClick();
    }, "multi.ico", true, false);
    EXPECT_EQ(request.written, "");
    // Made writable again, as a later run under an ordinary account could not rewrite the file
    // otherwise.
    chmod(ro.c_str(), 0644);
}

TEST_F(IconSave, WritesIconsAndCursorsReadBack) {
    savePath = WorkPath("written.ico");
    // The 5000 bytes of old content are longer than the small icon that replaces them, so the file
    // read back must be the new one.
    WriteFile(savePath, Bytes(5000, 1));
    Show("0", 100, 50, [](int x, int) { return x < 50 ? kBlack : kWhite; }, [&](Dlg& d) {
        // With transparency off white remains a colour of its own, so black and white make two
        // colours and one bit per pixel is enough.
        d.ckbUseTransparent.SetValue(forms::vbUnchecked);
        EXPECT_EQ(d.lblIcon[2].Caption(), "1 BPP   2-color");
        d.cmdProceed.DoClick();
    });
    EXPECT_EQ(request.written, savePath);
    clsICO back;
    // The second argument is 1 where an icon is read and 2 where a cursor is, matching the type
    // number in the file header.
    ASSERT_TRUE(back.OpenICO(savePath, 1));
    EXPECT_EQ(back.IconWidth(0), 32);
    EXPECT_EQ(back.IconBPP(0), 1);
    savePath = WorkPath("written.cur");
    // Each of the 1024 pixels has its own colour: x * 8 fills the low byte and y * 2048 is y * 8
    // in the next one. That is more than a 256-colour palette can hold, hence True Color.
    Show("1", 32, 32, [](int x, int y) { return uint32_t(x * 8 + y * 2048); }, [&](Dlg& d) {
        EXPECT_EQ(d.lblCursor[1].Caption(), "Color depth:   True Color");
        // The lists start at 0, so index and coordinate are the same number.
        d.cboCursorHotSpot[0].SetListIndex(5);
        d.cboCursorHotSpot[1].SetListIndex(7);
        d.cmdProceed.DoClick();
    });
    ASSERT_TRUE(back.OpenICO(savePath, 2));
    EXPECT_EQ(back.HotSpotX(0), 5);
    EXPECT_EQ(back.HotSpotY(0), 7);
    ExpectIcotoolLists(savePath, "--hotspot-x=5 --hotspot-y=7");
}

// Screenshots of both dialogs for a look (run under Xvfb with the xcb platform).
TEST_F(IconSave, DISABLED_Screenshots) {
    auto grab = [](forms::Form& f, const std::string& path) {
        QWidget* w = f.Window();
        w->show();
        forms::DoEvents();
        w->grab().save(QString::fromStdString(path));
        // Cuts the five characters of "/tmp/" from the front and the four of ".png" from the end,
        // nine in all, which leaves the bare picture name.
        test_keep_up::KeepUp(w, path.substr(5, path.size() - 9));
    };
    Show("1", 60, 40, [](int x, int y) { return (x / 10 + y / 10) % 2 ? 0x3060C0u : kWhite; }, [&](Dlg& d) {
        grab(d, "/tmp/icodlg_save_cursor.png");
        d.cmdCancel.DoClick();
    });
    Show("0", 60, 40, [](int x, int y) { return (x / 10 + y / 10) % 2 ? 0x3060C0u : kWhite; }, [&](Dlg& d) {
        d.cboIconSize.SetListIndex(7);
        grab(d, "/tmp/icodlg_save_icon.png");
        d.cmdCancel.DoClick();
    });
    auto png = [](int x, int y) { return 0xFF000000u | uint32_t(x * 3) << 16 | uint32_t(y * 3) << 8 | 0x60u; };
    const std::string p = SaveIco("shot.ico", IconFile({PNGEntry(64, 64, png), Plain(16, 16, 4), Plain(32, 32, 8),
                                                        PNGEntry(48, 48, png), Plain(48, 48, 32)}));
    // Replaces the fixture's hook for the rest of this test, because that one passes over forms
    // other than the save dialog.
    forms::SetModalFormHook([&](forms::Form& f) {
        if (auto* d = dynamic_cast<frmMultiIconEX*>(&f)) {
            grab(*d, "/tmp/icodlg_multi.png");
            d->imgHideOtherSizes.Click.Raise();
            grab(*d, "/tmp/icodlg_multi_hidden.png");
            d->cmdClose.DoClick();
        }
    });
    MultiIconRequest multi;
    multi.path = p;
    forms::Default<frmMultiIconEX>().Request = &multi;
    forms::Default<frmMultiIconEX>().lblFileToEdit[0].SetCaption(p);
    forms::Default<frmMultiIconEX>().Show(forms::vbModal);
}

}  // namespace test_icon_save
