// Text rendered with FreeType into coverage masks.
#pragma once

#include "raster.h"

#include <memory>
#include <string>
#include <string_view>

namespace resgen {

// A line of text: its ink as a mask, and where the pen started on the baseline.
struct RenderedText {
  Mask Ink;
  int OriginX = 0;  // pen start, in mask columns (may be negative)
  int Baseline = 0; // baseline, in mask rows
};

class Font {
public:
  // Opens face `faceIndex` of a font file; throws std::runtime_error.
  Font(const std::string& path, int faceIndex = 0);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // UTF-8 text at `pixelSize` pixels per em, with light hinting. `embolden`
  // thickens strokes by that many pixels; `tracking` adds space between letters.
  RenderedText Render(std::string_view utf8, int pixelSize, double embolden = 0,
                      double tracking = 0) const;

private:
  struct Library;
  std::unique_ptr<Library> library_;
};

} // namespace resgen
