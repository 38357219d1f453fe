// The ANSI code page: conversions under real character sets, and which
// character set the locale gives.
#include "os_test_support.h"
#include "vcl/os/codepage.h"
#include "vcl/sysutils.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

namespace {

using vcl::String;
using vcl::os::AnsiCodePageName;
using vcl::os::SetAnsiCodePageForTesting;

class CodePage : public ::testing::Test {
protected:
  void TearDown() override { SetAnsiCodePageForTesting(nullptr); }
};

struct Conversion {
  const char* name;
  const char* charset;
  String wide;
  std::string ansi;
  String back; // what the ANSI text reads as
};

const String ChineseText = L"\x4E2D\x6587";                 // "Chinese" in Chinese
const String KoreanText = L"\xD55C\xAD6D";                  // "Korea" in Korean
const String AccentedText = L"caf\xE9 na\xEFve \xC0 \x20AC"; // with the euro sign

TEST_F(CodePage, ConvertsThroughTheCodePageAndMarksWhatItLacks) {
  const Conversion cases[] = {
      {"chinese under GBK", "GBK", ChineseText, "\xD6\xD0\xCE\xC4", ChineseText},
      {"ascii under GBK", "GBK", L"option.ini", "option.ini", L"option.ini"},
      {"korean under GBK", "GBK", L"a" + KoreanText + L"b", "a??b", L"a??b"},
      {"accents under CP1252", "CP1252", AccentedText, "caf\xE9 na\xEFve \xC0 \x80", AccentedText},
      {"chinese under CP1252", "CP1252", L"x" + ChineseText, "x??", L"x??"},
      {"lone surrogate", "CP1252", L"a\xD800z", "a?z", L"a?z"},
      {"beyond Unicode", "GBK", String(L"a") + static_cast<wchar_t>(0x110000), "a?", L"a?"},
      {"embedded NUL", "CP1252", String(L"a\0\xE9", 3), std::string("a\0\xE9", 3),
       String(L"a\0\xE9", 3)},
  };
  for (const auto& c : cases) {
    SetAnsiCodePageForTesting(c.charset);
    EXPECT_EQ(vcl::ToAnsi(c.wide), c.ansi) << c.name;
    EXPECT_EQ(vcl::ToWide(c.ansi), c.back) << c.name;
  }
}

TEST_F(CodePage, InvalidBytesBecomeReplacementCharacters) {
  const struct {
    const char* name;
    const char* charset;
    std::string ansi;
    String wide;
  } cases[] = {
      {"bad trail byte", "GBK", "\x81\x20x", L"\xFFFD x"},
      {"lead byte cut off", "GBK", "\xD6\xD0\xD6", L"\x4E2D\xFFFD"},
      {"byte CP1252 leaves undefined", "CP1252", "a\x81z", L"a\xFFFDz"},
      {"invalid UTF-8", "UTF-8", "a\xFFz", L"a\xFFFDz"},
  };
  for (const auto& c : cases) {
    SetAnsiCodePageForTesting(c.charset);
    EXPECT_EQ(vcl::ToWide(c.ansi), c.wide) << c.name;
  }
}

// In a code page with shift states the default character must be written in
// the state the text is in, or the characters after it come back wrong.
TEST_F(CodePage, DefaultCharacterKeepsStatefulCodePageConsistent) {
  SetAnsiCodePageForTesting("ISO-2022-JP");
  const String japanese = L"\x65E5" + KoreanText + L"\x672C"; // 日, Korean, 本
  EXPECT_EQ(vcl::ToWide(vcl::ToAnsi(japanese)), L"\x65E5??\x672C");

  // Every switch between scripts costs an escape sequence: the output
  // outgrows any estimate made from the input's length.
  String alternating;
  for (int i = 0; i < 2000; ++i)
    alternating += L"a\x65E5";
  EXPECT_EQ(vcl::ToWide(vcl::ToAnsi(alternating)), alternating);
}

TEST_F(CodePage, ExactConversionRefusesWhatTheCodePageLacks) {
  SetAnsiCodePageForTesting("GBK");
  EXPECT_EQ(vcl::os::ToAnsiExact(ChineseText), "\xD6\xD0\xCE\xC4");
  EXPECT_FALSE(vcl::os::ToAnsiExact(KoreanText));
  SetAnsiCodePageForTesting("UTF-8");
  EXPECT_EQ(vcl::os::ToAnsiExact(KoreanText), vcl::ToUtf8(KoreanText));
  EXPECT_FALSE(vcl::os::ToAnsiExact(L"a\xDC00"));
}

TEST_F(CodePage, UnknownCharacterSetIsRefused) {
  SetAnsiCodePageForTesting("CP1252");
  EXPECT_THROW(SetAnsiCodePageForTesting("NO-SUCH-CHARSET"), std::invalid_argument);
  EXPECT_EQ(AnsiCodePageName(), "CP1252");
}

TEST_F(CodePage, EveryThreadUsesTheCurrentCodePage) {
  auto convertOnAnotherThread = [] {
    std::string result;
    std::thread([&] { result = vcl::ToAnsi(ChineseText); }).join();
    return result;
  };
  SetAnsiCodePageForTesting("GBK");
  EXPECT_EQ(convertOnAnotherThread(), "\xD6\xD0\xCE\xC4");
  EXPECT_EQ(vcl::ToAnsi(ChineseText), "\xD6\xD0\xCE\xC4");
  SetAnsiCodePageForTesting("CP1252");
  EXPECT_EQ(convertOnAnotherThread(), "??");
  EXPECT_EQ(vcl::ToAnsi(ChineseText), "??");
}

// Plain ASCII is what an unconfigured system reports; its file names are UTF-8.
TEST_F(CodePage, LocaleWithoutRealCharacterSetMeansUtf8) {
  for (const char* locale : {"C", "POSIX", "C.UTF-8", "xx_NO.SUCH-LOCALE"}) {
    os_test::ScopedEnv lcAll("LC_ALL", locale);
    SetAnsiCodePageForTesting(nullptr);
    EXPECT_EQ(AnsiCodePageName(), "UTF-8") << locale;
    EXPECT_EQ(vcl::ToAnsi(ChineseText), vcl::ToUtf8(ChineseText)) << locale;
  }
}

TEST_F(CodePage, CharacterSetComesFromTheUsersLocale) {
  os_test::TempDir locales;
  const std::string command =
      "localedef -i zh_CN -f GBK " + (locales / "zh_CN.GBK").string() + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0)
    GTEST_SKIP() << "localedef cannot build a GBK locale here";

  os_test::ScopedEnv path("LOCPATH", locales.Path().string());
  os_test::ScopedEnv lcAll("LC_ALL", nullptr);
  os_test::ScopedEnv lcCtype("LC_CTYPE", nullptr);
  os_test::ScopedEnv lang("LANG", "zh_CN.GBK");
  SetAnsiCodePageForTesting(nullptr);
  EXPECT_EQ(AnsiCodePageName(), "GBK");
  EXPECT_EQ(vcl::ToAnsi(ChineseText), "\xD6\xD0\xCE\xC4");
}

} // namespace
