// The sixteen block-type pictures shipped in Files/images, read as the dialog and the picker read them.
#include <gtest/gtest.h>

#include <QImage>
#include <set>
#include <string>
#include <vector>

#include "readers.h"

namespace {

// Each of the sixteen files 0.gif to 15.gif must decode from its raw bytes to a 16 by 16 image.
TEST(BlockTypePictures, SixteenDistinctBlocksOfSixteenPixels) {
  std::set<std::vector<QRgb>> pictures;
  for (int type = 0; type < 16; ++type) {
    const std::string bytes =
        datatest::ReadBytes(datatest::SourceDir() / "Files" / "images" / (std::to_string(type) + ".gif"));
    QImage image;
    ASSERT_TRUE(image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size())))
        << type;
    ASSERT_EQ(image.size(), QSize(16, 16)) << type;
    // Converting to RGB32 turns every picture into a comparable vector of 256 pixels, so a set of
    // sixteen members means no two pictures are identical.
    image = image.convertToFormat(QImage::Format_RGB32);
    std::vector<QRgb> px;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) px.push_back(image.pixel(x, y));
    pictures.insert(px);
  }
  EXPECT_EQ(pictures.size(), 16u);
}

}  // namespace
