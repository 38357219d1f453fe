#include "writers.h"

#include "gif_writer.h"
#include "little_endian.h"

#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>

namespace resgen {

namespace {

std::uint8_t ToByte(double v) {
  return static_cast<std::uint8_t>(v * 255.0 + 0.5);
}

constexpr std::uint32_t FileHeaderSize = 14;
constexpr std::uint32_t PixelsPerMetre = 3780; // 96 dpi
constexpr std::uint32_t BI_RGB = 0, BI_BITFIELDS = 3;
constexpr std::uint32_t LCS_sRGB = 0x73524742; // 'sRGB'
constexpr std::uint32_t LCS_GM_IMAGES = 4;

void PutFileHeader(std::vector<std::uint8_t>& out, std::uint32_t headerSize,
                   std::uint32_t dataSize) {
  out.push_back('B');
  out.push_back('M');
  PutU32(out, FileHeaderSize + headerSize + dataSize);
  PutU32(out, 0); // reserved
  PutU32(out, FileHeaderSize + headerSize);
}

// The fields shared by BITMAPINFOHEADER and BITMAPV5HEADER.
void PutInfoHeader(std::vector<std::uint8_t>& out, std::uint32_t headerSize, const Canvas& canvas,
                   int bitCount, std::uint32_t compression, std::uint32_t dataSize) {
  PutU32(out, headerSize);
  PutU32(out, static_cast<std::uint32_t>(canvas.Width()));
  PutU32(out, static_cast<std::uint32_t>(canvas.Height())); // positive: bottom-up
  PutU16(out, 1);                                           // planes
  PutU16(out, static_cast<std::uint32_t>(bitCount));
  PutU32(out, compression);
  PutU32(out, dataSize);
  PutU32(out, PixelsPerMetre);
  PutU32(out, PixelsPerMetre);
  PutU32(out, 0); // colours used
  PutU32(out, 0); // important colours
}

} // namespace

std::vector<std::uint8_t> EncodeBmp32(const Canvas& canvas,
                                      const std::vector<Colour>& mattePerRow) {
  if (mattePerRow.size() != static_cast<std::size_t>(canvas.Height()))
    throw std::logic_error("EncodeBmp32: one matte colour per row is needed");
  constexpr std::uint32_t V5 = 124;
  const auto dataSize = static_cast<std::uint32_t>(canvas.Width() * canvas.Height() * 4);
  std::vector<std::uint8_t> out;
  PutFileHeader(out, V5, dataSize);
  PutInfoHeader(out, V5, canvas, 32, BI_BITFIELDS, dataSize);
  for (std::uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
    PutU32(out, mask);
  PutU32(out, LCS_sRGB);
  out.insert(out.end(), 36 + 12, 0); // end points and gamma: unused for sRGB
  PutU32(out, LCS_GM_IMAGES);
  PutU32(out, 0); // profile data
  PutU32(out, 0); // profile size
  PutU32(out, 0); // reserved
  for (int y = canvas.Height() - 1; y >= 0; --y) {
    for (int x = 0; x < canvas.Width(); ++x) {
      Rgba8 p = canvas.Pixel(x, y);
      if (p.A == 0) {
        const Colour& m = mattePerRow[y];
        p = {ToByte(m.R), ToByte(m.G), ToByte(m.B), 0};
      }
      out.insert(out.end(), {p.B, p.G, p.R, p.A});
    }
  }
  return out;
}

std::vector<std::uint8_t> EncodeBmp24(const Canvas& canvas) {
  if (!canvas.IsOpaque())
    throw std::logic_error("EncodeBmp24: the picture must be opaque");
  constexpr std::uint32_t Info = 40;
  const auto stride = static_cast<std::uint32_t>((canvas.Width() * 3 + 3) / 4 * 4);
  const auto dataSize = stride * static_cast<std::uint32_t>(canvas.Height());
  std::vector<std::uint8_t> out;
  PutFileHeader(out, Info, dataSize);
  PutInfoHeader(out, Info, canvas, 24, BI_RGB, dataSize);
  for (int y = canvas.Height() - 1; y >= 0; --y) {
    const std::size_t rowStart = out.size();
    for (int x = 0; x < canvas.Width(); ++x) {
      const Rgba8 p = canvas.Pixel(x, y);
      out.insert(out.end(), {p.B, p.G, p.R});
    }
    out.resize(rowStart + stride, 0);
  }
  return out;
}

std::vector<std::uint8_t> EncodeGif(int width, int height, int loopCount, int delayCs, int disposal,
                                    const std::vector<GifFrameImage>& frames) {
  std::vector<GifColorType> table;
  std::map<Rgba8, GifPixelType> indexOf;
  for (const GifFrameImage& frame : frames) {
    for (const Rgba8& p : frame.Pixels) {
      if (p.A != 255)
        throw std::logic_error("EncodeGif: frames must be opaque");
      if (indexOf.contains(p))
        continue;
      if (table.size() == 256)
        throw std::runtime_error("EncodeGif: the frames use more than 256 colours");
      indexOf[p] = static_cast<GifPixelType>(table.size());
      table.push_back({p.R, p.G, p.B});
    }
  }
  table.resize(256, GifColorType{0, 0, 0});
  const GifColourMap colours(GifMakeMapObject(256, table.data()));

  return WriteGif([&](GifFileType* gif) {
    CheckGif(EGifPutScreenDesc(gif, width, height, 8, 0, colours.get()), "screen descriptor");
    PutGifLoopCount(gif, loopCount);

    // Written by hand rather than by EGifGCBToExtension, which stores 0xFF as the
    // transparent index of a frame without transparency.
    const GifByteType control[4] = {static_cast<GifByteType>((disposal & 7) << 2),
                                    static_cast<GifByteType>(delayCs & 0xFF),
                                    static_cast<GifByteType>(delayCs >> 8), 0};
    for (const GifFrameImage& frame : frames) {
      CheckGif(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control), "control block");
      CheckGif(
          EGifPutImageDesc(gif, frame.Left, frame.Top, frame.Width, frame.Height, false, nullptr),
          "image descriptor");
      std::vector<GifPixelType> row(frame.Width);
      for (int y = 0; y < frame.Height; ++y) {
        for (int x = 0; x < frame.Width; ++x)
          row[x] = indexOf.at(frame.Pixels[static_cast<std::size_t>(y) * frame.Width + x]);
        CheckGif(EGifPutLine(gif, row.data(), frame.Width), "pixels");
      }
    }
  });
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file)
    throw std::runtime_error("cannot write " + path);
}

} // namespace resgen
