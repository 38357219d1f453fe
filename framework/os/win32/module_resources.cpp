// Resources of the program's own module, through the system's resource API.
#include "vcl/resources.h"

#include <windows.h>

#include <string>

namespace vcl {
namespace {

std::wstring Widen(std::string_view ascii) {
  return std::wstring(ascii.begin(), ascii.end());
}

} // namespace

// The system compares names and types regardless of case, and takes the
// resource's language that suits the user best (any, when there is one only).
std::span<const std::uint8_t> FindResourceData(std::string_view name, std::string_view type) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, Widen(name).c_str(), Widen(type).c_str());
  if (found == nullptr) {
    return {};
  }
  HGLOBAL loaded = LoadResource(module, found);
  const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (data == nullptr) {
    return {};
  }
  return {static_cast<const std::uint8_t*>(data), SizeofResource(module, found)};
}

} // namespace vcl
