// GIF decoding with WIC: the GIF decoder for the frames' colour indices and
// palettes, its metadata readers for the screen, the frame rectangles, the
// control blocks and the loop count.
#include "wic_gif_decoder.h"

#include "vcl/sysutils.h"

// The WIC class and format identifiers are defined here rather than taken
// from an import library.
#include <initguid.h>

#include <propidl.h>
#include <wincodec.h>
#include <windows.h>
#include <wrl/client.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

namespace vcl::win32 {
namespace {

using Microsoft::WRL::ComPtr;

[[noreturn]] void Fail(const String& why) {
  throw EInvalidGraphic(L"Invalid GIF image: " + why);
}

void Check(HRESULT hr, const wchar_t* what) {
  if (FAILED(hr)) {
    wchar_t code[16];
    swprintf(code, 16, L"0x%08lX", static_cast<unsigned long>(hr));
    Fail(String(what) + L" (error " + code + L")");
  }
}

using ByteVector = std::vector<std::uint8_t>;

// A PROPVARIANT that is cleared when it goes out of scope.
class PropVariant {
public:
  PropVariant() { PropVariantInit(&value_); }
  ~PropVariant() { PropVariantClear(&value_); }
  PropVariant(const PropVariant&) = delete;
  PropVariant& operator=(const PropVariant&) = delete;

  PROPVARIANT* Receive() { return &value_; }
  const PROPVARIANT& Get() const { return value_; }

private:
  PROPVARIANT value_;
};

// Named values of a frame's or the file's metadata. A value that is missing
// or of another type reads as nothing.
class Metadata {
public:
  explicit Metadata(ComPtr<IWICMetadataQueryReader> reader) : reader_(std::move(reader)) {}

  std::optional<unsigned> Number(const wchar_t* name) const {
    PropVariant value;
    if (!reader_ || FAILED(reader_->GetMetadataByName(name, value.Receive())))
      return std::nullopt;
    switch (value.Get().vt) {
    case VT_UI1:
      return value.Get().bVal;
    case VT_UI2:
      return value.Get().uiVal;
    case VT_BOOL:
      return value.Get().boolVal != VARIANT_FALSE ? 1u : 0u;
    default:
      return std::nullopt;
    }
  }

  ByteVector Bytes(const wchar_t* name) const {
    PropVariant value;
    if (!reader_ || FAILED(reader_->GetMetadataByName(name, value.Receive())) ||
        value.Get().vt != (VT_UI1 | VT_VECTOR))
      return {};
    const UCHAR* first = value.Get().caub.pElems;
    return ByteVector(first, first + value.Get().caub.cElems);
  }

private:
  ComPtr<IWICMetadataQueryReader> reader_;
};

template <class Source> Metadata MetadataOf(Source& source) {
  ComPtr<IWICMetadataQueryReader> reader;
  source.GetMetadataQueryReader(&reader);
  return Metadata(std::move(reader));
}

// The NETSCAPE2.0 (or ANIMEXTS1.0) application block holds the loop count in
// a sub-block {size, 1, low byte, high byte}.
int LoopCount(const Metadata& fileData) {
  const ByteVector application = fileData.Bytes(L"/appext/Application");
  const auto named = [&application](const char* name) {
    return application.size() == 11 && std::memcmp(application.data(), name, 11) == 0;
  };
  if (!named("NETSCAPE2.0") && !named("ANIMEXTS1.0"))
    return -1;
  const ByteVector data = fileData.Bytes(L"/appext/Data");
  if (data.size() < 4 || data[0] < 3 || data[1] != 1)
    return -1;
  return data[2] | data[3] << 8;
}

// The frame's colours by index; indices beyond its colour table and the
// transparent index are 0 (transparent).
std::array<std::uint32_t, 256> ColourTable(IWICImagingFactory& factory,
                                           IWICBitmapFrameDecode& frame, const Metadata& frameData,
                                           bool withoutGlobalTable, int index) {
  // Asked first: Wine's WIC crashes when asked for the palette of such a frame.
  if (withoutGlobalTable && frameData.Number(L"/imgdesc/LocalColorTableFlag") == 0u)
    Fail(L"frame " + std::to_wstring(index + 1) + L" has no colour table");
  ComPtr<IWICPalette> palette;
  Check(factory.CreatePalette(&palette), L"cannot make a palette");
  Check(frame.CopyPalette(palette.Get()), L"cannot read a colour table");
  UINT count = 0;
  palette->GetColorCount(&count);
  std::array<WICColor, 256> colours{};
  count = std::min<UINT>(count, 256);
  Check(palette->GetColors(count, colours.data(), &count), L"cannot read a colour table");

  std::array<std::uint32_t, 256> table{};
  for (UINT i = 0; i < count; ++i)
    table[i] = 0xFF000000u | colours[i]; // WIC marks the transparent entry; the block decides
  if (frameData.Number(L"/grctlext/TransparencyFlag").value_or(0) != 0)
    table[frameData.Number(L"/grctlext/TransparentColorIndex").value_or(0) & 0xFF] = 0;
  return table;
}

GifFrame DecodeFrame(IWICImagingFactory& factory, IWICBitmapDecoder& decoder,
                     bool withoutGlobalTable, int index) {
  ComPtr<IWICBitmapFrameDecode> frame;
  Check(decoder.GetFrame(index, &frame), L"cannot read a frame");
  const Metadata frameData = MetadataOf(*frame.Get());

  WICPixelFormatGUID format{};
  Check(frame->GetPixelFormat(&format), L"cannot read a frame's format");
  if (format != GUID_WICPixelFormat8bppIndexed)
    Fail(L"frame " + std::to_wstring(index + 1) + L" is not an indexed picture");
  UINT width = 0;
  UINT height = 0;
  Check(frame->GetSize(&width, &height), L"cannot read a frame's size");
  if (width > MaxPictureSide || height > MaxPictureSide)
    Fail(L"the picture is too large");

  const std::array<std::uint32_t, 256> table =
      ColourTable(factory, *frame.Get(), frameData, withoutGlobalTable, index);
  // The frame's own rectangle; the decoder stores its rows in display order.
  ByteVector indices(std::size_t{width} * height, 0);
  if (!indices.empty())
    Check(frame->CopyPixels(nullptr, width, static_cast<UINT>(indices.size()), indices.data()),
          L"cannot read a frame's pixels");

  GifFrame result;
  result.Bounds = Bounds(static_cast<int>(frameData.Number(L"/imgdesc/Left").value_or(0)),
                         static_cast<int>(frameData.Number(L"/imgdesc/Top").value_or(0)),
                         static_cast<int>(width), static_cast<int>(height));
  result.DelayCs = static_cast<int>(frameData.Number(L"/grctlext/Delay").value_or(0));
  result.Disposal = static_cast<int>(frameData.Number(L"/grctlext/Disposal").value_or(0));
  result.Pixels.resize(indices.size());
  std::transform(indices.begin(), indices.end(), result.Pixels.begin(),
                 [&table](std::uint8_t i) { return table[i]; });
  return result;
}

} // namespace

GifData DecodeGifWithWic(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > static_cast<std::size_t>(UINT_MAX))
    Fail(L"the file is too large");

  ComPtr<IWICImagingFactory> factory;
  Check(CoCreateInstance(CLSID_WICImagingFactory1, nullptr, CLSCTX_INPROC_SERVER,
                         IID_PPV_ARGS(&factory)),
        L"WIC is not available");
  ComPtr<IWICStream> stream;
  Check(factory->CreateStream(&stream), L"cannot make a stream");
  // WIC only reads from the buffer.
  Check(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data()),
                                     static_cast<DWORD>(bytes.size())),
        L"cannot read the data");
  ComPtr<IWICBitmapDecoder> decoder;
  Check(factory->CreateDecoder(GUID_ContainerFormatGif, nullptr, &decoder), L"no GIF decoder");
  Check(decoder->Initialize(stream.Get(), WICDecodeMetadataCacheOnLoad), L"not a GIF file");

  UINT frameCount = 0;
  Check(decoder->GetFrameCount(&frameCount), L"cannot count the frames");
  if (frameCount == 0)
    Fail(L"the file has no frames");

  const Metadata fileData = MetadataOf(*decoder.Get());
  GifData data;
  data.LoopCount = LoopCount(fileData);
  const bool withoutGlobalTable = fileData.Number(L"/logscrdesc/GlobalColorTableFlag") == 0u;
  for (UINT i = 0; i < frameCount; ++i)
    data.Frames.push_back(
        DecodeFrame(*factory.Get(), *decoder.Get(), withoutGlobalTable, static_cast<int>(i)));

  data.Width = static_cast<int>(fileData.Number(L"/logscrdesc/Width").value_or(0));
  data.Height = static_cast<int>(fileData.Number(L"/logscrdesc/Height").value_or(0));
  SettleLogicalScreen(data);
  return data;
}

} // namespace vcl::win32
