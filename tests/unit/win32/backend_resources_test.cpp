// The program's resources, found through the system's resource API.
#include "backend_window_support.h"
#include "vcl/resources.h"

#include <gtest/gtest.h>

using namespace backend_testing;

namespace {

std::vector<unsigned char> Bytes(std::span<const std::uint8_t> data) {
  return {data.begin(), data.end()};
}

BOOL CALLBACK CollectLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR list) {
  reinterpret_cast<std::vector<WORD>*>(list)->push_back(language);
  return TRUE;
}

std::vector<WORD> LanguagesOf(const wchar_t* type, const wchar_t* name) {
  std::vector<WORD> languages;
  EnumResourceLanguagesW(GetModuleHandleW(nullptr), type, name, CollectLanguage,
                         reinterpret_cast<LONG_PTR>(&languages));
  return languages;
}

TEST(Resources, TheLoadingAnimationIsGif0OfTypeGifInChinesePrcFoundRegardlessOfCase) {
  EXPECT_EQ(Bytes(vcl::FindResourceData("gif0", "Gif")),
            FileBytes(SourceFile("resources/loading.gif")));
  EXPECT_EQ(LanguagesOf(L"GIF", L"GIF0"), std::vector<WORD>{2052});
}

TEST(Resources, ThePicturesAreTheFilesOfTheResourceFolder) {
  struct Case {
    const char* name;
    const char* file;
  } cases[] = {
      {"IMAGE1", "resources/image1.bmp"}, {"IMAGE2", "resources/image2.bmp"},
      {"IMAGE3", "resources/image3.bmp"}, {"IMAGE4", "resources/image4.bmp"},
      {"IMAGE5", "resources/image5.bmp"}, {"BROWSEGLYPH", "resources/browse-glyph.bmp"},
  };
  for (const Case& c : cases) {
    auto data = vcl::FindResourceData(c.name, "BMP");
    EXPECT_FALSE(data.empty()) << c.name;
    EXPECT_EQ(Bytes(data), FileBytes(SourceFile(c.file))) << c.name;
  }
}

TEST(Resources, ANameOrTypeThatIsNotThereFindsNothing) {
  EXPECT_TRUE(vcl::FindResourceData("GIF1", "GIF").empty());
  EXPECT_TRUE(vcl::FindResourceData("IMAGE1", "GIF").empty());
}

TEST(Resources, TheManifestAndTheIconGroupAreThere) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC manifest = FindResourceW(module, MAKEINTRESOURCEW(1), RT_MANIFEST);
  ASSERT_NE(manifest, nullptr);
  auto* text = static_cast<const unsigned char*>(LockResource(LoadResource(module, manifest)));
  EXPECT_EQ(std::vector<unsigned char>(text, text + SizeofResource(module, manifest)),
            FileBytes(SourceFile("app/windows/Varnelo.manifest")));

  // The icon group's directory: reserved, type, count, then 14-byte entries
  // whose first byte is the width (0 for 256).
  HRSRC group = FindResourceW(module, L"MAINICON", RT_GROUP_ICON);
  ASSERT_NE(group, nullptr);
  auto* directory = static_cast<const unsigned char*>(LockResource(LoadResource(module, group)));
  ASSERT_EQ(directory[4], 5);
  std::vector<int> widths;
  for (int entry = 0; entry < 5; ++entry) {
    int width = directory[6 + 14 * entry];
    widths.push_back(width == 0 ? 256 : width);
    EXPECT_EQ(directory[6 + 14 * entry + 6], 32) << "bits per pixel of entry " << entry;
  }
  EXPECT_EQ(widths, (std::vector<int>{256, 128, 48, 32, 16}));
}

} // namespace
