// Resetting the remembered choices of the dialogs.
#include "app/basOrvikMain_state.h"

namespace basOrvikMain {

// Puts the dialogs' remembered choices, variables shared by the whole program, back to the values
// that stand for "nothing chosen yet". They repeat the initialisers in the header, so a choice
// added there needs its line here too, and a changed start value must be changed in both places.
void ResetRememberedChoices() {
    ColorValuesToCopy = "012345";
    ResizeMode = 0;
    // -1 would be a possible angle, so the mark for "no choice" lies beyond a full turn in either
    // direction.
    TextLastAngle = -361;

    TextLastBackColor = TextLastTextColor = TextLastBorderColor = -1;
    TextWriteStyle = -1;
    TextLastBorderThickness = -1;
    TextLastFontSize = TextLastFontName = TextLastMargin = -1;
    TextLastBold = TextLastItalic = TextLastUnderline = TextLastSuspendClearType = -1;
    TextLastTranslucentPercent = -1;
    TextLastWidth = TextLastHeight = -1;

    Text2LastBackColor = Text2LastTextColor = -1;
    Text2LastFontName = Text2LastFontSize = Text2LastLineSpacing = Text2LastMargin = -1;
    Text2LastBold = Text2LastItalic = Text2LastUnderline = Text2LastSuspendClearType = -1;
    Text2LastTranslucentPercent = -1;

    Text3LastBackColor = Text3LastTextColor = -1;
    Text3LastFontName = Text3LastCharSet = Text3LastFontSize = -1;
    Text3LastBold = Text3LastItalic = Text3LastUnderline = -1;
    Text3LastTranslucentPercent = -1;

    AdjustEdgeLastDirection = AdjustEdgeLastAdjustment = -1;
    GradientLastType = -1;
    GradientLastColor1 = GradientLastColor2 = -1;
    AddShadowLastLocation = -1;
    AddShadowLastWeight = AddShadowLastDepth = AddShadowLastDistance = -1;
    RegionOpLastLocation = -1;
    RegionOpLastWeight = RegionOpLastDepth = RegionOpLastDistance = -1;
    EditFrameLastBrushSize = -1;
    EditFrameLastColor = -1;
}

}  // namespace basOrvikMain
