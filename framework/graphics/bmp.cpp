#include "vcl/graphics/bmp.h"

#include "pixel_math.h"
#include "vcl/sysutils.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace vcl {

namespace {

constexpr std::size_t FileHeaderSize = 14;

constexpr std::uint32_t BI_RGB = 0;
constexpr std::uint32_t BI_RLE8 = 1;
constexpr std::uint32_t BI_RLE4 = 2;
constexpr std::uint32_t BI_BITFIELDS = 3;
constexpr std::uint32_t BI_ALPHABITFIELDS = 6;

[[noreturn]] void Fail(const wchar_t* why) {
  throw EInvalidGraphic(String(L"Invalid bitmap: ") + why);
}

// Little-endian fields of the file, every read checked against its end.
class FileBytes {
public:
  explicit FileBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t Size() const { return bytes_.size(); }
  bool Has(std::uint64_t offset, std::uint64_t count) const {
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
  }
  std::span<const std::uint8_t> At(std::uint64_t offset, std::uint64_t count) const {
    if (!Has(offset, count))
      Fail(L"the file is truncated");
    return bytes_.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count));
  }
  std::uint16_t U16(std::uint64_t offset) const {
    auto b = At(offset, 2);
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
  }
  std::uint32_t U32(std::uint64_t offset) const {
    auto b = At(offset, 4);
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
  }
  std::int32_t I32(std::uint64_t offset) const { return static_cast<std::int32_t>(U32(offset)); }

private:
  std::span<const std::uint8_t> bytes_;
};

struct Header {
  std::uint32_t HeaderSize = 0;
  std::int64_t Width = 0;
  std::int64_t Height = 0; // always positive; see TopDown
  bool TopDown = false;
  int BitCount = 0;
  std::uint32_t Compression = BI_RGB;
  std::uint32_t ColorsUsed = 0;
  std::uint32_t PixelOffset = 0;
  std::array<std::uint32_t, 4> Masks{}; // red, green, blue, alpha
  std::uint64_t PaletteOffset = 0;
  int PaletteEntrySize = 4;
};

// One colour channel described by a bit mask, widened or narrowed to 8 bits.
class Channel {
public:
  Channel() = default;
  explicit Channel(std::uint32_t mask) : mask_(mask) {
    if (mask == 0)
      return;
    shift_ = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    if (bits != 32 - shift_ - std::countl_zero(mask))
      Fail(L"a colour mask is not contiguous");
    if (bits > 8) {
      shift_ += bits - 8; // keep the top 8 bits
      mask_ = 0xFFu << shift_;
      scale_.resize(256);
      for (int v = 0; v < 256; ++v)
        scale_[v] = static_cast<std::uint8_t>(v);
    } else {
      const std::uint32_t top = (1u << bits) - 1;
      scale_.resize(top + 1);
      for (std::uint32_t v = 0; v <= top; ++v)
        scale_[v] = static_cast<std::uint8_t>((v * 255 + top / 2) / top);
    }
  }
  bool Present() const { return mask_ != 0; }
  std::uint32_t Raw(std::uint32_t value) const { return (value & mask_) >> shift_; }
  std::uint32_t operator()(std::uint32_t value) const {
    return mask_ == 0 ? 0 : scale_[Raw(value)];
  }

private:
  std::uint32_t mask_ = 0;
  int shift_ = 0;
  std::vector<std::uint8_t> scale_;
};

void ReadMasks(const FileBytes& file, std::uint64_t offset, int count, Header& h) {
  for (int i = 0; i < count; ++i)
    h.Masks[i] = file.U32(offset + 4 * static_cast<std::uint64_t>(i));
}

Header ReadHeader(const FileBytes& file) {
  if (file.Size() < FileHeaderSize + 4 || file.At(0, 2)[0] != 'B' || file.At(0, 2)[1] != 'M')
    Fail(L"not a BMP file");
  Header h;
  h.PixelOffset = file.U32(10);
  h.HeaderSize = file.U32(14);
  const std::uint64_t info = FileHeaderSize;
  int planes = 0;

  if (h.HeaderSize == 12) { // OS/2 core header: unsigned 16-bit sides, RGB triples
    h.Width = file.U16(info + 4);
    h.Height = file.U16(info + 6);
    planes = file.U16(info + 8);
    h.BitCount = file.U16(info + 10);
    h.PaletteEntrySize = 3;
  } else if (h.HeaderSize == 40 || h.HeaderSize == 52 || h.HeaderSize == 56 ||
             h.HeaderSize == 108 || h.HeaderSize == 124) {
    h.Width = file.I32(info + 4);
    const std::int64_t height = file.I32(info + 8);
    h.TopDown = height < 0;
    h.Height = std::abs(height);
    planes = file.U16(info + 12);
    h.BitCount = file.U16(info + 14);
    h.Compression = file.U32(info + 16);
    h.ColorsUsed = file.U32(info + 32);
  } else {
    Fail(L"unsupported header size");
  }
  if (planes != 1)
    Fail(L"the plane count is not 1");
  if (h.Width <= 0 || h.Height <= 0)
    Fail(L"the width or height is not positive");
  if (h.Width > MaxPictureSide || h.Height > MaxPictureSide)
    Fail(L"the picture is too large");

  std::uint64_t afterHeader = info + h.HeaderSize;
  switch (h.Compression) {
  case BI_RGB:
    if (h.BitCount == 16)
      h.Masks = {0x7C00, 0x03E0, 0x001F, 0};
    else if (h.BitCount == 32)
      h.Masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};
    break;
  case BI_BITFIELDS:
  case BI_ALPHABITFIELDS: {
    if (h.BitCount != 16 && h.BitCount != 32)
      Fail(L"bit fields need 16 or 32 bits per pixel");
    const int maskCount = h.Compression == BI_ALPHABITFIELDS ? 4 : 3;
    if (h.HeaderSize == 40) { // the masks follow the header
      ReadMasks(file, afterHeader, maskCount, h);
      afterHeader += 4 * static_cast<std::uint64_t>(maskCount);
    } else {
      ReadMasks(file, info + 40, h.HeaderSize >= 56 ? 4 : maskCount, h);
    }
    break;
  }
  case BI_RLE8:
  case BI_RLE4:
    Fail(L"run-length compression is not supported");
  default:
    Fail(L"unsupported compression");
  }

  switch (h.BitCount) {
  case 1:
  case 4:
  case 8:
    h.PaletteOffset = afterHeader;
    break;
  case 16:
  case 24:
  case 32:
    break;
  default:
    Fail(L"unsupported bit count");
  }
  if (h.PixelOffset < afterHeader)
    Fail(L"the pixel data overlaps the header");
  return h;
}

std::array<std::uint32_t, 256> ReadPalette(const FileBytes& file, const Header& h) {
  const std::uint32_t capacity = 1u << h.BitCount;
  std::uint64_t count = h.ColorsUsed == 0 || h.ColorsUsed > capacity ? capacity : h.ColorsUsed;
  // Some writers declare a full palette but store a shorter one before the
  // pixels: use the entries that are really there.
  count = std::min(count, (h.PixelOffset - h.PaletteOffset) / h.PaletteEntrySize);
  if (count == 0)
    Fail(L"the palette is missing");
  std::array<std::uint32_t, 256> palette;
  palette.fill(0xFF000000u); // indices beyond the palette show black
  const auto entries = file.At(h.PaletteOffset, count * h.PaletteEntrySize);
  for (std::size_t i = 0; i < count; ++i) {
    const auto entry = entries.subspan(i * h.PaletteEntrySize, 3);
    palette[i] = 0xFF000000u | std::uint32_t{entry[2]} << 16 | entry[1] << 8 | entry[0];
  }
  return palette;
}

void DecodePalettised(const Header& h, const FileBytes& file, std::span<const std::uint8_t> data,
                      std::size_t stride, Pixmap& out) {
  const auto palette = ReadPalette(file, h);
  const int bits = h.BitCount;
  const unsigned mask = (1u << bits) - 1;
  for (int y = 0; y < out.Height(); ++y) {
    const std::uint8_t* row = data.data() + static_cast<std::size_t>(y) * stride;
    std::uint32_t* dst = out.Row(h.TopDown ? y : out.Height() - 1 - y);
    for (int x = 0; x < out.Width(); ++x) {
      const std::size_t bit = static_cast<std::size_t>(x) * bits;
      const unsigned index = (row[bit / 8] >> (8 - bits - bit % 8)) & mask;
      dst[x] = palette[index];
    }
  }
}

void DecodeRgb24(const Header& h, std::span<const std::uint8_t> data, std::size_t stride,
                 Pixmap& out) {
  for (int y = 0; y < out.Height(); ++y) {
    const std::uint8_t* src = data.data() + static_cast<std::size_t>(y) * stride;
    std::uint32_t* dst = out.Row(h.TopDown ? y : out.Height() - 1 - y);
    for (int x = 0; x < out.Width(); ++x, src += 3)
      dst[x] = 0xFF000000u | std::uint32_t{src[2]} << 16 | src[1] << 8 | src[0];
  }
}

std::uint32_t ReadPacked(const std::uint8_t* p, int bytes) {
  return bytes == 2 ? std::uint32_t{p[0]} | p[1] << 8
                    : p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// 16- and 32-bit pixels whose channels are given by masks.
void DecodeMasked(const Header& h, std::span<const std::uint8_t> data, std::size_t stride,
                  Pixmap& out) {
  const Channel red(h.Masks[0]), green(h.Masks[1]), blue(h.Masks[2]);
  Channel alpha(h.Masks[3]);
  const int bytes = h.BitCount / 8;

  // Bitmaps written without alpha leave those bits zero: such a picture is opaque.
  if (alpha.Present()) {
    bool anyAlpha = false;
    for (int y = 0; y < out.Height() && !anyAlpha; ++y) {
      const std::uint8_t* src = data.data() + static_cast<std::size_t>(y) * stride;
      for (int x = 0; x < out.Width() && !anyAlpha; ++x, src += bytes)
        anyAlpha = alpha.Raw(ReadPacked(src, bytes)) != 0;
    }
    if (!anyAlpha)
      alpha = Channel();
  }

  for (int y = 0; y < out.Height(); ++y) {
    const std::uint8_t* src = data.data() + static_cast<std::size_t>(y) * stride;
    std::uint32_t* dst = out.Row(h.TopDown ? y : out.Height() - 1 - y);
    for (int x = 0; x < out.Width(); ++x, src += bytes) {
      const std::uint32_t value = ReadPacked(src, bytes);
      const std::uint32_t a = alpha.Present() ? alpha(value) : 255;
      dst[x] = Premultiply(a << 24 | red(value) << 16 | green(value) << 8 | blue(value));
    }
  }
}

} // namespace

Pixmap DecodeBmp(std::span<const std::uint8_t> fileBytes, int* bitsPerPixel) {
  const FileBytes file(fileBytes);
  const Header h = ReadHeader(file);

  const std::uint64_t stride = (static_cast<std::uint64_t>(h.Width) * h.BitCount + 31) / 32 * 4;
  const std::uint64_t dataSize = stride * static_cast<std::uint64_t>(h.Height);
  if (!file.Has(h.PixelOffset, dataSize))
    Fail(L"the pixel data is truncated");
  const auto data = file.At(h.PixelOffset, dataSize);

  Pixmap out(static_cast<int>(h.Width), static_cast<int>(h.Height));
  if (h.BitCount <= 8)
    DecodePalettised(h, file, data, stride, out);
  else if (h.BitCount == 24)
    DecodeRgb24(h, data, stride, out);
  else
    DecodeMasked(h, data, stride, out);
  if (bitsPerPixel != nullptr)
    *bitsPerPixel = h.BitCount;
  return out;
}

} // namespace vcl
