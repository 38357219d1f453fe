// The calling thread's last error, as GetLastError reports it.
#pragma once

#include "vcl/os/kernel_shell.h"

namespace vcl::os {

void SetLastErrorCode(DWORD error);

// The Windows error code closest to an errno value.
DWORD ErrorFromErrno(int error);

} // namespace vcl::os
