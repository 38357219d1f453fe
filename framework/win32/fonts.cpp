#include "fonts.h"

#include <algorithm>

namespace vcl::win32 {

UniqueFont CreateNativeFont(const TFont& font) {
  LOGFONTW description{};
  description.lfHeight = font.Height;
  description.lfWeight = (font.Style & fsBold) != 0 ? FW_BOLD : FW_NORMAL;
  description.lfItalic = (font.Style & fsItalic) != 0;
  description.lfUnderline = (font.Style & fsUnderline) != 0;
  description.lfStrikeOut = (font.Style & fsStrikeOut) != 0;
  description.lfCharSet = font.Charset;
  description.lfOutPrecision = OUT_DEFAULT_PRECIS;
  description.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  description.lfQuality = DEFAULT_QUALITY;
  description.lfPitchAndFamily = DEFAULT_PITCH;
  std::size_t length = std::min<std::size_t>(font.Name.size(), LF_FACESIZE - 1);
  std::copy_n(font.Name.c_str(), length, description.lfFaceName);
  return UniqueFont(CreateFontIndirectW(&description));
}

int LineHeight(const TFont& font) {
  UniqueFont native = CreateNativeFont(font);
  ScreenDC screen;
  SelectedObject selected(screen.Get(), native.Get());
  TEXTMETRICW metrics{};
  GetTextMetricsW(screen.Get(), &metrics);
  return metrics.tmHeight;
}

} // namespace vcl::win32
