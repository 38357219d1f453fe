#include "pictures.h"

namespace resgen {

// A closed amber folder on the standard button face colour, drawn on the pixel
// grid so it stays crisp. The bottom-left pixel is background, as button glyphs
// use that pixel's colour as their transparent colour.
Canvas BrowseGlyph() {
  Canvas c(20, 17);
  c.Fill(Rectangle(0, 0, 20, 17), Hex(0xF0F0F0));
  const Colour outline = Hex(0x8F5A12);
  // The back, with its tab sloping down to the right.
  c.Fill(Polygon({{2, 2}, {8, 2}, {10, 4}, {18, 4}, {18, 15}, {2, 15}}), outline);
  c.Fill(Polygon({{3, 3}, {7.6, 3}, {9.6, 5}, {17, 5}, {17, 14}, {3, 14}}), Hex(0xDDA53E));
  // The front, lighter, with a bright top edge.
  c.Fill(Rectangle(2, 7, 18, 15), outline);
  c.Fill(Rectangle(3, 8, 17, 14), VerticalGradient(8, Hex(0xFFE49A), 14, Hex(0xF2B440)));
  c.Fill(Rectangle(3, 8, 17, 9), Hex(0xFFF6D8));
  // A soft shadow under it.
  c.Fill(Rectangle(3, 15, 19, 16), Hex(0x000000), 0.12);
  return c;
}

} // namespace resgen
