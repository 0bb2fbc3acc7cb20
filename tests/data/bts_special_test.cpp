// The special-block strip shipped in Files/images, read the way the overlay reads it.
#include <gtest/gtest.h>

#include <set>

#include "readers.h"
#include "render/BtsOverlay.h"

namespace {

// The strip must be one row of kSpecialCellCount cells, each kSpecialCellSize pixels square. Cell
// k spans columns 16k to 16k+15, so cell 2 starts at column 32.
TEST(BtsSpecialStrip, NineDistinctCellsOfSixteenPixels) {
  render::BtsPickerState p;
  ASSERT_TRUE(render::LoadSpecialStrip(p, datatest::SourceDir() / "Files" / "images" / "bts_special.gif"));
  EXPECT_EQ(p.Special1.Width(), render::kSpecialCellSize * render::kSpecialCellCount);
  EXPECT_EQ(p.Special1.Height(), render::kSpecialCellSize);
  std::set<std::vector<uint32_t>> cells;
  for (int k = 0; k < render::kSpecialCellCount; ++k) {
    std::vector<uint32_t> cell;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) cell.push_back(p.Special1.Pixel(16 * k + x, y));
    }
    cells.insert(cell);
  }
  // Nine distinct pixel vectors mean no two cells repeat. The nine and the sixteen are written out
  // here and do not follow kSpecialCellCount or kSpecialCellSize.
  EXPECT_EQ(cells.size(), 9u);
}

}  // namespace
