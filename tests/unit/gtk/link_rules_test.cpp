// Where the addresses a page asks for go: the view, the desktop, or nowhere.
#include "web/link_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vcl::gtk::ForNavigation;
using vcl::gtk::ForNewWindow;
using vcl::gtk::LinkVerdict;
using vcl::gtk::MayShowAsPage;
using vcl::gtk::SchemeOf;

// There is no default label, so a compiler can warn when a verdict is added but not named here.
// The "?" covers a value outside the enumeration.
const char* Name(LinkVerdict verdict) {
  switch (verdict) {
  case LinkVerdict::Follow:
    return "follow";
  case LinkVerdict::OpenOnDesktop:
    return "open on the desktop";
  case LinkVerdict::Refuse:
    return "refuse";
  }
  return "?";
}

struct Case {
  const char* address;
  LinkVerdict withClick;
  LinkVerdict withoutClick;
};

// ForNavigation and ForNewWindow share this signature, so a pointer selects the rule under test.
// Verdicts are compared by name so that a failure prints words; EXPECT_STREQ compares their text,
// where EXPECT_EQ would compare pointers.
void Check(LinkVerdict (*rule)(std::string_view, bool), const Case& c) {
  SCOPED_TRACE(c.address);
  EXPECT_STREQ(Name(rule(c.address, true)), Name(c.withClick)) << "from a click";
  EXPECT_STREQ(Name(rule(c.address, false)), Name(c.withoutClick)) << "without a click";
}

TEST(LinkRules, SchemeIsTheLowerCasedPartBeforeTheColon) {
  const struct {
    const char* address;
    const char* scheme;
  } cases[] = {
      {"https://portal.example/login", "https"},
      {"HTTP://PORTAL.EXAMPLE/", "http"},
      {"MailTo:someone@example.com", "mailto"},
      {"view-source:http://x/", "view-source"},
      {"web+app:thing", "web+app"},
      {"x.y-z:1", "x.y-z"},
      {"about:blank", "about"},
      {"/relative/path", ""},
      {"no-colon-at-all", ""},
      {":nothing-before", ""},
      {"1http://digits-first", ""},
      {"ht tp://space", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    // An empty result stands for no scheme. A scheme starts with a letter and may go on with "+",
    // "-" or ".", so "web+app" passes, while "1http" fails on its first character and "ht tp" on
    // the blank.
    EXPECT_EQ(SchemeOf(c.address), c.scheme) << c.address;
  }
}

TEST(LinkRules, NavigationsStayOnTheWebAndMailGoesToTheDesktopOnlyFromAClick) {
  const Case cases[] = {
      {"http://127.0.0.1:47811/account", LinkVerdict::Follow, LinkVerdict::Follow},
      {"https://portal.example/", LinkVerdict::Follow, LinkVerdict::Follow},
      {"HTTPS://PORTAL.EXAMPLE/", LinkVerdict::Follow, LinkVerdict::Follow},
      {"mailto:service@example.com?subject=%E5%92%A8%E8%AF%A2", LinkVerdict::OpenOnDesktop,
       LinkVerdict::Refuse},
      {"MAILTO:service@example.com", LinkVerdict::OpenOnDesktop, LinkVerdict::Refuse},
      // The page's own content for its frames and downloads.
      {"data:text/html,<p>frame</p>", LinkVerdict::Follow, LinkVerdict::Follow},
      {"blob:http://127.0.0.1:47811/1b2c", LinkVerdict::Follow, LinkVerdict::Follow},
      {"about:srcdoc", LinkVerdict::Follow, LinkVerdict::Follow},
      // Nothing else, however it is asked for.
      {"about:blank", LinkVerdict::Refuse, LinkVerdict::Refuse},
      {"about:srcdoc-not", LinkVerdict::Refuse, LinkVerdict::Refuse},
      {"file:///home/user/.ssh/id_rsa", LinkVerdict::Refuse, LinkVerdict::Refuse},
      {"javascript:alert(1)", LinkVerdict::Refuse, LinkVerdict::Refuse},
      {"ftp://files.example/", LinkVerdict::Refuse, LinkVerdict::Refuse},
      {"tel:+8610123456", LinkVerdict::Refuse, LinkVerdict::Refuse},
      {"tencent://message/?uin=1", LinkVerdict::Refuse, LinkVerdict::Refuse},
      {"view-source:https://portal.example/", LinkVerdict::Refuse, LinkVerdict::Refuse},
      {"/relative", LinkVerdict::Refuse, LinkVerdict::Refuse},
      {"", LinkVerdict::Refuse, LinkVerdict::Refuse},
  };
  for (const auto& c : cases) {
    // Mail needs the click, so a page cannot bring up the mail program by itself. The scheme alone
    // does not decide for about: addresses: "about:srcdoc" is followed, but "about:blank" and
    // "about:srcdoc-not" are refused, so a prefix test would not do either.
    Check(&ForNavigation, c);
  }
}

TEST(LinkRules, NewWindowsGoToTheDesktopOnlyFromAClickAndOnlyForWebAndMail) {
  const Case cases[] = {
      {"http://127.0.0.1:47811/news", LinkVerdict::OpenOnDesktop, LinkVerdict::Refuse},
      {"https://www.example.com/", LinkVerdict::OpenOnDesktop, LinkVerdict::Refuse},
      {"mailto:service@example.com", LinkVerdict::OpenOnDesktop, LinkVerdict::Refuse},
      {"about:blank", LinkVerdict::Refuse, LinkVerdict::Refuse}, // window.open()
      {"data:text/html,<p>x</p>", LinkVerdict::Refuse, LinkVerdict::Refuse},
      {"blob:http://127.0.0.1:47811/1b2c", LinkVerdict::Refuse, LinkVerdict::Refuse},
      {"file:///etc/passwd", LinkVerdict::Refuse, LinkVerdict::Refuse},
      {"javascript:alert(1)", LinkVerdict::Refuse, LinkVerdict::Refuse},
      {"tencent://message/?uin=1", LinkVerdict::Refuse, LinkVerdict::Refuse},
  };
  for (const auto& c : cases) {
    // Web addresses that ForNavigation keeps in the view go out to the desktop here, and need a
    // click. The data: and blob: addresses are refused although ForNavigation follows them; a
    // blob: address has no meaning outside the engine that made it.
    Check(&ForNewWindow, c);
  }
}

TEST(LinkRules, OnlyAWebDocumentTakesThePortalsPlace) {
  const struct {
    const char* address;
    bool shown;
  } cases[] = {
      {"http://127.0.0.1:47811/", true},
      {"https://portal.example/account", true},
      {"data:text/html,<h1>gone</h1>", false},
      {"blob:http://127.0.0.1:47811/1b2c", false},
      {"about:blank", false},
      {"file:///etc/passwd", false},
      {"", false},
  };
  for (const auto& c : cases) {
    // This is narrower than ForNavigation, which follows data: and blob: for the page's frames and
    // downloads. As the main document they would replace the portal, so here they give false.
    EXPECT_EQ(MayShowAsPage(c.address), c.shown) << c.address;
  }
}

} // namespace
