// Builds GIF files in memory with giflib's encoder, so tests can describe the
// frames they need.
#pragma once

#include <cstdint>
#include <vector>

namespace graphics_test {

struct TestFrame {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  std::vector<std::uint8_t> Indices{}; // Width*Height, display order
  bool ControlBlock = true;            // write a graphic control extension
  int DelayCs = 0;
  int Disposal = 0;
  int Transparent = -1;
  std::vector<std::uint32_t> LocalColours{}; // 0xRRGGBB; empty: use the global table
  bool Interlaced = false;
};

struct TestGif {
  int Width = 0, Height = 0;
  std::vector<std::uint32_t> GlobalColours{}; // 0xRRGGBB; empty: no global table
  int LoopCount = -1;                         // -1: no NETSCAPE2.0 block
  std::vector<TestFrame> Frames{};
};

std::vector<std::uint8_t> EncodeGif(const TestGif& gif);

// `count` indices below `colours`: runs broken by noise, so that an LZW table
// gets both long strings and many entries. The same every time.
std::vector<std::uint8_t> VariedIndices(int count, int colours);

} // namespace graphics_test
