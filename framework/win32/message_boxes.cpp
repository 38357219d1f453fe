#include "message_boxes.h"

#include "common_controls.h"
#include "program_modal.h"

#include <windows.h>

#include <commctrl.h>

#include <algorithm>

namespace vcl::win32 {
namespace {

using TaskDialogIndirectFunction = HRESULT(WINAPI*)(const TASKDIALOGCONFIG*, int*, int*, BOOL*);

// Only version 6 of the common controls has task dialogs; looked up at run
// time so that the program still starts where they are missing.
TaskDialogIndirectFunction FindTaskDialog() {
  HMODULE controls = CommonControls();
  if (controls == nullptr) {
    return nullptr;
  }
  FARPROC found = GetProcAddress(controls, "TaskDialogIndirect");
  return reinterpret_cast<TaskDialogIndirectFunction>(reinterpret_cast<void (*)()>(found));
}

// Centres the box over its owner, or on the screen without one. (The system
// does so itself, but some implementations only for a program's first box.)
// The box stays inside the work area of the owner's monitor: a minimized
// owner lies far off the screen, and the box goes to that monitor's middle.
void Centre(HWND box, HWND owner) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(owner != nullptr ? owner : box, MONITOR_DEFAULTTOPRIMARY),
                  &monitor);
  const RECT work = monitor.rcWork;
  RECT area = work;
  if (owner != nullptr && !IsIconic(owner)) {
    GetWindowRect(owner, &area);
  }
  RECT rect;
  GetWindowRect(box, &rect);
  const LONG width = rect.right - rect.left;
  const LONG height = rect.bottom - rect.top;
  LONG left = (area.left + area.right - width) / 2;
  LONG top = (area.top + area.bottom - height) / 2;
  left = std::max(work.left, std::min(left, work.right - width));
  top = std::max(work.top, std::min(top, work.bottom - height));
  SetWindowPos(box, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HRESULT CALLBACK TaskDialogEvent(HWND box, UINT notification, WPARAM, LPARAM, LONG_PTR owner) {
  if (notification == TDN_CREATED) {
    Centre(box, reinterpret_cast<HWND>(owner));
  }
  return S_OK;
}

bool ShowTaskDialog(HWND owner, const String& caption, const String& text) {
  TaskDialogIndirectFunction taskDialog = FindTaskDialog();
  if (taskDialog == nullptr) {
    return false;
  }
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.hwndParent = owner;
  config.dwFlags = TDF_POSITION_RELATIVE_TO_WINDOW | TDF_ALLOW_DIALOG_CANCELLATION;
  config.dwCommonButtons = TDCBF_OK_BUTTON;
  config.pszWindowTitle = caption.c_str();
  config.pszContent = text.c_str();
  config.pfCallback = TaskDialogEvent;
  config.lpCallbackData = reinterpret_cast<LONG_PTR>(owner);
  return SUCCEEDED(taskDialog(&config, nullptr, nullptr, nullptr));
}

} // namespace

void ShowMessageBox(const String& caption, const String& text, backend::MessageBoxKind kind) {
  ProgramModal modal;
  if (kind == backend::MessageBoxKind::Error) {
    MessageBoxW(modal.Owner(), text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
    return;
  }
  if (!ShowTaskDialog(modal.Owner(), caption, text)) {
    MessageBoxW(modal.Owner(), text.c_str(), caption.c_str(), MB_OK);
  }
}

} // namespace vcl::win32
