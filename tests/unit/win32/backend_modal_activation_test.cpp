// Closing a modal dialog gives the activation back to the program: the owner
// is enabled again before the dialog's window goes (the system activates an
// owner only if it is enabled; otherwise another program's window comes to
// the front), and the program's window is in front afterwards while another
// program's window waits behind it.
#include "Unit1.h"
#include "Unit2.h"
#include "backend_activation_support.h"
#include "backend_window_support.h"
#include "program_modal.h"
#include "test_form.h"
#include "vcl/dialogs.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace backend_testing;
using namespace activation_testing;

namespace {

bool IsFileDialog(HWND window) {
  return GetDlgItem(window, FileNameBox) != nullptr;
}

// What a user does to a dialog: a click on it (which brings the program to
// the front), then a button.
void ClickThenPost(HWND dialog, UINT message, WPARAM wParam) {
  SetForegroundWindow(dialog);
  PostMessageW(dialog, message, wParam, 0);
}

// The dialogs a modal path showed, in order.
using Dialogs = std::vector<HWND>;

struct ModalPath {
  const char* Name;
  std::function<Dialogs()> Run;
};

void PrintTo(const ModalPath& path, std::ostream* out) {
  *out << path.Name;
}

Dialogs RunMessage() {
  Dialogs seen;
  WindowWatcher box(L"Varnelo", [&](HWND window) {
    seen.push_back(window);
    ClickThenPost(window, WM_COMMAND, IDOK);
  });
  vcl::ShowMessage(L"没有交易软件被找到。");
  return seen;
}

Dialogs RunError() {
  Dialogs seen;
  WindowWatcher box(L"Varnelo", [&](HWND window) {
    seen.push_back(window);
    ClickThenPost(window, WM_COMMAND, IDOK);
  });
  vcl::Exception error(L"Unable to write to option.ini");
  vcl::Application->ShowException(&error);
  return seen;
}

Dialogs RunFileDialog() {
  Dialogs seen;
  vcl::TFileOpenDialog dialog(Form1);
  dialog.FileName = L"DidAzize.exe";
  WindowWatcher box(IsFileDialog, [&](HWND window) {
    seen.push_back(window);
    ClickThenPost(window, WM_COMMAND, IDCANCEL);
  });
  dialog.Execute();
  return seen;
}

// The location dialog, its browse button's file dialog cancelled, then closed
// with its close box. After the file dialog the location dialog is in front.
Dialogs RunLocationDialog() {
  Dialogs seen;
  auto* location = new TForm2(Form1);
  bool locationInFront = false;
  WindowWatcher fileDialog(IsFileDialog, [&](HWND window) {
    seen.push_back(window);
    ClickThenPost(window, WM_COMMAND, IDCANCEL);
  });
  OnNextTurn([&] {
    SetForegroundWindow(location->Handle());
    location->BitBtn_capImageShellExecute_moveClick(nullptr);
    locationInFront = AwaitForeground(location->Handle());
    PostMessageW(location->Handle(), WM_CLOSE, 0, 0);
  });
  location->ShowModal();
  EXPECT_TRUE(locationInFront) << "the location dialog after its file dialog";
  seen.push_back(location->Handle()); // hidden now, owned by the main window until it goes
  return seen;
}

class ModalActivation : public ::testing::TestWithParam<ModalPath> {
protected:
  void SetUp() override {
    vcl::Application->Title = L"Varnelo";
    vcl::Application->CreateForm(Form1);
    Form1->Show();
    ASSERT_NE(other.Window(), nullptr);
  }
  void TearDown() override {
    vcl::Application->OnMessage = nullptr;
    delete Form1;
    Form1 = nullptr;
  }

  OtherProgram other;
};

TEST_P(ModalActivation, TheOwnerIsEnabledBeforeTheDialogGoesAndTheProgramStaysInFront) {
  HWND main = Form1->Handle();
  struct Start {
    const char* What;
    HWND Front;
  };
  for (Start start :
       {Start{"the program in front", main}, Start{"another program in front", other.Window()}}) {
    SCOPED_TRACE(start.What);
    ASSERT_TRUE(BringToFront(start.Front));
    DepartureWatch watch;

    Dialogs dialogs = GetParam().Run();

    ASSERT_FALSE(dialogs.empty());
    for (HWND dialog : dialogs) {
      EXPECT_TRUE(watch.Went(dialog));
      EXPECT_TRUE(watch.OwnerWasEnabled(dialog));
    }
    EXPECT_TRUE(AwaitForeground(main)) << "in front: " << GetForegroundWindow();
    EXPECT_TRUE(IsWindowEnabled(main));
  }
}

INSTANTIATE_TEST_SUITE_P(EveryModalPath, ModalActivation,
                         ::testing::Values(ModalPath{"Message", RunMessage},
                                           ModalPath{"Error", RunError},
                                           ModalPath{"FileDialog", RunFileDialog},
                                           ModalPath{"LocationDialog", RunLocationDialog}),
                         [](const ::testing::TestParamInfo<ModalPath>& info) {
                           return std::string(info.param.Name);
                         });

// ---- The program's part: which windows it disables -----------------------------

// A visible top-level window of the program's thread that is none of its
// forms: a tooltip, a find dialog or an input method's window.
class TopWindow {
public:
  explicit TopWindow(int left, DWORD exStyle = 0)
      : window_(CreateWindowExW(exStyle, L"STATIC", L"top", WS_POPUP | WS_VISIBLE, left, 0, 80, 60,
                                nullptr, nullptr, nullptr, nullptr)) {}
  ~TopWindow() { DestroyWindow(window_); }
  TopWindow(const TopWindow&) = delete;
  TopWindow& operator=(const TopWindow&) = delete;
  HWND Handle() const { return window_; }

private:
  HWND window_;
};

// On Windows a dialog enables its owner again only if it disabled it itself;
// Wine enables it in any case, so what the program hands the dialog is
// checked here.
TEST(ProgramModal, LeavesTheOwnerEnabledForTheDialogAndDisablesEveryOtherWindowUntilItEnds) {
  auto active = ShowTestForm(0, 0, 300, 200);
  TopWindow other(100);
  TopWindow alreadyDisabled(200);
  EnableWindow(alreadyDisabled.Handle(), FALSE);
  SetActiveWindow(active->Handle());
  ASSERT_EQ(GetActiveWindow(), active->Handle());
  {
    vcl::win32::ProgramModal modal;
    EXPECT_EQ(modal.Owner(), active->Handle());
    EXPECT_TRUE(IsWindowEnabled(active->Handle()));
    EXPECT_FALSE(IsWindowEnabled(other.Handle()));
  }
  EXPECT_TRUE(IsWindowEnabled(active->Handle()));
  EXPECT_TRUE(IsWindowEnabled(other.Handle()));
  EXPECT_FALSE(IsWindowEnabled(alreadyDisabled.Handle()));
}

TEST(ProgramModal, AGivenOwnerIsTheTopLevelWindowAroundIt) {
  TopWindow active(0);
  TopWindow given(100);
  HWND child = CreateWindowExW(0, L"STATIC", L"child", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10,
                               given.Handle(), nullptr, nullptr, nullptr);
  SetActiveWindow(active.Handle());
  {
    vcl::win32::ProgramModal modal(child);
    EXPECT_EQ(modal.Owner(), given.Handle());
    EXPECT_TRUE(IsWindowEnabled(given.Handle()));
    EXPECT_FALSE(IsWindowEnabled(active.Handle()));
  }
  EXPECT_TRUE(IsWindowEnabled(active.Handle()));
}

// A dialog without an owner disables nothing and goes with every window of
// the program still disabled: the activation would pass to another program.
TEST(ProgramModal, WithoutAnActiveWindowTheUppermostFormThatTakesInputOwnsTheDialog) {
  auto lower = ShowTestForm(0, 0, 300, 200);
  auto upper = ShowTestForm(100, 0, 300, 200);
  SetWindowPos(upper->Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetActiveWindow(nullptr);
  vcl::win32::ProgramModal modal;
  EXPECT_EQ(modal.Owner(), upper->Handle());
  EXPECT_FALSE(IsWindowEnabled(lower->Handle()));
}

// The engine's tooltips and its find dialog are top-level windows of the
// program's thread, often topmost: a box they owned would go with them.
TEST(ProgramModal, AWindowThatIsNoFormOfTheProgramNeverOwnsTheDialog) {
  auto form = ShowTestForm(0, 0, 300, 200);
  TopWindow tool(100, WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
  struct Case {
    const char* Name;
    HWND Active;
  };
  for (Case c : {Case{"the program in the background", nullptr},
                 Case{"the tool window active", tool.Handle()}}) {
    SCOPED_TRACE(c.Name);
    SetActiveWindow(c.Active);
    vcl::win32::ProgramModal modal;
    EXPECT_EQ(modal.Owner(), form->Handle());
    EXPECT_FALSE(IsWindowEnabled(tool.Handle()));
  }
  EXPECT_TRUE(IsWindowEnabled(tool.Handle()));

  form.reset();
  SetActiveWindow(tool.Handle());
  vcl::win32::ProgramModal modal;
  EXPECT_EQ(modal.Owner(), nullptr) << "without a form, the box has no owner";
}

} // namespace
