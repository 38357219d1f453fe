#include "raster.h"

#include <algorithm>
#include <stdexcept>

namespace resgen {

namespace {

constexpr int Samples = 16; // per pixel side

std::uint8_t ToByte(double v) {
  const double scaled = std::clamp(v, 0.0, 1.0) * 255.0 + 0.5;
  return static_cast<std::uint8_t>(scaled);
}

} // namespace

Colour Hex(std::uint32_t rgb) {
  return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
}

Colour Mix(Colour a, Colour b, double t) {
  return {a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t};
}

Paint Solid(Colour c) {
  return [c](double, double) { return c; };
}

Paint VerticalGradient(double y0, Colour top, double y1, Colour bottom) {
  return [=](double, double y) {
    return Mix(top, bottom, std::clamp((y - y0) / (y1 - y0), 0.0, 1.0));
  };
}

Shape Rectangle(double left, double top, double right, double bottom) {
  return [=](double x, double y) { return x >= left && x < right && y >= top && y < bottom; };
}

Shape RoundedRectangle(double left, double top, double right, double bottom, double radius) {
  return [=](double x, double y) {
    if (x < left || x >= right || y < top || y >= bottom)
      return false;
    const double cx = std::clamp(x, left + radius, right - radius);
    const double cy = std::clamp(y, top + radius, bottom - radius);
    const double dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= radius * radius;
  };
}

Shape Disc(double cx, double cy, double radius) {
  return [=](double x, double y) {
    const double dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy <= radius * radius;
  };
}

Shape Stroke(double x0, double y0, double x1, double y1, double halfWidth) {
  const double ex = x1 - x0, ey = y1 - y0, length2 = ex * ex + ey * ey;
  return [=](double x, double y) {
    const double t =
        length2 == 0 ? 0 : std::clamp(((x - x0) * ex + (y - y0) * ey) / length2, 0.0, 1.0);
    const double dx = x - (x0 + t * ex), dy = y - (y0 + t * ey);
    return dx * dx + dy * dy <= halfWidth * halfWidth;
  };
}

Shape Polygon(std::vector<std::pair<double, double>> points) {
  return [points = std::move(points)](double x, double y) {
    bool inside = false;
    for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const auto [xi, yi] = points[i];
      const auto [xj, yj] = points[j];
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
        inside = !inside;
    }
    return inside;
  };
}

Shape Union(Shape a, Shape b) {
  return [=](double x, double y) { return a(x, y) || b(x, y); };
}

Shape Intersection(Shape a, Shape b) {
  return [=](double x, double y) { return a(x, y) && b(x, y); };
}

Shape Difference(Shape a, Shape b) {
  return [=](double x, double y) { return a(x, y) && !b(x, y); };
}

Shape Translated(Shape s, double dx, double dy) {
  return [=](double x, double y) { return s(x - dx, y - dy); };
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height) {
  if (width <= 0 || height <= 0)
    throw std::invalid_argument("Canvas: size must be positive");
}

void Canvas::Blend(int x, int y, Colour colour, double alpha) {
  if (coverageSteps_ > 0)
    alpha = static_cast<int>(alpha * coverageSteps_ + 0.5) / static_cast<double>(coverageSteps_);
  if (alpha <= 0)
    return;
  Premultiplied& p = pixels_[static_cast<std::size_t>(y) * width_ + x];
  const double keep = 1.0 - alpha;
  p.R = colour.R * alpha + p.R * keep;
  p.G = colour.G * alpha + p.G * keep;
  p.B = colour.B * alpha + p.B * keep;
  p.A = alpha + p.A * keep;
}

void Canvas::Fill(const Shape& shape, const Paint& paint, double opacity) {
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      int hits = 0;
      for (int sy = 0; sy < Samples; ++sy)
        for (int sx = 0; sx < Samples; ++sx)
          hits += shape(x + (sx + 0.5) / Samples, y + (sy + 0.5) / Samples);
      if (hits > 0)
        Blend(x, y, paint(x + 0.5, y + 0.5), opacity * hits / (Samples * Samples));
    }
  }
}

void Canvas::Fill(const Shape& shape, Colour colour, double opacity) {
  Fill(shape, Solid(colour), opacity);
}

void Canvas::FillMask(const Mask& mask, int left, int top, Colour colour, double opacity) {
  for (int my = 0; my < mask.Height; ++my) {
    for (int mx = 0; mx < mask.Width; ++mx) {
      const int x = left + mx, y = top + my;
      const std::uint8_t coverage = mask.Coverage[static_cast<std::size_t>(my) * mask.Width + mx];
      if (x >= 0 && x < width_ && y >= 0 && y < height_ && coverage > 0)
        Blend(x, y, colour, opacity * coverage / 255.0);
    }
  }
}

Rgba8 Canvas::Pixel(int x, int y) const {
  const Premultiplied& p = pixels_.at(static_cast<std::size_t>(y) * width_ + x);
  const std::uint8_t alpha = ToByte(p.A);
  if (alpha == 0)
    return {};
  return {ToByte(p.R / p.A), ToByte(p.G / p.A), ToByte(p.B / p.A), alpha};
}

bool Canvas::IsOpaque() const {
  return std::all_of(pixels_.begin(), pixels_.end(),
                     [](const Premultiplied& p) { return ToByte(p.A) == 255; });
}

} // namespace resgen
