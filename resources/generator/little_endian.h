// Little-endian numbers appended to a byte vector, as BMP, ICO and GIF files
// store them. Shared with the graphics tests, which build such files by hand.
#pragma once

#include <cstdint>
#include <vector>

namespace resgen {

inline void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  PutU16(out, v & 0xFFFF);
  PutU16(out, v >> 16);
}

} // namespace resgen
