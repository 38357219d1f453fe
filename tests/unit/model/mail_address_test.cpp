// A page's mail link as the mail program gets it, on every face.
#include "model/mail_address.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using vcl::WithoutAttachments;

TEST(MailAddress, ReachesTheMailProgramWithoutAttachments) {
  const struct {
    const char* link;
    const char* handed;
  } cases[] = {
      {"mailto:service@example.com", "mailto:service@example.com"},
      {"mailto:service@example.com?subject=%E5%92%A8%E8%AF%A2&body=hi",
       "mailto:service@example.com?subject=%E5%92%A8%E8%AF%A2&body=hi"},
      {"mailto:a@example.com?attach=/etc/passwd", "mailto:a@example.com"},
      {"mailto:a@example.com?subject=x&attach=/etc/passwd&body=y",
       "mailto:a@example.com?subject=x&body=y"},
      {"mailto:a@example.com?attach=~/.ssh/id_rsa&subject=x", "mailto:a@example.com?subject=x"},
      {"mailto:a@example.com?ATTACHMENT=file:///home/u/a.pdf&Attach=b", "mailto:a@example.com"},
      {"mailto:a@example.com?%61ttach=/etc/shadow&cc=b@example.com",
       "mailto:a@example.com?cc=b@example.com"},
      {"mailto:a@example.com?%20attachment%20=/etc/passwd", "mailto:a@example.com"},
      {"mailto:a@example.com?attach", "mailto:a@example.com"},
      // Only whole field names: these are other fields.
      {"mailto:a@example.com?attached=no&xattach=1", "mailto:a@example.com?attached=no&xattach=1"},
      {"mailto:a@example.com?body=attach=/etc/passwd",
       "mailto:a@example.com?body=attach=/etc/passwd"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(WithoutAttachments(c.link), c.handed) << c.link;
  }
}

// The Windows face's addresses are UTF-16, and may carry the text of a
// subject as it was typed.
TEST(MailAddress, WideAddressesLoseTheSameFields) {
  EXPECT_EQ(WithoutAttachments(L"mailto:a@example.com?subject=咨询&%41ttach=C:\\a.txt&body=你好"),
            L"mailto:a@example.com?subject=咨询&body=你好");
  EXPECT_EQ(WithoutAttachments(L"mailto:a@example.com?ATTACHMENT%20=x"), L"mailto:a@example.com");
}

} // namespace
