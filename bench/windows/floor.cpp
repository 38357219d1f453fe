// The floor of the start-up benchmark: a bare Win32 window of the main
// window's size and style (borderless, 982 x 699, centred), built with the
// same toolchain and runtime as Varnelo.exe, that runs a message loop until
// it is closed.
#include <windows.h>

namespace {

constexpr int Width = 982;
constexpr int Height = 699;

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = L"FloorWindow";
  if (!RegisterClassW(&windowClass))
    return 1;
  const int left = (GetSystemMetrics(SM_CXSCREEN) - Width) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - Height) / 2;
  HWND window = CreateWindowExW(WS_EX_APPWINDOW, L"FloorWindow", L"Floor", WS_POPUP, left, top,
                                Width, Height, nullptr, nullptr, instance, nullptr);
  if (window == nullptr)
    return 1;
  ShowWindow(window, show);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
