// Draws the program's pictures and writes them into a folder:
//   varnelo-resource-generator FONT_FILE OUTPUT_FOLDER
// FONT_FILE is WenQuanYi Micro Hei (wqy-microhei.ttc), which has the Chinese
// and Latin letters the pictures use.
#include "icon.h"
#include "icon_writers.h"
#include "pictures.h"

#include <exception>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: " << argv[0] << " FONT_FILE OUTPUT_FOLDER\n";
    return 2;
  }
  try {
    using namespace resgen;
    const Font font(argv[1]);
    const std::string out = std::string(argv[2]) + "/";
    const std::vector<Colour> overStrip = TitleStripColours();
    WriteFile(out + "image1.bmp", EncodeBmp32(BrandMark(font), overStrip));
    WriteFile(out + "image2.bmp", EncodeBmp32(TitleStrip(), overStrip));
    WriteFile(out + "image3.bmp", EncodeBmp32(LaunchButton(font), overStrip));
    WriteFile(out + "image4.bmp", EncodeBmp32(CloseButton(), overStrip));
    WriteFile(out + "image5.bmp", EncodeBmp32(MinimizeButton(), overStrip));
    WriteFile(out + "browse-glyph.bmp", EncodeBmp24(BrowseGlyph()));
    WriteFile(out + "loading.gif", EncodeGif(220, 38, 0, 10, 1, LoadingFrames(font)));
    // The program's icon: one PNG per size, and the Windows icon with all of them.
    std::vector<Canvas> icons;
    for (int size : AppIconSizes) {
      icons.push_back(AppIcon(size));
      WriteFile(out + "varnelo-" + std::to_string(size) + ".png", EncodePng(icons.back()));
    }
    WriteFile(out + "Varnelo.ico", EncodeIco(icons));
  } catch (const std::exception& e) {
    std::cerr << argv[0] << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}
