#include "last_error.h"

#include "vcl/os/errors.h"

#include <cerrno>

namespace vcl::os {
namespace {
thread_local DWORD lastError = ERROR_SUCCESS;
} // namespace

void SetLastErrorCode(DWORD error) {
  lastError = error;
}

DWORD ErrorFromErrno(int error) {
  switch (error) {
  case 0:
    return ERROR_SUCCESS;
  case ENOENT:
    return ERROR_FILE_NOT_FOUND;
  case ENOTDIR:
    return ERROR_PATH_NOT_FOUND;
  case EACCES:
  case EPERM:
  case EROFS:
  case ELOOP: // a symbolic link where none is allowed
    return ERROR_ACCESS_DENIED;
  case ENOMEM:
  case EMFILE:
  case ENFILE:
  case EAGAIN:
  case ENOSPC:
    return ERROR_NOT_ENOUGH_MEMORY;
  case ENAMETOOLONG:
    return ERROR_FILENAME_EXCED_RANGE;
  case ENOEXEC:
    return ERROR_BAD_FORMAT;
  case ETXTBSY:
    return ERROR_SHARING_VIOLATION;
  default:
    return ERROR_INVALID_PARAMETER;
  }
}

} // namespace vcl::os

DWORD GetLastError() {
  return vcl::os::lastError;
}
