// The marker pictures shipped in Files/Enemies and Files/PLM, read the way the markers read them.
#include <gtest/gtest.h>

#include <QImage>
#include <set>

#include "readers.h"
#include "room/MarkerPictures.h"
#include "room/PlmOffsets.h"

namespace {

namespace fs = std::filesystem;
using namespace datatest;

fs::path Folder(const char* name) {
  return SourceDir() / "Files" / name;
}

// In both folders, every .gif must decode, measure whole multiples of 16 on each side, carry an
// alpha channel and stay under 1024 bytes. Each folder must also hold more than one picture and
// the kUnknownName picture.
TEST(MarkerPictures, EveryShippedPictureDecodesAndIsSmall) {
  for (const char* name : {"Enemies", "PLM"}) {
    SCOPED_TRACE(name);
    int pictures = 0;
    for (const auto& entry : fs::directory_iterator(Folder(name))) {
      // Files other than .gif are ignored and not counted.
      if (entry.path().extension() != ".gif") continue;
      ++pictures;
      const QImage img(QString::fromStdString(entry.path().string()));
      ASSERT_FALSE(img.isNull()) << entry.path();
      EXPECT_EQ(img.width() % 16, 0) << entry.path();
      EXPECT_EQ(img.height() % 16, 0) << entry.path();
      EXPECT_TRUE(img.hasAlphaChannel()) << "the room shows through " << entry.path();
      EXPECT_LT(fs::file_size(entry.path()), 1024u) << entry.path();
    }
    EXPECT_GT(pictures, 1);
    EXPECT_TRUE(fs::is_regular_file(Folder(name) / room::MarkerPictures::kUnknownName));
  }
}

TEST(MarkerPictures, DrawOffsetsParse) {
  const auto lines = room::ReadPlmOffsets(Folder("PLM"));
  for (const auto& l : lines) {
    const auto p = room::ParsePlmOffsetLine(l);
    // Every line of the PLM offsets list must parse.
    ASSERT_TRUE(p) << l;
    // A picture drawn away from its block is larger than a block.
    const QImage img(QString::fromStdString((Folder("PLM") / room::MarkerPictureName(p->Plm)).string()));
    // X and Y count whole blocks, so X = 2 needs a picture wider than 32 pixels.
    EXPECT_GT(img.width(), 16 * p->X) << l;
    EXPECT_GT(img.height(), 16 * p->Y) << l;
  }
}

// Every species and PLM id in the tables must have a picture under the name MarkerPictureName
// gives. Ids are cut to 16 bits first.
TEST(MarkerPictures, EverySpeciesAndPlmOfTheTablesHasOne) {
  const auto dir = GameDataDir();
  if (!dir) GTEST_SKIP() << "game-fact tables not found beside the source tree";
  for (const auto& [table, column, folder] :
       {std::tuple{"enemies.tsv", "species_id", "Enemies"}, std::tuple{"plms.tsv", "plm_id", "PLM"}}) {
    for (const auto& row : ReadTsv(*dir / table)) {
      const auto id = HexValue(row.at(column));
      ASSERT_TRUE(id) << row.at(column);
      EXPECT_TRUE(fs::is_regular_file(Folder(folder) / room::MarkerPictureName(static_cast<uint16_t>(*id))))
          << table << " " << row.at(column);
    }
  }
}

}  // namespace
