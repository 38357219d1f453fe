// The standard error box's text: one table, run on every build of vcl_os (the
// headless tree's os_tests with 32-bit wide characters, the Windows tree's
// services tests with 16-bit ones).
#include "vcl/sysutils.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>

namespace {

using vcl::ErrorBoxText;
using vcl::Exception;
using vcl::String;

std::shared_ptr<Exception> Inner(const String& message,
                                 std::shared_ptr<Exception> inner = nullptr) {
  return std::make_shared<Exception>(message, std::move(inner));
}

TEST(ErrorBoxText, AppendsAFullStopAfterCharactersAboveItAndShowsTheInnermostMessage) {
  const struct {
    Exception error;
    String text;
  } cases[] = {
      {Exception(L"Unable to write to option.ini"), L"Unable to write to option.ini."},
      {Exception(L"程序已启动."), L"程序已启动."}, // ends in the full stop itself
      {Exception(L"没有交易软件被找到。"), L"没有交易软件被找到。."}, // U+3002 is above '.'
      {Exception(L"Error!"), L"Error!"},                              // '!' is below '.'
      {Exception(L"a-"), L"a-"},                                      // '-' is below '.'
      {Exception(L"a/"), L"a/."},                                     // '/' is just above it
      {Exception(L"\xD83D\xDE00"), L"\xD83D\xDE00."}, // a low surrogate where wide is 16-bit
      {Exception(L""), L""},
      {Exception(L"outer", Inner(L"inner")), L"inner."},
      {Exception(L"outer", Inner(L"")), L"outer."},
      {Exception(L"outer", Inner(L"middle", Inner(L""))), L"middle."},
      {Exception(L"", Inner(L"")), L""},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(ErrorBoxText(cases[i].error), cases[i].text) << "case " << i;
}

} // namespace
