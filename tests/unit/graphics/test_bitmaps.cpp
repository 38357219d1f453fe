/*
 * Assembles a .bmp in memory from a BmpLayout and a list of pixels. MakeBmp builds the info header
 * with masks and palette, then the rows through PackRow, and last the 14-byte file header, which
 * needs the sizes of both. PixelDataOffset reads the offset back from the result, and PutU16 and
 * PutU32 overwrite little-endian fields in place, so a test can alter a finished file.
 */
#include "test_bitmaps.h"

#include "little_endian.h"

#include <cstdlib>
#include <stdexcept>

namespace graphics_test {

namespace {

std::vector<std::uint8_t> PackRow(const BmpLayout& layout, const std::uint32_t* row) {
  std::vector<std::uint8_t> out;
  const int width = layout.Width;
  if (layout.BitCount <= 8) {
    out.assign((static_cast<std::size_t>(width) * layout.BitCount + 7) / 8, 0);
    for (int x = 0; x < width; ++x) {
      const std::size_t bit = static_cast<std::size_t>(x) * layout.BitCount;
      // The leftmost pixel takes the high bits: at 4 bits, x = 0 shifts by 4 and x = 1 by 0. An
      // index must fit in BitCount bits, or it spills into its neighbour.
      out[bit / 8] |= static_cast<std::uint8_t>(row[x] << (8 - layout.BitCount - bit % 8));
    }
  } else {
    for (int x = 0; x < width; ++x) {
      // Low byte first, so 0xRRGGBB is stored as blue, green, red.
      for (int b = 0; b < layout.BitCount / 8; ++b)
        out.push_back(static_cast<std::uint8_t>(row[x] >> (8 * b)));
    }
  }
  // Three 24-bit pixels take 9 bytes and are padded to 12.
  out.resize((out.size() + 3) / 4 * 4, 0);
  return out;
}

} // namespace

std::vector<std::uint8_t> MakeBmp(const BmpLayout& layout,
                                  const std::vector<std::uint32_t>& pixels) {
  const int rows = std::abs(layout.Height);
  // The row pointers below are computed from the size, so a short list would be read past its end.
  if (pixels.size() != static_cast<std::size_t>(layout.Width) * rows)
    throw std::logic_error("MakeBmp: pixel count does not match the size");

  std::vector<std::uint8_t> header;
  resgen::PutU32(header, layout.HeaderSize);
  if (layout.HeaderSize == 12) {
    resgen::PutU16(header, layout.Width);
    resgen::PutU16(header, layout.Height);
    resgen::PutU16(header, layout.Planes);
    resgen::PutU16(header, layout.BitCount);
  } else {
    resgen::PutU32(header, static_cast<std::uint32_t>(layout.Width));
    resgen::PutU32(header, static_cast<std::uint32_t>(layout.Height));
    resgen::PutU16(header, layout.Planes);
    resgen::PutU16(header, layout.BitCount);
    resgen::PutU32(header, layout.Compression);
    resgen::PutU32(header, 0);    // image size: may be zero for uncompressed pixels
    resgen::PutU32(header, 2835); // 72 dpi
    resgen::PutU32(header, 2835);
    resgen::PutU32(header, layout.ColorsUsed);
    resgen::PutU32(header, 0);
    // These masks come on top of the 40 bytes; header.size() counts them, which keeps the pixel
    // offset right.
    if (layout.HeaderSize == 40) {
      for (std::uint32_t mask : layout.Masks)
        resgen::PutU32(header, mask);
    } else {
      // The masks start at byte 40: a 52-byte header has room for three, a longer one for four.
      for (std::size_t i = 0; i < 4 && header.size() < layout.HeaderSize; ++i)
        resgen::PutU32(header, i < layout.Masks.size() ? layout.Masks[i] : 0);
      header.resize(layout.HeaderSize, 0);
    }
  }
  for (std::uint32_t colour : layout.Palette) {
    header.push_back(static_cast<std::uint8_t>(colour));       // blue
    header.push_back(static_cast<std::uint8_t>(colour >> 8));  // green
    header.push_back(static_cast<std::uint8_t>(colour >> 16)); // red
    // Palette entries are three bytes after a 12-byte header and four after the others.
    if (layout.HeaderSize != 12)
      header.push_back(0);
  }

  std::vector<std::uint8_t> data;
  for (int r = 0; r < rows; ++r) {
    const int y = layout.Height < 0 ? r : rows - 1 - r; // bottom-up files start with the last row
    const auto packed = PackRow(layout, pixels.data() + static_cast<std::size_t>(y) * layout.Width);
    data.insert(data.end(), packed.begin(), packed.end());
  }

  std::vector<std::uint8_t> file{'B', 'M'};
  const auto offset = static_cast<std::uint32_t>(14 + header.size());
  resgen::PutU32(file, static_cast<std::uint32_t>(offset + data.size()));
  resgen::PutU32(file, 0);
  resgen::PutU32(file, offset);
  file.insert(file.end(), header.begin(), header.end());
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

std::size_t PixelDataOffset(const std::vector<std::uint8_t>& file) {
  // The offset follows the two letters and two 32-bit fields: 2 + 4 + 4 = 10.
  return file[10] | file[11] << 8 | file[12] << 16 | static_cast<std::size_t>(file[13]) << 24;
}

void PutU16(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint16_t value) {
  // at() throws std::out_of_range instead of writing past the end.
  bytes.at(offset) = static_cast<std::uint8_t>(value);
  bytes.at(offset + 1) = static_cast<std::uint8_t>(value >> 8);
}

void PutU32(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value) {
  PutU16(bytes, offset, static_cast<std::uint16_t>(value));
  PutU16(bytes, offset + 2, static_cast<std::uint16_t>(value >> 16));
}

} // namespace graphics_test
