// Basic types shared by the whole framework: strings, colours, geometry.
#pragma once

#include <cstdint>
#include <string>

namespace vcl {

// The framework's strings are wide; narrow strings hold text in the system's
// ANSI code page (on Linux: the locale's character set).
using String = std::wstring;
using AnsiString = std::string;

// Colours in the encoding 0x00BBGGRR. Values with the top byte 0xFF name a
// system colour (the low byte is the system colour index).
using TColor = std::uint32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clBtnFace = 0xFF00000F;
constexpr TColor clWindowText = 0xFF000008;
constexpr TColor clWindow = 0xFF000005;

// Resolves system colours to their RGB value (0x00BBGGRR).
TColor ColorToRGB(TColor color);

struct TPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TPoint&) const = default;
};

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;

  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  TRect Intersect(const TRect& o) const;
  bool operator==(const TRect&) const = default;
};

inline TRect Bounds(int left, int top, int width, int height) {
  return {left, top, left + width, top + height};
}

// Windows' MulDiv: a * b / c, rounded half away from zero.
int MulDiv(int a, int b, int c);

} // namespace vcl
