// The committed resource files, read from the source tree.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace resource_test {

// The bytes of resources/<name>; throws std::runtime_error when unreadable.
std::vector<std::uint8_t> ReadResource(const std::string& name);

} // namespace resource_test
