// A browser control that cannot be created ends the start-up: the error box
// says why, and the program ends with 0. Each case starts this test program
// again, in a thread that cannot have OLE (it is in the multithreaded
// apartment already), as the starter would.
#include "Varnelo.h"
#include "backend_window_support.h"
#include "com_error.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace backend_testing;

namespace {

constexpr char ReportFile[] = "VARNELO_TEST_FAILURE_REPORT";

std::string Utf8(const std::wstring& text) {
  int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string result(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, result.data(), size, nullptr, nullptr);
  return result;
}

// Runs in the started copy only: the program's start-up, with the texts of
// the error box it shows written down, then its result.
TEST(BrowserFailure, DISABLED_StartTheProgramWithoutOle) {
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
              report << "text " << Utf8(TextOf(child)) << "\n";
            }
          }
          PressOk(box);
        },
        30000);
    result = VarneloMain();
  }
  report << "result " << result << "\n";
}

std::string StartedReport() {
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  wchar_t reportFile[MAX_PATH];
  GetTempFileNameW(folder, L"vbf", 0, reportFile);
  std::string narrowReportFile(reportFile, reportFile + wcslen(reportFile)); // ASCII temp path
  SetEnvironmentVariableA(ReportFile, narrowReportFile.c_str());

  wchar_t program[MAX_PATH];
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  std::wstring commandLine = L"\"" + std::wstring(program) +
                             L"\" --gtest_also_run_disabled_tests "
                             L"--gtest_filter=BrowserFailure.DISABLED_StartTheProgramWithoutOle";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (CreateProcessW(program, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                     &startup, &process)) {
    WaitForSingleObject(process.hProcess, 90000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  std::ifstream in(reportFile);
  std::stringstream text;
  text << in.rdbuf();
  in.close();
  DeleteFileW(reportFile);
  return text.str();
}

TEST(BrowserFailure, AControlThatCannotBeCreatedEndsTheStartUpWithTheReasonInTheErrorBox) {
  vcl::Exception reason(vcl::win32::SystemErrorMessage(RPC_E_CHANGED_MODE));
  EXPECT_EQ(StartedReport(), "text " + Utf8(vcl::ErrorBoxText(reason)) + "\nresult 0\n");
}

} // namespace
