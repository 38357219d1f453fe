#include "icon.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace resgen {

namespace {

const Colour Rim = Hex(0x3E1C02);
const Colour TileTop = Hex(0xA86A30);
const Colour TileBottom = Hex(0x4E2504);
const Colour GoldLight = Hex(0xFFE6A0);
const Colour GoldDeep = Hex(0xF0A02C);
const Colour Shade = Hex(0x1E0D00);

struct Point {
  double X, Y;
};

// Where everything goes, in pixels of one size.
struct Layout {
  double Left, Top, Right, Bottom, Radius; // the tile, rim included
  double RimWidth;
  double ShadowDrop;                  // how far the tile's soft shadow reaches below it; 0: none
  Point VeeTop, VeeBottom, VeeEnd;    // the "V": left arm down, right arm up
  double HalfWidth;                   // of the V's strokes
  double ArrowLength, ArrowHalfWidth; // the head on the rising arm; 0: none
  double VeeShadowDrop;
  bool Candles; // a faint chart behind the V
};

// The full design, in the 256-pixel picture's coordinates.
constexpr Layout Design = {
    .Left = 14,
    .Top = 10,
    .Right = 242,
    .Bottom = 238,
    .Radius = 50,
    .RimWidth = 2,
    .ShadowDrop = 8,
    .VeeTop = {60, 84},
    .VeeBottom = {110, 186},
    .VeeEnd = {186, 78},
    .HalfWidth = 15,
    .ArrowLength = 50,
    .ArrowHalfWidth = 28,
    .VeeShadowDrop = 5,
    .Candles = true,
};

Layout Scaled(double size) {
  const double s = size / 256;
  const auto p = [s](Point q) { return Point{q.X * s, q.Y * s}; };
  Layout l = Design;
  l.Left *= s, l.Top *= s, l.Right *= s, l.Bottom *= s, l.Radius *= s;
  l.RimWidth = std::max(1.0, l.RimWidth * s);
  l.Candles = size >= 128; // smaller, they only blur the tile
  l.ShadowDrop *= s;
  l.VeeTop = p(l.VeeTop), l.VeeBottom = p(l.VeeBottom), l.VeeEnd = p(l.VeeEnd);
  l.HalfWidth *= s, l.ArrowLength *= s, l.ArrowHalfWidth *= s;
  l.VeeShadowDrop = std::max(1.0, l.VeeShadowDrop * s);
  return l;
}

// Small sizes are laid out by hand on the pixel grid so they stay crisp.
constexpr Layout Small32 = {
    .Left = 1,
    .Top = 1,
    .Right = 31,
    .Bottom = 31,
    .Radius = 6.5,
    .RimWidth = 1,
    .ShadowDrop = 1,
    .VeeTop = {8.5, 11},
    .VeeBottom = {14, 23.5},
    .VeeEnd = {22.5, 11.5},
    .HalfWidth = 2,
    .ArrowLength = 8,
    .ArrowHalfWidth = 4.5,
    .VeeShadowDrop = 1,
    .Candles = false,
};

constexpr Layout Small16 = {
    .Left = 0,
    .Top = 0,
    .Right = 16,
    .Bottom = 16,
    .Radius = 3.5,
    .RimWidth = 0, // the tile's dark lower end is edge enough
    .ShadowDrop = 0,
    .VeeTop = {4, 4.5},
    .VeeBottom = {8, 12},
    .VeeEnd = {12, 3.5},
    .HalfWidth = 1.2,
    .ArrowLength = 0,
    .ArrowHalfWidth = 0,
    .VeeShadowDrop = 1,
    .Candles = false,
};

Layout LayoutFor(int size) {
  switch (size) {
  case 16:
    return Small16;
  case 32:
    return Small32;
  case 48:
  case 128:
  case 256:
    return Scaled(size);
  }
  throw std::invalid_argument("AppIcon: no layout for size " + std::to_string(size));
}

Shape Tile(const Layout& l, double inset) {
  return RoundedRectangle(l.Left + inset, l.Top + inset, l.Right - inset, l.Bottom - inset,
                          l.Radius - inset);
}

// The V with the head on its rising arm.
Shape Vee(const Layout& l) {
  Shape vee = Union(Stroke(l.VeeTop.X, l.VeeTop.Y, l.VeeBottom.X, l.VeeBottom.Y, l.HalfWidth),
                    Stroke(l.VeeBottom.X, l.VeeBottom.Y, l.VeeEnd.X, l.VeeEnd.Y, l.HalfWidth));
  if (l.ArrowLength <= 0)
    return vee;
  const double dx = l.VeeEnd.X - l.VeeBottom.X, dy = l.VeeEnd.Y - l.VeeBottom.Y;
  const double length = std::sqrt(dx * dx + dy * dy);
  const double ux = dx / length, uy = dy / length; // along the arm
  const double nx = -uy, ny = ux;                  // across it
  // The head's base sits a little behind the arm's end, so it covers the round cap.
  const double bx = l.VeeEnd.X - ux * l.HalfWidth, by = l.VeeEnd.Y - uy * l.HalfWidth;
  const double w = l.ArrowHalfWidth;
  return Union(vee, Polygon({{bx + nx * w, by + ny * w},
                             {bx + ux * l.ArrowLength, by + uy * l.ArrowLength},
                             {bx - nx * w, by - ny * w}}));
}

// Candles that trace the V: two falling on the left, three rising on the right.
void DrawCandles(Canvas& c, const Layout& l) {
  const double s = (l.Right - l.Left) / (Design.Right - Design.Left);
  struct Candle {
    double x, bodyTop, bodyBottom;
  };
  const Candle candles[] = {
      {40, 138, 178}, {72, 164, 204}, {146, 150, 200}, {176, 124, 178}, {206, 98, 160}};
  for (const Candle& k : candles) {
    const double x = l.Left + (k.x - Design.Left) * s;
    const double top = l.Top + (k.bodyTop - Design.Top) * s;
    const double bottom = l.Top + (k.bodyBottom - Design.Top) * s;
    const Shape wick = Rectangle(x - 2 * s, top - 14 * s, x + 2 * s, bottom + 14 * s);
    const Shape body = Rectangle(x - 9 * s, top, x + 9 * s, bottom);
    c.Fill(Union(wick, body), GoldLight, 0.16);
  }
}

} // namespace

Canvas AppIcon(int size) {
  const Layout l = LayoutFor(size);
  Canvas c(size, size);

  // A soft shadow: layers that grow and fade below the tile.
  if (l.ShadowDrop > 0) {
    const int layers = 4;
    for (int i = 1; i <= layers; ++i) {
      const double grow = l.ShadowDrop * i / layers;
      c.Fill(RoundedRectangle(l.Left - grow / 2, l.Top + grow, l.Right + grow / 2, l.Bottom + grow,
                              l.Radius + grow / 2),
             Shade, 0.09);
    }
  }

  // The tile: a dark rim, the brand's brown-to-amber body, glass over the upper
  // half and a bright line along the top, like the title bar.
  if (l.RimWidth > 0)
    c.Fill(Tile(l, 0), Rim);
  const Shape body = Tile(l, l.RimWidth);
  c.Fill(body, VerticalGradient(l.Top, TileTop, l.Bottom, TileBottom));
  const double middle = (l.Top + l.Bottom) / 2;
  c.Fill(Intersection(body, Rectangle(l.Left, l.Top, l.Right, middle)), Hex(0xFFFFFF), 0.10);
  c.Fill(Difference(body, Translated(body, 0, std::max(1.0, l.RimWidth))), Hex(0xE2A86C), 0.7);

  if (l.Candles)
    DrawCandles(c, l);

  const Shape vee = Vee(l);
  c.Fill(Intersection(body, Translated(vee, 0, l.VeeShadowDrop)), Shade, 0.55);
  c.Fill(vee, VerticalGradient(l.VeeEnd.Y - l.ArrowLength, GoldLight, l.VeeBottom.Y + l.HalfWidth,
                               GoldDeep));
  return c;
}

} // namespace resgen
