// Keeps what a test saw: a picture written as a PPM file under the build
// tree (build/<preset>/screenshots), for a person to look at.
#pragma once

#include "vcl/graphics/pixmap.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace testing_env {

inline std::filesystem::path SaveScreenshot(const vcl::Pixmap& picture, const std::string& name) {
  std::filesystem::path folder = std::filesystem::path(VARNELO_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(folder);
  std::filesystem::path file = folder / (name + ".ppm");
  std::ofstream out(file, std::ios::binary);
  out << "P6\n" << picture.Width() << " " << picture.Height() << "\n255\n";
  for (int y = 0; y < picture.Height(); ++y) {
    for (int x = 0; x < picture.Width(); ++x) {
      std::uint32_t p = picture.Pixel(x, y); // opaque: premultiplied equals straight
      char rgb[3] = {char((p >> 16) & 0xFF), char((p >> 8) & 0xFF), char(p & 0xFF)};
      out.write(rgb, 3);
    }
  }
  return file;
}

} // namespace testing_env
