// How the program ends, and how it does not: a close request to the main
// window while the location dialog is up, a failure inside the dialog's loop,
// and the marker of a running copy during the teardown. Each case ends the
// application, so it runs in a copy of this test program started for it.
#include "Unit1.h"
#include "Unit2.h"
#include "Varnelo.h"
#include "backend_window_support.h"
#include "teardown_probe.h"
#include "vcl/dialogs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace backend_testing;

namespace {

constexpr char ReportFile[] = "VARNELO_TEST_SHUTDOWN_REPORT";

std::ofstream OpenReport() {
  const char* reportFile = std::getenv(ReportFile);
  return reportFile != nullptr ? std::ofstream(reportFile) : std::ofstream();
}

// What the entry point used to do after the program's run: the forms that
// are left go.
void DestroyLeftForms() {
  while (!vcl::Application->Components().empty()) {
    delete vcl::Application->Components().back();
  }
}

// ---- A close request to the main window while the location dialog is up ----

STARTED_COPY(RequestTheMainWindowsCloseWhileTheLocationDialogIsUp) {
  std::ofstream report = OpenReport();
  OnNextTurn([&] {
    auto* location = new TForm2(Form1);
    OnNextTurn([&report, location] {
      // What the taskbar's "Close window" and taskkill without /f send.
      PostMessageW(Form1->Handle(), WM_CLOSE, 0, 0);
      HandlePostedMessages();
      report << "after the request: dialog shown " << IsWindowVisible(location->Handle())
             << ", main window shown " << IsWindowVisible(Form1->Handle()) << ", ending "
             << vcl::Application->Terminated() << "\n";
      PostMessageW(location->Handle(), WM_CLOSE, 0, 0);
    });
    location->ShowModal();
    report << "after the dialog: main window enabled " << IsWindowEnabled(Form1->Handle()) << "\n";
    {
      // The same request under a system box, which the model does not see.
      WindowWatcher box(L"Varnelo", [](HWND window) {
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(Form1->Handle(), WM_CLOSE, 0, 0, SMTO_NORMAL, 10000, &answer);
        PressOk(window);
      });
      vcl::ShowMessage(L"没有交易软件被找到。");
    }
    report << "after the box: ending " << vcl::Application->Terminated() << "\n";
    PostMessageW(Form1->Handle(), WM_CLOSE, 0, 0);
  });
  int result = VarneloMain();
  report << "result " << result << "\n";
}

TEST(Shutdown, ACloseRequestToTheMainWindowUnderTheLocationDialogClosesNothing) {
  EXPECT_EQ(ReportOfStartedCopy("RequestTheMainWindowsCloseWhileTheLocationDialogIsUp", ReportFile),
            "after the request: dialog shown 1, main window shown 1, ending 0\n"
            "after the dialog: main window enabled 1\n"
            "after the box: ending 0\n"
            "result 0\n");
}

// ---- The browser control's creation fails inside the dialog's loop --------------

// The control is built from the message loop once the main window shows; the
// location dialog opened before that runs the loop in which it fails (in a
// thread that cannot have OLE, as the failure test of the start-up does).
TForm2* location = nullptr;

void CALLBACK CloseTheLocationDialog(HWND, UINT, UINT_PTR, DWORD) {
  PostMessageW(location->Handle(), WM_CLOSE, 0, 0);
}

STARTED_COPY(FailTheBrowserControlInsideTheLocationDialog) {
  std::ofstream report = OpenReport();
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  vcl::Application->CreateForm(Form1);
  Form1->Show();
  location = new TForm2(Form1);
  // Should the control never be built, the dialog still ends.
  UINT_PTR watchdog = SetTimer(nullptr, 0, 30000, CloseTheLocationDialog);
  const char* outcome = "the dialog returned";
  try {
    location->ShowModal();
  } catch (const vcl::Exception&) {
    outcome = "the failure left the dialog";
  }
  KillTimer(nullptr, watchdog);
  report << outcome << "; main window enabled " << IsWindowEnabled(Form1->Handle())
         << ", dialog shown " << IsWindowVisible(location->Handle()) << "\n";
  DestroyLeftForms();
}

TEST(Shutdown, AFailureInsideTheLocationDialogLeavesTheMainWindowEnabled) {
  EXPECT_EQ(ReportOfStartedCopy("FailTheBrowserControlInsideTheLocationDialog", ReportFile),
            "the failure left the dialog; main window enabled 1, dialog shown 0\n");
}

// ---- The marker during the teardown -----------------------------------------------

STARTED_COPY(CloseTheProgramAndLookForTheMarkerDuringItsTeardown) {
  std::ofstream report = OpenReport();
  const char* seen = "the main window was never destroyed";
  OnNextTurn([&] {
    new TeardownProbe(Form1, [&] {
      seen = AnotherCopyWouldBeRefused() ? "a second copy refused" : "a second copy allowed";
    });
    PostMessageW(Form1->Handle(), WM_CLOSE, 0, 0);
  });
  int result = VarneloMain();
  DestroyLeftForms();
  report << "during the teardown: " << seen << "\nresult " << result << "\n";
}

TEST(Shutdown, ASecondCopyIsRefusedUntilTheMainWindowIsDestroyed) {
  EXPECT_EQ(ReportOfStartedCopy("CloseTheProgramAndLookForTheMarkerDuringItsTeardown", ReportFile),
            "during the teardown: a second copy refused\nresult 0\n");
}

} // namespace
