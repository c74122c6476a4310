// The About box's pictures, drawn by the program itself: the banner, the splash's lower panel,
// the logo and the two button faces.
#pragma once

#include <string>

#include "platform/imaging/picture.h"
#include "platform/surface/surface.h"

namespace about_art {

// Design sizes in pixels.
constexpr int BannerWidth = 350, BannerHeight = 77;
constexpr int LowerWidth = 354, LowerHeight = 188;

void DrawBanner(forms::Surface& s);
void DrawLowerPanel(forms::Surface& s);
imaging::Picture Logo();
imaging::Picture ButtonFace(const std::string& text, int width, int height);

}  // namespace about_art
