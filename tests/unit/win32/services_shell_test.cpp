// The Windows names the program calls itself: the single-instance mutex and
// the Program Files folder, as the program uses them.
#include "vcl/winapi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

// Whether creating "hzd" now finds it existing; the new handle is closed again.
bool HzdExists() {
  SetLastError(ERROR_INVALID_HANDLE); // the call must set its own result
  HANDLE handle = CreateMutexA(nullptr, FALSE, "hzd");
  const DWORD error = GetLastError();
  EXPECT_NE(handle, nullptr);
  EXPECT_TRUE(error == ERROR_SUCCESS || error == ERROR_ALREADY_EXISTS) << error;
  CloseHandle(handle);
  return error == ERROR_ALREADY_EXISTS;
}

TEST(InstanceMutex, ExistsExactlyWhileAHandleIsOpen) {
  ASSERT_FALSE(HzdExists());
  HANDLE marker = CreateMutexA(nullptr, FALSE, "hzd");
  ASSERT_NE(marker, nullptr);
  EXPECT_TRUE(HzdExists());
  EXPECT_TRUE(HzdExists()) << "a second copy's handle does not end it";
  EXPECT_TRUE(CloseHandle(marker));
  EXPECT_FALSE(HzdExists());
}

TEST(ProgramFilesFolder, IsWrittenIntoTheZeroFilledBuffer) {
  char buffer[MAX_PATH];
  std::memset(buffer, 0, sizeof buffer);
  SHGetSpecialFolderPathA(nullptr, buffer, CSIDL_PROGRAM_FILES, FALSE);
  EXPECT_STREQ(buffer, "C:\\Program Files") << "a 32-bit prefix";
  const std::size_t end = std::strlen(buffer);
  EXPECT_TRUE(std::all_of(buffer + end, buffer + MAX_PATH, [](char c) { return c == 0; }));
}

} // namespace
