// The message box and the standard error box: what the system shows, found
// by a helper thread while the box blocks the program's thread.
#include "backend_window_support.h"
#include "test_form.h"
#include "vcl/dialogs.h"
#include "vcl/forms.h"

#include <gtest/gtest.h>

#include <cwctype>

using namespace backend_testing;

namespace {

// Opens message and error boxes through the vcl layer and checks what the system displays: texts,
// icon, buttons, position, and whether the program's other windows are disabled meanwhile. The
// showing call blocks until the box closes, so ShowAndRead sets up a WindowWatcher first; its
// callback copies the open box into a BoxContents with Read and then presses OK, which lets the
// call return. The tests then examine the copy, since the box itself is gone.
struct BoxContents {
  std::vector<std::wstring> Texts;
  std::vector<HICON> Icons;
  std::vector<int> Buttons; // control ids of the visible buttons
  RECT Rect{};
  int OthersEnabled = 0; // of the program's other windows
};

// Window class names ignore case, so BUTTON has to match Button.
bool SameClass(HWND window, const wchar_t* name) {
  return _wcsicmp(ClassOf(window).c_str(), name) == 0;
}

// Has to run while the box is open, because both its child windows and the disabled state of the
// others end with it. Hidden children and those without text, other than buttons and icons, are
// left out.
BoxContents Read(HWND box, const std::vector<HWND>& others) {
  BoxContents contents;
  contents.Rect = WindowRect(box);
  for (HWND child : ChildrenOf(box)) {
    if (!IsWindowVisible(child)) {
      continue;
    }
    // A static control's type is a number in the low bits of its style, not a flag, so it is
    // masked out and compared whole with SS_ICON.
    if (SameClass(child, L"Button")) {
      contents.Buttons.push_back(GetDlgCtrlID(child));
    } else if (SameClass(child, L"Static") &&
               (GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
      contents.Icons.push_back(reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0)));
    } else if (!TextOf(child).empty()) {
      contents.Texts.push_back(TextOf(child));
    }
  }
  for (HWND other : others) {
    contents.OthersEnabled += IsWindowEnabled(other) ? 1 : 0;
  }
  return contents;
}

// Whole-number midpoint: a rectangle from (200, 150) to (800, 550) gives (500, 350). Odd sums lose
// half a pixel, which the tests' tolerance of 2 absorbs.
POINT Centre(const RECT& rect) {
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

class MessageBoxes : public ::testing::Test {
protected:
  MessageBoxes() { vcl::Application->Title = L"Varnelo"; }

  // Shows the box with `show` and reads it, then presses its OK button.
  BoxContents ShowAndRead(const std::function<void()>& show, std::vector<HWND> others = {}) {
    BoxContents contents;
    {
      // The callback writes to contents by reference, so the inner block ends the watcher before
      // contents is returned.
      WindowWatcher watcher(L"Varnelo", [&](HWND box) {
        contents = Read(box, others);
        PressOk(box);
      });
      show();
    }
    return contents;
  }
};

TEST_F(MessageBoxes, AnErrorIsTheSystemBoxWithTheErrorIconAndOneOkCaptionedWithTheTitle) {
  vcl::Exception error(L"Unable to write to option.ini");
  BoxContents box = ShowAndRead([&] { vcl::Application->ShowException(&error); });

  // The exception's message has no full stop; the box is expected to show one added.
  EXPECT_EQ(box.Texts, std::vector<std::wstring>{L"Unable to write to option.ini."});
  // Stops the test here if the count is wrong, as the next line indexes the first icon.
  ASSERT_EQ(box.Icons.size(), 1u);
  EXPECT_EQ(box.Icons[0], LoadIconW(nullptr, IDI_ERROR));
  EXPECT_EQ(box.Buttons, std::vector<int>{IDOK});
}

TEST_F(MessageBoxes, AMessageIsATaskDialogWithoutIconWithOneOkCaptionedWithTheTitle) {
  BoxContents box = ShowAndRead([] { vcl::ShowMessage(L"没有交易软件被找到。"); });

  EXPECT_EQ(box.Texts, std::vector<std::wstring>{L"没有交易软件被找到。"});
  EXPECT_TRUE(box.Icons.empty());
  EXPECT_EQ(box.Buttons, std::vector<int>{IDOK});
}

TEST_F(MessageBoxes, EitherBoxIsModalToTheWholeProgramAndAMessageCentresOnTheActiveWindow) {
  auto other = ShowTestForm(0, 0, 100, 100);
  auto active = ShowTestForm(200, 150, 600, 400);
  // The two forms have different centres, so a box centred on the wrong one would fail the
  // position check.
  SetActiveWindow(active->Handle());
  std::vector<HWND> windows{other->Handle(), active->Handle()};

  BoxContents message = ShowAndRead([] { vcl::ShowMessage(L"程序已启动."); }, windows);
  EXPECT_EQ(message.OthersEnabled, 0);
  POINT boxCentre = Centre(message.Rect);
  POINT activeCentre = Centre(WindowRect(active->Handle()));
  EXPECT_NEAR(boxCentre.x, activeCentre.x, 2);
  EXPECT_NEAR(boxCentre.y, activeCentre.y, 2);
  // The disabling must last only as long as the box: both windows take input again once it has
  // closed.
  EXPECT_TRUE(IsWindowEnabled(other->Handle()) && IsWindowEnabled(active->Handle()));

  vcl::Exception error(L"x");
  BoxContents errorBox = ShowAndRead([&] { vcl::Application->ShowException(&error); }, windows);
  EXPECT_EQ(errorBox.OthersEnabled, 0);
  EXPECT_TRUE(IsWindowEnabled(other->Handle()) && IsWindowEnabled(active->Handle()));
}

// A box shown while the program is minimized (in the background): its
// owner's rectangle lies far off the screen.
TEST_F(MessageBoxes, EitherBoxOverAMinimizedOwnerLiesInsideTheWorkArea) {
  auto owner = ShowTestForm(200, 150, 600, 400);
  ShowWindow(owner->Handle(), SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(owner->Handle()));
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  vcl::Exception error(L"x");
  struct Case {
    const char* Name;
    std::function<void()> Show;
  };
  for (const Case& c : {Case{"message", [] { vcl::ShowMessage(L"没有交易软件被找到。"); }},
                        Case{"error", [&] { vcl::Application->ShowException(&error); }}}) {
    SCOPED_TRACE(c.Name);
    BoxContents box = ShowAndRead(c.Show, {owner->Handle()});
    // Without a box the rectangle would stay all zeros and could pass the four bounds checks
    // below.
    EXPECT_FALSE(box.Texts.empty()) << "no box was seen";
    EXPECT_GE(box.Rect.left, work.left);
    EXPECT_GE(box.Rect.top, work.top);
    EXPECT_LE(box.Rect.right, work.right);
    EXPECT_LE(box.Rect.bottom, work.bottom);
  }
}

TEST_F(MessageBoxes, AMessageWithoutAnyWindowIsCentredOnTheScreen) {
  for (int box = 0; box < 2; ++box) { // the first and any later one
    BoxContents shown = ShowAndRead([] { vcl::ShowMessage(L"程序已启动."); });
    RECT screen;
    // The work area leaves out the taskbar: with 1920 by 1040 of 1080 rows free, the expected
    // centre is (960, 520), not (960, 540).
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &screen, 0);
    POINT centre = Centre(shown.Rect);
    EXPECT_NEAR(centre.x, Centre(screen).x, 2);
    EXPECT_NEAR(centre.y, Centre(screen).y, 2);
  }
}

} // namespace
