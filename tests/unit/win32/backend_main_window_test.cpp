// The program's main window as the system shows it.
#include "Unit1.h"
#include "backend_window_support.h"

#include <gtest/gtest.h>

using namespace backend_testing;

namespace {

// Creates the real main form, shows it and checks through Win32 calls what the system sees of it:
// styles, icons, size, position, pixels, and its answer to minimize and restore requests. SetUp
// fills the global Form1 and keeps its handle in window; the tests work on these two. TearDown
// deletes the form and clears the global, so each test starts with a form of its own.
class MainWindow : public ::testing::Test {
protected:
  void SetUp() override {
    // Set before CreateForm so that the flag already holds when the form's window comes into
    // being.
    vcl::Application->MainFormOnTaskBar = true;
    vcl::Application->CreateForm(Form1);
    Form1->Show();
    window = Form1->Handle();
  }
  void TearDown() override {
    vcl::Application->OnMessage = nullptr; // the main window's hook goes with it
    delete Form1;
    Form1 = nullptr;
  }
  HWND window = nullptr;
};

TEST_F(MainWindow, IsABorderlessPopupWithItsOwnTaskbarButtonCaptionAndIcon) {
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_TRUE(StyleHas(window, WS_POPUP));
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME combined, so the two are also checked singly.
  for (LONG_PTR frame : {WS_CAPTION, WS_BORDER, WS_DLGFRAME, WS_THICKFRAME, WS_MAXIMIZEBOX}) {
    EXPECT_FALSE(StyleHas(window, frame)) << std::hex << frame;
  }
  // Drawn by no caption: what the taskbar's button and its menu look for.
  EXPECT_TRUE(StyleHas(window, WS_SYSMENU));
  EXPECT_TRUE(StyleHas(window, WS_MINIMIZEBOX));
  EXPECT_TRUE(ExStyleHas(window, WS_EX_APPWINDOW));
  EXPECT_EQ(GetWindow(window, GW_OWNER), nullptr);
  EXPECT_EQ(TextOf(window), L"Form1");
  // Without CS_DBLCLKS in its class a window gets no double-click messages.
  EXPECT_TRUE(GetClassLongPtrW(window, GCL_STYLE) & CS_DBLCLKS);

  auto big = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_BIG, 0));
  auto small = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_SMALL, 0));
  EXPECT_NE(big, nullptr);
  // LoadIconW returns a shared handle for the same resource, so comparing handles is enough.
  EXPECT_EQ(big, LoadIconW(GetModuleHandleW(nullptr), L"MAINICON"));
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(small, &info));
  BITMAP picture{};
  GetObjectW(info.hbmColor, sizeof picture, &picture);
  EXPECT_EQ(picture.bmWidth, GetSystemMetrics(SM_CXSMICON));
  // GetIconInfo creates both bitmaps for the caller, who has to delete them.
  DeleteObject(info.hbmColor);
  DeleteObject(info.hbmMask);
}

TEST_F(MainWindow, HasAClientAreaOf982By699CentredOnTheScreen) {
  RECT client = ClientRect(window);
  RECT outer = WindowRect(window);
  EXPECT_EQ(client.right, 982);
  EXPECT_EQ(client.bottom, 699);
  // On a 1920 by 1080 screen this gives left 469 and, as the division drops the half, top 190.
  EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - 982) / 2);
  EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - 699) / 2);
  EXPECT_EQ(outer.right - outer.left, 982);
  EXPECT_EQ(outer.bottom - outer.top, 699);
}

TEST_F(MainWindow, ShowsTheFormsSurfacePixelForPixel) {
  // Forces a pending paint through now, so that GetPixel below reads a drawn window.
  UpdateWindow(window);
  vcl::Pixmap expected(982, 699);
  Form1->PaintTo(expected, vcl::Bounds(0, 0, 982, 699));
  HDC dc = GetDC(window);
  // Title-bar pictures (left end, the stretched strip, launch, minimize and
  // close buttons) and the white window, away from the turning animation.
  for (POINT p : std::vector<POINT>{{3, 3},
                                    {60, 20},
                                    {210, 5},
                                    {600, 34},
                                    {760, 17},
                                    {915, 17},
                                    {960, 20},
                                    {981, 0},
                                    {500, 100},
                                    {0, 698},
                                    {981, 698}}) {
    std::uint32_t pixel = expected.Pixel(p.x, p.y);
    // The pixmap keeps red in the high byte, COLORREF in the low one: 0x112233 becomes 0x332211.
    COLORREF want = RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
    EXPECT_EQ(GetPixel(dc, p.x, p.y), want) << p.x << "," << p.y;
  }
  ReleaseDC(window, dc);
}

// What the taskbar's button and window menu send.
TEST_F(MainWindow, MinimizesAndRestoresThroughTheSystemCommands) {
  SendMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  HandlePostedMessages();
  EXPECT_TRUE(IsIconic(window));
  EXPECT_EQ(Form1->WindowState, vcl::TWindowState::wsMinimized);

  SendMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0);
  HandlePostedMessages();
  EXPECT_FALSE(IsIconic(window));
  EXPECT_TRUE(IsWindowVisible(window));
  EXPECT_EQ(Form1->WindowState, vcl::TWindowState::wsNormal);
  RECT rect = WindowRect(window);
  EXPECT_EQ(rect.right - rect.left, 982);
}

TEST_F(MainWindow, MinimizesThroughItsTitleBarButton) {
  // Posted, not sent, so that it passes through the message loop, where an OnMessage handler can
  // see it.
  PostMessageW(window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(920, 17)); // Image5, any button
  HandlePostedMessages();
  EXPECT_TRUE(IsIconic(window));
}

} // namespace
