// The system's file-open dialog behind TFileOpenDialog, answered from a
// helper thread.
#include "backend_window_support.h"
#include "vcl/dialogs.h"

#include <gtest/gtest.h>

using namespace backend_testing;

namespace {

bool IsFileDialog(HWND window) {
  return GetDlgItem(window, FileNameBox) != nullptr;
}

class FileOpenDialog : public ::testing::Test {
protected:
  FileOpenDialog() { OleInitialize(nullptr); } // as the program does first
  ~FileOpenDialog() override { OleUninitialize(); }

  vcl::TFileOpenDialog dialog{nullptr};
};

TEST_F(FileOpenDialog, OpensWithTheNameAndTakesATypedPathWithoutCheckingIt) {
  dialog.DefaultExtension = L"*.exe";
  dialog.FileName = L"DidAzize.exe";
  std::wstring shownName;
  bool chosen = false;
  {
    WindowWatcher watcher(IsFileDialog, [&](HWND window) {
      HWND name = GetDlgItem(window, FileNameBox);
      shownName = TextOf(name);
      // No such folder: a dialog with its default options would refuse it.
      SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"C:\\nowhere\\客户端.exe"));
      PostMessageW(window, WM_COMMAND, IDOK, 0);
    });
    chosen = dialog.Execute();
  }
  EXPECT_EQ(shownName, L"DidAzize.exe");
  EXPECT_TRUE(chosen);
  EXPECT_EQ(dialog.FileName, L"C:\\nowhere\\客户端.exe");
}

TEST_F(FileOpenDialog, CancellingChoosesNothing) {
  dialog.FileName = L"DidAzize.exe";
  bool chosen = true;
  {
    WindowWatcher watcher(IsFileDialog,
                          [](HWND window) { PostMessageW(window, WM_COMMAND, IDCANCEL, 0); });
    chosen = dialog.Execute();
  }
  EXPECT_FALSE(chosen);
  EXPECT_EQ(dialog.FileName, L"DidAzize.exe");
}

TEST_F(FileOpenDialog, IsModalToTheWholeProgram) {
  HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr,
                               nullptr, nullptr, nullptr);
  bool otherEnabled = true;
  {
    WindowWatcher watcher(IsFileDialog, [&](HWND window) {
      otherEnabled = IsWindowEnabled(other);
      PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    });
    dialog.Execute();
  }
  EXPECT_FALSE(otherEnabled);
  EXPECT_TRUE(IsWindowEnabled(other));
  DestroyWindow(other);
}

} // namespace
