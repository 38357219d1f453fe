// The resource table compiled into the program holds the committed files.
#include "resource_files.h"
#include "vcl/resources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// What the generated table registered at start-up. A function-local static, as
// registration runs during static initialisation.
std::vector<vcl::EmbeddedResource>& Registered() {
  static std::vector<vcl::EmbeddedResource> resources;
  return resources;
}

} // namespace

// This test program stands in for the framework's registry.
bool vcl::RegisterEmbeddedResources(std::span<const EmbeddedResource> resources) {
  Registered().insert(Registered().end(), resources.begin(), resources.end());
  return true;
}

namespace {

TEST(EmbeddedResources, TableHoldsEachFileByteForByte) {
  const struct {
    const char* name;
    const char* type;
    const char* file;
  } expected[] = {
      {"GIF0", "GIF", "loading.gif"},
      {"IMAGE1", "BMP", "image1.bmp"},
      {"IMAGE2", "BMP", "image2.bmp"},
      {"IMAGE3", "BMP", "image3.bmp"},
      {"IMAGE4", "BMP", "image4.bmp"},
      {"IMAGE5", "BMP", "image5.bmp"},
      {"BROWSEGLYPH", "BMP", "browse-glyph.bmp"},
  };
  const auto& table = Registered();
  ASSERT_EQ(table.size(), std::size(expected));
  for (std::size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(expected[i].file);
    EXPECT_STREQ(table[i].Name, expected[i].name);
    EXPECT_STREQ(table[i].Type, expected[i].type);
    EXPECT_EQ(table[i].Language, 2052u);
    const std::vector<std::uint8_t> embedded(table[i].Data, table[i].Data + table[i].Size);
    EXPECT_EQ(embedded, resource_test::ReadResource(expected[i].file));
  }
}

} // namespace
