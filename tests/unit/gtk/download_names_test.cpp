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

// The length is passed explicitly, so a NUL byte inside the text makes it invalid, where a length
// of -1 would end the check at that byte. An empty text counts as valid.
bool IsUtf8(const std::string& text) {
  return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
}

// The count is of copies, not bytes: Repeat("报", 83) is 249 bytes long, because this character
// takes three bytes in UTF-8. Zero or a negative count gives an empty string.
std::string Repeat(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) {
    text += piece;
  }
  return text;
}

TEST(DownloadNames, AServerNameBecomesAPlainFileName) {
  // An empty `plain` means the suggestion leaves no usable name. Both kinds of slash separate
  // folders and the last part counts: "a/b\c.txt" gives "c.txt", while "a/.." ends in ".." and
  // gives nothing. Control and direction characters are dropped with no blank in their place, so
  // "re\tport" becomes "report".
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
  // Cutting between three-byte characters can leave two bytes unused. With a limit of 255, ".pdf"
  // leaves 251 for the stem, which holds 83 characters (249 bytes), so the name comes to 253. The
  // lower bound catches a cut that takes more than it has to.
  EXPECT_GE(plain.size(), MaxFileNameBytes - 2); // only as much as a whole character
  EXPECT_TRUE(IsUtf8(plain));
  EXPECT_TRUE(plain.ends_with(".pdf")) << plain;
  EXPECT_TRUE(plain.starts_with("报报报"));

  // An "extension" too long to be one is cut like the rest.
  std::string noExtension = "x." + Repeat("y", 300);
  // The text is ASCII, so substr cannot split a character and gives the exact expected value.
  EXPECT_EQ(PlainFileName(noExtension), noExtension.substr(0, MaxFileNameBytes));

  // A name that fits stays whole.
  std::string fits = Repeat("a", MaxFileNameBytes - 4) + ".txt";
  // The limit is inclusive: the stem is 4 bytes short of it and ".txt" fills those 4.
  EXPECT_EQ(PlainFileName(fits), fits);
}

TEST(DownloadNames, TheOfferedNameComesFromTheHeaderFirstThenTheAddress) {
  const struct {
    const char* name;
    const char* header;
    const char* address;
    // A std::string because one row joins FallbackDownloadName and ".xlsx" at run time; a pointer
    // into that temporary would dangle by the time the loop reads it.
    std::string offered;
  } cases[] = {
      {"the header's name", "attachment; filename=report.pdf", "https://p.example/x", "report.pdf"},
      {"without a leading dot", "attachment; filename=.bash_aliases", "https://p.example/x",
       "bash_aliases"},
      {"without leading dots and blanks", "attachment; filename=\". .. profile\"",
       "https://p.example/x", "profile"},
      {"without trailing dots and blanks", "attachment; filename=\"report.pdf. . \"",
       "https://p.example/x", "report.pdf"},
      {"dots inside stay", "attachment; filename=v1.2..tar.gz", "https://p.example/x",
       "v1.2..tar.gz"},
      {"its folders and its dot dropped", "attachment; filename=\"../../x/.hid.txt\"",
       "https://p.example/x", "hid.txt"},
      {"only dots and blanks: the address's name", "attachment; filename=\". . .\"",
       "https://p.example/download.bin", "download.bin"},
      {"the address's name without its dot too", "", "https://p.example/.profile", "profile"},
      {"percent-encoded UTF-8, as sites for Internet Explorer send it",
       "attachment; filename=%E4%BA%A4%E6%98%93%E8%BD%AF%E4%BB%B6.exe", "https://p.example/x",
       "交易软件.exe"},
      {"percent signs that do not decode to UTF-8 stay", "attachment; filename=100%ff.txt",
       "https://p.example/x", "100%ff.txt"},
      {"a lone percent sign stays", "attachment; filename=50%.txt", "https://p.example/x",
       "50%.txt"},
      {"no header: the address's name", "", "https://p.example/statement.xls", "statement.xls"},
      {"a name that leaves nothing", "attachment; filename=..", "https://p.example/download.bin",
       "download.bin"},
      {"only a tilde, which the dialog reads as the home folder", "attachment; filename=~",
       "https://p.example/", FallbackDownloadName},
      {"nothing usable anywhere", "attachment; filename=/", "https://p.example/",
       FallbackDownloadName},
      // What the engine gives for a raw GBK name: each byte it could not read
      // as UTF-8 replaced by U+FFFD.
      {"a damaged name: the address's, with its extension",
       "attachment; filename=\"\uFFFD\uFFFD\uFFFD\uFFFD.xlsx\"", "https://p.example/dl/file-7",
       "file-7.xlsx"},
      {"a damaged name: an address's name with an extension of its own",
       "attachment; filename=\"\uFFFD\uFFFD.xlsx\"", "https://p.example/report.pdf", "report.pdf"},
      {"a damaged name and no address name", "attachment; filename=\"\uFFFD\uFFFD.xlsx\"",
       "https://p.example/", std::string(FallbackDownloadName) + ".xlsx"},
  };
  for (const auto& c : cases) {
    // PlainFileName keeps a leading dot, but the offered name loses it. A header name damaged by
    // U+FFFD gives up its stem but lends its extension when the address's name has none: "file-7"
    // becomes "file-7.xlsx", while "report.pdf" stays as it is.
    EXPECT_EQ(OfferedFileName(c.header, c.address), c.offered) << c.name;
  }
}

// What the issue of names that hide their end found, and the rule for it.
TEST(DownloadNames, BlanksAndInvisibleCharactersDoNotHideARealName) {
  // The row that uses these is 11 + 236 + 8 = 255 bytes long. In a narrow field it would seem to
  // end at "invoice.pdf"; with the run reduced to one space it is 20 bytes and ".desktop" comes
  // into view.
  const std::string spaces(236, ' ');
  const struct {
    const char* name;
    std::string suggested;
    std::string plain;
  } cases[] = {
      {"ideographic spaces at the edges", "\u3000报表.xlsx\u3000", "报表.xlsx"},
      {"no-break spaces at the edges", "\u00A0report.pdf\u00A0", "report.pdf"},
      {"a run of blanks inside", "invoice.pdf" + spaces + ".desktop", "invoice.pdf .desktop"},
      {"mixed blanks inside", "a \u3000\t\u00A0b.txt", "a b.txt"},
      {"the Mongolian vowel separator", "re\u180Eport.pdf", "report.pdf"},
      {"a zero-width space", "re\u200Bport.pdf", "report.pdf"},
      {"a byte order mark", "\uFEFFreport.pdf", "report.pdf"},
      {"the Arabic letter mark before an extension", "invoice\u061C.pdf.exe", "invoice.pdf.exe"},
      {"word joiner and invisible operators", "a\u2060b\u2062c.txt", "abc.txt"},
      {"only a tilde", "~", ""},
      {"tildes, dots and blanks", " ~.~ ", ""},
      {"a tilde inside stays", "~report~.pdf", "~report~.pdf"},
      {"decomposed letters are composed", "foo-a\u0308.html", "foo-\u00E4.html"},
  };
  for (const auto& c : cases) {
    // Blanks go at the edges and shrink to one space inside, while invisible characters vanish
    // altogether, since a space in their place would split the word. Composing turns "a" plus
    // U+0308 into the single U+00E4, so names that look the same are also the same bytes.
    EXPECT_EQ(PlainFileName(c.suggested), c.plain) << c.name;
  }
}

TEST(DownloadNames, ATakenNameIsNumberedBeforeItsExtension) {
  EXPECT_EQ(NumberedFileName("report.pdf", 1), "report (1).pdf");
  EXPECT_EQ(NumberedFileName("交易软件.exe", 12), "交易软件 (12).exe");
  EXPECT_EQ(NumberedFileName("README", 2), "README (2)");
  // A compressed archive keeps both its extensions together.
  EXPECT_EQ(NumberedFileName("test.tar.gz", 1), "test (1).tar.gz");
  EXPECT_EQ(NumberedFileName("data.csv.xz", 2), "data (2).csv.xz");
  // What stands before ".gz" is not always an extension: ".tar" moves behind the number with it,
  // but the ".2" of a version stays in the stem.
  EXPECT_EQ(NumberedFileName("v1.2.gz", 1), "v1.2 (1).gz");

  // The longest name keeps its number and extension; the stem gives way.
  std::string numbered = NumberedFileName(Repeat("报", 83) + ".pdf", 3); // 253 bytes
  // Adding " (3)" to 253 bytes makes 257. With a limit of 255 one three-byte character has to go,
  // which leaves 246 + 4 + 4 = 254 bytes.
  EXPECT_LE(numbered.size(), MaxFileNameBytes);
  EXPECT_TRUE(IsUtf8(numbered));
  EXPECT_TRUE(numbered.ends_with("报 (3).pdf")) << numbered;
}

TEST(DownloadNames, ThePartialFileIsNamedAfterItsTargetAndLeavesRoomForTheEngines) {
  EXPECT_EQ(PartialFileTemplate("report.pdf"), "report.pdf.XXXXXX.part");
  // Unlike the offered name, the template keeps the leading dot. The six X's are the placeholder
  // that mkstemp-style functions replace to make a name unique, so shortening must not touch them.
  EXPECT_EQ(PartialFileTemplate(".hidden.cfg"), ".hidden.cfg.XXXXXX.part");

  // The engine writes to "<partial>.wkdownload" while the data arrives.
  for (const std::string& name : {Repeat("报", 85), Repeat("a", 255), Repeat("a", 232) + ".pdf"}) {
    SCOPED_TRACE(name.size());
    std::string partial = PartialFileTemplate(name);
    // The template adds 12 bytes and ".wkdownload" another 11, so with a limit of 255 the target's
    // name may use 232. In the last case the letters alone fill that, and ".pdf" pushes the name
    // over.
    EXPECT_LE(partial.size() + std::string(".wkdownload").size(), MaxFileNameBytes);
    EXPECT_TRUE(IsUtf8(partial));
    EXPECT_TRUE(partial.ends_with(".XXXXXX.part")) << partial;
    // 60 bytes are 20 whole Chinese characters, so the prefix does not end inside one.
    EXPECT_TRUE(partial.starts_with(name.substr(0, 60))) << partial;
  }
}

} // namespace
