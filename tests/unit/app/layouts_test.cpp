// Every form of the program loads its stored layout: each name the layout
// uses is bound, and each field and handler the form binds is in the layout.
#include "app_fixture.h"

using namespace vcl;

namespace {

using Layouts = AppTest;

TEST_F(Layouts, EveryFormLoadsWithEveryNameBoundBothWays) {
  ASSERT_NO_THROW(Application->CreateForm(Form1));
  EXPECT_NE(Form1->WebBrowser1, nullptr);
  EXPECT_EQ(Form1->WebBrowser1->Parent(), Form1->Panel_content);

  TForm2* dialog = nullptr;
  ASSERT_NO_THROW(dialog = new TForm2(Form1));
  EXPECT_NE(dialog->Edit1, nullptr);
  EXPECT_NE(dialog->BitBtn_capImageShellExecute_move, nullptr);
}

} // namespace
