// How the captions of the windows built so far fit their twips geometry in the user-interface
// font, and in the other installed faces that could stand for it.
#include "codecs/windows/frmMultiIconEX.h"
#include "codecs/windows/frmOrvikFileSaveGIForPNG.h"
#include "codecs/windows/frmOrvikFileSaveICOorCUR.h"
#include "codecs/windows/frmOrvikPalette.h"

#include <gtest/gtest.h>

#include "tests/test_util/caption_fit.h"

namespace test_caption_fit {

namespace {

std::vector<test_caption_fit::Fit> MeasureAll(const std::string& family) {
    std::vector<test_caption_fit::Fit> all;
    auto add = [&](forms::Form& f, const std::string& name) {
        for (auto& fit : test_caption_fit::Measure(f, name, family)) all.push_back(fit);
    };
    frmOrvikPalette palette;
    add(palette, "frmOrvikPalette");
    frmMultiIconEX multi;
    add(multi, "frmMultiIconEX");
    frmOrvikFileSaveGIForPNG gif;
    add(gif, "frmOrvikFileSaveGIForPNG");
    frmOrvikFileSaveICOorCUR ico;
    add(ico, "frmOrvikFileSaveICOorCUR");
    return all;
}

}  // namespace

// The figures behind the choice of face (run with --gtest_also_run_disabled_tests).
TEST(CaptionFit, DISABLED_FacesCompared) {
    for (const std::string& face : test_caption_fit::Candidates()) {
        const auto fits = MeasureAll(face);
        test_caption_fit::PrintSummary(face, fits);
        test_caption_fit::PrintOverflows(fits);
    }
    for (const std::string& face : test_caption_fit::Candidates()) test_caption_fit::PrintAverageWidth(face);
}

// Every caption of these windows fits its control in the toolkit's own font.
TEST(CaptionFit, EveryCaptionFitsItsControl) {
    const auto fits = MeasureAll("");
    EXPECT_GT(fits.size(), 40u);
    for (const auto& f : fits) EXPECT_LE(f.text, f.room) << f.form << " " << f.kind << " \"" << f.caption << "\"";
}

}  // namespace test_caption_fit
