// Writes the demo image and its data files:
//   make_demo <program folder> <image path> [<preview folder>]
// The data files go to <program folder>/Files/Custom/<image name without extension>/Data/. With a
// preview folder, each room state is also drawn there as a PNG picture.
#include <QImage>
#include <QString>
#include <cstdio>
#include <filesystem>

#include "fixtures/DemoImage.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: %s <program folder> <image path> [<preview folder>]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path programFolder = argv[1];
  const std::filesystem::path imagePath = argv[2];
  const fixtures::DemoImage demo = fixtures::BuildDemoImage();
  if (!fixtures::WriteDemo(demo, programFolder, imagePath)) {
    std::fprintf(stderr, "could not write %s or its data files\n", imagePath.string().c_str());
    return 1;
  }
  if (argc == 4) {
    const std::filesystem::path preview = argv[3];
    std::error_code ec;
    std::filesystem::create_directories(preview, ec);
    for (size_t r = 0; r < demo.Rooms.size(); ++r) {
      for (size_t s = 0; s < demo.Rooms[r].LevelDataPcs.size(); ++s) {
        const auto file = preview / ("room" + std::to_string(r) + "_state" + std::to_string(s) + ".png");
        fixtures::RenderDemoRoom(demo, r, s).save(QString::fromStdString(file.string()), "PNG");
      }
    }
  }
  std::printf("wrote %s\n", imagePath.string().c_str());
  return 0;
}
