/*
 * Plays the user, the clock and the network against the running program. Mouse and key calls only
 * queue a message for the window they find, so their effect comes when the message loop or Pump
 * runs; typing, page results and network news go straight to the model. The clock moves in
 * AdvanceTime alone, which fires the timers on its way. The state sits in one static World, whose
 * contents StartAfresh replaces.
 */
#include "model/double_click.h"
#include "peers.h"

#include <algorithm>

namespace vcl::headless {
namespace {

// X goes in the low 16 bits and Y in the high: {10, 20} gives 20 * 65536 + 10 = 1310730. The masks
// keep a negative X from spilling into Y's half.
LPARAM PointParam(TPoint p) {
  return static_cast<LPARAM>((static_cast<unsigned>(p.Y & 0xFFFF) << 16) |
                             static_cast<unsigned>(p.X & 0xFFFF));
}

// The deepest windowed control under a point of `parent`'s client area, with
// the point made relative to it.
TWinControl* WindowAt(TWinControl* parent, TPoint& point) {
  const auto& children = parent->Controls();
  // Later children lie on top, so the search runs from the back.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    auto* win = dynamic_cast<TWinControl*>(*it);
    if (win != nullptr && win->Showing() && win->BoundsRect().Contains(point)) {
      // A point {110, 60} over a child at {100, 50} becomes {10, 10}, and the search goes on
      // inside that child.
      point = {point.X - win->Left, point.Y - win->Top};
      return WindowAt(win, point);
    }
  }
  return parent;
}

HWND HandleForInput(TWinControl* control) {
  if (auto* browser = dynamic_cast<TWebBrowser*>(control)) {
    return static_cast<BrowserPeer*>(browser->Peer())->PageHandle();
  }
  return control->Handle();
}

} // namespace

World& World::Get() {
  static World world;
  return world;
}

void World::SetPixelsPerInch(int pixelsPerInch) {
  PixelsPerInch = pixelsPerInch;
}
void World::SetScreen(const TRect& screen) {
  Screen = screen;
}
void World::SetStartupShowCommand(int showCommand) {
  StartupShowCommand = showCommand;
}

World& World::Then(std::function<void()> step) {
  Steps.push_back(std::move(step));
  return *this;
}

void World::Post(HWND window, UINT message, WPARAM wParam, TPoint point) {
  MSG msg{window, message, wParam, PointParam(point), static_cast<DWORD>(now_), {point.X, point.Y}};
  // As the system's input queue does, before the program sees the press.
  TheDoubleClickRule().Apply(msg);
  Queue.push_back(msg);
}

void World::PostMouse(TForm* form, TPoint point, UINT message) {
  TWinControl* target = WindowAt(form, point);
  Post(HandleForInput(target), message, 0, point);
}

int World::DoubleClickTime() const {
  return static_cast<int>(vcl::DoubleClickTime);
}

void World::PressAt(TForm* form, TPoint point, TMouseButton button) {
  UINT message = button == TMouseButton::mbLeft    ? WM_LBUTTONDOWN
                 : button == TMouseButton::mbRight ? WM_RBUTTONDOWN
                                                   : WM_MBUTTONDOWN;
  PostMouse(form, point, message);
}

void World::ReleaseAt(TForm* form, TPoint point, TMouseButton button) {
  UINT message = button == TMouseButton::mbLeft    ? WM_LBUTTONUP
                 : button == TMouseButton::mbRight ? WM_RBUTTONUP
                                                   : WM_MBUTTONUP;
  PostMouse(form, point, message);
}

void World::DoubleClickAt(TForm* form, TPoint point, TMouseButton button) {
  for (int click = 0; click < 2; ++click) {
    PressAt(form, point, button);
    ReleaseAt(form, point, button);
  }
}

void World::ClickAt(TForm* form, TPoint point) {
  PressAt(form, point);
  ReleaseAt(form, point);
}

void World::Click(TControl* control) {
  TRect r = control->ClientRectInForm();
  // Aimed at the centre by position, so another window lying over that point takes the click
  // instead.
  ClickAt(control->ParentForm(), {r.Left + r.Width() / 2, r.Top + r.Height() / 2});
}

void World::PressKey(WPARAM key, TShiftState shift) {
  TForm* form = ActiveForm();
  if (form == nullptr) {
    return;
  }
  TWinControl* target = form->ActiveControl() != nullptr ? form->ActiveControl() : form;
  Post(target->Handle(), WM_KEYDOWN, key, {});
  // Replaces the point that Post has just packed into the newest message; Ctrl with Alt gives 2 +
  // 4 = 6.
  Queue.back().lParam = (shift.contains(TShiftStateItem::ssShift) ? 1 : 0) |
                        (shift.contains(TShiftStateItem::ssCtrl) ? 2 : 0) |
                        (shift.contains(TShiftStateItem::ssAlt) ? 4 : 0);
}

void World::PressCloseBox(TForm* form) {
  Post(form->Handle(), 0x0010 /* WM_CLOSE */, 0, {});
}

void World::TypeInto(TEdit* edit, const String& text) {
  edit->TextEdited(text);
}

void World::Pump() {
  Application->ProcessUntil([this] { return Queue.empty(); });
}

void World::CompleteDocument(TWebBrowser* browser) {
  Application->Guard([&] {
    browser->NavigateSucceeded();
    browser->DocumentCompleted(nullptr, browser->LocationURL());
  });
}

void World::FailNavigation(TWebBrowser* browser, const String& url, TNavigateFailure failure) {
  Application->Guard([&] {
    browser->NavigateFailed(url, failure);
    browser->DocumentCompleted(nullptr, url);
  });
}

void World::NetworkReturns() {
  // The ids are copied because a callback may add or end watches while the list is walked; one
  // added now waits for the next return.
  std::vector<unsigned> ids;
  for (const auto& watch : networkWatches_) {
    ids.push_back(watch.first);
  }
  for (unsigned id : ids) { // a watch may end another one
    if (auto it = networkWatches_.find(id); it != networkWatches_.end()) {
      // A copy, since a watch that ends itself in the call would destroy the function still
      // running.
      std::function<void()> told = it->second;
      Application->Guard(told);
    }
  }
}

void World::SetMinimized(TForm* form, bool minimized) {
  TWindowState state = minimized ? TWindowState::wsMinimized : TWindowState::wsNormal;
  Windows[form].State = state;
  form->WindowStateReported(state);
}

unsigned World::AddNetworkWatch(std::function<void()> networkReturned) {
  unsigned id = nextTimer_++;
  networkWatches_[id] = std::move(networkReturned);
  return id;
}

void World::RemoveNetworkWatch(unsigned id) {
  networkWatches_.erase(id);
}

unsigned World::AddTimer(int milliseconds, std::function<void()> callback) {
  unsigned id = nextTimer_++;
  timers_.push_back({id, now_ + milliseconds, std::move(callback)});
  return id;
}

void World::RemoveTimer(unsigned id) {
  std::erase_if(timers_, [id](const Timer& t) { return t.Id == id; });
}

// At 0 with timers due at 30 and 50, AdvanceTime(40) fires the first with the clock at 30 and
// leaves the second waiting at 40. The earliest is looked up afresh each round, so a timer of 10
// ms set by that callback is due at 40 and still fires.
void World::AdvanceTime(int milliseconds) {
  int until = now_ + milliseconds;
  for (;;) {
    auto due = std::min_element(timers_.begin(), timers_.end(),
                                [](const Timer& a, const Timer& b) { return a.Due < b.Due; });
    if (due == timers_.end() || due->Due > until) {
      break;
    }
    // Timers fire once. The entry is taken out before the call, as the callback may change the
    // list and invalidate the iterator.
    Timer timer = std::move(*due);
    timers_.erase(due);
    now_ = timer.Due;
    Application->Guard(timer.Callback);
  }
  now_ = until;
}

void World::AnswerFileDialog(std::optional<String> answer) {
  FileDialogAnswers.push_back(std::move(answer));
}

WindowRecord World::Window(const TForm* form) const {
  auto it = Windows.find(form);
  return it != Windows.end() ? it->second : WindowRecord{};
}

bool World::Silent(const TWebBrowser* browser) const {
  auto it = SilentFlags.find(browser);
  return it != SilentFlags.end() && it->second;
}

TForm* World::ActiveForm() const {
  // Goes by the order of showing, latest first; BringToFront does not change it. A dialog shown
  // over a form wins until it is hidden or disabled.
  for (auto it = ShowOrder.rbegin(); it != ShowOrder.rend(); ++it) {
    auto* form = const_cast<TForm*>(*it);
    WindowRecord record = Window(form);
    if (record.Visible && record.Enabled) {
      return form;
    }
  }
  return nullptr;
}

namespace {

// Windowed controls appear as flat areas of their colour: a browser as its
// page's white, clipped to its parent as a native child window is.
void PaintWindowed(Pixmap& target, TWinControl* parent, TPoint origin, const TRect& clip) {
  for (TControl* child : parent->Controls()) {
    auto* win = dynamic_cast<TWinControl*>(child);
    if (win == nullptr || !win->Showing()) {
      continue;
    }
    TRect r = Bounds(origin.X + win->Left, origin.Y + win->Top, win->Width, win->Height);
    // A child may not paint outside its parent: in a panel from 10 to 110, a child from 90 to 140
    // is cut at 110.
    TRect visible = r.Intersect(clip);
    TColor color = 0xFFFFFF;
    if (auto* panel = dynamic_cast<TPanel*>(win)) {
      color = ColorToRGB(panel->Color);
    }
    FillRect(target, visible, color);
    PaintWindowed(target, win, {r.Left, r.Top}, visible);
  }
}

} // namespace

// The application goes first, because form peers erase their records from the world as they are
// destroyed. The world is reset last, which also clears what the teardown recorded.
void StartAfresh() {
  delete Application;
  Application = new TApplication();
  World::Get() = World();
}

Pixmap World::Screenshot(TForm* form) const {
  Pixmap shot(form->ClientWidth, form->ClientHeight, 0xFF000000);
  TRect all = vcl::Bounds(0, 0, form->ClientWidth, form->ClientHeight);
  // The form first, then its windowed controls over it, as native child windows cover their
  // parent.
  form->PaintTo(shot, all);
  PaintWindowed(shot, form, {0, 0}, all);
  return shot;
}

} // namespace vcl::headless
