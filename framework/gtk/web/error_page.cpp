/*
 * Builds the HTML that FailedLoads::ShowErrorPage hands to the engine in place of a page.
 * ErrorPageHtml takes the wording for the failure, makes a reload link if the address is one of
 * the web, and joins both into one template. The address and the detail come from outside and pass
 * through HtmlEscaped; the wording goes in as it stands, so its literals must hold no markup
 * characters.
 */
#include "error_page.h"

namespace vcl::gtk {
namespace {

struct Wording {
  const char* heading;
  const char* explanation;
};

// The pointers returned are to string literals, so nobody frees them. NoAnswer leaves the switch
// for the text at the end, which also serves a value outside the enumeration.
Wording WordingFor(LoadFailure failure) {
  switch (failure) {
  case LoadFailure::NoNetwork:
    return {
        "没有连接到网络",
        "这台电脑现在没有网络连接。请检查网线、无线网络或 VPN。网络恢复后，页面会自动重新加载。"};
  case LoadFailure::Certificate:
    return {"网站的安全证书无效",
            "这个网站出示的安全证书无效，可能有人冒充它。为了保护您的账户，程序不会打开它。"
            "请联系服务商。"};
  case LoadFailure::ServerError:
    return {"服务暂时无法访问",
            "服务器出了问题，没有返回页面，可能正在维护。程序会自动重试，您也可以点击“重新加载”。"};
  case LoadFailure::Refused:
    return {"服务器拒绝了请求",
            "服务器没有提供这个页面。请稍后点击“重新加载”；如果仍然不行，请联系服务商。"};
  case LoadFailure::Stopped:
    return {"页面加载已停止",
            "页面还没有加载完，加载就停止了。程序会自动重试，您也可以点击“重新加载”。"};
  // Promises no automatic retry: ShowErrorPage returns before it reports a crash to the browser
  // control.
  case LoadFailure::Crashed:
    return {"页面意外停止",
            "显示页面的程序意外停止了，可能是内存不足。请点击“重新加载”再次打开页面。"};
  case LoadFailure::NoAnswer:
    break;
  }
  return {"服务暂时无法访问",
          "服务器没有响应，可能正在维护，或者网络不通。程序会自动重试，您也可以点击“重新加载”。"};
}

// Only an address of the web becomes the button's target.
bool IsWebAddress(const std::string& address) {
  // Case counts, and an empty address gives false: the page then has no button.
  return address.starts_with("http://") || address.starts_with("https://");
}

} // namespace

// One pass over the input, so an ampersand it writes is not escaped again: "a&b<" gives
// "a&amp;b&lt;". Bytes of multi-byte UTF-8 characters match no case and are copied unchanged.
std::string HtmlEscaped(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
    case '&':
      out += "&amp;";
      break;
    case '<':
      out += "&lt;";
      break;
    case '>':
      out += "&gt;";
      break;
    case '"':
      out += "&quot;";
      break;
    case '\'':
      out += "&#39;";
      break;
    default:
      out += c;
    }
  }
  return out;
}

std::string ErrorPageHtml(LoadFailure failure, const std::string& address,
                          const std::string& detail) {
  Wording wording = WordingFor(failure);
  // The engine decodes the references in href, so the link still leads to the original address.
  std::string reload = IsWebAddress(address) ? "<a id=\"reload\" class=\"button\" href=\"" +
                                                   HtmlEscaped(address) + "\">重新加载</a>"
                                             : std::string();
  // The policy's 'unsafe-inline' keeps the style block below working under default-src 'none'.
  return R"(<!doctype html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; style-src 'unsafe-inline'">
<title>无法打开页面</title>
<style>
  html, body { margin: 0; height: 100%; background: #f7f4f0; color: #333; }
  body { display: flex; align-items: center; justify-content: center;
         font: 15px "WenQuanYi Micro Hei", "Microsoft YaHei", sans-serif; }
  main { max-width: 560px; padding: 32px 40px; background: #fff; border: 1px solid #d8cfc4; }
  h1 { margin: 0 0 16px; font-size: 22px; font-weight: normal; color: #663300; }
  p { margin: 0 0 12px; line-height: 1.6; }
  .address { color: #555; word-break: break-all; }
  .button { display: inline-block; margin: 12px 0 16px; padding: 8px 28px; background: #663300;
            color: #fff; text-decoration: none; border-radius: 3px; }
  .button:focus, .button:hover { background: #7f4410; }
  .detail { margin: 0; font-size: 12px; color: #999; word-break: break-all; }
</style>
</head>
<body>
<main>
<h1>)" + std::string(wording.heading) +
         R"(</h1>
<p>)" + wording.explanation +
         R"(</p>
<p class="address">网址：)" +
         HtmlEscaped(address) + "</p>\n" + reload + R"(
<p class="detail">)" +
         HtmlEscaped(detail) + R"(</p>
</main>
</body>
</html>
)";
}

} // namespace vcl::gtk
