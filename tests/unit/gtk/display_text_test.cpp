// Texts a page chooses, as a message box shows them: one line, readable length.
#include "web/display_text.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using vcl::gtk::OneLineExcerpt;

// Counts code points, not bytes: 报 is three bytes but one character.
long Characters(const std::string& text) {
  return g_utf8_strlen(text.c_str(), -1);
}

TEST(DisplayText, ATextIsShownOnOneLine) {
  const struct {
    const char* name;
    std::string text;
    // Each line break or control character becomes its own space, so \r\n leaves two. Some
    // literals are split so that the letter after \x01 or \xff is not read as a hex digit.
    std::string shown;
  } cases[] = {
      {"plain", "https://www.example.com/a?b=c", "https://www.example.com/a?b=c"},
      {"Chinese", "交易软件安装包.exe", "交易软件安装包.exe"},
      {"line breaks", "line one\nline two\r\nthree", "line one line two  three"},
      {"tabs and controls",
       "a\tb\x01"
       "c",
       "a b c"},
      {"Unicode line and paragraph separators", "a\u2028b\u2029c", "a b c"},
      {"direction overrides go", "invoice\u202Efdp.exe", "invoicefdp.exe"},
      {"bytes that are not UTF-8",
       "a\xff"
       "b",
       "a\uFFFDb"},
      {"nothing", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OneLineExcerpt(c.text), c.shown) << c.name;
  }
}

TEST(DisplayText, ALongTextKeepsItsStartAndEnd) {
  std::string address = "https://evil.example/" + std::string(135 * 1024, 'a') + "/end.html";
  std::string shown = OneLineExcerpt(address);
  // 80 is the limit when none is passed, and the ellipsis counts towards it.
  EXPECT_EQ(Characters(shown), 80);
  EXPECT_TRUE(shown.starts_with("https://evil.example/aaa")) << shown;
  EXPECT_TRUE(shown.ends_with("aaa/end.html")) << shown;
  EXPECT_NE(shown.find("…"), std::string::npos);

  std::string name;
  for (int i = 0; i < 100; ++i) {
    name += "报";
  }
  name += ".pdf";
  std::string shownName = OneLineExcerpt(name, 20);
  // Ten characters, the ellipsis, then five more and ".pdf": 10 + 1 + 9 = 20. The end is kept so
  // that the extension stays visible.
  EXPECT_EQ(shownName, "报报报报报报报报报报…报报报报报.pdf");

  // Exactly at the limit nothing is cut.
  std::string fits(80, 'x');
  EXPECT_EQ(OneLineExcerpt(fits), fits);
}

} // namespace
