// The moment a program ends: a component that runs a check as the form that
// owns it is destroyed, and what a second copy started then would meet.
#pragma once

#include "vcl/classes.h"
#include "vcl/winapi.h"

#include <functional>
#include <utility>

class TeardownProbe : public vcl::TComponent {
public:
  TeardownProbe(vcl::TComponent* owner, std::function<void()> gone)
      : vcl::TComponent(owner), gone_(std::move(gone)) {}
  ~TeardownProbe() override { gone_(); }

private:
  std::function<void()> gone_;
};

// Whether the single-instance marker "hzd" exists now, so that a copy started
// now would be refused.
inline bool AnotherCopyWouldBeRefused() {
  HANDLE other = CreateMutexA(nullptr, FALSE, "hzd");
  const bool refused = GetLastError() == ERROR_ALREADY_EXISTS;
  CloseHandle(other);
  return refused;
}
