#include "resource_files.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace resource_test {

std::vector<std::uint8_t> ReadResource(const std::string& name) {
  const std::string path = std::string(VARNELO_SOURCE_DIR) + "/resources/" + name;
  std::ifstream file(path, std::ios::binary);
  if (!file)
    throw std::runtime_error("cannot read " + path);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

} // namespace resource_test
