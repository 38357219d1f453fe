// The objects behind HANDLE values. A HANDLE is valid from the call that
// returned it until CloseHandle; a stale or foreign value is refused rather
// than dereferenced.
#pragma once

#include "vcl/os/kernel_shell.h"

#include <memory>

namespace vcl::os {

class KernelObject {
public:
  virtual ~KernelObject() = default;
};

HANDLE RegisterHandle(std::unique_ptr<KernelObject> object);

} // namespace vcl::os
