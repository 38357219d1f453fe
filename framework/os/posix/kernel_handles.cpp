#include "kernel_handles.h"

#include "last_error.h"
#include "vcl/os/errors.h"

#include <mutex>
#include <unordered_map>

namespace vcl::os {
namespace {

struct HandleTable {
  std::mutex mutex;
  std::unordered_map<HANDLE, std::unique_ptr<KernelObject>> objects;
};

HandleTable& Table() {
  static HandleTable table;
  return table;
}

} // namespace

HANDLE RegisterHandle(std::unique_ptr<KernelObject> object) {
  HANDLE handle = object.get();
  HandleTable& table = Table();
  std::lock_guard lock(table.mutex);
  table.objects.emplace(handle, std::move(object));
  return handle;
}

} // namespace vcl::os

BOOL CloseHandle(HANDLE handle) {
  std::unique_ptr<vcl::os::KernelObject> object;
  {
    auto& table = vcl::os::Table();
    std::lock_guard lock(table.mutex);
    if (auto found = table.objects.find(handle); found != table.objects.end()) {
      object = std::move(found->second);
      table.objects.erase(found);
    }
  }
  if (!object) {
    vcl::os::SetLastErrorCode(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE; // the object releases what it holds as it goes
}
