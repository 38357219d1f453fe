// The client location dialog as the system shows it: a modal dialog-style
// window over the main window with the label, edit box and glyph button.
#include "Unit1.h"
#include "Unit2.h"
#include "backend_window_support.h"

#include <gtest/gtest.h>

using namespace backend_testing;

namespace {

// Where a child window stands in its parent's client area.
struct Place {
  LONG Left, Top, Width, Height;
  bool operator==(const Place&) const = default;
};

Place PlaceOf(HWND child) {
  RECT rect = WindowRect(child);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

LOGFONTW FontOf(HWND control) {
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font, &font);
  return font;
}

// What the dialog looked like while it ran, seen from inside its modal loop.
struct Seen {
  HWND Window = nullptr;
  bool Visible = false;
  bool MainEnabled = true;
  HWND Focus = nullptr;
  RECT Outer{};
  RECT Client{};
  RECT MainOuter{};
};

class LocationDialog : public ::testing::Test {
protected:
  void SetUp() override {
    vcl::Application->CreateForm(Form1);
    Form1->Show();
    dialog = new TForm2(Form1);
  }
  void TearDown() override {
    vcl::Application->OnMessage = nullptr; // the main window's hook goes with it
    delete Form1;                          // with the dialog it owns
    Form1 = nullptr;
  }

  // Runs the dialog modally: `during` on its first turn, then the close box.
  vcl::TModalResult RunModal(const std::function<void()>& during) {
    OnNextTurn([this, during] {
      during();
      PostMessageW(dialog->Handle(), WM_CLOSE, 0, 0);
    });
    return dialog->ShowModal();
  }

  Seen Look() const {
    HWND window = dialog->Handle();
    return {window,
            IsWindowVisible(window) != FALSE,
            IsWindowEnabled(Form1->Handle()) != FALSE,
            GetFocus(),
            WindowRect(window),
            ClientRect(window),
            WindowRect(Form1->Handle())};
  }

  TForm2* dialog = nullptr;
};

TEST_F(LocationDialog, IsAModalDialogWindowCentredOverTheMainWindow) {
  Seen seen;
  EXPECT_EQ(RunModal([&] { seen = Look(); }), vcl::mrCancel);

  HWND window = seen.Window;
  EXPECT_TRUE(seen.Visible);
  EXPECT_FALSE(seen.MainEnabled);
  EXPECT_TRUE(IsWindowEnabled(Form1->Handle()));
  EXPECT_FALSE(IsWindowVisible(window));

  EXPECT_EQ(TextOf(window), L"选择交易软件");
  EXPECT_TRUE(StyleHas(window, WS_POPUP | WS_CAPTION | WS_SYSMENU));
  for (LONG_PTR style : {WS_THICKFRAME, WS_MINIMIZEBOX, WS_MAXIMIZEBOX}) {
    EXPECT_FALSE(StyleHas(window, style)) << std::hex << style;
  }
  EXPECT_TRUE(ExStyleHas(window, WS_EX_DLGMODALFRAME));
  EXPECT_FALSE(ExStyleHas(window, WS_EX_APPWINDOW));
  EXPECT_EQ(GetWindow(window, GW_OWNER), Form1->Handle());
  HMENU menu = GetSystemMenu(window, FALSE);
  for (UINT gone : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE}) {
    EXPECT_EQ(GetMenuState(menu, gone, MF_BYCOMMAND), UINT(-1)) << std::hex << gone;
  }
  EXPECT_NE(GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND), UINT(-1));

  EXPECT_EQ(seen.Client.right, 677);
  EXPECT_EQ(seen.Client.bottom, 85);
  int width = seen.Outer.right - seen.Outer.left;
  int height = seen.Outer.bottom - seen.Outer.top;
  int mainWidth = seen.MainOuter.right - seen.MainOuter.left;
  int mainHeight = seen.MainOuter.bottom - seen.MainOuter.top;
  EXPECT_EQ(seen.Outer.left, seen.MainOuter.left + (mainWidth - width) / 2);
  EXPECT_EQ(seen.Outer.top, seen.MainOuter.top + (mainHeight - height) / 2);
}

TEST_F(LocationDialog, ShowsItsControlsAtTheirPlacesInTahomaWithTheFocusInTheEditBox) {
  Seen seen;
  RunModal([&] { seen = Look(); });

  HWND label = dialog->Label1->Handle();
  HWND edit = dialog->Edit1->Handle();
  HWND button = dialog->BitBtn_capImageShellExecute_move->Handle();
  EXPECT_EQ(seen.Focus, edit);

  EXPECT_EQ(ClassOf(label), L"Static");
  EXPECT_EQ(PlaceOf(label), (Place{32, 32, 96, 13}));
  EXPECT_EQ(TextOf(label), L"交易软件所在位置");

  EXPECT_EQ(ClassOf(edit), L"Edit");
  EXPECT_EQ(PlaceOf(edit), (Place{134, 29, 411, 21}));
  EXPECT_TRUE(StyleHas(edit, WS_TABSTOP));

  EXPECT_EQ(ClassOf(button), L"Button");
  EXPECT_EQ(PlaceOf(button), (Place{551, 27, 82, 25}));
  EXPECT_EQ(TextOf(button), L"浏览...");
  EXPECT_TRUE(StyleHas(button, WS_TABSTOP));
  BUTTON_IMAGELIST glyph{};
  ASSERT_TRUE(SendMessageW(button, BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&glyph)));
  int glyphWidth = 0;
  int glyphHeight = 0;
  ImageList_GetIconSize(glyph.himl, &glyphWidth, &glyphHeight);
  EXPECT_EQ(glyphWidth, 20);
  EXPECT_EQ(glyphHeight, 17);
  EXPECT_EQ(glyph.uAlign, UINT(BUTTON_IMAGELIST_ALIGN_LEFT));

  for (HWND control : {label, edit, button}) {
    LOGFONTW font = FontOf(control);
    EXPECT_STREQ(font.lfFaceName, L"Tahoma");
    EXPECT_EQ(font.lfHeight, -11);
  }
}

TEST_F(LocationDialog, EscapeDoesNothingAndEnterInTheEditBoxDoesNotPressTheButton) {
  bool openAfterKeys = false;
  // Had the button been pressed, the file-open dialog would be up: close it.
  WindowWatcher fileDialog([](HWND window) { return GetDlgItem(window, FileNameBox) != nullptr; },
                           [](HWND window) { PostMessageW(window, WM_COMMAND, IDCANCEL, 0); },
                           2000);
  RunModal([&] {
    HWND edit = dialog->Edit1->Handle();
    for (WPARAM key : {VK_ESCAPE, VK_RETURN}) {
      PostMessageW(edit, WM_KEYDOWN, key, 1);
      PostMessageW(edit, WM_KEYUP, key, 0xC0000001);
    }
    PostMessageW(dialog->Handle(), WM_KEYDOWN, VK_ESCAPE, 1);
    HandlePostedMessages();
    openAfterKeys = IsWindowVisible(dialog->Handle()) && dialog->ModalResult == vcl::mrNone;
  });
  EXPECT_TRUE(openAfterKeys);
  EXPECT_FALSE(fileDialog.Found());
}

} // namespace
