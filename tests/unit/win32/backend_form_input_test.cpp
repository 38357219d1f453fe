// Native input reaching the model: mouse messages at the form's window, keys
// at its controls, text typed into the edit box, and an error in a handler.
#include "backend_window_support.h"
#include "test_form.h"

#include <gtest/gtest.h>

using namespace backend_testing;
using Events = std::vector<std::string>;

namespace {

LPARAM At(int x, int y) {
  return MAKELPARAM(x, y);
}

class FormInput : public ::testing::Test {
protected:
  void SetUp() override {
    form = new TTestForm(vcl::Application);
    form->Show();
    form->Events.clear(); // what creating it recorded
  }
  void TearDown() override { delete form; }

  void Post(HWND window, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    PostMessageW(window, message, wParam, lParam);
  }
  void PressKey(HWND window, WPARAM key) {
    Post(window, WM_KEYDOWN, key, 1);
    Post(window, WM_KEYUP, key, 0xC0000001);
    HandlePostedMessages();
  }

  TTestForm* form = nullptr;
};

TEST_F(FormInput, AMousePressReachesThePictureTheModelNamesAtTheClientPoint) {
  struct Case {
    UINT message;
    int x, y;
    const char* expected;
  } cases[] = {
      {WM_LBUTTONDOWN, 160, 10, "Front left 10,10"}, // the later picture wins
      {WM_LBUTTONDOWN, 100, 10, "Back left 100,10"},
      {WM_RBUTTONDOWN, 100, 12, "Back right 100,12"},
      {WM_MBUTTONDOWN, 300, 200, "Form middle 300,200"},
      {WM_LBUTTONDBLCLK, 249, 39, "Front left 99,39 double"},
  };
  for (const Case& c : cases) {
    form->Events.clear();
    Post(form->Handle(), c.message, 0, At(c.x, c.y));
    HandlePostedMessages();
    EXPECT_EQ(form->Events, Events{c.expected}) << c.expected;
  }
}

TEST_F(FormInput, AClickIsAPressAndAReleaseOnTheSamePicture) {
  Post(form->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(160, 10));
  Post(form->Handle(), WM_LBUTTONUP, 0, At(170, 20));
  Post(form->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(160, 10));
  Post(form->Handle(), WM_LBUTTONUP, 0, At(300, 200)); // released elsewhere
  HandlePostedMessages();
  EXPECT_EQ(form->Events, (Events{"Front left 10,10", "Front click", "Front left 10,10"}));
}

TEST_F(FormInput, AnErrorInAHandlerIsShownAndTheLoopGoesOn) {
  vcl::Application->Title = L"Varnelo";
  form->ThrowOnFormPress = true;
  std::wstring shown;
  {
    WindowWatcher watcher(L"Varnelo", [&](HWND box) {
      shown = TextOf(GetDlgItem(box, 0xFFFF)); // the message box's text
      PressOk(box);
    });
    Post(form->Handle(), WM_LBUTTONDOWN, 0, At(300, 200));
    HandlePostedMessages();
  }
  EXPECT_EQ(shown, L"The press went wrong.");

  form->ThrowOnFormPress = false;
  Post(form->Handle(), WM_LBUTTONDOWN, 0, At(100, 10));
  HandlePostedMessages();
  EXPECT_EQ(form->Events, (Events{"Form left 300,200", "Back left 100,10"}));
}

TEST_F(FormInput, TabMovesTheFocusInTabOrderAndEnterPressesOnlyAFocusedButton) {
  HWND edit = form->Edit->Handle();
  HWND button = form->Button->Handle();
  ASSERT_EQ(GetFocus(), edit);

  PressKey(edit, VK_RETURN);
  PressKey(edit, VK_ESCAPE);
  EXPECT_TRUE(form->Events.empty());
  EXPECT_TRUE(IsWindowVisible(form->Handle()));

  PressKey(edit, VK_TAB);
  EXPECT_EQ(GetFocus(), button);
  EXPECT_EQ(form->ActiveControl(), form->Button);

  PressKey(button, VK_RETURN);
  PressKey(button, VK_ESCAPE);
  PressKey(button, VK_SPACE); // the button's own key
  EXPECT_EQ(form->Events, (Events{"Button click", "Button click"}));
  EXPECT_TRUE(IsWindowVisible(form->Handle()));

  PressKey(button, VK_TAB);
  EXPECT_EQ(GetFocus(), edit);
}

// As the dialog manager does: a deactivation with the focus nowhere keeps the
// window that had it before, here a window the model knows nothing of (as
// the page inside a browser control).
TEST_F(FormInput, AnActivationGivesTheFocusBackToTheWindowThatHadItLast) {
  HWND inner = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 50, 20,
                               form->Panel->Handle(), nullptr, nullptr, nullptr);
  auto other = ShowTestForm(500, 0, 300, 200);
  SetActiveWindow(form->Handle());
  SetFocus(inner);

  SetActiveWindow(other->Handle());
  SetActiveWindow(form->Handle());
  EXPECT_EQ(GetFocus(), inner);

  SetFocus(nullptr); // taken away while the form was active
  SetActiveWindow(other->Handle());
  SetActiveWindow(form->Handle());
  EXPECT_EQ(GetFocus(), inner);
  DestroyWindow(inner);
}

TEST_F(FormInput, TheModelLearnsOfNativeFocusAndTyping) {
  SetFocus(form->Button->Handle()); // as a click on it would
  EXPECT_EQ(form->ActiveControl(), form->Button);

  HWND edit = form->Edit->Handle();
  SetFocus(edit);
  EXPECT_EQ(form->ActiveControl(), form->Edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  for (wchar_t c : std::wstring(L"C:\\交易.exe")) {
    Post(edit, WM_CHAR, c, 1);
  }
  HandlePostedMessages();
  EXPECT_EQ(form->Edit->Text(), L"C:\\交易.exe");
}

} // namespace
