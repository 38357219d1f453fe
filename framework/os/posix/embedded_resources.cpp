// Resources compiled into the program as data (builds without Windows
// resources).
#include "vcl/resources.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace vcl {
namespace {

std::vector<EmbeddedResource>& Registry() {
  static std::vector<EmbeddedResource> resources;
  return resources;
}

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) ==
                  std::toupper(static_cast<unsigned char>(y));
         });
}

} // namespace

bool RegisterEmbeddedResources(std::span<const EmbeddedResource> resources) {
  Registry().insert(Registry().end(), resources.begin(), resources.end());
  return true;
}

std::span<const std::uint8_t> FindResourceData(std::string_view name, std::string_view type) {
  for (const EmbeddedResource& r : Registry()) {
    if (SameText(r.Name, name) && SameText(r.Type, type)) {
      return {r.Data, r.Size};
    }
  }
  return {};
}

} // namespace vcl
