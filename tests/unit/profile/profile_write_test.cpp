#include "file_bytes.h"
#include "profile_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>

namespace vcl::profile {
namespace {

using profile_test::Bytes;
using profile_test::Printable;
using profile_test::RawBytes;
using profile_test::ToBytes;
using profile_test::Utf16File;

struct WriteCase {
  const char* name;
  Bytes before;
  std::wstring value;
  Bytes after;
};

// Every case sets Settings/path1, the one value the program keeps.
void ExpectWrites(const WriteCase& c) {
  const Bytes after = WriteValue(c.before, L"Settings", L"path1", c.value);
  EXPECT_EQ(Printable(after), Printable(c.after)) << c.name;
  EXPECT_EQ(ReadValue(after, L"Settings", L"path1"), c.value) << c.name;
}

TEST(ProfileWrite, StartsAMissingOrEmptyFileWithExactlyTheSectionAndKey) {
  const WriteCase cases[] = {
      {"empty", Bytes{}, L"C:\\Client\\client.exe",
       ToBytes("[Settings]\r\npath1=C:\\Client\\client.exe\r\n")},
      {"empty value", Bytes{}, L"", ToBytes("[Settings]\r\npath1=\r\n")},
      {"text beyond ascii is utf-8", Bytes{}, L"/opt/\u5BA2\u6237\u7AEF/\U0001F600",
       ToBytes(
           "[Settings]\r\npath1=/opt/\xE5\xAE\xA2\xE6\x88\xB7\xE7\xAB\xAF/\xF0\x9F\x98\x80\r\n")},
      {"only a utf-8 mark", ToBytes("\xEF\xBB\xBF"), L"v",
       ToBytes("\xEF\xBB\xBF[Settings]\r\npath1=v\r\n")},
  };
  for (const auto& c : cases)
    ExpectWrites(c);
}

TEST(ProfileWrite, ReplacesAnExistingValueInPlaceAndKeepsEveryOtherByte) {
  const WriteCase cases[] = {
      {"among other lines",
       ToBytes("; top\r\n\r\n[Settings]\r\n; about "
               "path1\r\npath1=old\r\nother=1\r\n[B]\r\npath1=b\r\n"),
       L"new",
       ToBytes("; top\r\n\r\n[Settings]\r\n; about "
               "path1\r\npath1=new\r\nother=1\r\n[B]\r\npath1=b\r\n")},
      {"stored casing stays, blanks and quotes go",
       ToBytes("[settings]\r\n \tPATH1 = \"old\" \r\n"), L"new",
       ToBytes("[settings]\r\nPATH1=new\r\n")},
      {"replaced line ends in CR LF, the others keep theirs",
       ToBytes("[Settings]\npath1=old\nx=1\n"), L"new", ToBytes("[Settings]\npath1=new\r\nx=1\n")},
      {"CR-only file", ToBytes("[Settings]\rpath1=old\r[B]\r"), L"new",
       ToBytes("[Settings]\rpath1=new\r\n[B]\r")},
      {"unterminated last line", ToBytes("[Settings]\r\npath1=old"), L"new",
       ToBytes("[Settings]\r\npath1=new\r\n")},
      {"first duplicate key", ToBytes("[Settings]\r\npath1=a\r\nPath1=b\r\n"), L"new",
       ToBytes("[Settings]\r\npath1=new\r\nPath1=b\r\n")},
      {"first duplicate section", ToBytes("[Settings]\r\npath1=a\r\n[Settings]\r\npath1=b\r\n"),
       L"new", ToBytes("[Settings]\r\npath1=new\r\n[Settings]\r\npath1=b\r\n")},
      {"garbage around is kept",
       RawBytes("\0\xFF\r\n[Settings]\r\n\x80=\0\r\npath1=\xFE\r\n\xC3\0"), L"new",
       RawBytes("\0\xFF\r\n[Settings]\r\n\x80=\0\r\npath1=new\r\n\xC3\0")},
  };
  for (const auto& c : cases)
    ExpectWrites(c);
}

TEST(ProfileWrite, AddsAMissingKeyAfterTheLastKeyLineOfItsSection) {
  const WriteCase cases[] = {
      {"not after trailing comments and blank lines",
       ToBytes("[Settings]\r\na=1\r\n; note\r\nb=2\r\n\r\n; trailing\r\n\r\n[Next]\r\nc=3\r\n"),
       L"v",
       ToBytes("[Settings]\r\na=1\r\n; note\r\nb=2\r\npath1=v\r\n\r\n; "
               "trailing\r\n\r\n[Next]\r\nc=3\r\n")},
      {"hash lines are key lines, other lines are not",
       ToBytes("[Settings]\r\n#a=1\r\nno key here\r\n"), L"v",
       ToBytes("[Settings]\r\n#a=1\r\npath1=v\r\nno key here\r\n")},
      {"right after the header of a section without keys",
       ToBytes("[Settings]\r\n; only a comment\r\n\r\n[Next]\r\n"), L"v",
       ToBytes("[Settings]\r\npath1=v\r\n; only a comment\r\n\r\n[Next]\r\n")},
      {"in the first of duplicate sections",
       ToBytes("[Settings]\r\na=1\r\n[Other]\r\n[SETTINGS]\r\npath1=second\r\n"), L"v",
       ToBytes("[Settings]\r\na=1\r\npath1=v\r\n[Other]\r\n[SETTINGS]\r\npath1=second\r\n")},
      {"after an unterminated last key line", ToBytes("[Settings]\r\na=1"), L"v",
       ToBytes("[Settings]\r\na=1\r\npath1=v\r\n")},
      {"after an unterminated header", ToBytes("[Settings]"), L"v",
       ToBytes("[Settings]\r\npath1=v\r\n")},
      {"LF and CR files keep their line ends", ToBytes("[Settings]\na=1\n[B]\rb=2\r"), L"v",
       ToBytes("[Settings]\na=1\npath1=v\r\n[B]\rb=2\r")},
  };
  for (const auto& c : cases)
    ExpectWrites(c);
}

TEST(ProfileWrite, AddsAMissingSectionAtTheEndOfTheFile) {
  const WriteCase cases[] = {
      {"after other sections", ToBytes("[A]\r\na=1\r\n\r\n"), L"v",
       ToBytes("[A]\r\na=1\r\n\r\n[Settings]\r\npath1=v\r\n")},
      {"unterminated last line gets a line end first", ToBytes("[A]\r\na=1"), L"v",
       ToBytes("[A]\r\na=1\r\n[Settings]\r\npath1=v\r\n")},
      {"LF-terminated file", ToBytes("[A]\n"), L"v", ToBytes("[A]\n[Settings]\r\npath1=v\r\n")},
      {"content before any section is kept", ToBytes("path1=top\r\nnote"), L"v",
       ToBytes("path1=top\r\nnote\r\n[Settings]\r\npath1=v\r\n")},
      {"a commented-out section does not count", ToBytes(";[Settings]\r\n"), L"v",
       ToBytes(";[Settings]\r\n[Settings]\r\npath1=v\r\n")},
      {"binary garbage", RawBytes("\0\xFF\0\x80["), L"v",
       RawBytes("\0\xFF\0\x80[\r\n[Settings]\r\npath1=v\r\n")},
  };
  for (const auto& c : cases)
    ExpectWrites(c);
}

TEST(ProfileWrite, Utf16FilesStayUtf16WithTheirMark) {
  const WriteCase cases[] = {
      {"only the mark", Utf16File(u""), L"\u5BA2.exe",
       Utf16File(u"[Settings]\r\npath1=\u5BA2.exe\r\n")},
      {"replace", Utf16File(u"; \u6CE8\r\n[Settings]\r\npath1=old\r\n[B]\r\n"), L"\U0001F600",
       Utf16File(u"; \u6CE8\r\n[Settings]\r\npath1=\U0001F600\r\n[B]\r\n")},
      {"add key", Utf16File(u"[Settings]\na=1\n"), L"v",
       Utf16File(u"[Settings]\na=1\npath1=v\r\n")},
      {"add section", Utf16File(u"[A]"), L"v", Utf16File(u"[A]\r\n[Settings]\r\npath1=v\r\n")},
      {"a dangling last byte is completed before new text",
       [] {
         Bytes b = Utf16File(u"[A]");
         b.push_back('x');
         return b;
       }(),
       L"v", Utf16File(u"[A]\xD878\r\n[Settings]\r\npath1=v\r\n")},
  };
  for (const auto& c : cases)
    ExpectWrites(c);
}

// The dangling last byte of a UTF-16LE file of odd length reads as U+FFFD. A
// write keeps the byte but must not turn it into a character: a ']' or a blank
// would close a "[Settings" header before it, whose empty section would then
// hide the value written after it.
TEST(ProfileWrite, ADanglingByteNeverBecomesACharacterOfTheFile) {
  const auto withDanglingByte = [](std::u16string_view text, char byte) {
    Bytes file = Utf16File(text);
    file.push_back(static_cast<std::uint8_t>(byte));
    return file;
  };
  const struct {
    const char* name;
    Bytes before;
  } cases[] = {
      {"header completed by ']'", withDanglingByte(u"[Settings", ']')},
      {"header completed by a blank", withDanglingByte(u"[Settings", ' ')},
      {"header completed by a tab", withDanglingByte(u"; mine\r\n[settings", '\t')},
      {"after a key of the section", withDanglingByte(u"[Settings]\r\nother=\"1", '"')},
      {"after a high surrogate", withDanglingByte(u"[A]\r\nk=\xD83D", '[')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes after = WriteValue(c.before, L"Settings", L"path1", L"C:\\client.exe");
    EXPECT_EQ(ReadValue(after, L"Settings", L"path1"), L"C:\\client.exe") << Printable(after);
    // The byte is still there, and what it ends reads as it did.
    EXPECT_TRUE(std::equal(c.before.begin(), c.before.end(), after.begin())) << Printable(after);
    for (const auto& [section, key] : {std::pair{L"Settings", L"other"}, std::pair{L"A", L"k"}})
      EXPECT_EQ(ReadValue(after, section, key), ReadValue(c.before, section, key)) << key;
  }
}

TEST(ProfileWrite, RefusesNamesAndValuesTheFileCannotHold) {
  struct BadCase {
    const char* name;
    std::wstring section;
    std::wstring key;
    std::wstring value;
  };
  const BadCase cases[] = {
      {"line feed in value", L"Settings", L"path1", L"a\nb"},
      {"carriage return in value", L"Settings", L"path1", L"a\rb"},
      {"nul in value", L"Settings", L"path1", std::wstring(L"a\0b", 3)},
      {"empty section", L"", L"path1", L"v"},
      {"bracket in section", L"Set]tings", L"path1", L"v"},
      {"line break in section", L"Set\ntings", L"path1", L"v"},
      {"blank-padded section", L" Settings", L"path1", L"v"},
      {"empty key", L"Settings", L"", L"v"},
      {"equals in key", L"Settings", L"pa=th1", L"v"},
      {"blank-padded key", L"Settings", L"path1\t", L"v"},
      {"key read as a comment", L"Settings", L";path1", L"v"},
      {"key read as a section", L"Settings", L"[path1", L"v"},
      {"nul in key", L"Settings", std::wstring(L"pa\0th1", 6), L"v"},
  };
  const Bytes file = ToBytes("[Settings]\r\npath1=old\r\n");
  for (const auto& c : cases)
    EXPECT_THROW(WriteValue(file, c.section, c.key, c.value), std::invalid_argument) << c.name;
}

// Random files built from the characters that structure a profile file, plus
// NUL and invalid bytes: whatever the file holds, a written value reads back
// and no other value changes.
TEST(ProfileWrite, AnyFileTakesTheValueAndKeepsItsOtherValues) {
  const std::string alphabet =
      std::string("[]=;#\"' \t\r\n\r\nSsettingsPATH1ab\xFF\xFE\xC3\x80") + '\0';
  const std::wstring probes[][2] = {
      {L"Settings", L"a"}, {L"settings", L"b"}, {L"a", L"path1"}, {L"B", L"a"}, {L"S", L"s"}};
  std::mt19937 random(20240229);
  for (int round = 0; round < 3000; ++round) {
    const std::size_t length = random() % 60;
    Bytes file;
    if (round % 4 == 0) {
      // UTF-16LE, with the same characters as units.
      file = {0xFF, 0xFE};
      for (std::size_t i = 0; i < length; ++i) {
        file.push_back(static_cast<std::uint8_t>(alphabet[random() % alphabet.size()]));
        file.push_back(random() % 8 == 0 ? 0xD8 : 0x00);
      }
      if (round % 8 == 0) // a dangling last byte
        file.push_back(static_cast<std::uint8_t>(alphabet[random() % alphabet.size()]));
    } else {
      for (std::size_t i = 0; i < length; ++i)
        file.push_back(static_cast<std::uint8_t>(alphabet[random() % alphabet.size()]));
    }
    const Bytes after = WriteValue(file, L"Settings", L"path1", L"C:\\x y");
    ASSERT_EQ(ReadValue(after, L"Settings", L"path1"), L"C:\\x y") << Printable(file);
    for (const auto& probe : probes) {
      EXPECT_EQ(ReadValue(after, probe[0], probe[1]), ReadValue(file, probe[0], probe[1]))
          << Printable(file) << " -> " << Printable(after);
    }
    // Writing the same value again changes nothing more.
    ASSERT_EQ(WriteValue(after, L"Settings", L"path1", L"C:\\x y"), after) << Printable(file);
  }
}

// A settings file of tens of megabytes: reading and writing stay linear (a
// quadratic step would take minutes here) and keep every other byte.
TEST(ProfileWrite, HugeFilesAreReadAndWrittenWhole) {
  std::string text = "; generated\n";
  const std::string block = "[Section]\nkey=some value that is not short\n; comment\n\n";
  while (text.size() < 24'000'000)
    text += block;
  text += "[Settings]\npath1=old\nlast=1\n";
  text += std::string(4'000'000, 'x'); // one very long line without an equals sign
  const Bytes file = ToBytes(text);

  EXPECT_EQ(ReadValue(file, L"Settings", L"path1"), L"old");
  EXPECT_EQ(ReadValue(file, L"Settings", L"missing"), std::nullopt);

  const Bytes after = WriteValue(file, L"Settings", L"path1", L"new");
  const std::size_t at = text.find("path1=old\n");
  ASSERT_EQ(after.size(), file.size() + 1);
  EXPECT_TRUE(std::equal(file.begin(), file.begin() + at, after.begin()));
  EXPECT_EQ(std::string(after.begin() + at, after.begin() + at + 11), "path1=new\r\n");
  EXPECT_TRUE(std::equal(file.begin() + at + 10, file.end(), after.begin() + at + 11));

  const Bytes added = WriteValue(file, L"Another", L"k", L"v");
  EXPECT_EQ(added.size(), file.size() + 18);
  EXPECT_EQ(ReadValue(added, L"Another", L"k"), L"v");

  const Bytes oneLine = ToBytes("[" + std::string(20'000'000, 'y'));
  EXPECT_EQ(ReadValue(oneLine, L"Settings", L"path1"), std::nullopt);
  EXPECT_EQ(WriteValue(oneLine, L"Settings", L"path1", L"v").size(), oneLine.size() + 23);
}

} // namespace
} // namespace vcl::profile
