// GIF decoding from the file format (GIF87a and GIF89a): the logical screen,
// colour tables, graphic control and application extensions, image
// descriptors with interlaced rows, and the LZW image data (gif_lzw.h).
#include "vcl/graphics/gif.h"

#include "gif_lzw.h"
#include "vcl/sysutils.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vcl {

namespace {

constexpr std::uint8_t ExtensionIntroducer = 0x21;
constexpr std::uint8_t ImageSeparator = 0x2C;
constexpr std::uint8_t Trailer = 0x3B;
constexpr std::uint8_t GraphicControlLabel = 0xF9;
constexpr std::uint8_t ApplicationLabel = 0xFF;

constexpr std::uint8_t ColourTableFlag = 0x80;
constexpr std::uint8_t InterlacedFlag = 0x40;
constexpr std::uint8_t TransparencyFlag = 0x01;

// All frames together hold at most 512 MiB of pixels, as the composed
// pictures do (CompositeGifFrames): frames that fill more could not be shown.
constexpr std::uint64_t MaxTotalFramePixels = (std::uint64_t{512} << 20) / 4;

[[noreturn]] void Fail(const String& why) {
  throw EInvalidGraphic(L"Invalid GIF image: " + why);
}

String FrameName(std::size_t index) {
  return L"frame " + std::to_wstring(index + 1);
}

// The file's bytes in order, every read checked against the end.
class ByteReader {
public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t Position() const { return position_; }

  std::span<const std::uint8_t> Take(std::size_t count) {
    if (count > bytes_.size() - position_)
      Fail(L"the file ends early");
    const auto taken = bytes_.subspan(position_, count);
    position_ += count;
    return taken;
  }
  std::uint8_t Byte() { return Take(1)[0]; }
  int Word() {
    const auto b = Take(2);
    return b[0] | b[1] << 8;
  }

  // A chain of data sub-blocks: each a size byte and that many bytes, the
  // chain ended by a size of 0.
  template <class Visit> void SubBlocks(Visit visit) {
    while (const std::uint8_t size = Byte())
      visit(Take(size));
  }
  void SkipSubBlocks() {
    SubBlocks([](std::span<const std::uint8_t>) {});
  }

private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

bool StartsLike(std::span<const std::uint8_t> bytes, std::string_view signature) {
  const std::size_t count = std::min(bytes.size(), signature.size());
  return std::equal(bytes.begin(), bytes.begin() + count, signature.begin());
}

void ReadSignature(std::span<const std::uint8_t> bytes, ByteReader& in) {
  if (bytes.empty())
    Fail(L"the file is empty");
  if (!StartsLike(bytes, "GIF87a") && !StartsLike(bytes, "GIF89a"))
    Fail(L"not a GIF file");
  in.Take(6);
}

// Opaque colours by index; the entries beyond the stored table stay 0.
using ColourTable = std::array<std::uint32_t, 256>;

// The colour table that follows a screen or image descriptor whose flags say
// it has one: 2^(n+1) RGB entries, n the flags' low three bits.
std::optional<ColourTable> ReadColourTable(ByteReader& in, std::uint8_t flags) {
  if ((flags & ColourTableFlag) == 0)
    return std::nullopt;
  const std::size_t count = std::size_t{2} << (flags & 7);
  const auto rgb = in.Take(count * 3);
  ColourTable table{};
  for (std::size_t i = 0; i < count; ++i)
    table[i] = 0xFF000000u | std::uint32_t{rgb[3 * i]} << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2];
  return table;
}

// A graphic control extension: how the next frame is shown.
struct Control {
  int DelayCs = 0;
  int Disposal = 0;
  int Transparent = -1; // the transparent index, or -1
};

// A control block shorter than its four bytes is ignored.
Control ReadControl(ByteReader& in) {
  Control control;
  bool first = true;
  in.SubBlocks([&](std::span<const std::uint8_t> b) {
    if (first && b.size() >= 4) {
      control.Disposal = b[0] >> 2 & 7;
      control.DelayCs = b[1] | b[2] << 8;
      if ((b[0] & TransparencyFlag) != 0)
        control.Transparent = b[3];
    }
    first = false;
  });
  return control;
}

bool NamesLoopApplication(std::span<const std::uint8_t> name) {
  return name.size() == 11 && (StartsLike(name, "NETSCAPE2.0") || StartsLike(name, "ANIMEXTS1.0"));
}

// The loop count of a NETSCAPE2.0 (or ANIMEXTS1.0) application extension,
// stored in a sub-block {1, low byte, high byte}; -1 for any other
// application.
int ReadApplication(ByteReader& in) {
  int loops = -1;
  bool named = false;
  bool first = true;
  in.SubBlocks([&](std::span<const std::uint8_t> b) {
    if (first)
      named = NamesLoopApplication(b);
    else if (named && loops < 0 && b.size() >= 3 && b[0] == 1)
      loops = b[1] | b[2] << 8;
    first = false;
  });
  return loops;
}

// The display row of each stored row: interlaced frames store every 8th row
// from 0, every 8th from 4, every 4th from 2, then every 2nd from 1.
std::vector<int> DisplayRows(int height, bool interlaced) {
  std::vector<int> rows;
  rows.reserve(static_cast<std::size_t>(height));
  if (!interlaced) {
    for (int y = 0; y < height; ++y)
      rows.push_back(y);
    return rows;
  }
  for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
    for (int y = start; y < height; y += step)
      rows.push_back(y);
  return rows;
}

class Decoder {
public:
  explicit Decoder(std::span<const std::uint8_t> bytes) : bytes_(bytes), in_(bytes) {}

  GifData Decode() {
    ReadSignature(bytes_, in_);
    gif_.Width = in_.Word();
    gif_.Height = in_.Word();
    const std::uint8_t flags = in_.Byte();
    in_.Take(2); // background colour and aspect ratio: not used
    global_ = ReadColourTable(in_, flags);

    while (ReadBlock()) {
    }
    if (gif_.Frames.empty())
      Fail(L"the file has no frames");
    SettleLogicalScreen(gif_);
    return std::move(gif_);
  }

private:
  // Reads one block; false at the trailer.
  bool ReadBlock() {
    const std::size_t start = in_.Position();
    switch (in_.Byte()) {
    case Trailer:
      return false;
    case ImageSeparator:
      gif_.Frames.push_back(ReadFrame(control_.value_or(Control{})));
      control_.reset(); // a control block applies to the next frame only
      return true;
    case ExtensionIntroducer:
      ReadExtension();
      return true;
    default:
      Fail(L"unknown block at byte " + std::to_wstring(start));
    }
  }

  void ReadExtension() {
    switch (in_.Byte()) {
    case GraphicControlLabel:
      control_ = ReadControl(in_);
      break;
    case ApplicationLabel:
      if (const int loops = ReadApplication(in_); gif_.LoopCount < 0)
        gif_.LoopCount = loops; // the first loop count stands
      break;
    default: // comments, plain text, other applications
      in_.SkipSubBlocks();
    }
  }

  GifFrame ReadFrame(const Control& control) {
    const std::size_t index = gif_.Frames.size();
    const int left = in_.Word();
    const int top = in_.Word();
    const int width = in_.Word();
    const int height = in_.Word();
    const std::uint8_t flags = in_.Byte();
    const std::optional<ColourTable> local = ReadColourTable(in_, flags);
    const std::optional<ColourTable>& colours = local ? local : global_;
    if (!colours)
      Fail(FrameName(index) + L" has no colour table");
    if (width > MaxPictureSide || height > MaxPictureSide)
      Fail(FrameName(index) + L" is too large");
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    totalPixels_ += count;
    if (totalPixels_ > MaxTotalFramePixels)
      Fail(L"the frames are too large");

    const int codeSize = in_.Byte();
    if (codeSize < gif::MinLzwCodeSize || codeSize > gif::MaxLzwCodeSize)
      Fail(L"bad LZW code size in " + FrameName(index));
    data_.clear();
    in_.SubBlocks(
        [this](std::span<const std::uint8_t> b) { data_.insert(data_.end(), b.begin(), b.end()); });
    switch (gif::DecodeLzw(data_, codeSize, count, indices_)) {
    case gif::LzwOutcome::Complete:
      break;
    case gif::LzwOutcome::EndsEarly:
      Fail(L"the image data of " + FrameName(index) + L" ends early");
    case gif::LzwOutcome::BadCode:
      Fail(L"bad LZW code in " + FrameName(index));
    }

    ColourTable table = *colours;
    if (control.Transparent >= 0)
      table[control.Transparent] = 0;
    GifFrame frame;
    frame.Bounds = Bounds(left, top, width, height);
    frame.DelayCs = control.DelayCs;
    frame.Disposal = control.Disposal;
    frame.Pixels.resize(count);
    const std::vector<int> rows = DisplayRows(height, (flags & InterlacedFlag) != 0);
    const auto rowLength = static_cast<std::size_t>(width);
    for (std::size_t stored = 0; stored < rows.size(); ++stored) {
      const std::uint8_t* source = indices_.data() + stored * rowLength;
      std::uint32_t* target =
          frame.Pixels.data() + static_cast<std::size_t>(rows[stored]) * rowLength;
      std::transform(source, source + rowLength, target,
                     [&table](std::uint8_t i) { return table[i]; });
    }
    return frame;
  }

  std::span<const std::uint8_t> bytes_;
  ByteReader in_;
  GifData gif_;
  std::optional<ColourTable> global_;
  std::optional<Control> control_; // read since the last frame
  std::uint64_t totalPixels_ = 0;
  std::vector<std::uint8_t> data_;    // the current frame's image data
  std::vector<std::uint8_t> indices_; // its colour indices, as stored
};

} // namespace

GifData DecodeGif(std::span<const std::uint8_t> bytes) {
  return Decoder(bytes).Decode();
}

} // namespace vcl
