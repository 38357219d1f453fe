// The standard error box's text with this build's 16-bit wide characters.
#include "vcl/sysutils.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using vcl::ErrorBoxText;
using vcl::Exception;
using vcl::String;

TEST(ErrorBoxText, AppendsAFullStopAfterCharactersAboveIt) {
  const struct {
    String message;
    String text;
  } cases[] = {
      {L"Unable to write to option.ini", L"Unable to write to option.ini."},
      {L"没有交易软件被找到。", L"没有交易软件被找到。."}, // U+3002 is above '.'
      {L"程序已启动.", L"程序已启动."},
      {L"Error!", L"Error!"},              // '!' is below '.'
      {L"a-", L"a-"},                      // '-' is below '.'
      {L"a/", L"a/."},                     // '/' is above '.'
      {L"\xD83D\xDE00", L"\xD83D\xDE00."}, // ends in a low surrogate
      {L"", L""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ErrorBoxText(Exception(c.message)), c.text) << vcl::ToUtf8(c.message);
}

TEST(ErrorBoxText, ShowsTheInnermostMessageThatIsNotEmpty) {
  auto innermost = std::make_shared<Exception>(L"");
  auto middle = std::make_shared<Exception>(L"middle", innermost);
  EXPECT_EQ(ErrorBoxText(Exception(L"outer", middle)), L"middle.");
}

} // namespace
