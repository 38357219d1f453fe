// A small anti-aliased rasteriser for drawing the program's pictures.
//
// Everything here must give the same bytes on every run and machine, so it uses
// only IEEE-exact double arithmetic (no transcendental functions) and the build
// turns off floating-point contraction.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace resgen {

struct Colour {
  double R = 0, G = 0, B = 0; // 0..1, sRGB
};

Colour Hex(std::uint32_t rgb); // 0xRRGGBB
Colour Mix(Colour a, Colour b, double t);

// A colour that may change over the picture, asked for at each pixel's centre.
using Paint = std::function<Colour(double x, double y)>;
Paint Solid(Colour c);
// Linear in y from `top` (at y0) to `bottom` (at y1), held beyond both ends.
Paint VerticalGradient(double y0, Colour top, double y1, Colour bottom);

// A region of the plane: true for points inside.
using Shape = std::function<bool(double x, double y)>;
Shape Rectangle(double left, double top, double right, double bottom);
Shape RoundedRectangle(double left, double top, double right, double bottom, double radius);
Shape Disc(double cx, double cy, double radius);
// Points within halfWidth of the segment: a stroke with round caps.
Shape Stroke(double x0, double y0, double x1, double y1, double halfWidth);
// A polygon, filled by the even-odd rule.
Shape Polygon(std::vector<std::pair<double, double>> points);
Shape Union(Shape a, Shape b);
Shape Intersection(Shape a, Shape b);
Shape Difference(Shape a, Shape b);
Shape Translated(Shape s, double dx, double dy);

// Per-pixel coverage, 0..255, such as rendered text.
struct Mask {
  int Width = 0, Height = 0;
  std::vector<std::uint8_t> Coverage;
};

// Straight-alpha 8-bit pixel, as picture files store them.
struct Rgba8 {
  std::uint8_t R = 0, G = 0, B = 0, A = 0;
  bool operator==(const Rgba8&) const = default;
  auto operator<=>(const Rgba8&) const = default;
};

// A picture being drawn: premultiplied colour in doubles, transparent at first.
class Canvas {
public:
  Canvas(int width, int height);

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Composites `paint` over the picture wherever `shape` covers it, weighted by
  // coverage (16 x 16 samples a pixel) and by `opacity`.
  void Fill(const Shape& shape, const Paint& paint, double opacity = 1.0);
  void Fill(const Shape& shape, Colour colour, double opacity = 1.0);
  // The same with a coverage mask placed with its top-left corner at (left, top).
  void FillMask(const Mask& mask, int left, int top, Colour colour, double opacity = 1.0);

  // Round coverage to this many steps (0: no rounding). Keeps the colour count
  // of a picture bound for a 256-colour palette small.
  void SetCoverageSteps(int steps) { coverageSteps_ = steps; }

  Rgba8 Pixel(int x, int y) const;
  bool IsOpaque() const;

private:
  struct Premultiplied {
    double R = 0, G = 0, B = 0, A = 0;
  };
  void Blend(int x, int y, Colour colour, double alpha);

  int width_, height_;
  int coverageSteps_ = 0;
  std::vector<Premultiplied> pixels_;
};

} // namespace resgen
