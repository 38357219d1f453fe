/*
 * Turns drawn canvases into PNG and Windows icon bytes, built up in memory. For a PNG, each row of
 * pixels is filtered against the unfiltered row above, the filtered rows are deflated together,
 * and the result is wrapped in checksummed chunks. For an icon, every picture is encoded first,
 * because the directory at the front must state each image's size and offset. PNG numbers are
 * big-endian and icon numbers little-endian, so the two formats use different helpers.
 */
#include "icon_writers.h"

#include "little_endian.h"

#include <zlib.h>

#include <array>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

namespace resgen {

namespace {

void PutU32BigEndian(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The length field counts the data only, while the checksum covers type and data but not the
// length. That is why typeStart is taken after the length has been written.
void PutChunk(std::vector<std::uint8_t>& out, std::string_view type,
              const std::vector<std::uint8_t>& data) {
  PutU32BigEndian(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeStart = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0, out.data() + typeStart, static_cast<uInt>(out.size() - typeStart));
  PutU32BigEndian(out, static_cast<std::uint32_t>(crc));
}

// Picks whichever neighbour lies closest to left + up - upLeft, worked out in int because it can
// leave the byte range. Ties go to left, then up, an order the decoder relies on too. With left
// 10, up 20 and upLeft 12 the estimate is 18, the distances are 8, 2 and 6, and up wins.
std::uint8_t Paeth(int left, int up, int upLeft) {
  const int p = left + up - upLeft;
  const int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upLeft);
  if (pa <= pb && pa <= pc)
    return static_cast<std::uint8_t>(left);
  return static_cast<std::uint8_t>(pb <= pc ? up : upLeft);
}

// One row filtered with PNG filter `type` (0 none, 1 sub, 2 up, 3 average, 4 Paeth).
std::vector<std::uint8_t> FilterRow(int type, const std::vector<std::uint8_t>& row,
                                    const std::vector<std::uint8_t>& previous) {
  // Bytes per RGBA pixel: each byte is predicted from the same channel of its neighbours. Left of
  // the first pixel counts as zero, and `previous` must be at least as long as `row`.
  constexpr std::size_t Bpp = 4;
  std::vector<std::uint8_t> out{static_cast<std::uint8_t>(type)};
  for (std::size_t i = 0; i < row.size(); ++i) {
    const int left = i >= Bpp ? row[i - Bpp] : 0;
    const int up = previous[i];
    const int upLeft = i >= Bpp ? previous[i - Bpp] : 0;
    int predicted = 0;
    switch (type) {
    case 1:
      predicted = left;
      break;
    case 2:
      predicted = up;
      break;
    case 3:
      predicted = (left + up) / 2;
      break;
    case 4:
      predicted = Paeth(left, up, upLeft);
      break;
    }
    // The difference wraps modulo 256, so 3 - 5 is stored as 254; a decoder gets 3 back by adding
    // 5 with the same wrap.
    out.push_back(static_cast<std::uint8_t>(row[i] - predicted));
  }
  return out;
}

// The usual heuristic: the filter whose output, read as signed bytes, sums smallest.
std::vector<std::uint8_t> BestFilteredRow(const std::vector<std::uint8_t>& row,
                                          const std::vector<std::uint8_t>& previous) {
  std::vector<std::uint8_t> best;
  long bestCost = 0;
  for (int type = 0; type <= 4; ++type) {
    std::vector<std::uint8_t> filtered = FilterRow(type, row, previous);
    long cost = 0;
    // Starts at 1 to leave the filter type byte out of the cost. A stored 254 reads as -2 and
    // costs 2.
    for (std::size_t i = 1; i < filtered.size(); ++i)
      cost += std::abs(static_cast<std::int8_t>(filtered[i]));
    // The empty test accepts the first filter whatever its cost; after that only a strictly lower
    // cost wins, so ties keep the lower type.
    if (best.empty() || cost < bestCost) {
      best = std::move(filtered);
      bestCost = cost;
    }
  }
  return best;
}

std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& data) {
  // An upper bound for the compressed size, so the buffer cannot be too small. compress2 then
  // overwrites it with the real length, to which the buffer is cut.
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::vector<std::uint8_t> out(size);
  if (compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()),
                Z_BEST_COMPRESSION) != Z_OK)
    throw std::runtime_error("PNG encoder: zlib failed");
  out.resize(size);
  return out;
}

constexpr std::uint32_t BitmapInfoHeaderSize = 40;

std::vector<std::uint8_t> EncodeIconBitmap(const Canvas& canvas) {
  const int size = canvas.Width();
  // Mask rows hold one bit per pixel, padded to whole 32-bit words: 48 pixels need 6 bytes but
  // take 8.
  const std::uint32_t maskStride = (size + 31) / 32 * 4;
  const std::uint32_t dataSize = size * size * 4 + maskStride * size;
  std::vector<std::uint8_t> out;
  PutU32(out, BitmapInfoHeaderSize);
  PutU32(out, size);
  PutU32(out, size * 2); // the colour rows and the mask rows together
  PutU16(out, 1);        // planes
  PutU16(out, 32);       // bits per pixel
  PutU32(out, 0);        // BI_RGB
  PutU32(out, dataSize);
  out.insert(out.end(), 16, 0); // resolution and colour counts: unused in icons
  for (int y = size - 1; y >= 0; --y) {
    for (int x = 0; x < size; ++x) {
      const Rgba8 p = canvas.Pixel(x, y);
      out.insert(out.end(), {p.B, p.G, p.R, p.A});
    }
  }
  for (int y = size - 1; y >= 0; --y) {
    // The leftmost pixel is the highest bit of its byte, so x = 10 sets 0x20 in byte 1. Padding
    // bits stay zero.
    std::vector<std::uint8_t> row(maskStride, 0);
    for (int x = 0; x < size; ++x)
      if (canvas.Pixel(x, y).A == 0)
        row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    out.insert(out.end(), row.begin(), row.end());
  }
  return out;
}

} // namespace

std::vector<std::uint8_t> EncodePng(const Canvas& canvas) {
  const auto width = static_cast<std::uint32_t>(canvas.Width());
  const auto height = static_cast<std::uint32_t>(canvas.Height());
  std::vector<std::uint8_t> scanlines;
  // The first row has nothing above it, so it is predicted from zeros.
  std::vector<std::uint8_t> previous(width * 4, 0);
  for (int y = 0; y < canvas.Height(); ++y) {
    std::vector<std::uint8_t> row;
    for (int x = 0; x < canvas.Width(); ++x) {
      const Rgba8 p = canvas.Pixel(x, y);
      row.insert(row.end(), {p.R, p.G, p.B, p.A});
    }
    const std::vector<std::uint8_t> filtered = BestFilteredRow(row, previous);
    scanlines.insert(scanlines.end(), filtered.begin(), filtered.end());
    // Keeps the raw row, not the filtered one, since prediction works on the original bytes.
    previous = std::move(row);
  }

  std::vector<std::uint8_t> header;
  PutU32BigEndian(header, width);
  PutU32BigEndian(header, height);
  header.insert(header.end(), {8, 6, 0, 0, 0}); // 8 bits, RGBA, deflate, adaptive, progressive off

  std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PutChunk(out, "IHDR", header);
  PutChunk(out, "IDAT", Deflate(scanlines));
  PutChunk(out, "IEND", {});
  return out;
}

std::vector<std::uint8_t> EncodeIco(const std::vector<Canvas>& pictures) {
  std::vector<std::vector<std::uint8_t>> images;
  for (const Canvas& picture : pictures) {
    if (picture.Width() != picture.Height() || picture.Width() > 256)
      throw std::logic_error("EncodeIco: pictures must be square and at most 256 pixels");
    images.push_back(picture.Width() == 256 ? EncodePng(picture) : EncodeIconBitmap(picture));
  }

  constexpr std::uint32_t DirectorySize = 6, EntrySize = 16;
  std::vector<std::uint8_t> out;
  PutU16(out, 0); // reserved
  PutU16(out, 1); // icon, not cursor
  PutU16(out, static_cast<std::uint32_t>(pictures.size()));
  // Image data begins right after the directory: with five pictures, at 6 + 5 * 16 = 86. Each
  // entry then moves the offset on by its image's size, so the images must be appended in the same
  // order as the entries.
  auto offset = static_cast<std::uint32_t>(DirectorySize + EntrySize * pictures.size());
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const int size = pictures[i].Width();
    out.push_back(static_cast<std::uint8_t>(size == 256 ? 0 : size)); // 0 means 256
    out.push_back(static_cast<std::uint8_t>(size == 256 ? 0 : size));
    out.push_back(0); // no palette
    out.push_back(0); // reserved
    PutU16(out, 1);   // planes
    PutU16(out, 32);  // bits per pixel
    PutU32(out, static_cast<std::uint32_t>(images[i].size()));
    PutU32(out, offset);
    offset += static_cast<std::uint32_t>(images[i].size());
  }
  for (const std::vector<std::uint8_t>& image : images)
    out.insert(out.end(), image.begin(), image.end());
  return out;
}

} // namespace resgen
