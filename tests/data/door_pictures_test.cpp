// The door editor's pictures shipped in Files/images, one for each picture name the editor asks for.
#include <gtest/gtest.h>

#include <QImage>

#include "objects/DoorEditor.h"
#include "readers.h"

namespace {

TEST(DoorPictures, EveryDirectionWithAndWithoutTheBubbleDecodes) {
  for (bool bubble : {false, true}) {
    for (int d = 0; d < 4; ++d) {
      const auto path = datatest::SourceDir() / "Files" / "images" / objects::DoorPictureName(bubble, d);
      const QImage img(QString::fromStdString(path.string()));
      ASSERT_FALSE(img.isNull()) << path;
      EXPECT_EQ(img.size(), QSize(32, 32)) << path;
    }
  }
}

}  // namespace
