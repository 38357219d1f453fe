// The program's pictures, each drawn from scratch.
#pragma once

#include "raster.h"
#include "text.h"
#include "writers.h"

#include <vector>

namespace resgen {

// The title bar: 35 pixels high, a brown-to-amber glass strip that matches the
// window frame (#663300).
constexpr int TitleBarHeight = 35;
Colour TitleStripColour(int row);
std::vector<Colour> TitleStripColours();

Canvas BrandMark(const Font& font);    // image1: 200 x 35, transparent around the mark
Canvas TitleStrip();                   // image2: 35 x 35, the same in every column
Canvas LaunchButton(const Font& font); // image3: 200 x 35
Canvas CloseButton();                  // image4: 35 x 35
Canvas MinimizeButton();               // image5: 35 x 35
Canvas BrowseGlyph();                  // 20 x 17, on the button face colour

// The loading animation: the first frame is the whole 220 x 38 picture, the
// others the moving 206 x 11 strip at (7, 4).
constexpr int LoadingFrameCount = 10;
std::vector<GifFrameImage> LoadingFrames(const Font& font);

} // namespace resgen
