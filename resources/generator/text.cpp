#include "text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <vector>

namespace resgen {

namespace {

void Check(FT_Error error, const char* what) {
  if (error != 0)
    throw std::runtime_error(std::string("FreeType: ") + what + " failed (error " +
                             std::to_string(error) + ")");
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (i + length > text.size())
      throw std::runtime_error("text is not valid UTF-8");
    char32_t c = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (int k = 1; k < length; ++k)
      c = c << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out.push_back(c);
    i += length;
  }
  return out;
}

struct PlacedGlyph {
  int Left, Top, Width, Height; // top is measured upwards from the baseline
  std::vector<std::uint8_t> Coverage;
};

} // namespace

struct Font::Library {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~Library() {
    if (face != nullptr)
      FT_Done_Face(face);
    if (library != nullptr)
      FT_Done_FreeType(library);
  }
};

Font::Font(const std::string& path, int faceIndex) : library_(std::make_unique<Library>()) {
  Check(FT_Init_FreeType(&library_->library), "initialisation");
  Check(FT_New_Face(library_->library, path.c_str(), faceIndex, &library_->face),
        ("opening " + path).c_str());
}

Font::~Font() = default;

RenderedText Font::Render(std::string_view utf8, int pixelSize, double embolden,
                          double tracking) const {
  FT_Face face = library_->face;
  Check(FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)), "setting the size");
  const auto strength = static_cast<FT_Pos>(embolden * 64);
  const auto spacing = static_cast<FT_Pos>(tracking * 64);

  std::vector<PlacedGlyph> glyphs;
  FT_Pos pen = 0; // 26.6 fixed point
  for (char32_t c : DecodeUtf8(utf8)) {
    const FT_UInt index = FT_Get_Char_Index(face, c);
    if (index == 0)
      throw std::runtime_error("the font has no glyph for U+" + std::to_string(c));
    Check(FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT), "loading a glyph");
    if (strength != 0)
      Check(FT_Outline_Embolden(&face->glyph->outline, strength), "emboldening");
    Check(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_LIGHT), "rendering a glyph");
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    PlacedGlyph g{static_cast<int>((pen + 32) >> 6) + face->glyph->bitmap_left,
                  face->glyph->bitmap_top,
                  static_cast<int>(bitmap.width),
                  static_cast<int>(bitmap.rows),
                  {}};
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      const unsigned char* src = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
      g.Coverage.insert(g.Coverage.end(), src, src + bitmap.width);
    }
    glyphs.push_back(std::move(g));
    pen += face->glyph->advance.x + strength + spacing;
  }

  int left = INT_MAX, right = INT_MIN, top = INT_MIN, bottom = INT_MAX;
  for (const PlacedGlyph& g : glyphs) {
    if (g.Width == 0 || g.Height == 0)
      continue; // spaces
    left = std::min(left, g.Left);
    right = std::max(right, g.Left + g.Width);
    top = std::max(top, g.Top);
    bottom = std::min(bottom, g.Top - g.Height);
  }
  if (left > right)
    throw std::runtime_error("text has no ink");

  RenderedText text;
  text.Ink.Width = right - left;
  text.Ink.Height = top - bottom;
  text.Ink.Coverage.assign(static_cast<std::size_t>(text.Ink.Width) * text.Ink.Height, 0);
  text.OriginX = -left;
  text.Baseline = top;
  for (const PlacedGlyph& g : glyphs) {
    for (int y = 0; y < g.Height; ++y) {
      for (int x = 0; x < g.Width; ++x) {
        std::uint8_t& dst =
            text.Ink.Coverage[static_cast<std::size_t>(top - g.Top + y) * text.Ink.Width +
                              (g.Left - left + x)];
        dst = std::max(dst, g.Coverage[static_cast<std::size_t>(y) * g.Width + x]);
      }
    }
  }
  return text;
}

} // namespace resgen
