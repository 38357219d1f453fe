#include "file_bytes.h"
#include "text_codec.h"

#include <gtest/gtest.h>

namespace vcl::profile {
namespace {

using profile_test::Bytes;
using profile_test::ToBytes;

constexpr wchar_t R = ReplacementCharacter;

struct Utf8Case {
  const char* name;
  std::string_view bytes;
  std::wstring expected;
};

TEST(TextCodec, DecodesUtf8AndReplacesEachMaximalInvalidPart) {
  const Utf8Case cases[] = {
      {"ascii", "C:\\a b", L"C:\\a b"},
      {"two three and four bytes", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80",
       L"\u00E9\u4E2D\U0001F600"},
      {"nul is a character", std::string_view("a\0b", 3), std::wstring(L"a\0b", 3)},
      {"stray continuation bytes",
       "a\x80\xBF"
       "b",
       {L'a', R, R, L'b'}},
      {"bytes that never start a sequence", "\xC0\xC1\xF5\xFF\xFE", {R, R, R, R, R}},
      {"truncated sequence before ascii",
       "\xE4\xB8"
       "A",
       {R, L'A'}},
      {"truncated sequence at the end", "A\xF0\x9F\x98", {L'A', R}},
      {"overlong three-byte form", "\xE0\x80\xAF", {R, R, R}},
      {"encoded surrogate", "\xED\xA0\x80", {R, R, R}},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
      {"highest scalar value", "\xF4\x8F\xBF\xBF", L"\U0010FFFF"},
  };
  for (const auto& c : cases) {
    const Bytes bytes = ToBytes(c.bytes);
    EXPECT_EQ(DecodeUtf8(bytes), c.expected) << c.name;
  }
}

TEST(TextCodec, DecodesUtf16PairsAndReplacesLoneSurrogates) {
  using namespace std::literals;
  EXPECT_EQ(DecodeUtf16(u"\u4E2D\U0001F600"sv), L"\u4E2D\U0001F600");
  EXPECT_EQ(DecodeUtf16(u"a\xD800"
                        u"b"sv),
            (std::wstring{L'a', R, L'b'}));
  EXPECT_EQ(DecodeUtf16(u"\xDC00\xD800"sv), (std::wstring{R, R}));
  EXPECT_EQ(DecodeUtf16(u"a\xD83D"sv), (std::wstring{L'a', R}));
}

TEST(TextCodec, EncodesBothWaysAndReplacesNonScalarValues) {
  const std::wstring text = L"a\u00E9\u4E2D\U0001F600";
  Bytes utf8;
  AppendUtf8(utf8, text);
  EXPECT_EQ(utf8, ToBytes("a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80"));
  Bytes utf16;
  AppendUtf16Le(utf16, text);
  EXPECT_EQ(utf16, (Bytes{'a', 0, 0xE9, 0, 0x2D, 0x4E, 0x3D, 0xD8, 0x00, 0xDE}));

  const std::wstring invalid{static_cast<wchar_t>(0xD800), static_cast<wchar_t>(0x110000)};
  Bytes invalidUtf8;
  AppendUtf8(invalidUtf8, invalid);
  EXPECT_EQ(invalidUtf8, ToBytes("\xEF\xBF\xBD\xEF\xBF\xBD"));
  Bytes invalidUtf16;
  AppendUtf16Le(invalidUtf16, invalid);
  EXPECT_EQ(invalidUtf16, (Bytes{0xFD, 0xFF, 0xFD, 0xFF}));
}

} // namespace
} // namespace vcl::profile
