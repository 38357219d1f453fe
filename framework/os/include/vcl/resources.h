// Resources compiled into the executable, found by name and type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace vcl {

struct EmbeddedResource {
  const char* Name;  // e.g. "GIF0"
  const char* Type;  // e.g. "GIF"
  unsigned Language; // e.g. 2052
  const std::uint8_t* Data;
  std::size_t Size;
};

// Called once by the generated resource table (a static initialiser of the
// program's resource object library). Returns true so it can seed a constant.
bool RegisterEmbeddedResources(std::span<const EmbeddedResource> resources);

// The data of the resource with this name and type, names and types compared
// regardless of case; an empty span when there is none.
std::span<const std::uint8_t> FindResourceData(std::string_view name, std::string_view type);

} // namespace vcl
