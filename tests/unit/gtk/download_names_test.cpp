// The name the save dialog offers for a download, and the name of the partial
// file its data goes to.
#include "web/download_names.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using vcl::gtk::FallbackDownloadName;
using vcl::gtk::MaxFileNameBytes;
using vcl::gtk::NumberedFileName;
using vcl::gtk::OfferedFileName;
using vcl::gtk::PartialFileTemplate;
using vcl::gtk::PlainFileName;

bool IsUtf8(const std::string& text) {
  return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
}

std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) {
    text += piece;
  }
  return text;
}

TEST(DownloadNames, AServerNameBecomesAPlainFileName) {
  const struct {
    const char* name;
    const char* suggested;
    const char* plain;
  } cases[] = {
      {"an ordinary name", "report.pdf", "report.pdf"},
      {"Chinese", "交易软件安装包.exe", "交易软件安装包.exe"},
      {"a leading dot stays", ".hidden.cfg", ".hidden.cfg"},
      {"folders up", "../../evil/report.txt", "report.txt"},
      {"an absolute path", "/etc/cron.d/job", "job"},
      {"Windows folders", "C:\\Users\\Public\\statement.xls", "statement.xls"},
      {"mixed separators", "a/b\\c.txt", "c.txt"},
      {"surrounding spaces", "  spaced name.txt \t", "spaced name.txt"},
      {"control characters", "re\tport\r\n.pdf", "report.pdf"},
      {"a right-to-left override", "invoice\u202Efdp.exe", "invoicefdp.exe"},
      {"isolates and marks", "a\u2066b\u2069c\u200Ed\u200F.txt", "abcd.txt"},
      {"a trailing separator", "folder/", ""},
      {"only a dot", ".", ""},
      {"two dots", "..", ""},
      {"two dots after a folder", "a/..", ""},
      {"nothing", "", ""},
      {"only spaces", "   ", ""},
      {"not UTF-8 (GBK bytes)", "\xBD\xBB\xD2\xD7.exe", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlainFileName(c.suggested), c.plain) << c.name;
  }
}

TEST(DownloadNames, ALongNameIsCutBeforeItsExtensionAndBetweenCharacters) {
  // 100 Chinese characters (300 bytes) and an extension.
  std::string longName = Repeat("报", 100) + ".pdf";
  std::string plain = PlainFileName(longName);
  EXPECT_LE(plain.size(), MaxFileNameBytes);
  EXPECT_GE(plain.size(), MaxFileNameBytes - 2); // only as much as a whole character
  EXPECT_TRUE(IsUtf8(plain));
  EXPECT_TRUE(plain.ends_with(".pdf")) << plain;
  EXPECT_TRUE(plain.starts_with("报报报"));

  // An "extension" too long to be one is cut like the rest.
  std::string noExtension = "x." + Repeat("y", 300);
  EXPECT_EQ(PlainFileName(noExtension), noExtension.substr(0, MaxFileNameBytes));

  // A name that fits stays whole.
  std::string fits = Repeat("a", MaxFileNameBytes - 4) + ".txt";
  EXPECT_EQ(PlainFileName(fits), fits);
}

TEST(DownloadNames, TheOfferedNameComesFromTheHeaderFirstThenTheEngine) {
  const struct {
    const char* name;
    const char* disposition;
    const char* engine;
    std::string offered;
  } cases[] = {
      {"the header's name", "report.pdf", "report.pdf", "report.pdf"},
      {"without a leading dot", ".bash_aliases", "bash_aliases", "bash_aliases"},
      {"without leading dots and blanks", ". .. profile", "x", "profile"},
      {"without trailing dots and blanks", "report.pdf. . ", "x", "report.pdf"},
      {"dots inside stay", "v1.2..tar.gz", "x", "v1.2..tar.gz"},
      {"its folders and its dot dropped", "../../x/.hid.txt", "hid.txt", "hid.txt"},
      {"only dots and blanks: the engine's name", ". . .", "download.bin", "download.bin"},
      {"the engine's name without its dot too", "", ".profile", "profile"},
      {"percent-encoded UTF-8, as sites for Internet Explorer send it",
       "%E4%BA%A4%E6%98%93%E8%BD%AF%E4%BB%B6.exe", "ignored.exe", "交易软件.exe"},
      {"percent signs that do not decode to UTF-8 stay", "100%ff.txt", "x", "100%ff.txt"},
      {"a lone percent sign stays", "50%.txt", "x", "50%.txt"},
      {"no header: the engine's name (from the address)", "", "statement.xls", "statement.xls"},
      {"a header name of bytes that are not UTF-8", "\xBD\xBB\xD2\xD7.exe", "jiaoyi.exe",
       "jiaoyi.exe"},
      {"a header name that leaves nothing", "..", "download.bin", "download.bin"},
      {"nothing usable anywhere", "/", "", FallbackDownloadName},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OfferedFileName(c.disposition, c.engine), c.offered) << c.name;
  }
}

TEST(DownloadNames, ATakenNameIsNumberedBeforeItsExtension) {
  EXPECT_EQ(NumberedFileName("report.pdf", 1), "report (1).pdf");
  EXPECT_EQ(NumberedFileName("交易软件.exe", 12), "交易软件 (12).exe");
  EXPECT_EQ(NumberedFileName("README", 2), "README (2)");

  // The longest name keeps its number and extension; the stem gives way.
  std::string numbered = NumberedFileName(Repeat("报", 83) + ".pdf", 3); // 253 bytes
  EXPECT_LE(numbered.size(), MaxFileNameBytes);
  EXPECT_TRUE(IsUtf8(numbered));
  EXPECT_TRUE(numbered.ends_with("报 (3).pdf")) << numbered;
}

TEST(DownloadNames, ThePartialFileIsNamedAfterItsTargetAndLeavesRoomForTheEngines) {
  EXPECT_EQ(PartialFileTemplate("report.pdf"), "report.pdf.XXXXXX.part");
  EXPECT_EQ(PartialFileTemplate(".hidden.cfg"), ".hidden.cfg.XXXXXX.part");

  // The engine writes to "<partial>.wkdownload" while the data arrives.
  for (const std::string& name : {Repeat("报", 85), Repeat("a", 255), Repeat("a", 232) + ".pdf"}) {
    SCOPED_TRACE(name.size());
    std::string partial = PartialFileTemplate(name);
    EXPECT_LE(partial.size() + std::string(".wkdownload").size(), MaxFileNameBytes);
    EXPECT_TRUE(IsUtf8(partial));
    EXPECT_TRUE(partial.ends_with(".XXXXXX.part")) << partial;
    EXPECT_TRUE(partial.starts_with(name.substr(0, 60))) << partial;
  }
}

} // namespace
