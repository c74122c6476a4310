// The settings tests' world: the stand-in frame's option lists filled, a document that shows its
// push routines, and small brush, pattern and stamp pictures drawn into the frame's boxes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/document/document_fixture.h"

namespace settings_test {

// A document whose settings push the tests can run on their own.
class SettingsDocument : public frmOrvikPaint {
public:
    // What every activation runs after its option checks: marks, view options, tool settings.
    void Resync() {
        ShowOptionChecks();
        PushViewOptionsToCanvas();
        PushToolSettingsToCanvas();
    }
    using frmOrvikPaint::BuildCustomBrush;
    using frmOrvikPaint::BuildCustomPattern;
    using frmOrvikPaint::BuildStamp;
    using frmOrvikPaint::PushToolSettingsToCanvas;
    using frmOrvikPaint::PushViewOptionsToCanvas;
    using frmOrvikPaint::ShowOptionChecks;
};

// Gives a picture box an inner area of w x h pixels, all white, with a black block at
// (x, y, bw, bh) (bw = 0: none), kept as its picture.
inline void DrawMask(forms::PictureBox& box, int w, int h, int x, int y, int bw, int bh) {
    box.SetScaleMode(forms::vbPixels);
    box.ResizeInnerPixels(w, h);
    gdi::PatBlt(box.hDC(), 0, 0, w, h, gdi::WHITENESS);
    if (bw > 0 && bh > 0) gdi::PatBlt(box.hDC(), x, y, bw, bh, gdi::BLACKNESS);
    box.SetPictureFromImage();
}

// A picture of one colour (0x00BBGGRR).
inline void DrawSolid(forms::PictureBox& box, int w, int h, uint32_t colour) {
    box.SetScaleMode(forms::vbPixels);
    box.ResizeInnerPixels(w, h);
    gdi::HBRUSH br = gdi::CreateSolidBrush(colour);
    gdi::RECT r{0, 0, w, h};
    gdi::FillRect(box.hDC(), &r, br);
    gdi::DeleteObject(br);
    box.SetPictureFromImage();
}

inline uint32_t PixelOf(clsDIB& dib, int x, int y) { return gdi::GetPixel(dib.DIBhDC(), x, y) & 0xFFFFFF; }

struct SettingsTest : doc_test::DocumentTest {
    void SetUp() override {
        DocumentTest::SetUp();
        basOrvikMDIPublic::SetPaintWindowFactory([] { return std::make_unique<SettingsDocument>(); });
        doc_test::TestFrame& f = *frame;
        using O = IMainFrame::ToolOption;
        f.FillOption(O::BrushTranslucencyPercent, {"100", "95", "90", "85", "33.5", "32.5"});
        f.FillOption(O::CustomBrushShape, {"As Oval", "Rectangle"});
        f.FillOption(O::CustomBrushApplyManner, {"Normal", "Overlap"});
        f.FillOption(O::ErasePaintColorRef, {"Use White", "2nd Color"});
        f.FillOption(O::FilterPixelsType, {"Smooth", "Brighten", "Darken"});
        f.FillOption(O::FilterPixelsWeight, {"Heavier", "Heavy", "Medium", "Light"});
        f.FillOption(O::PolygonOperationType, {"Outline", "Filled", "Crop"});
        f.FillOption(O::PolygonVertices, {"3", "4", "5", "6"});
        f.FillOption(O::PolygonRadius, {"40", "75"});
        f.FillOption(O::PolygonConcave, {"1", "0.7"});
        f.FillOption(O::PolygonAngle, {"0", "45"});
        f.FillOption(O::RectangleBaseLineLength, {"10", "120"});
        f.FillOption(O::WavyLineAmplitude, {"3", "7"});
        f.FillOption(O::WavyLineCycles, {"2", "9"});
        f.FillOption(O::OvalRotatedBaseSpan, {"10", "150"});
        f.FillOption(O::SprayDensity, {"Low", "Medium", "High"});
        f.FillOption(O::SprayTranslucencyPercent, {"100", "60"});
        f.FillOption(O::LassoMarkPen, {"Use Fine Mark Pen", "Emphasize Mark Pen"});
        f.FillOption(O::StampStyle, {"Stamp Original", "Texture Embossed", "Texture Engraved"});
        f.FillOption(O::StampTextureWeight, {"0.9", "0.3"});
        f.toolChosen.fill(false);
        f.framedTool = -1;
        frmOrvikPaint::StampOrBrushDialog = nullptr;
    }
    void TearDown() override {
        standIn.clear();
        frmOrvikPaint::StampOrBrushDialog = nullptr;
        DocumentTest::TearDown();
    }

    // The Options menu item i (sub-item j) as the window's menu bar holds it; a bar without the
    // Options items gets stand-ins of the same shape.
    forms::Menu& OptionItem(frmOrvikPaint& d, int i, int j = -1) {
        if (d.mnuOptions.Items().empty()) {
            static const int subs[21] = {0, 0, 0, 5, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 5, 0, 4};
            for (int k = 0; k < 21; ++k) {
                standIn.push_back(std::make_unique<forms::Menu>(d));
                forms::Menu* item = standIn.back().get();
                item->SetParentMenu(&d.mnuOptions);
                item->SetCaption("item");
                item->Checked = k == 13;  // the axis-lines item is made checked
                for (int s = 0; s < subs[k]; ++s) {
                    standIn.push_back(std::make_unique<forms::Menu>(d));
                    standIn.back()->SetParentMenu(item);
                    standIn.back()->SetCaption("sub");
                }
            }
        }
        forms::Menu* item = d.mnuOptions.Items()[i];
        return j < 0 ? *item : *item->Items()[j];
    }
    std::vector<std::unique_ptr<forms::Menu>> standIn;

    SettingsDocument* Doc(frmOrvikPaint* d) { return static_cast<SettingsDocument*>(d); }
    SettingsDocument* WithImage(int w = 64, int h = 48) { return Doc(NewBlank(w, h)); }
    // A window whose first activation opened nothing: its canvas has no image.
    SettingsDocument* Empty() { return Doc(Open(0)); }
};

}  // namespace settings_test
