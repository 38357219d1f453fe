#include "pictures.h"

#include <algorithm>

namespace resgen {

namespace {

const Colour Cream = Hex(0xFBEBD0);
const Colour DeepBrown = Hex(0x2A1300);
const Colour Ink = Hex(0x4A2200);

// Stops of the strip's glass look: a bright top edge, a lighter upper half, a
// darker lower half and a dark bottom edge.
struct Stop {
  int row;
  std::uint32_t rgb;
};
constexpr Stop UpperHalf[] = {{1, 0x965C2C}, {16, 0x7D4719}};
constexpr Stop LowerHalf[] = {{17, 0x703D11}, {33, 0x592C05}};

Colour Between(const Stop (&stops)[2], int row) {
  return Mix(Hex(stops[0].rgb), Hex(stops[1].rgb),
             static_cast<double>(row - stops[0].row) / (stops[1].row - stops[0].row));
}

Paint StripPaint() {
  return [](double, double y) { return TitleStripColour(std::clamp(static_cast<int>(y), 0, 34)); };
}

// A light glyph with a soft dark shadow one pixel below, like engraved metal.
void Emboss(Canvas& c, const Shape& glyph, Colour colour) {
  c.Fill(Translated(glyph, 0, 1), DeepBrown, 0.55);
  c.Fill(glyph, colour);
}

void DrawText(Canvas& c, const RenderedText& text, int penX, int baseline, Colour colour) {
  c.FillMask(text.Ink, penX - text.OriginX, baseline - text.Baseline, colour);
}

// The baseline that centres the text's ink on the title bar.
int CentredBaseline(const RenderedText& text) {
  return (TitleBarHeight - text.Ink.Height) / 2 + text.Baseline;
}

} // namespace

Colour TitleStripColour(int row) {
  if (row <= 0)
    return Hex(0xB57C44);
  if (row >= 34)
    return Hex(0x3D1E02);
  return row <= 16 ? Between(UpperHalf, row) : Between(LowerHalf, row);
}

std::vector<Colour> TitleStripColours() {
  std::vector<Colour> rows;
  for (int y = 0; y < TitleBarHeight; ++y)
    rows.push_back(TitleStripColour(y));
  return rows;
}

Canvas TitleStrip() {
  Canvas c(35, TitleBarHeight);
  c.Fill(Rectangle(0, 0, 35, TitleBarHeight), StripPaint());
  return c;
}

Canvas CloseButton() {
  Canvas c = TitleStrip();
  const Shape cross =
      Union(Stroke(12.5, 12.5, 22.5, 22.5, 0.95), Stroke(22.5, 12.5, 12.5, 22.5, 0.95));
  Emboss(c, cross, Cream);
  return c;
}

Canvas MinimizeButton() {
  Canvas c = TitleStrip();
  Emboss(c, Rectangle(12, 19, 23, 21), Cream);
  return c;
}

Canvas BrandMark(const Font& font) {
  // Opaque: nothing lies under the bar's left end but the window itself.
  Canvas c = Canvas(200, TitleBarHeight);
  c.Fill(Rectangle(0, 0, 200, TitleBarHeight), StripPaint());
  // The mark: a gold coin bearing a "V" that doubles as a rising trend line.
  const double cx = 18.5, cy = 17.5;
  c.Fill(Disc(cx, cy + 1, 12), DeepBrown, 0.45);
  c.Fill(Disc(cx, cy, 12), Hex(0x4A2400));
  c.Fill(Disc(cx, cy, 11), VerticalGradient(6.5, Hex(0xFFE09A), 28.5, Hex(0xE08A1C)));
  c.Fill(Intersection(Disc(cx, cy, 10), Rectangle(0, 0, 40, cy)), Hex(0xFFFFFF), 0.18);
  const Shape vee = Union(Stroke(12, 12.5, 17.5, 23, 1.45), Stroke(17.5, 23, 26, 9.5, 1.45));
  c.Fill(vee, Ink);

  const RenderedText name = font.Render("Varnelo", 19, 0.55, 0.25);
  const int nameX = 37, baseline = CentredBaseline(name);
  c.FillMask(name.Ink, nameX - name.OriginX, baseline + 1 - name.Baseline, DeepBrown, 0.6);
  DrawText(c, name, nameX, baseline, Cream);

  // A hairline, then the service in Chinese.
  const int separatorX = nameX + name.Ink.Width - name.OriginX + 9;
  c.Fill(Rectangle(separatorX, 11, separatorX + 1, 25), Cream, 0.45);
  const RenderedText tagline = font.Render("在线交易", 12, 0.1);
  const int taglineX = separatorX + 9;
  c.FillMask(tagline.Ink, taglineX - tagline.OriginX, baseline + 1 - tagline.Baseline, DeepBrown,
             0.5);
  DrawText(c, tagline, taglineX, baseline, Hex(0xF3D3A2));
  return c;
}

Canvas LaunchButton(const Font& font) {
  Canvas c(200, TitleBarHeight);
  c.Fill(Rectangle(0, 0, 200, TitleBarHeight), StripPaint());

  // A gold button with a dark rim, a glossy upper half and a soft drop shadow.
  const double left = 4, top = 4, right = 196, bottom = 31;
  c.Fill(RoundedRectangle(left, top + 1, right, bottom + 1, 6), DeepBrown, 0.5);
  c.Fill(RoundedRectangle(left, top, right, bottom, 6), Hex(0x4A2400));
  c.Fill(RoundedRectangle(left + 1, top + 1, right - 1, bottom - 1, 5),
         VerticalGradient(top + 1, Hex(0xFFDE94), bottom - 1, Hex(0xE39223)));
  c.Fill(RoundedRectangle(left + 2, top + 1, right - 2, 17.5, 4), Hex(0xFFFFFF), 0.2);
  c.Fill(Rectangle(left + 5, top + 1, right - 5, top + 2), Hex(0xFFFFFF), 0.45);

  // A play sign in a dark disc, then the label, centred together.
  const RenderedText label = font.Render("启动交易软件", 15, 0.35);
  const int iconSize = 18, gap = 7;
  const int contentWidth = iconSize + gap + label.Ink.Width;
  const int iconLeft = (200 - contentWidth) / 2;
  const double iconX = iconLeft + iconSize / 2.0, iconY = 17.5;
  c.Fill(Disc(iconX, iconY, iconSize / 2.0), Hex(0x5A2C00));
  c.Fill(Polygon({{iconX - 3, iconY - 5}, {iconX - 3, iconY + 5}, {iconX + 5.5, iconY}}),
         Hex(0xFFD27A));

  const int textLeft = iconLeft + iconSize + gap;
  const int baseline = CentredBaseline(label);
  c.FillMask(label.Ink, textLeft, baseline + 1 - label.Baseline, Hex(0xFFFFFF), 0.45);
  DrawText(c, label, textLeft + label.OriginX, baseline, Ink);
  return c;
}

} // namespace resgen
