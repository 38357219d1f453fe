// What a screen reader and the keyboard reach of the program's windows: the
// main window's client area answers with its pictures through MSAA (asked as
// a screen reader asks, through oleacc), the keys among the title bar's
// buttons go through the message loop, the keyboard comes back to a button
// after a box, and the dialog's Shift+Tab goes backwards. (The same read from
// another process: tests/e2e/win32/test_accessibility.py.)
#include "Unit1.h"
#include "Unit2.h"
#include "backend_activation_support.h"
#include "backend_window_support.h"

#include <gtest/gtest.h>
#include <oleacc.h>

#include <iterator>
#include <map>
#include <string>
#include <utility>

using namespace backend_testing;
using namespace activation_testing;

namespace {

// One reference, released once.
template <class T> class Ref {
public:
  Ref() = default;
  Ref(Ref&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  ~Ref() { Reset(); }
  void Reset() {
    if (p_ != nullptr) {
      p_->Release();
      p_ = nullptr;
    }
  }
  T** Receive() {
    Reset();
    return &p_;
  }
  T* operator->() const { return p_; }
  T* Get() const { return p_; }

private:
  T* p_ = nullptr;
};

VARIANT Child(LONG id) {
  VARIANT v;
  VariantInit(&v);
  V_VT(&v) = VT_I4;
  V_I4(&v) = id;
  return v;
}

std::wstring Text(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, BSTR*),
                  IAccessible* object, LONG id) {
  BSTR text = nullptr;
  std::wstring result;
  if ((object->*get)(Child(id), &text) == S_OK && text != nullptr) {
    result.assign(text, SysStringLen(text));
  }
  SysFreeString(text);
  return result;
}

LONG Number(HRESULT (STDMETHODCALLTYPE IAccessible::*get)(VARIANT, VARIANT*), IAccessible* object,
            LONG id) {
  VARIANT value;
  VariantInit(&value);
  EXPECT_EQ((object->*get)(Child(id), &value), S_OK);
  return V_VT(&value) == VT_I4 ? V_I4(&value) : -1;
}

struct Described {
  LONG Role = 0;
  LONG State = 0;
  std::wstring Action;
  RECT Place{};
};

Ref<IAccessible> ClientObject(HWND window) {
  Ref<IAccessible> object;
  EXPECT_EQ(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                       reinterpret_cast<void**>(object.Receive())),
            S_OK);
  return object;
}

// The simple children by name.
std::map<std::wstring, LONG> ChildIds(IAccessible* client) {
  long count = 0;
  EXPECT_EQ(client->get_accChildCount(&count), S_OK);
  std::map<std::wstring, LONG> ids;
  for (LONG id = 1; id <= count; ++id) {
    IDispatch* object = nullptr;
    if (client->get_accChild(Child(id), &object) == S_FALSE) { // simple: no object of its own
      ids[Text(&IAccessible::get_accName, client, id)] = id;
    } else if (object != nullptr) {
      object->Release();
    }
  }
  return ids;
}

Described Describe(IAccessible* client, LONG id) {
  Described d;
  d.Role = Number(&IAccessible::get_accRole, client, id);
  d.State = Number(&IAccessible::get_accState, client, id);
  d.Action = Text(&IAccessible::get_accDefaultAction, client, id);
  long left = 0, top = 0, width = 0, height = 0;
  EXPECT_EQ(client->accLocation(&left, &top, &width, &height, Child(id)), S_OK);
  d.Place = {left, top, left + width, top + height};
  return d;
}

LONG FocusOf(IAccessible* client) {
  VARIANT focus;
  VariantInit(&focus);
  HRESULT got = client->get_accFocus(&focus);
  LONG id = got == S_OK && V_VT(&focus) == VT_I4 ? V_I4(&focus) : -1;
  VariantClear(&focus);
  return id;
}

// A key as the message loop gets it, with Shift held down or not.
void PressKey(HWND window, WPARAM key, bool shift = false) {
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_SHIFT] = shift ? 0x80 : 0;
  SetKeyboardState(keys);
  PostMessageW(window, WM_KEYDOWN, key, 1);
  PostMessageW(window, WM_KEYUP, key, 0xC0000001);
  HandlePostedMessages();
  keys[VK_SHIFT] = 0;
  SetKeyboardState(keys);
}

bool FocusIsBelow(HWND window) {
  HWND focus = GetFocus();
  return focus != nullptr && IsChild(window, focus);
}

class MainWindowAccessibility : public ::testing::Test {
protected:
  void SetUp() override {
    vcl::Application->Title = L"Varnelo";
    vcl::Application->CreateForm(Form1);
    Form1->Show();
    main = Form1->Handle();
    ASSERT_TRUE(BringToFront(main));
  }
  void TearDown() override {
    vcl::Application->OnMessage = nullptr;
    delete Form1;
    Form1 = nullptr;
  }

  HWND main = nullptr;
};

TEST_F(MainWindowAccessibility, TheClientAreaShowsTheButtonsAndTheBusyAnimationWithTheirPlaces) {
  Ref<IAccessible> client = ClientObject(main);
  ASSERT_NE(client.Get(), nullptr);
  auto ids = ChildIds(client.Get());
  RECT window = WindowRect(main); // borderless: the client area
  struct Expected {
    const wchar_t* Name;
    vcl::TControl* Picture;
    LONG Role;
    LONG State; // flags that must be set
    bool Action;
  } expected[] = {
      {L"启动交易软件", Form1->Image3, ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_FOCUSABLE, true},
      {L"最小化", Form1->Image5, ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_FOCUSABLE, true},
      {L"关闭", Form1->Image4, ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_FOCUSABLE, true},
      {L"正在加载", Form1->Image6, ROLE_SYSTEM_PROGRESSBAR, STATE_SYSTEM_BUSY, false},
  };
  EXPECT_EQ(ids.size(), std::size(expected)); // the logo and the strip stay out
  for (const Expected& e : expected) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(e.Name)));
    ASSERT_EQ(ids.count(e.Name), 1u);
    Described d = Describe(client.Get(), ids[e.Name]);
    EXPECT_EQ(d.Role, e.Role);
    EXPECT_EQ(d.State & e.State, e.State);
    EXPECT_EQ(!d.Action.empty(), e.Action);
    const vcl::TRect r = e.Picture->ClientRectInForm();
    EXPECT_EQ(d.Place.left, window.left + r.Left);
    EXPECT_EQ(d.Place.top, window.top + r.Top);
    EXPECT_EQ(d.Place.right, window.left + r.Right);
    EXPECT_EQ(d.Place.bottom, window.top + r.Bottom);
  }
  // What a point on the screen names: the picture that takes the mouse there.
  VARIANT hit;
  RECT launch = Describe(client.Get(), ids[L"启动交易软件"]).Place;
  ASSERT_EQ(client->accHitTest(launch.left + 5, launch.top + 5, &hit), S_OK);
  EXPECT_EQ(V_VT(&hit), VT_I4);
  EXPECT_EQ(V_I4(&hit), ids[L"启动交易软件"]);
  // Children that are windows (the page's panel) come after the pictures.
  long count = 0;
  client->get_accChildCount(&count);
  EXPECT_GT(count, static_cast<long>(ids.size()));
}

TEST_F(MainWindowAccessibility, TheDefaultActionRunsWhatAClickRunsFromTheLoop) {
  Ref<IAccessible> client = ClientObject(main);
  auto ids = ChildIds(client.Get());
  // The minimize button's action minimizes the window, once the loop runs it.
  ASSERT_EQ(client->accDoDefaultAction(Child(ids[L"最小化"])), S_OK);
  EXPECT_FALSE(IsIconic(main)) << "ran inside the screen reader's call";
  EXPECT_TRUE(RunLoopUntil([&] { return IsIconic(main) != FALSE; }));
  // The animation has no action; an unknown child is refused.
  EXPECT_EQ(client->accDoDefaultAction(Child(ids[L"正在加载"])), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(client->accDoDefaultAction(Child(99)), E_INVALIDARG);
}

TEST_F(MainWindowAccessibility, F6TheArrowsTabAndShiftTabMoveAmongTheButtonsAndF6GoesBack) {
  Ref<IAccessible> client = ClientObject(main);
  auto ids = ChildIds(client.Get());
  HWND page = Form1->WebBrowser1->Handle();
  ASSERT_TRUE(RunLoopUntil([&] { return FocusIsBelow(page); }));
  HWND inPage = GetFocus();

  PressKey(inPage, VK_F6);
  EXPECT_EQ(GetFocus(), main);
  EXPECT_EQ(Form1->FocusedPicture(), Form1->Image3);
  EXPECT_EQ(FocusOf(client.Get()), ids[L"启动交易软件"]);
  EXPECT_TRUE(Number(&IAccessible::get_accState, client.Get(), ids[L"启动交易软件"]) &
              STATE_SYSTEM_FOCUSED);

  struct Step {
    WPARAM Key;
    bool Shift;
    vcl::TControl* Then;
  } steps[] = {
      {VK_TAB, false, Form1->Image5},  {VK_RIGHT, false, Form1->Image4},
      {VK_TAB, false, Form1->Image3},  {VK_TAB, true, Form1->Image4},
      {VK_LEFT, false, Form1->Image5}, {VK_TAB, true, Form1->Image3},
  };
  for (const Step& step : steps) {
    PressKey(main, step.Key, step.Shift);
    EXPECT_EQ(Form1->FocusedPicture(), step.Then) << step.Key << (step.Shift ? " shift" : "");
    EXPECT_EQ(GetFocus(), main);
  }

  PressKey(main, VK_F6);
  EXPECT_EQ(Form1->FocusedPicture(), nullptr);
  EXPECT_TRUE(RunLoopUntil([&] { return FocusIsBelow(page); })) << "focus on " << GetFocus();
  EXPECT_NE(FocusOf(client.Get()), ids[L"启动交易软件"]);
}

TEST_F(MainWindowAccessibility, AButtonWithTheKeyboardHasItAgainAfterABoxAndAfterAnotherProgram) {
  OtherProgram other;
  ASSERT_TRUE(BringToFront(main));
  ASSERT_TRUE(RunLoopUntil([&] { return FocusIsBelow(Form1->WebBrowser1->Handle()); }));
  PressKey(GetFocus(), VK_F6);
  PressKey(main, VK_TAB); // the minimize button
  ASSERT_EQ(Form1->FocusedPicture(), Form1->Image5);
  {
    WindowWatcher box(L"Varnelo", PressOk);
    vcl::ShowMessage(L"没有交易软件被找到。");
  }
  EXPECT_TRUE(AwaitForeground(main));
  EXPECT_EQ(GetFocus(), main);
  EXPECT_EQ(Form1->FocusedPicture(), Form1->Image5);

  ASSERT_TRUE(BringToFront(other.Window()));
  ASSERT_TRUE(BringToFront(main));
  EXPECT_EQ(GetFocus(), main);
  EXPECT_EQ(Form1->FocusedPicture(), Form1->Image5);
}

// A screen reader may hold the object after the window went: it is told so,
// and nothing reaches the form that is gone.
TEST(FormAccessibleObject, OutlivesItsWindowAndAnswersThatItIsGone) {
  vcl::Application->CreateForm(Form1);
  Form1->Show();
  Ref<IAccessible> client = ClientObject(Form1->Handle());
  ASSERT_NE(client.Get(), nullptr);
  delete Form1;
  Form1 = nullptr;
  vcl::Application->OnMessage = nullptr;
  long count = -1;
  EXPECT_TRUE(FAILED(client->get_accChildCount(&count)));
  EXPECT_TRUE(FAILED(client->accDoDefaultAction(Child(1))));
  BSTR name = nullptr;
  EXPECT_TRUE(FAILED(client->get_accName(Child(1), &name)));
  EXPECT_EQ(name, nullptr);
}

TEST(LocationDialogKeys, ShiftTabMovesBackwards) {
  vcl::Application->CreateForm(Form1);
  Form1->Show();
  auto* dialog = new TForm2(Form1);
  HWND edit = nullptr;
  HWND button = nullptr;
  std::vector<HWND> focus;
  OnNextTurn([&] {
    edit = dialog->Edit1->Handle();
    button = dialog->BitBtn_capImageShellExecute_move->Handle();
    focus.push_back(GetFocus());
    PressKey(edit, VK_TAB);
    focus.push_back(GetFocus());
    PressKey(button, VK_TAB, true);
    focus.push_back(GetFocus());
    PressKey(edit, VK_TAB, true);
    focus.push_back(GetFocus());
    PostMessageW(dialog->Handle(), WM_CLOSE, 0, 0);
  });
  dialog->ShowModal();
  EXPECT_EQ(focus, (std::vector<HWND>{edit, button, edit, button}));
  vcl::Application->OnMessage = nullptr;
  delete Form1;
  Form1 = nullptr;
}

} // namespace
