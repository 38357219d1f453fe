// A browser control that cannot be created ends the start-up: the error box
// says why, and the program ends with 0. Each case starts this test program
// again, in a thread that cannot have OLE (it is in the multithreaded
// apartment already), as the starter would.
#include "Varnelo.h"
#include "backend_window_support.h"
#include "com_error.h"
#include "vcl/sysutils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

using namespace backend_testing;

namespace {

constexpr char ReportFile[] = "VARNELO_TEST_FAILURE_REPORT";

// Runs in the started copy only: the program's start-up, with the texts of
// the error box it shows written down, then its result.
STARTED_COPY(StartTheProgramWithoutOle) {
  const char* reportFile = std::getenv(ReportFile);
  ASSERT_NE(reportFile, nullptr);
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  std::ofstream report(reportFile);
  int result = -1;
  {
    WindowWatcher watcher(
        [](HWND window) { return ClassOf(window) == L"#32770" && TextOf(window) == L"Varnelo"; },
        [&](HWND box) {
          for (HWND child : ChildrenOf(box)) {
            if (ClassOf(child) == L"Static" && !TextOf(child).empty()) {
              report << "text " << vcl::ToUtf8(TextOf(child)) << "\n";
            }
          }
          PressOk(box);
        },
        30000);
    result = VarneloMain();
  }
  report << "result " << result << "\n";
}

TEST(BrowserFailure, AControlThatCannotBeCreatedEndsTheStartUpWithTheReasonInTheErrorBox) {
  vcl::Exception reason(vcl::win32::SystemErrorMessage(RPC_E_CHANGED_MODE));
  EXPECT_EQ(ReportOfStartedCopy("StartTheProgramWithoutOle", ReportFile),
            "text " + vcl::ToUtf8(vcl::ErrorBoxText(reason)) + "\nresult 0\n");
}

} // namespace
