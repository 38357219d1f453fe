// The program's own page for a page that cannot be loaded: its wording per
// reason, and what a hostile address or engine text can do to it (nothing).
#include "web/error_page.h"
#include "web/load_failure.h"
#include "web/page_keys.h"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

#include <string>

namespace {

using vcl::gtk::EngineError;
using vcl::gtk::ErrorDomain;
using vcl::gtk::ErrorPageHtml;
using vcl::gtk::HtmlEscaped;
using vcl::gtk::LoadFailure;

// The search resumes one byte after a match, so overlapping matches count too: "aa" is found twice
// in "aaa".
int Count(const std::string& text, const std::string& part) {
  int count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

TEST(ErrorPage, SaysWhatHappenedInChineseWithTheAddressAndAReloadButton) {
  struct Case {
    LoadFailure failure;
    const char* heading;
  };
  for (Case c :
       {Case{LoadFailure::NoNetwork, "没有连接到网络"},
        Case{LoadFailure::NoAnswer, "服务暂时无法访问"},
        Case{LoadFailure::Certificate, "网站的安全证书无效"},
        Case{LoadFailure::ServerError, "服务暂时无法访问"},
        Case{LoadFailure::Refused, "服务器拒绝了请求"},
        Case{LoadFailure::Stopped, "页面加载已停止"}, Case{LoadFailure::Crashed, "页面意外停止"}}) {
    SCOPED_TRACE(c.heading);
    std::string page = ErrorPageHtml(c.failure, "https://portal.example/", "错误代码：x 1");
    // The heading is looked for with its tags, so the same words in a title or paragraph would not
    // satisfy the check.
    EXPECT_NE(page.find(std::string("<h1>") + c.heading + "</h1>"), std::string::npos);
    EXPECT_NE(page.find("网址：https://portal.example/"), std::string::npos);
    // The link is matched literally, attribute order included, so a change to the page's markup
    // has to be made here too. This address has no character that needs escaping and appears as
    // passed in.
    EXPECT_NE(
        page.find(R"(<a id="reload" class="button" href="https://portal.example/">重新加载</a>)"),
        std::string::npos);
    // Chinese and Japanese share code points but draw some of them differently; the language tag
    // lets the engine pick the Chinese forms.
    EXPECT_NE(page.find("<html lang=\"zh-CN\">"), std::string::npos);
  }
}

TEST(ErrorPage, LoadsNothingAndRunsNoScript) {
  std::string page = ErrorPageHtml(LoadFailure::NoAnswer, "http://portal.example/", "code");
  EXPECT_NE(page.find(R"(content="default-src 'none'; style-src 'unsafe-inline'")"),
            std::string::npos);
  // Besides the policy, the markup itself must not ask for anything. The policy text does not trip
  // "src=", because its "style-src" is followed by a space.
  for (const char* loads : {"<script", "src=", "url(", "@import", "<link", "<img", "<iframe"}) {
    SCOPED_TRACE(loads);
    EXPECT_EQ(page.find(loads), std::string::npos);
  }
}

TEST(ErrorPage, EveryInsertedTextIsEscaped) {
  const std::string hostile = R"(http://x/"><script>alert('1')</script>&)";
  std::string page = ErrorPageHtml(LoadFailure::NoAnswer, hostile, "<b>detail</b>");
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find("<b>"), std::string::npos);
  const std::string escaped =
      "http://x/&quot;&gt;&lt;script&gt;alert(&#39;1&#39;)&lt;/script&gt;&amp;";
  EXPECT_EQ(Count(page, escaped), 2); // the address line and the button's target
  EXPECT_NE(page.find("&lt;b&gt;detail&lt;/b&gt;"), std::string::npos);
}

TEST(ErrorPage, OnlyAWebAddressBecomesTheButtonsTarget) {
  for (const char* address :
       {"javascript:alert(1)", "file:///etc/passwd", "data:text/html,x", ""}) {
    SCOPED_TRACE(address);
    std::string page = ErrorPageHtml(LoadFailure::NoAnswer, address, "code");
    // A javascript: target would run when clicked. Searching for "href=" covers the whole page, so
    // no other link may be added to it without changing this check.
    EXPECT_EQ(page.find("href="), std::string::npos);
  }
}

TEST(HtmlEscaped, ReplacesTheFiveMarkupCharactersOnly) {
  // The order of replacement matters: if "&" were replaced after "<", the "&lt;" already written
  // would turn into "&amp;lt;".
  EXPECT_EQ(HtmlEscaped(R"(<a href="x" title='y'>&</a>)"),
            "&lt;a href=&quot;x&quot; title=&#39;y&#39;&gt;&amp;&lt;/a&gt;");
  EXPECT_EQ(HtmlEscaped("网址 https://a.example/?q=1"), "网址 https://a.example/?q=1");
}

TEST(LoadFailure, TheEnginesErrorsInTheUsersTerms) {
  struct Case {
    const char* name;
    // The third member is set in one row, "certificate refused". The code there is the general
    // WEBKIT_NETWORK_ERROR_FAILED, and the flag is what makes it a certificate failure.
    EngineError error;
    // This settles errors that are ambiguous on their own: a timeout or a failed name lookup is
    // NoAnswer with a network and NoNetwork without one. A refused connection is NoAnswer either
    // way, since something reacted to it, and an unreachable network is NoNetwork even when this
    // is true.
    bool networkAvailable;
    // Empty means there is no failure to classify, as when the load was cancelled, stopped by the
    // program or became a download.
    std::optional<LoadFailure> expected;
  };
  const Case cases[] = {
      {"refused", {ErrorDomain::Io, G_IO_ERROR_CONNECTION_REFUSED}, true, LoadFailure::NoAnswer},
      {"refused, no default route",
       {ErrorDomain::Io, G_IO_ERROR_CONNECTION_REFUSED},
       false,
       LoadFailure::NoAnswer},
      {"hung up", {ErrorDomain::Io, G_IO_ERROR_CONNECTION_CLOSED}, false, LoadFailure::NoAnswer},
      {"timed out", {ErrorDomain::Io, G_IO_ERROR_TIMED_OUT}, true, LoadFailure::NoAnswer},
      {"timed out, no network",
       {ErrorDomain::Io, G_IO_ERROR_TIMED_OUT},
       false,
       LoadFailure::NoNetwork},
      {"network unreachable",
       {ErrorDomain::Io, G_IO_ERROR_NETWORK_UNREACHABLE},
       true,
       LoadFailure::NoNetwork},
      {"name not found",
       {ErrorDomain::Resolver, G_RESOLVER_ERROR_NOT_FOUND},
       true,
       LoadFailure::NoAnswer},
      {"name not found, no network",
       {ErrorDomain::Resolver, G_RESOLVER_ERROR_NOT_FOUND},
       false,
       LoadFailure::NoNetwork},
      {"certificate refused",
       {ErrorDomain::EngineNetwork, WEBKIT_NETWORK_ERROR_FAILED, true},
       true,
       LoadFailure::Certificate},
      {"bad certificate",
       {ErrorDomain::Tls, G_TLS_ERROR_BAD_CERTIFICATE},
       true,
       LoadFailure::Certificate},
      {"handshake failed", {ErrorDomain::Tls, G_TLS_ERROR_HANDSHAKE}, true, LoadFailure::NoAnswer},
      {"engine transport",
       {ErrorDomain::EngineNetwork, WEBKIT_NETWORK_ERROR_TRANSPORT},
       true,
       LoadFailure::NoAnswer},
      {"HTTP library", {ErrorDomain::Other, 1}, false, LoadFailure::NoAnswer},
      {"cancelled",
       {ErrorDomain::EngineNetwork, WEBKIT_NETWORK_ERROR_CANCELLED},
       true,
       std::nullopt},
      {"io cancelled", {ErrorDomain::Io, G_IO_ERROR_CANCELLED}, true, std::nullopt},
      {"other scheme",
       {ErrorDomain::EngineNetwork, WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL},
       true,
       std::nullopt},
      {"stopped by the program",
       {ErrorDomain::EnginePolicy, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE},
       true,
       std::nullopt},
      {"download", {ErrorDomain::EngineOther, 0}, true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Found without a qualifier through the namespace of its EngineError argument.
    // ClassifyHttpError takes an int, which brings no namespace along, so its call spells out
    // vcl::gtk.
    EXPECT_EQ(ClassifyLoadFailure(c.error, c.networkAvailable), c.expected);
  }
}

TEST(LoadFailure, AnHttpErrorWithAnEmptyPageIsTheServersFailureOrItsNo) {
  // The hundreds digit does not settle it: 408 (timeout) and 429 (too many requests) count as
  // ServerError although they are 4xx, since both can pass with time, while 404 is a refusal.
  const struct {
    int status;
    LoadFailure expected;
  } cases[] = {
      {500, LoadFailure::ServerError}, {502, LoadFailure::ServerError},
      {503, LoadFailure::ServerError}, {599, LoadFailure::ServerError},
      {408, LoadFailure::ServerError}, {429, LoadFailure::ServerError},
      {400, LoadFailure::Refused},     {401, LoadFailure::Refused},
      {403, LoadFailure::Refused},     {404, LoadFailure::Refused},
      {410, LoadFailure::Refused},     {451, LoadFailure::Refused},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vcl::gtk::ClassifyHttpError(c.status), c.expected) << c.status;
  }
}

TEST(Zoom, StepsThroughTheLevelsAndStopsAtTheEnds) {
  using vcl::gtk::ZoomedIn;
  using vcl::gtk::ZoomedOut;
  EXPECT_DOUBLE_EQ(ZoomedIn(1.0), 1.1);
  EXPECT_DOUBLE_EQ(ZoomedOut(1.0), 0.9);
  // The input need not be a step itself: the next step above 1.1000001 is 1.25, where an exact
  // lookup of the current level would find nothing.
  EXPECT_DOUBLE_EQ(ZoomedIn(1.1000001), 1.25); // a level read back from the engine
  EXPECT_DOUBLE_EQ(ZoomedOut(1.17), 1.1);      // off the steps: the next one down
  EXPECT_DOUBLE_EQ(ZoomedIn(3.0), 3.0);
  EXPECT_DOUBLE_EQ(ZoomedOut(0.3), 0.3);
  double level = 1.0;
  // Twenty calls have to reach the lowest level and then hold it. A step that mapped to itself on
  // the way down would leave the loop stuck above 0.3.
  for (int i = 0; i < 20; ++i) {
    level = ZoomedOut(level);
  }
  EXPECT_DOUBLE_EQ(level, 0.3);
}

} // namespace
