// The message box and the standard error box: what the system shows, found
// by a helper thread while the box blocks the program's thread.
#include "backend_window_support.h"
#include "vcl/dialogs.h"
#include "vcl/forms.h"

#include <gtest/gtest.h>

#include <cwctype>

using namespace backend_testing;

namespace {

struct BoxContents {
  std::vector<std::wstring> Texts;
  std::vector<HICON> Icons;
  std::vector<int> Buttons; // control ids of the visible buttons
  RECT Rect{};
  int OthersEnabled = 0; // of the program's other windows
};

bool SameClass(HWND window, const wchar_t* name) {
  return _wcsicmp(ClassOf(window).c_str(), name) == 0;
}

BoxContents Read(HWND box, const std::vector<HWND>& others) {
  BoxContents contents;
  contents.Rect = WindowRect(box);
  for (HWND child : ChildrenOf(box)) {
    if (!IsWindowVisible(child)) {
      continue;
    }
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

// A plain visible top-level window of the program.
class PlainWindow {
public:
  PlainWindow(int left, int top, int width, int height)
      : window_(CreateWindowExW(0, L"STATIC", L"plain", WS_POPUP | WS_VISIBLE | WS_BORDER, left,
                                top, width, height, nullptr, nullptr, nullptr, nullptr)) {}
  ~PlainWindow() { DestroyWindow(window_); }
  PlainWindow(const PlainWindow&) = delete;
  PlainWindow& operator=(const PlainWindow&) = delete;
  HWND Handle() const { return window_; }

private:
  HWND window_;
};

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

  EXPECT_EQ(box.Texts, std::vector<std::wstring>{L"Unable to write to option.ini."});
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
  PlainWindow other(0, 0, 100, 100);
  PlainWindow active(200, 150, 600, 400);
  SetActiveWindow(active.Handle());
  std::vector<HWND> windows{other.Handle(), active.Handle()};

  BoxContents message = ShowAndRead([] { vcl::ShowMessage(L"程序已启动."); }, windows);
  EXPECT_EQ(message.OthersEnabled, 0);
  POINT boxCentre = Centre(message.Rect);
  POINT activeCentre = Centre(WindowRect(active.Handle()));
  EXPECT_NEAR(boxCentre.x, activeCentre.x, 2);
  EXPECT_NEAR(boxCentre.y, activeCentre.y, 2);
  EXPECT_TRUE(IsWindowEnabled(other.Handle()) && IsWindowEnabled(active.Handle()));

  vcl::Exception error(L"x");
  BoxContents errorBox = ShowAndRead([&] { vcl::Application->ShowException(&error); }, windows);
  EXPECT_EQ(errorBox.OthersEnabled, 0);
  EXPECT_TRUE(IsWindowEnabled(other.Handle()) && IsWindowEnabled(active.Handle()));
}

TEST_F(MessageBoxes, AMessageWithoutAnyWindowIsCentredOnTheScreen) {
  for (int box = 0; box < 2; ++box) { // the first and any later one
    BoxContents shown = ShowAndRead([] { vcl::ShowMessage(L"程序已启动."); });
    RECT screen;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &screen, 0);
    POINT centre = Centre(shown.Rect);
    EXPECT_NEAR(centre.x, Centre(screen).x, 2);
    EXPECT_NEAR(centre.y, Centre(screen).y, 2);
  }
}

} // namespace
