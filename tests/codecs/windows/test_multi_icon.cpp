// The multi-icon dialog driven through the modal form, message box and common dialog hooks:
// its lists, highlight, choice, saving one entry, PNG export and removal.
#include "codecs/windows/frmMultiIconEX.h"
#include "app/basOrvikMain.h"
#include "platform/forms/dialogs.h"
#include "platform/forms/forms.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <sys/stat.h>

#include "ico_dialog_fixture.h"

namespace test_multi_icon {

using namespace icofix;

namespace {

// Drives the multi-icon dialog through hooks, over icon files built for each test. Show fills a
// request, points the form at it and runs it modally; the modal hook passes the form to the test's
// lambda, which picks rows and clicks buttons. Message boxes and file dialogs are answered from
// answerYesNo and savePath and are recorded in order. The outcome is read from the request's
// choice, from the recorded texts or from the files on disk. The recorded lists run on over
// several Shows in one test.
class MultiIcon : public ::testing::Test {
protected:
    void SetUp() override {
        // This is a global that outlives the fixture, so it is put back both before and after a
        // test; otherwise the PNG tests could depend on which test ran earlier.
        basOrvikMain::GDIplusAvailable = -1;
        forms::SetMsgBoxHook([this](const std::string& p, const std::string& t, int flags) {
            boxes.push_back(p);
            titles.push_back(t);
            // The low three bits of the flags hold the button set, so masking with 7 ignores icon
            // and default-button bits. Yes/No questions get the answer the test chose, other boxes
            // get OK.
            return (flags & 7) == forms::vbYesNo ? answerYesNo : forms::vbOK;
        });
        forms::SetCommonDialogHook([this](const forms::DialogRequest& r) {
            requests.push_back(r);
            return AnswerWithPath(savePath);
        });
        forms::SetModalFormHook([this](forms::Form& f) {
            if (auto* d = dynamic_cast<frmMultiIconEX*>(&f)) {
                ++shown;
                if (drive) drive(*d);
            }
        });
    }
    void TearDown() override {
        // The hooks capture this and so have to be removed while the fixture still exists.
        forms::SetModalFormHook(nullptr);
        forms::SetMsgBoxHook(nullptr);
        forms::SetCommonDialogHook(nullptr);
        basOrvikMain::GDIplusAvailable = -1;
        forms::UnloadAll();
    }
    // Shows the dialog for a file as the loader does; drive runs while it is up.
    void Show(const std::string& path, int allowPNG, std::function<void(frmMultiIconEX&)> d) {
        // Starts from an empty request, so a choice made in an earlier Show of the same test
        // cannot pass for a new one.
        request = MultiIconRequest{};
        request.path = path;
        request.allowPNG = allowPNG != 0;
        drive = std::move(d);
        frmMultiIconEX& f = forms::Default<frmMultiIconEX>();
        // Request and caption must be in place before Show, as the dialog reads its file and runs
        // to its end inside that call. The pointer is cleared afterwards.
        f.Request = &request;
        f.lblFileToEdit[0].SetCaption(basOrvikMain::ShortenPath(path, 80));
        f.Show(forms::vbModal);
        f.Request = nullptr;
    }
    MultiIconRequest request;
    std::function<void(frmMultiIconEX&)> drive;
    std::vector<std::string> boxes, titles;
    std::vector<forms::DialogRequest> requests;
    std::string savePath;
    // The hook reads this when a box appears, so a lambda may switch between No and Yes while the
    // dialog is up.
    int answerYesNo = forms::vbYes;
    int shown = 0;
};

// An opaque colour that changes with x and y, so shifted or swapped pixels would differ. For
// example (10, 4) gives 0xFF1E0C20. The factor 3 keeps each channel within a byte for sides up to
// 85.
auto png = [](int x, int y) { return 0xFF000000u | uint32_t(x * 3) << 16 | uint32_t(y * 3) << 8 | 0x20u; };

}  // namespace

TEST(MultiIconChoice, Fields) {
    using C = MultiIconChoice;
    // The fields are row, width, height, colour count, bits per pixel and the index in the PNG
    // size list. A colour count of -1 stands for True Color, and a depth of 32 is then kept as
    // given.
    EXPECT_EQ(frmMultiIconEX::ChoiceOf(2, 32, 32, 16, 4, 0), (C{2, 32, 32, 16, 4, 0}));
    EXPECT_EQ(frmMultiIconEX::ChoiceOf(5, 32, 32, 16, 4, 3), (C{5, 32, 32, 16, 4, 3}));
    EXPECT_EQ(frmMultiIconEX::ChoiceOf(123, 48, 24, -1, 32, 7), (C{123, 48, 24, -1, 32, 7}));
    // The bits per pixel follow the colour count when they are not 1, 4 or 8.
    EXPECT_EQ(frmMultiIconEX::ChoiceOf(0, 16, 16, 2, 0, 0), (C{0, 16, 16, 2, 1, 0}));
    // A depth of 2 does not fit 16 colours, so the count wins and gives 4. In the same way 2
    // colours give 1 bit and 256 give 8.
    EXPECT_EQ(frmMultiIconEX::ChoiceOf(0, 16, 16, 16, 2, 0), (C{0, 16, 16, 16, 4, 0}));
    EXPECT_EQ(frmMultiIconEX::ChoiceOf(0, 16, 16, 256, 0, 0), (C{0, 16, 16, 256, 8, 0}));
}

TEST_F(MultiIcon, OpensOnThePreferredRow) {
    // A 32 x 32 row is preferred to other sizes, so row 0 is taken in the third case, which has
    // none. With two of that size, the 8-bit row is opened before the 4-bit one, and the 4-bit one
    // before the 32-bit one.
    const struct {
        std::vector<DirSpec> entries;
        int row;
    } cases[] = {
        {{Plain(16, 16, 4), Plain(32, 32, 4), Plain(32, 32, 8)}, 2},
        {{Plain(32, 32, 32), Plain(32, 32, 4)}, 1},
        {{Plain(16, 16, 4), Plain(48, 48, 8), Plain(24, 24, 4)}, 0},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string p = SaveIco("pref" + std::to_string(n++) + ".ico", IconFile(c.entries));
        // The start values are ones the dialog cannot give, so a lambda that was never called
        // makes the test fail.
        int row = -9, rows = 0;
        bool upOn = false;
        Show(p, 0, [&](frmMultiIconEX& d) {
            row = d.lisIcons.ListIndex();
            rows = d.lisIcons.ListCount();
            upOn = d.cmdUp.Enabled();
            d.cmdClose.DoClick();
        });
        EXPECT_EQ(row, c.row);
        EXPECT_EQ(rows, int(c.entries.size()));
        EXPECT_TRUE(upOn);
        EXPECT_FALSE(request.choice);
    }
}

TEST_F(MultiIcon, RowsAndSelect) {
    std::vector<DirSpec> e;
    // Five small entries come first, so the highlighted row 5 cannot be mistaken for a default of
    // 0.
    for (int i = 0; i < 5; ++i) e.push_back(Plain(16, 16, 8));
    e.push_back(Plain(32, 32, 4));
    e.push_back(Plain(48, 48, 24));
    const std::string p = SaveIco("rows.ico", IconFile(e));
    std::string row5, row6, caption;
    int previewW = 0;
    Show(p, 0, [&](frmMultiIconEX& d) {
        caption = d.Caption();
        row5 = d.lisIcons.List(5);
        row6 = d.lisIcons.List(6);
        EXPECT_EQ(d.lisIcons.ListIndex(), 5);
        previewW = d.picIconInFile.InnerWidthPixels();
        // The size index is handed back with the choice even though the selected entry is not a
        // PNG.
        d.cboSizePNGForICO.SetListIndex(3);
        d.cmdSelect.DoClick();
    });
    EXPECT_EQ(caption, "Multi-Icon File");
    // The shown reference counts from 1 while the row counts from 0, so "Ref 6" is row 5 here and
    // in the choice below. Width and height are padded to three places.
    EXPECT_EQ(row5, "Ref 6  \t  \t4 BPP\t16-Color\t 32 x  32");
    EXPECT_EQ(row6, "Ref 7  \t  \t24 BPP\tTrue-Color\t 48 x  48");
    EXPECT_EQ(previewW, 32);
    EXPECT_EQ(request.choice, (MultiIconChoice{5, 32, 32, 16, 4, 3}));
}

TEST_F(MultiIcon, SelectRefusesOddDepths) {
    // A 2-bit entry never reaches the list: the reader refuses depths it cannot decode.
    const std::string p2 = SaveIco("twobit.ico", IconFile({Plain(16, 16, 2), Plain(16, 16, 4)}));
    Show(p2, 0, [&](frmMultiIconEX& d) { d.cmdClose.DoClick(); });
    EXPECT_FALSE(request.choice);
    const std::string p = SaveIco("odd.ico", IconFile({Plain(16, 16, 16), Plain(16, 16, 24)}));
    bool stillOpen = false;
    Show(p, 0, [&](frmMultiIconEX& d) {
        d.lisIcons.SetListIndex(0);
        d.cmdSelect.DoClick();
        // 16-bit entries are counted at 3 bytes a pixel, so opening asked about the size field first.
        ASSERT_EQ(boxes.size(), 2u);
        // rfind with position 0 can match at the start alone, so this compares the beginning of
        // the message and leaves its variable rest out. The total of two boxes also shows that the
        // two-bit file before raised none.
        EXPECT_EQ(boxes[0].rfind("Discrepancy found in coded figure in icon directory entry.", 0), 0u) << boxes[0];
        EXPECT_EQ(boxes[1], "Selected item is of True Color but not 24 BPP or 32 BPP.\r\n");
        EXPECT_EQ(titles[1], "Orvik Vevud & Ivedazir AVU Zodere");
        // Read after the refusal and before the second Select, since a successful Select closes
        // the dialog.
        stillOpen = d.Loaded();
        d.lisIcons.SetListIndex(1);
        d.cmdSelect.DoClick();
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(request.choice, (MultiIconChoice{1, 16, 16, -1, 24, 0}));
}

TEST_F(MultiIcon, UpAndDownWrapAround) {
    const std::string p = SaveIco("wrap.ico", IconFile({Plain(16, 16, 4), Plain(24, 24, 4), Plain(48, 48, 4)}));
    Show(p, 0, [&](frmMultiIconEX& d) {
        EXPECT_EQ(d.lisIcons.ListIndex(), 0);
        // Up from row 0 goes to the last row, 2, and Down from there returns to 0. The preview
        // width of 48 shows that the buttons also trigger what a click on the row would.
        d.cmdUp.DoClick();
        EXPECT_EQ(d.lisIcons.ListIndex(), 2);
        EXPECT_EQ(d.picIconInFile.InnerWidthPixels(), 48);  // highlighting previews
        d.cmdDown.DoClick();
        EXPECT_EQ(d.lisIcons.ListIndex(), 0);
        d.cmdDown.DoClick();
        EXPECT_EQ(d.lisIcons.ListIndex(), 1);
        d.cmdClose.DoClick();
    });
}

TEST_F(MultiIcon, PNGEntriesSetApartWithoutPermission) {
    const std::string two = SaveIco("png2.ico", IconFile({PNGEntry(32, 32, png), Plain(16, 16, 4), PNGEntry(48, 48, png),
                                                          Plain(32, 32, 4)}));
    Show(two, 0, [&](frmMultiIconEX& d) {
        ASSERT_EQ(d.lisOtherIcons.ListCount(), 2);
        // References keep the position in the file: the PNG entries are 1 and 3, and setting them
        // apart does not renumber them.
        EXPECT_EQ(d.lisOtherIcons.List(0), "Ref 1  \t(PNG)\tGDIplus.dll not found / PNG unallowed in this session");
        EXPECT_EQ(d.lisOtherIcons.List(1).substr(0, 13), "Ref 3  \t(PNG)");
        // No row of the second list is highlighted, as its entries cannot be chosen in this
        // session.
        EXPECT_EQ(d.lisOtherIcons.ListIndex(), -1);
        EXPECT_EQ(d.lblExclusionCount.Caption(), "Exclusion count:  2");
        // Two excluded entries open the dialog at its full height with the lower frame out. With
        // one, as in the next file, it starts folded at 5900.
        EXPECT_EQ(d.Height(), 7065);
        EXPECT_TRUE(d.imgHideOtherSizes.Visible());
        EXPECT_FALSE(d.imgShowOtherSizes.Visible());
        EXPECT_EQ(d.lisIcons.ListCount(), 2);
        // Rows and entries differ here: the list holds the second and fourth entries of the file,
        // so row 1 is the 32 x 32 one, which is the preferred size again.
        EXPECT_EQ(d.lisIcons.ListIndex(), 1);  // the row showing entry 3
        EXPECT_FALSE(d.cmdSavePNG.Enabled());
        EXPECT_FALSE(d.lblFileToEdit[2].Visible());
        d.imgHideOtherSizes.Click.Raise();
        EXPECT_EQ(d.Height(), 5900);
        EXPECT_TRUE(d.imgShowOtherSizes.Visible());
        d.cmdClose.DoClick();
    });
    const std::string one = SaveIco("png1.ico", IconFile({PNGEntry(32, 32, png), Plain(16, 16, 4)}));
    Show(one, 0, [&](frmMultiIconEX& d) {
        EXPECT_EQ(d.Height(), 5900);
        EXPECT_TRUE(d.imgShowOtherSizes.Visible());
        EXPECT_EQ(d.lblExclusionCount.Caption(), "Exclusion count:  1");
        d.cmdClose.DoClick();
    });
    // Permission given: listed, exported.
    Show(one, -1, [&](frmMultiIconEX& d) {
        // With permission the PNG entry moves to the main list, so nothing is left to exclude and
        // its export button is enabled.
        EXPECT_EQ(d.lisOtherIcons.ListCount(), 0);
        ASSERT_EQ(d.lisIcons.ListCount(), 2);
        EXPECT_NE(d.lisIcons.List(0).find("(PNG)"), std::string::npos);
        EXPECT_TRUE(d.cmdSavePNG.Enabled());
        EXPECT_TRUE(d.lblFileToEdit[2].Visible());
        d.cmdClose.DoClick();
    });
}

// Both heights show their bottom rows whole inside the classic frame: the buttons and the
// toggle with the lower frame hidden (and nothing of it), the lower frame with all of its list
// shown.
TEST_F(MultiIcon, BottomRowsShowWholeAtBothHeights) {
    const std::string two = SaveIco("rows.ico", IconFile({PNGEntry(32, 32, png), Plain(16, 16, 4), PNGEntry(48, 48, png),
                                                           Plain(32, 32, 4)}));
    Show(two, 0, [&](frmMultiIconEX& d) {
        auto inside = [&](forms::Control& c) {
            QWidget* w = c.Widget();
            // The control's corner is mapped into the dialog's coordinates first, as a control
            // within a frame has a position relative to that frame. The whole rectangle must fit,
            // not just the corner.
            const QRect r(w->mapTo(d.Widget(), QPoint(0, 0)), w->size());
            return d.Widget()->rect().contains(r);
        };
        ASSERT_EQ(d.Height(), 7065);
        // Heights are in twips at 15 a pixel: 7065 / 15 = 471, and 5900 / 15 gives 393 once the
        // fraction is dropped. The frame takes 6 pixels of the width and 24 of the height.
        EXPECT_EQ(d.Widget()->size(), QSize(636 - 6, 471 - 24));
        for (forms::Control* c : {static_cast<forms::Control*>(&d.fraOtherIcons), static_cast<forms::Control*>(&d.lisOtherIcons),
                                  static_cast<forms::Control*>(&d.lblExclusionCount), static_cast<forms::Control*>(&d.cmdSelect),
                                  static_cast<forms::Control*>(&d.cmdClose), static_cast<forms::Control*>(&d.imgHideOtherSizes)})
            EXPECT_TRUE(inside(*c)) << c->Left() << "," << c->Top();
        d.imgHideOtherSizes.Click.Raise();
        ASSERT_EQ(d.Height(), 5900);
        EXPECT_EQ(d.Widget()->size(), QSize(636 - 6, 393 - 24));
        // No cut part of the lower frame and its list shows.
        EXPECT_FALSE(d.fraOtherIcons.Visible());
        // isVisibleTo asks whether the list would show if the dialog did, so the answer does not
        // depend on the dialog's window being on screen.
        EXPECT_FALSE(d.lisOtherIcons.Widget()->isVisibleTo(d.Widget()));
        d.imgShowOtherSizes.Click.Raise();
        EXPECT_TRUE(d.lisOtherIcons.Widget()->isVisibleTo(d.Widget()));
        // Folded a second time after being opened, so the bottom row is checked after a full round
        // of the toggle as well.
        d.imgHideOtherSizes.Click.Raise();
        for (forms::Control* c : {static_cast<forms::Control*>(&d.cmdSelect), static_cast<forms::Control*>(&d.cmdClose),
                                  static_cast<forms::Control*>(&d.imgShowOtherSizes), static_cast<forms::Control*>(&d.cboSizePNGForICO)})
            EXPECT_TRUE(inside(*c)) << c->Left() << "," << c->Top();
        d.cmdClose.DoClick();
    });
}

TEST_F(MultiIcon, ExportsAPNGEntry) {
    const Bytes pngBytes = PNGBytes(40, 40, png);
    DirSpec pe;
    // The entry carries the PNG bytes as they are, which allows an exact comparison with the
    // exported file at the end.
    pe.data = pngBytes;
    pe.w = pe.h = 40;
    const std::string p = SaveIco("export.ico", IconFile({Plain(16, 16, 4), Plain(24, 24, 4), pe}));
    savePath = WorkPath("exported.png");
    // The old file is longer than the PNG, so an export that did not cut it off would leave
    // trailing bytes and fail the comparison.
    WriteFile(savePath, Bytes(100000, 7));  // a longer file there before
    Show(p, -1, [&](frmMultiIconEX& d) {
        d.lisIcons.SetListIndex(0);
        d.cmdSavePNG.DoClick();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "Selected item is not of PNG.\r\n");
        // The refusal comes before the Save dialog, so no file name is asked for.
        EXPECT_TRUE(requests.empty());
        d.lisIcons.SetListIndex(2);
        d.cmdSavePNG.DoClick();
        d.cmdClose.DoClick();
    });
    ASSERT_EQ(requests.size(), 1u);
    // The number is the entry's reference counted from 1, so row 2 gives 3.
    EXPECT_EQ(requests[0].FileName, "ExtractPNG_3.png");
    EXPECT_EQ(requests[0].Filter, "PNG files (png/apng)|*.png;*.apng|");
    EXPECT_EQ(requests[0].DefaultExt, "png");
    // The three boxes are the refusal of row 0, the overwrite question, which the hook answers
    // with Yes, and the result.
    ASSERT_EQ(boxes.size(), 3u);  // the overwrite prompt and the result
    EXPECT_EQ(boxes.back(), "Saved to " + savePath);
    EXPECT_EQ(ReadFile(savePath), pngBytes);
}

TEST_F(MultiIcon, SaveSingleSuggestsANameAndWrites) {
    const std::string p = SaveIco("tools.ico", IconFile({Plain(48, 48, 32), Plain(32, 32, 4), PNGEntry(32, 32, png)}));
    savePath = WorkPath("single_out.ico");
    Show(p, -1, [&](frmMultiIconEX& d) {
        d.lisIcons.SetListIndex(2);
        d.cmdSaveSingle.DoClick();
        // A PNG entry is refused before a name is asked for, so the two requests counted below
        // come from rows 0 and 1.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], "Selected item is of PNG.   Load to main screen or click Save PNG button.\r\n");
        d.lisIcons.SetListIndex(0);
        d.cmdSaveSingle.DoClick();
        d.lisIcons.SetListIndex(1);
        // Emptied here to play a cancel, which is why the path of the written file is built again
        // further down.
        savePath.clear();  // cancelled: nothing happens
        d.cmdSaveSingle.DoClick();
        d.cmdClose.DoClick();
    });
    ASSERT_EQ(requests.size(), 2u);
    // The suggestion is the file's base name, the size as the list pads it, and the depth: True
    // Color is named by its bits, "32bpp", and a palette entry by its colour count, "16".
    EXPECT_EQ(requests[0].FileName, "tools_48 x  48_32bpp.ico");
    EXPECT_EQ(requests[0].Filter, "Icon files (*.ico)|*.ico|");
    EXPECT_EQ(requests[1].FileName, "tools_32 x  32_16.ico");
    const std::string out = WorkPath("single_out.ico");
    // The two boxes are the PNG refusal and the result of the first save. The cancelled save adds
    // none, and there is no room for an overwrite question, so the output must not exist
    // beforehand.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], "Saved to " + out);
    clsICO back;
    ASSERT_TRUE(back.OpenICO(out, 1));
    EXPECT_EQ(back.IconCount(), 1);
    EXPECT_EQ(back.IconWidth(0), 48);
    EXPECT_EQ(back.IconBPP(0), 32);
    ExpectIcotoolLists(out, "--width=48 --height=48 --bit-depth=32");
}

TEST_F(MultiIcon, FileThatCannotBeOpenedClosesAtOnce) {
    // The header announces one icon, but just three of the sixteen bytes of its directory entry
    // follow.
    const std::string p = SaveIco("bad.ico", Bytes{0, 0, 1, 0, 1, 0, 1, 2, 3});
    bool loadedInHook = false;
    // The form has already unloaded itself by the time the hook could see it, so the lambda has
    // nothing to close. No message is shown either; the caller can tell by the empty choice.
    Show(p, 0, [&](frmMultiIconEX& d) { loadedInHook = d.Loaded(); });
    EXPECT_FALSE(loadedInHook);
    EXPECT_FALSE(forms::IsFormLoaded<frmMultiIconEX>());
    EXPECT_FALSE(request.choice);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MultiIcon, RemoveNeedsTheRawTable) {
    const std::string p = SaveIco("rm4.ico", IconFile({Plain(16, 16, 4), Plain(24, 24, 4), Plain(32, 32, 4),
                                                       Plain(48, 48, 4)}));
    const Bytes before = ReadFile(p);
    Show(p, 0, [&](frmMultiIconEX& d) {
        // Removal works on the file's own directory, so the table must have been read with its
        // four entries.
        EXPECT_EQ(d.RawTable().Count, 4);
        d.lisIcons.SetListIndex(3);
        answerYesNo = forms::vbNo;
        d.cmdRemove.DoClick();
        // Answering No leaves the list untouched.
        EXPECT_EQ(d.lisIcons.ListCount(), 4);
        answerYesNo = forms::vbYes;
        d.cmdRemove.DoClick();
        EXPECT_EQ(d.lisIcons.ListCount(), 3);
        // Removing the last row moves the highlight to the new last one, from 3 to 2. Removing row
        // 1 of three keeps index 1, which then shows the entry that moved up.
        EXPECT_EQ(d.lisIcons.ListIndex(), 2);
        d.lisIcons.SetListIndex(1);
        d.cmdRemove.DoClick();
        EXPECT_EQ(d.lisIcons.ListCount(), 2);
        EXPECT_EQ(d.lisIcons.ListIndex(), 1);
        d.cmdRemove.DoClick();
        EXPECT_EQ(d.lisIcons.ListCount(), 1);
        // One entry is left, and an icon file must keep at least one, so the button goes off.
        EXPECT_FALSE(d.cmdRemove.Enabled());
        d.cmdClose.DoClick();
    });
    clsICO back;
    // Read back from disk to show that the removals reached the file and not just the list. The 16
    // x 16 entry in row 0 was not removed at any step.
    ASSERT_TRUE(back.OpenICO(p, 1));
    EXPECT_EQ(back.IconCount(), 1);
    EXPECT_EQ(back.IconWidth(0), 16);
    Show(p, 0, [&](frmMultiIconEX& d) {
        // A file that opens with a single entry gets the refusal as a message when the button is
        // clicked.
        d.cmdRemove.DoClick();
        d.cmdClose.DoClick();
    });
    EXPECT_EQ(boxes.back(), "Not allowed to delete the last icon in file");
}

}  // namespace test_multi_icon
