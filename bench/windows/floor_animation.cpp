// The floor of the animation benchmark: the loading animation as plainly as a
// Win32 program can show it. Its ten frames are decoded and composited once at
// the start (with the framework's own GIF code, so they are the same frames)
// into one bitmap; a bare white window of the main window's size shows them
// in its centre, one BitBlt of the prepared frame per tick of a plain
// periodic timer running at the frames' own timing.
//
//     floor-animation.exe GIF_FILE
#include "vcl/graphics/gif.h"

#include <windows.h>

#include <shellapi.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr int Width = 982;
constexpr int Height = 699;
constexpr int AnimationSpeed = 500; // as the program sets it
constexpr UINT_PTR FrameTimer = 1;

struct Animation {
  HDC Frames = nullptr; // every frame, one below the other
  int FrameWidth = 0;
  int FrameHeight = 0;
  int Count = 0;
  int Shown = 0;
  std::vector<int> DurationsMs;
};
Animation animation;

void DrawFrame(HDC dc) {
  BitBlt(dc, (Width - animation.FrameWidth) / 2, (Height - animation.FrameHeight) / 2,
         animation.FrameWidth, animation.FrameHeight, animation.Frames, 0,
         animation.Shown * animation.FrameHeight, SRCCOPY);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
  case WM_TIMER: {
    const int previous = animation.Shown;
    animation.Shown = (animation.Shown + 1) % animation.Count;
    HDC dc = GetDC(window);
    DrawFrame(dc);
    ReleaseDC(window, dc);
    if (animation.DurationsMs[animation.Shown] != animation.DurationsMs[previous]) {
      SetTimer(window, FrameTimer, animation.DurationsMs[animation.Shown], nullptr);
    }
    return 0;
  }
  case WM_PAINT: {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    DrawFrame(dc);
    EndPaint(window, &paint);
    return 0;
  }
  case WM_DESTROY:
    PostQuitMessage(0);
    return 0;
  default:
    return DefWindowProcW(window, message, wParam, lParam);
  }
}

// The animation's frames, composited, in one bitmap selected into a memory DC.
bool Prepare(const wchar_t* file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  vcl::GifData gif = vcl::DecodeGif(bytes);
  std::vector<vcl::Pixmap> frames = vcl::CompositeGifFrames(gif);
  if (frames.empty()) {
    return false;
  }
  animation.FrameWidth = frames[0].Width();
  animation.FrameHeight = frames[0].Height();
  animation.Count = static_cast<int>(frames.size());
  for (const vcl::GifFrame& frame : gif.Frames) {
    animation.DurationsMs.push_back(vcl::GifFrameDurationMs(frame.DelayCs, AnimationSpeed));
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = animation.FrameWidth;
  info.bmiHeader.biHeight = -animation.FrameHeight * animation.Count; // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) {
    return false;
  }
  auto* pixels = static_cast<std::uint32_t*>(bits);
  for (const vcl::Pixmap& frame : frames) {
    for (int row = 0; row < frame.Height(); ++row) {
      pixels = std::copy_n(frame.Row(row), frame.Width(), pixels);
    }
  }
  animation.Frames = CreateCompatibleDC(nullptr);
  SelectObject(animation.Frames, bitmap);
  return true;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (count != 2 || !Prepare(arguments[1])) {
    return 2;
  }
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = WindowProc;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  windowClass.lpszClassName = L"FloorAnimation";
  if (!RegisterClassW(&windowClass)) {
    return 1;
  }
  const int left = (GetSystemMetrics(SM_CXSCREEN) - Width) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - Height) / 2;
  HWND window = CreateWindowExW(WS_EX_APPWINDOW, L"FloorAnimation", L"Floor", WS_POPUP, left, top,
                                Width, Height, nullptr, nullptr, instance, nullptr);
  if (window == nullptr) {
    return 1;
  }
  ShowWindow(window, show);
  SetTimer(window, FrameTimer, animation.DurationsMs[0], nullptr);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return 0;
}
