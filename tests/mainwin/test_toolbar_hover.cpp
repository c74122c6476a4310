// Hover feedback of the tool bar: a button lights from its own moves (its lit picture), its
// surroundings put it back (its normal picture), and a move over the bar's background tells the open document the pointer left its canvas.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/mainwin/frame_fixture.h"
#include "tests/test_util/resource_pixels.h"

namespace test_toolbar_hover {

namespace {

using frame_test::FrameTest;
using frame_test::RecordingDocument;
using testutil::ShowsResource;

// Through the control's own type: a picture box has mouse events of its own.
template <class C>
void Over(C& c) {
    // Raises the event directly, with no button or shift key held, so the handlers run without a
    // real pointer and even for a control that is hidden.
    c.MouseMove.Raise(0, 0, 1.0f, 1.0f);
}
// A picture's look as one number over all its pixels (a lit look stands on a pale tile).
gdi::COLORREF Look(const imaging::Picture& pic) {
    // Pixels are read through a device context, so the picture is selected into one of its own.
    // The old object goes back in before the context is deleted, which leaves the picture free to
    // be selected again.
    gdi::HDC dc = gdi::CreateCompatibleDC(nullptr);
    gdi::HGDIOBJ old = gdi::SelectObject(dc, pic.Handle());
    // Multiplying by 31 makes the order of the pixels count: values 1 then 2 give 33, while 2 then
    // 1 give 63. A plain sum would be 3 for both.
    gdi::COLORREF sum = 0;
    for (int y = 0; y < pic.Height(); ++y)
        for (int x = 0; x < pic.Width(); ++x) sum = sum * 31 + gdi::GetPixel(dc, x, y);
    gdi::SelectObject(dc, old);
    gdi::DeleteDC(dc);
    return sum;
}
gdi::COLORREF Shown(const forms::GraphicalButton& b) { return Look(b.Picture()); }

TEST_F(FrameTest, FileButtonsLightAndOnlyTheirNeighboursGoBack) {
    frmOrvikmain& f = Frame();
    // A move over the background first puts the buttons into their normal pictures, so the looks
    // taken next are a known starting point.
    Over(f.picToolBar);
    const gdi::COLORREF newNormal = Shown(f.cmdNew), openNormal = Shown(f.cmdOpen);
    EXPECT_TRUE(ShowsResource(f.cmdNew.Picture(), "tb_new"));
    EXPECT_TRUE(ShowsResource(f.cmdOpen.Picture(), "tb_open"));
    Over(f.cmdNew);
    const gdi::COLORREF newLit = Shown(f.cmdNew);
    EXPECT_NE(newLit, newNormal);
    EXPECT_TRUE(ShowsResource(f.cmdNew.Picture(), "tb_new_lit"));
    EXPECT_EQ(Shown(f.cmdOpen), openNormal);
    Over(f.cmdOpen);  // the neighbour to the left goes back
    EXPECT_EQ(Shown(f.cmdNew), newNormal);
    EXPECT_NE(Shown(f.cmdOpen), openNormal);
    EXPECT_TRUE(ShowsResource(f.cmdNew.Picture(), "tb_new"));
    EXPECT_TRUE(ShowsResource(f.cmdOpen.Picture(), "tb_open_lit"));
    // Lighting a button puts back its neighbours, not the whole bar. cmdOpen is not a neighbour of
    // cmdGIFaniOpen, so both stay lit until the background is reached.
    Over(f.cmdGIFaniOpen);  // a jump over buttons leaves cmdOpen lit
    EXPECT_NE(Shown(f.cmdOpen), openNormal);
    EXPECT_TRUE(ShowsResource(f.cmdOpen.Picture(), "tb_open_lit"));
    EXPECT_TRUE(ShowsResource(f.cmdGIFaniOpen.Picture(), "tb_gifani_open_lit"));
    Over(f.picToolBar);
    EXPECT_EQ(Shown(f.cmdOpen), openNormal);
    EXPECT_TRUE(ShowsResource(f.cmdOpen.Picture(), "tb_open"));
    EXPECT_TRUE(ShowsResource(f.cmdGIFaniOpen.Picture(), "tb_gifani_open"));
    Over(f.cmdNew);
    EXPECT_EQ(Shown(f.cmdNew), newLit);  // the same lit picture every time
}

TEST_F(FrameTest, ArraysLightOneButtonAndTheBackgroundPutsAllBack) {
    frmOrvikmain& f = Frame();
    Over(f.picToolBar);
    const gdi::COLORREF edit3 = Shown(f.cmdEditTB[3]), rot1 = Shown(f.cmdRotate[1]), mode0 = Shown(f.cmdMode[0]);
    // One button from each of three arrays. They are lit together because a move in one array does
    // not put back the others.
    Over(f.cmdEditTB[3]);
    Over(f.cmdRotate[1]);
    Over(f.cmdMode[0]);
    EXPECT_NE(Shown(f.cmdEditTB[3]), edit3);
    EXPECT_NE(Shown(f.cmdRotate[1]), rot1);
    EXPECT_NE(Shown(f.cmdMode[0]), mode0);
    EXPECT_TRUE(ShowsResource(f.cmdEditTB[3].Picture(), "tb_cut_lit"));
    EXPECT_TRUE(ShowsResource(f.cmdRotate[1].Picture(), "tb_flip_vertical_lit"));
    EXPECT_TRUE(ShowsResource(f.cmdMode[0].Picture(), "tb_mode_view_lit"));
    // Within one array the lit button moves on: number 3 goes back as number 4 lights.
    Over(f.cmdEditTB[4]);
    EXPECT_EQ(Shown(f.cmdEditTB[3]), edit3);
    EXPECT_TRUE(ShowsResource(f.cmdEditTB[3].Picture(), "tb_cut"));
    EXPECT_TRUE(ShowsResource(f.cmdEditTB[4].Picture(), "tb_copy_lit"));
    Over(f.picToolBar);
    EXPECT_EQ(Shown(f.cmdRotate[1]), rot1);
    EXPECT_EQ(Shown(f.cmdMode[0]), mode0);
    EXPECT_TRUE(ShowsResource(f.cmdRotate[1].Picture(), "tb_flip_vertical"));
    EXPECT_TRUE(ShowsResource(f.cmdMode[0].Picture(), "tb_mode_view"));
    EXPECT_TRUE(ShowsResource(f.cmdEditTB[4].Picture(), "tb_copy"));
}

TEST_F(FrameTest, InViewModeTheBackgroundResetsOnlyTheViewZoomButtons) {
    frmOrvikmain& f = Frame();
    Over(f.picToolBar);
    const gdi::COLORREF paintZoom = Shown(f.cmdZoom[1]), viewZoom = Shown(f.cmdZoom[4]);
    // The visible magnify panel tells the handlers which mode is on. cmdZoom(1) belongs to the
    // paint panel and cmdZoom(4) to the view panel.
    f.fraPaintMagnify.SetVisible(false);
    f.fraViewMagnify.SetVisible(true);
    // The button's panel is hidden, but the raised event still reaches its handler. This leaves a
    // lit paint button that the background must pass over.
    Over(f.cmdZoom[1]);
    EXPECT_NE(Shown(f.cmdZoom[1]), paintZoom);
    EXPECT_TRUE(ShowsResource(f.cmdZoom[1].Picture(), "tb_zoom_out_lit"));
    Over(f.picToolBar);  // cmdZoom(0..2) stay as they were
    EXPECT_NE(Shown(f.cmdZoom[1]), paintZoom);
    Over(f.cmdZoom[4]);  // every zoom button back, then this one lit
    EXPECT_EQ(Shown(f.cmdZoom[1]), paintZoom);
    EXPECT_NE(Shown(f.cmdZoom[4]), viewZoom);
    EXPECT_TRUE(ShowsResource(f.cmdZoom[1].Picture(), "tb_zoom_out"));
    EXPECT_TRUE(ShowsResource(f.cmdZoom[4].Picture(), "tb_zoom_out_lit"));
    // The scale box lies among the zoom buttons but does not put them back; the panel around them
    // does, as the next move shows.
    Over(f.txbZoomScale);
    EXPECT_NE(Shown(f.cmdZoom[4]), viewZoom);
    Over(f.fraViewMagnify);
    EXPECT_EQ(Shown(f.cmdZoom[4]), viewZoom);
    EXPECT_TRUE(ShowsResource(f.cmdZoom[4].Picture(), "tb_zoom_out"));
}

TEST_F(FrameTest, HiddenImageButtonsKeepTheirPictures) {
    frmOrvikmain& f = Frame();
    f.imgPanoramic[0].SetVisible(true);
    const gdi::COLORREF before = Look(f.imgPanoramic[0].Picture());
    Over(f.imgPanoramic[0]);
    // The rest of the test depends on the picture being lit, so it stops here if it is not.
    ASSERT_NE(Look(f.imgPanoramic[0].Picture()), before);
    EXPECT_TRUE(ShowsResource(f.imgPanoramic[0].Picture(), "tb_panoramic_lit"));
    const gdi::COLORREF lit = Look(f.imgPanoramic[0].Picture());
    // While the image is hidden the background skips it, and the lit picture stays. Once it is
    // shown again, a background move puts it back.
    f.imgPanoramic[0].SetVisible(false);
    Over(f.picToolBar);
    EXPECT_EQ(Look(f.imgPanoramic[0].Picture()), lit);
    EXPECT_TRUE(ShowsResource(f.imgPanoramic[0].Picture(), "tb_panoramic_lit"));
    f.imgPanoramic[0].SetVisible(true);
    Over(f.picToolBar);
    EXPECT_NE(Look(f.imgPanoramic[0].Picture()), lit);
    EXPECT_TRUE(ShowsResource(f.imgPanoramic[0].Picture(), "tb_panoramic"));
}

TEST_F(FrameTest, TheBackgroundTellsAnOpenDocumentOnly) {
    frmOrvikmain& f = Frame();
    RecordingDocument::Calls.clear();
    // With no document open the move must pass quietly, without a call to anything.
    Over(f.picToolBar);
    EXPECT_TRUE(RecordingDocument::Calls.empty());
    // Text set in the hidden box opens the picture, the same way a hand-over arrives. The events
    // have to be processed before the document can be looked for.
    f.txbCommandHidden.SetText(Picture("hover.png"));
    forms::DoEvents();
    ASSERT_NE(basOrvikMDIPublic::AnyDocumentOpen(), 0);
    ASSERT_NE(Active(), nullptr);
    Active()->Activate();
    // Opening and activating may leave calls of their own in the shared record, so it is emptied
    // just before the moves that count.
    RecordingDocument::Calls.clear();
    Over(f.cmdNew);
    Over(f.picToolBar);
    // Two moves but one notice: the move over cmdNew sends none, the one over the background sends
    // exactly one. Counting by name keeps other recorded calls out of the result.
    EXPECT_EQ(std::count(RecordingDocument::Calls.begin(), RecordingDocument::Calls.end(), "NotifyMDIFormMove"), 1);
}

TEST_F(FrameTest, BothRegionHelpImagesShowTheRegionOperations) {
    frmOrvikmain& f = Frame();
    for (int i = 0; i < 2; ++i) {
        // Emptied on each round, so the single box found belongs to this image and not to the one
        // before.
        boxes.clear();
        f.imgHelpRegion[i].Click.Raise();
        ASSERT_EQ(boxes.size(), 1u);
        const std::string& t = boxes[0];
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means the text begins with these words. Together with the checks on its middle and end,
        // this pins the wording and the line breaks without repeating the whole text.
        EXPECT_EQ(t.rfind("When there is a region  [(a) via Toolbox (rectangular, oval or\r\n", 0), 0u);
        EXPECT_NE(t.find("can also perform other operations such as: \r\n\r\n-- Drag to move"), std::string::npos);
        EXPECT_NE(t.find("-- Crop\r\n-- Flip/flap or Rotate\r\n"), std::string::npos);
        EXPECT_TRUE(t.ends_with("drag to position)\r\n\r\n"));
    }
}

}  // namespace

}  // namespace test_toolbar_hover
