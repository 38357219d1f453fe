// The demo portal page asks the Windows browser control for its newest
// document mode: without it the control renders the page as Internet
// Explorer 7 did, and the program sets no registry value to change that.
#include "backend_window_support.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

using namespace backend_testing;

namespace {

TEST(DemoPortalPage, ItsFirstMetaElementAsksForTheNewestDocumentMode) {
  std::vector<unsigned char> bytes = FileBytes(SourceFile("demo/index.html"));
  ASSERT_FALSE(bytes.empty());
  std::string page(bytes.begin(), bytes.end());
  std::smatch head;
  ASSERT_TRUE(std::regex_search(page, head, std::regex("<head>([\\s\\S]*?)</head>")));
  std::string inHead = head[1];
  std::smatch firstMeta;
  ASSERT_TRUE(std::regex_search(inHead, firstMeta, std::regex("<meta[^>]*>")));
  EXPECT_EQ(firstMeta.str(), "<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\">");
  // Only the title and other meta elements may come before it.
  std::string before = inHead.substr(0, static_cast<std::size_t>(firstMeta.position()));
  EXPECT_TRUE(std::regex_match(before, std::regex("\\s*(<title>[^<]*</title>\\s*)?"))) << before;
}

} // namespace
