// UTF-8 conversions: round trips, and the replacement of what UTF-8 cannot carry.
#include "vcl/sysutils.h"

#include <gtest/gtest.h>

namespace {

using vcl::FromUtf8;
using vcl::String;
using vcl::ToUtf8;

// Compares the conversions between wide strings and UTF-8 with exact expected text. Valid text is
// checked in both directions, but replacement by U+FFFD loses the original, so bad input is
// checked in one direction only. Values above U+FFFF sit in a single wchar_t, which must therefore
// be 32 bits wide, as on Linux.
struct Pair {
  const char* name;
  String wide;
  std::string utf8;
};

TEST(Utf8, ValidTextRoundTrips) {
  // The cases stand on both sides of each change in encoded length: U+07FF takes two bytes, U+0800
  // three. The embedded NUL needs explicit lengths, or both strings would end after "a".
  const Pair cases[] = {
      {"empty", L"", ""},
      {"ascii", L"option.ini", "option.ini"},
      {"embedded NUL", String(L"a\0b", 3), std::string("a\0b", 3)},
      {"last one-byte", L"\x7F", "\x7F"},
      {"first two-byte", L"\x80", "\xC2\x80"},
      {"latin accents", L"caf\xE9 na\xEFve", "caf\xC3\xA9 na\xC3\xAFve"},
      {"last two-byte", L"\x7FF", "\xDF\xBF"},
      {"first three-byte", L"\x800", "\xE0\xA0\x80"},
      {"chinese", L"\x4E2D\x6587", "\xE4\xB8\xAD\xE6\x96\x87"},
      {"before surrogates", L"\xD7FF", "\xED\x9F\xBF"},
      {"after surrogates", L"\xE000", "\xEE\x80\x80"},
      {"last BMP", L"\xFFFF", "\xEF\xBF\xBF"},
      {"first four-byte", L"\x10000", "\xF0\x90\x80\x80"},
      {"emoji", L"\x1F600", "\xF0\x9F\x98\x80"},
      {"last code point", L"\x10FFFF", "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& c : cases) {
    // Each direction is held against the literal, so matching mistakes in the two cannot cancel
    // out.
    EXPECT_EQ(ToUtf8(c.wide), c.utf8) << c.name;
    EXPECT_EQ(FromUtf8(c.utf8), c.wide) << c.name;
  }
}

// The decoder reads eight ASCII bytes at a time; a multi-byte character at any
// offset from that stride must still decode.
TEST(Utf8, MultiByteCharacterAtEveryOffsetAfterAscii) {
  // Twenty prefixes cover each remainder modulo eight at least twice. With prefix 5, the first
  // character starts at byte 5 and the second at byte 13.
  for (std::size_t prefix = 0; prefix < 20; ++prefix) {
    const String wide = String(prefix, L'x') + L"\x4E2D" + String(prefix, L'y') + L"\x1F600";
    EXPECT_EQ(FromUtf8(ToUtf8(wide)), wide) << "prefix " << prefix;
  }
}

TEST(Utf8, UnencodableValuesBecomeReplacementCharacter) {
  const wchar_t values[] = {0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0x110000, static_cast<wchar_t>(-1)};
  for (wchar_t v : values) {
    // The final "b" is written \x62 because a hex escape takes in all the hex digits that follow,
    // and "\xBDb" would be read as one.
    EXPECT_EQ(ToUtf8(String(L"a") + v + L"b"), "a\xEF\xBF\xBD\x62")
        << std::hex << static_cast<unsigned>(v);
  }
}

TEST(Utf8, EachMaximalInvalidSubpartBecomesOneReplacement) {
  const String R = L"\xFFFD";
  const struct {
    const char* name;
    std::string utf8;
    String wide;
  } cases[] = {
      {"lone continuation", "\x80", R},
      {"overlong two-byte", "\xC0\xAF", R + R},
      {"overlong three-byte", "\xE0\x80\xAF", R + R + R},
      {"surrogate", "\xED\xA0\x80", R + R + R},
      {"above U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
      {"never a lead byte", "\xF5\xFF", R + R},
      {"truncated then ASCII", "\xE4\xB8\x41", R + L"A"},
      {"truncated at end", "ok\xF0\x9F\x98", L"ok" + R},
      {"mixed", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
       L"a" + R + R + R + L"b" + R + L"c" + R + R + L"d"},
  };
  // In "mixed", F1 80 80, E1 80 and C2 are each a valid beginning cut short, so they give three
  // replacements. In E0 80 AF, 80 may not follow E0, so each byte counts alone.
  for (const auto& c : cases)
    EXPECT_EQ(FromUtf8(c.utf8), c.wide) << c.name;
}

} // namespace
