#include "file_bytes.h"
#include "profile_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vcl::profile {
namespace {

using profile_test::Bytes;
using profile_test::RawBytes;
using profile_test::ToBytes;
using profile_test::Utf16File;

struct ReadCase {
  const char* name;
  Bytes file;
  std::wstring section;
  std::wstring key;
  std::optional<std::wstring> expected;
};

void ExpectReads(const ReadCase& c) {
  EXPECT_EQ(ReadValue(c.file, c.section, c.key), c.expected)
      << c.name << ": " << profile_test::Printable(c.file);
}

TEST(ProfileRead, NamesMatchWithoutRegardToCase) {
  const ReadCase cases[] = {
      {"ascii", ToBytes("[SETTINGS]\r\nPath1=x\r\n"), L"settings", L"pATH1", L"x"},
      {"beyond ascii", ToBytes("[\xC3\x84]\r\n\xC3\x96=x\r\n"), L"\u00E4", L"\u00F6", L"x"},
      {"other names differ", ToBytes("[Settings]\r\npath10=x\r\n"), L"Settings", L"path1",
       std::nullopt},
  };
  for (const auto& c : cases)
    ExpectReads(c);
}

TEST(ProfileRead, BlanksAroundNamesAndValuesAndOneQuotePairAreIgnored) {
  const ReadCase cases[] = {
      {"blanks everywhere", ToBytes(" \t[ \tSettings\t ] \r\n \t path1 \t=\t  C:\\a b \t\r\n"),
       L"Settings", L"path1", L"C:\\a b"},
      {"double quotes", ToBytes("[S]\r\nk= \"C:\\a b\" \r\n"), L"S", L"k", L"C:\\a b"},
      {"single quotes", ToBytes("[S]\r\nk='x'\r\n"), L"S", L"k", L"x"},
      {"blanks inside quotes stay", ToBytes("[S]\r\nk=\" a \"\r\n"), L"S", L"k", L" a "},
      {"only one pair goes", ToBytes("[S]\r\nk=\"\"x\"\"\r\n"), L"S", L"k", L"\"x\""},
      {"mismatched quotes stay", ToBytes("[S]\r\nk=\"x'\r\n"), L"S", L"k", L"\"x'"},
      {"quote only at the start", ToBytes("[S]\r\nk=\"x\r\n"), L"S", L"k", L"\"x"},
      {"a lone quote", ToBytes("[S]\r\nk=\"\r\n"), L"S", L"k", L"\""},
      {"empty quotes", ToBytes("[S]\r\nk=''\r\n"), L"S", L"k", L""},
      {"blanks other than space and tab stay", ToBytes("[S]\r\nk=\vx\f\r\n"), L"S", L"k", L"\vx\f"},
  };
  for (const auto& c : cases)
    ExpectReads(c);
}

TEST(ProfileRead, OnlyLinesStartingWithSemicolonAreComments) {
  const ReadCase cases[] = {
      {"comment hides a key", ToBytes("[S]\r\n;k=1\r\n  \t;k=2\r\nk=3\r\n"), L"S", L"k", L"3"},
      {"hash is ordinary", ToBytes("[S]\r\n#k=1\r\n"), L"S", L"#k", L"1"},
      {"no end-of-line comments", ToBytes("[S]\r\nk=a ; b # c\r\n"), L"S", L"k", L"a ; b # c"},
      {"commented section header", ToBytes(";[S]\r\nk=1\r\n"), L"S", L"k", std::nullopt},
      {"line without equals is no key", ToBytes("[S]\r\nk\r\nk =2\r\n"), L"S", L"k", L"2"},
      {"value holds equals signs", ToBytes("[S]\r\nk==a=b\r\n"), L"S", L"k", L"=a=b"},
      {"header line is never a key", ToBytes("[S]\r\n[k=1\r\n"), L"S", L"k", std::nullopt},
  };
  for (const auto& c : cases)
    ExpectReads(c);
}

TEST(ProfileRead, FirstSectionAndFirstKeyWin) {
  const ReadCase cases[] = {
      {"duplicate key", ToBytes("[S]\r\nk=1\r\nK=2\r\n"), L"S", L"k", L"1"},
      {"duplicate section", ToBytes("[S]\r\nk=1\r\n[s]\r\nk=2\r\n"), L"S", L"k", L"1"},
      {"later duplicate section is not searched", ToBytes("[S]\r\na=1\r\n[T]\r\n[S]\r\nk=2\r\n"),
       L"S", L"k", std::nullopt},
  };
  for (const auto& c : cases)
    ExpectReads(c);
}

TEST(ProfileRead, KeysBelongToTheSectionAboveThem) {
  const Bytes file = ToBytes("k=top\r\n[A]\r\nk=a\r\n[Settings]\r\npath1=x\r\n[B]\r\nk=b\r\n");
  const ReadCase cases[] = {
      {"before any section", file, L"", L"k", std::nullopt},
      {"first section", file, L"A", L"k", L"a"},
      {"middle section", file, L"Settings", L"path1", L"x"},
      {"last section", file, L"B", L"k", L"b"},
      {"key of another section", file, L"Settings", L"k", std::nullopt},
      {"missing section", file, L"C", L"k", std::nullopt},
      {"header without bracket", ToBytes("[ S \r\nk=1\r\n"), L"S", L"k", L"1"},
      {"text after the bracket", ToBytes("[S] tail\r\nk=1\r\n"), L"S", L"k", L"1"},
      {"name up to the last bracket", ToBytes("[a]b]\r\nk=1\r\n"), L"a]b", L"k", L"1"},
  };
  for (const auto& c : cases)
    ExpectReads(c);
}

TEST(ProfileRead, EmptyValueIsNotMissing) {
  const ReadCase cases[] = {
      {"empty", ToBytes("[S]\r\nk=\r\n"), L"S", L"k", L""},
      {"blank", ToBytes("[S]\r\nk= \t\r\n"), L"S", L"k", L""},
      {"unterminated empty", ToBytes("[S]\r\nk="), L"S", L"k", L""},
      {"missing key", ToBytes("[S]\r\n"), L"S", L"k", std::nullopt},
      {"empty file", Bytes{}, L"S", L"k", std::nullopt},
      {"empty key name matches nothing else", ToBytes("[S]\r\n=x\r\n"), L"S", L"k", std::nullopt},
  };
  for (const auto& c : cases)
    ExpectReads(c);
}

TEST(ProfileRead, EveryKindOfLineEndSeparatesLines) {
  const ReadCase cases[] = {
      {"LF only", ToBytes("[A]\nk=1\n[S]\nk=2\n"), L"S", L"k", L"2"},
      {"CR only", ToBytes("[A]\rk=1\r[S]\rk=2\r"), L"S", L"k", L"2"},
      {"mixed", ToBytes("[A]\r\nk=1\r[S]\n\rk=2"), L"S", L"k", L"2"},
      {"LF CR is two line ends", ToBytes("[S]\n\rk=2\n\r"), L"S", L"k", L"2"},
  };
  for (const auto& c : cases)
    ExpectReads(c);
}

TEST(ProfileRead, GarbageAndNulBytesNeitherStopNorBreakReading) {
  const ReadCase cases[] = {
      {"nul bytes and invalid utf-8 before the section",
       RawBytes("\0\x01\xFF\xC3\r\n\0[\0]\r\n[Settings]\r\npath1=x\r\n"), L"Settings", L"path1",
       L"x"},
      {"invalid bytes in the value", ToBytes("[S]\r\nk=\xFF\xE4\xB8ok\r\n"), L"S", L"k",
       L"\uFFFD\uFFFDok"},
      {"nul inside the value", RawBytes("[S]\r\nk=a\0b\r\n"), L"S", L"k", std::wstring(L"a\0b", 3)},
  };
  for (const auto& c : cases)
    ExpectReads(c);
}

TEST(ProfileRead, MarkedFilesAreDecodedByTheirMark) {
  const ReadCase cases[] = {
      {"utf-16le", Utf16File(u"[\u8BBE\u7F6E]\r\npath1=C:\\\u7A0B\u5E8F\\a.exe\r\n"),
       L"\u8BBE\u7F6E", L"PATH1", L"C:\\\u7A0B\u5E8F\\a.exe"},
      {"utf-16le beyond the basic plane", Utf16File(u"[S]\nk=\U0001F600\n"), L"S", L"k",
       L"\U0001F600"},
      {"utf-16le lone surrogate", Utf16File(u"[S]\rk=\xD800x\r"), L"S", L"k", L"\uFFFDx"},
      {"utf-16le dangling last byte",
       [] {
         Bytes b = Utf16File(u"[S]\r\nk=a");
         b.push_back('b');
         return b;
       }(),
       L"S", L"k", L"a\uFFFD"},
      {"utf-8 mark", ToBytes("\xEF\xBB\xBF[S]\r\nk=\xE4\xB8\xAD\r\n"), L"S", L"k", L"\u4E2D"},
  };
  for (const auto& c : cases)
    ExpectReads(c);
}

TEST(ProfileRead, FitToBufferCutsAtNulAndLeavesRoomForTheTerminator) {
  const std::wstring long2048(2048, L'x');
  EXPECT_EQ(FitToBuffer(long2048, 2048), std::wstring(2047, L'x'));
  EXPECT_EQ(FitToBuffer(std::wstring(2047, L'y'), 2048), std::wstring(2047, L'y'));
  EXPECT_EQ(FitToBuffer(std::wstring(L"ab\0cd", 5), 2048), L"ab");
  EXPECT_EQ(FitToBuffer(L"abc", 1), L"");
  EXPECT_EQ(FitToBuffer(L"abc", 0), L"");
}

} // namespace
} // namespace vcl::profile
