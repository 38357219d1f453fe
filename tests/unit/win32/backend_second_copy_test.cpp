// Start-up while another copy runs: this one shows its message and ends
// without a window, also when the other copy was started with other rights
// (an elevated one), whose marker this copy may not open.
#include "Unit1.h"
#include "Varnelo.h"
#include "backend_window_support.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace backend_testing;

namespace {

// The marker "hzd" as another copy holds it. With `otherRights` its security
// descriptor grants this copy nothing (an empty access list), as the marker
// of an elevated copy does to one started with a user's rights.
class OtherCopy {
public:
  explicit OtherCopy(bool otherRights) {
    SECURITY_ATTRIBUTES attributes{sizeof attributes, nullptr, FALSE};
    if (otherRights) {
      InitializeSecurityDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION);
      InitializeAcl(&noAccess_, sizeof noAccess_, ACL_REVISION);
      SetSecurityDescriptorDacl(&descriptor_, TRUE, &noAccess_, FALSE);
      attributes.lpSecurityDescriptor = &descriptor_;
    }
    marker_ = CreateMutexA(&attributes, FALSE, "hzd");
  }
  ~OtherCopy() { CloseHandle(marker_); }
  OtherCopy(const OtherCopy&) = delete;
  OtherCopy& operator=(const OtherCopy&) = delete;

  bool Holds() const { return marker_ != nullptr; }

private:
  SECURITY_DESCRIPTOR descriptor_{};
  ACL noAccess_{};
  HANDLE marker_ = nullptr;
};

std::vector<std::wstring> TextsOf(HWND box) {
  std::vector<std::wstring> texts;
  for (HWND child : ChildrenOf(box)) {
    if (IsWindowVisible(child) && _wcsicmp(ClassOf(child).c_str(), L"Button") != 0 &&
        !TextOf(child).empty()) {
      texts.push_back(TextOf(child));
    }
  }
  return texts;
}

TEST(SecondCopy, ShowsItsMessageAndEndsWithoutAWindowWhateverRightsTheFirstHas) {
  for (const bool otherRights : {false, true}) {
    SCOPED_TRACE(otherRights ? "first copy with other rights" : "first copy alike");
    OtherCopy first(otherRights);
    ASSERT_TRUE(first.Holds());
    if (otherRights) {
      // What this copy meets: no handle, access denied.
      HANDLE denied = CreateMutexA(nullptr, FALSE, "hzd");
      const DWORD error = GetLastError();
      ASSERT_EQ(denied, nullptr);
      ASSERT_EQ(error, static_cast<DWORD>(ERROR_ACCESS_DENIED));
    }

    std::vector<std::wstring> texts;
    int result = -1;
    {
      WindowWatcher watcher(L"Varnelo", [&](HWND box) {
        texts = TextsOf(box);
        PressOk(box);
      });
      result = VarneloMain();
    }
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Form1, nullptr) << "the second copy made its main window";
    EXPECT_NE(std::find(texts.begin(), texts.end(), L"程序已启动."), texts.end())
        << "no box with the message";
  }
}

} // namespace
