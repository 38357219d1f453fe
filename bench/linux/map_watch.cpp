// map-watch: tells when a process first maps a top-level window.
//
// It watches the root window of $DISPLAY from its start, prints "ready", then
// reads a process id on standard input and prints the CLOCK_MONOTONIC time in
// nanoseconds at which a window of that process (by _NET_WM_PID) was first
// mapped, and exits. Maps that happen before the id arrives count too, so the
// caller can start the process after "ready" without a race. Works on a
// display without a window manager, where top-level windows are the root's
// children.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <poll.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

long long NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000000000LL + now.tv_nsec;
}

std::optional<long> WindowPid(Display* display, Window window) {
  Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                         &after, &data) != Success)
    return std::nullopt;
  std::unique_ptr<unsigned char, int (*)(void*)> owned(data, XFree);
  if (type != XA_CARDINAL || format != 32 || count != 1)
    return std::nullopt;
  return *reinterpret_cast<long*>(data);
}

// A window may be gone by the time we ask about it.
int IgnoreErrors(Display*, XErrorEvent*) {
  return 0;
}

} // namespace

int main() {
  DisplayPtr display(XOpenDisplay(nullptr));
  if (!display) {
    std::fprintf(stderr, "map-watch: cannot open the display\n");
    return 1;
  }
  XSetErrorHandler(IgnoreErrors);
  XSelectInput(display.get(), DefaultRootWindow(display.get()), SubstructureNotifyMask);
  XSync(display.get(), False);
  std::printf("ready\n");
  std::fflush(stdout);

  std::vector<std::pair<Window, long long>> maps;
  std::optional<long> pid;
  pollfd fds[2] = {{ConnectionNumber(display.get()), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
  for (;;) {
    while (XPending(display.get())) {
      XEvent event;
      XNextEvent(display.get(), &event);
      if (event.type == MapNotify)
        maps.emplace_back(event.xmap.window, NowNs());
    }
    if (pid) {
      for (auto [window, at] : maps) {
        if (WindowPid(display.get(), window) == pid) {
          std::printf("%lld\n", at);
          return 0;
        }
      }
    }
    if (poll(fds, pid ? 1 : 2, -1) < 0)
      return 1;
    if (!pid && (fds[1].revents & (POLLIN | POLLHUP))) {
      long value = 0;
      if (std::scanf("%ld", &value) != 1)
        return 1;
      pid = value;
    }
  }
}
