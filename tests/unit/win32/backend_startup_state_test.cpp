// The show command the program is started with decides how its main window
// first shows: each case starts this test program again as the starter would.
#include "Unit1.h"
#include "backend_window_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

using namespace backend_testing;

namespace {

constexpr char StateFile[] = "VARNELO_TEST_WINDOW_STATE_FILE";

std::string StateOf(HWND window) {
  return IsZoomed(window)          ? "maximized"
         : IsIconic(window)        ? "minimized"
         : IsWindowVisible(window) ? "normal"
                                   : "hidden";
}

// Runs in the started copy only: shows the main window as the program does
// and writes down its state.
STARTED_COPY(WriteDownTheMainWindowsState) {
  const char* stateFile = std::getenv(StateFile);
  ASSERT_NE(stateFile, nullptr);
  OnNextTurn([stateFile] {
    std::ofstream(stateFile) << StateOf(Form1->Handle());
    Form1->Close();
  });
  vcl::Application->MainFormOnTaskBar = true;
  vcl::Application->CreateForm(Form1);
  vcl::Application->Run();
}

// The state the main window of a copy started with this show command shows in.
std::string StartedState(std::optional<WORD> showCommand) {
  std::istringstream report(
      ReportOfStartedCopy("WriteDownTheMainWindowsState", StateFile, showCommand));
  std::string state;
  report >> state;
  return state;
}

TEST(StartupState, MaximizedOrMinimizedAsStartedElseNormal) {
  struct Case {
    std::optional<WORD> showCommand;
    const char* expected;
  } cases[] = {
      {SW_SHOWMAXIMIZED, "maximized"},
      {SW_SHOWMINNOACTIVE, "minimized"},
      {SW_SHOWMINIMIZED, "normal"},
      {std::nullopt, "normal"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StartedState(c.showCommand), c.expected)
        << "show command " << (c.showCommand ? *c.showCommand : -1);
  }
}

} // namespace
