#include "gif_lzw.h"

#include <algorithm>
#include <array>

namespace vcl::gif {

namespace {

constexpr int MaxCodeWidth = 12;
constexpr int TableSize = 1 << MaxCodeWidth;
constexpr int NoCode = -1;

// What is reserved for a frame's indices before any is decoded; beyond it the
// buffer grows with the data.
constexpr std::size_t InitialReserve = std::size_t{1} << 20;

// Codes of a given width, least significant bit first.
class CodeReader {
public:
  explicit CodeReader(std::span<const std::uint8_t> data) : data_(data) {}

  // The next code, or NoCode where the data ends first.
  int Next(int width) {
    while (count_ < width) {
      if (position_ == data_.size())
        return NoCode;
      bits_ |= std::uint32_t{data_[position_++]} << count_;
      count_ += 8;
    }
    const int code = static_cast<int>(bits_ & ((1u << width) - 1));
    bits_ >>= width;
    count_ -= width;
    return code;
  }

private:
  std::span<const std::uint8_t> data_;
  std::size_t position_ = 0;
  std::uint32_t bits_ = 0;
  int count_ = 0;
};

// The strings the codes stand for. Below the clear code each code is its own
// index; every later entry is an earlier entry followed by one index.
class StringTable {
public:
  explicit StringTable(int minCodeSize) : clear_(1 << minCodeSize), rootWidth_(minCodeSize + 1) {
    for (int code = 0; code < clear_; ++code) {
      suffix_[code] = first_[code] = static_cast<std::uint8_t>(code);
      length_[code] = 1;
    }
    Reset();
  }

  int ClearCode() const { return clear_; }
  int EndCode() const { return clear_ + 1; }
  int NextCode() const { return next_; }
  int Width() const { return width_; }
  bool IsFull() const { return next_ == TableSize; }

  void Reset() {
    next_ = clear_ + 2;
    width_ = rootWidth_;
  }

  std::uint8_t First(int code) const { return first_[code]; }
  std::size_t Length(int code) const { return length_[code]; }

  // Codes widen by a bit once the next entry no longer fits the width.
  void Add(int prefix, std::uint8_t index) {
    prefix_[next_] = static_cast<std::uint16_t>(prefix);
    suffix_[next_] = index;
    first_[next_] = first_[prefix];
    length_[next_] = static_cast<std::uint16_t>(length_[prefix] + 1);
    ++next_;
    if (next_ == 1 << width_ && width_ < MaxCodeWidth)
      ++width_;
  }

  // Writes the first `room` indices of the code's string to `out`.
  void Write(int code, std::uint8_t* out, std::size_t room) const {
    for (std::size_t i = length_[code]; i-- > 0; code = prefix_[code])
      if (i < room)
        out[i] = suffix_[code];
  }

private:
  int clear_;
  int rootWidth_;
  int next_ = 0;
  int width_ = 0;
  std::array<std::uint16_t, TableSize> prefix_{};
  std::array<std::uint8_t, TableSize> suffix_{};
  std::array<std::uint8_t, TableSize> first_{};
  std::array<std::uint16_t, TableSize> length_{};
};

void Append(const StringTable& table, int code, std::size_t pixelCount,
            std::vector<std::uint8_t>& indices) {
  const std::size_t start = indices.size();
  const std::size_t length = std::min(table.Length(code), pixelCount - start);
  indices.resize(start + length);
  table.Write(code, indices.data() + start, length);
}

} // namespace

LzwOutcome DecodeLzw(std::span<const std::uint8_t> data, int minCodeSize, std::size_t pixelCount,
                     std::vector<std::uint8_t>& indices) {
  indices.clear();
  indices.reserve(std::min(pixelCount, InitialReserve));
  StringTable table(minCodeSize);
  CodeReader codes(data);
  int previous = NoCode;
  while (indices.size() < pixelCount) {
    const int code = codes.Next(table.Width());
    if (code == NoCode || code == table.EndCode())
      return LzwOutcome::EndsEarly;
    if (code == table.ClearCode()) {
      table.Reset();
      previous = NoCode;
      continue;
    }
    if (previous == NoCode) {
      if (code > table.ClearCode()) // the table holds nothing else yet
        return LzwOutcome::BadCode;
    } else {
      if (code > table.NextCode())
        return LzwOutcome::BadCode;
      // The code that names the entry being made (code == next) stands for
      // the previous string followed by its own first index.
      if (!table.IsFull())
        table.Add(previous, table.First(code == table.NextCode() ? previous : code));
    }
    Append(table, code, pixelCount, indices);
    previous = code;
  }
  return LzwOutcome::Complete;
}

} // namespace vcl::gif
