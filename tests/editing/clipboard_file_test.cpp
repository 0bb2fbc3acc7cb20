// Clipboard files: the 772-byte layout, round trips, and files that must give no brush at all.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "editing/ClipboardFile.h"
#include "fixtures/TempDir.h"
#include "fixtures/DataFiles.h"

namespace editing {
namespace {

// Bytes of a file with the given sizes and a recognisable cell 0.
std::vector<uint8_t> FileWithSizes(int16_t w, int16_t h, size_t length = kClipboardFileSize) {
  // Sized by `length` so the cases can build a file one byte short (771) or longer (900) than the
  // 772-byte layout; every byte not set below stays zero.
  std::vector<uint8_t> b(length, 0);
  // Cell 0's word goes low byte first, so 0x34 then 0x92 reads back as 0x9234. Offset 512 is cell
  // 0's BTS, which the Ok cases check as 0x7F.
  b[0] = 0x34;
  b[1] = 0x92;
  b[512] = 0x7F;
  // Width and height are signed 16-bit pixel counts, low byte first, at 768 and 770; -14 is
  // written as 0xF2 0xFF.
  b[768] = static_cast<uint8_t>(w & 0xFF);
  b[769] = static_cast<uint8_t>((w >> 8) & 0xFF);
  b[770] = static_cast<uint8_t>(h & 0xFF);
  b[771] = static_cast<uint8_t>((h >> 8) & 0xFF);
  return b;
}

// Word i sits at 2 * i, so cell 255's word takes bytes 510 and 511. BTS i sits at 512 + i, ending
// at 767. The mask gets no bytes in the file.
TEST(ClipboardFile, HoldsWordsBtsAndSizeLittleEndianAtTheirOffsets) {
  TileClipboard c;
  c.ClipTiles[0] = 0x1234;
  c.ClipTiles[255] = 0xABCD;
  c.ClipBts[0] = 0x11;
  c.ClipBts[255] = 0xEE;
  c.ClipWidthPx = 42;
  c.ClipHeightPx = 224;
  c.ClipMask.fill(kClipPaste);  // not stored
  const auto b = ClipboardFileBytes(c);
  EXPECT_EQ(b[0], 0x34);
  EXPECT_EQ(b[1], 0x12);
  EXPECT_EQ(b[510], 0xCD);
  EXPECT_EQ(b[511], 0xAB);
  EXPECT_EQ(b[512], 0x11);
  EXPECT_EQ(b[767], 0xEE);
  EXPECT_EQ(b[768], 42);
  EXPECT_EQ(b[769], 0);
  EXPECT_EQ(b[770], 224);
  EXPECT_EQ(b[771], 0);
}

TEST(ClipboardFile, SavingAndLoadingRoundTripsTheBrush) {
  fixtures::TempDir dir;
  TileClipboard c;
  for (int i = 0; i < kClipCells; ++i) {
    c.ClipTiles[i] = static_cast<uint16_t>(i * 257);
    c.ClipBts[i] = static_cast<uint8_t>(255 - i);
  }
  // Sizes are in pixels at 14 a cell: 42 wide is 3 columns and 224 high is 16 rows, so the reread
  // mask pastes exactly the cells with i % 16 < 3.
  c.ClipWidthPx = 3 * 14;
  c.ClipHeightPx = 16 * 14;
  const auto path = dir.Files() / "clipboard" / "brush.CLP";
  ASSERT_TRUE(WriteClipboardFile(path, c));
  EXPECT_EQ(std::filesystem::file_size(path), kClipboardFileSize);
  const ClipFileRead r = ReadClipboardFile(path);
  ASSERT_EQ(r.Status, ClipFileStatus::Ok);
  EXPECT_EQ(r.Clip.ClipTiles, c.ClipTiles);
  EXPECT_EQ(r.Clip.ClipBts, c.ClipBts);
  EXPECT_EQ(r.Clip.ClipWidthPx, 42);
  EXPECT_EQ(r.Clip.ClipHeightPx, 224);
  // Every cell of the rectangle is pasted, no other.
  for (int i = 0; i < kClipCells; ++i)
    EXPECT_EQ(r.Clip.ClipMask[i], i % 16 < 3 ? kClipPaste : kClipSkip) << i;
}

// The old 2000-byte file must end up exactly 772 bytes, and the folder must then hold that one
// file alone, so no partial or side file is left behind.
TEST(ClipboardFile, ASaveReplacesALongerFileWholeAndLeavesNoTemporaryFile) {
  fixtures::TempDir dir;
  const auto folder = dir.Files() / "clipboard";
  const auto path = dir.Write("Files/clipboard/old.CLP", std::vector<uint8_t>(2000, 0xAA));
  TileClipboard c;  // an empty brush is saved too
  ASSERT_TRUE(WriteClipboardFile(path, c));
  const auto bytes = fixtures::ReadFileBytes(path);
  ASSERT_EQ(bytes.size(), kClipboardFileSize);
  EXPECT_EQ(bytes[771], 0);
  size_t files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++files;
  EXPECT_EQ(files, 1u);
}

// Three unwritable targets: a path under folders that do not exist (which must not be created), a
// folder itself, and an empty path.
TEST(ClipboardFile, ASaveThatCannotBeWrittenFailsAndKeepsNothing) {
  fixtures::TempDir dir;
  TileClipboard c;
  EXPECT_FALSE(WriteClipboardFile(dir / "no" / "such" / "folder" / "a.CLP", c));
  EXPECT_FALSE(std::filesystem::exists(dir / "no"));
  EXPECT_FALSE(WriteClipboardFile(dir.Files(), c));  // a folder
  EXPECT_FALSE(WriteClipboardFile({}, c));
}

struct FileCase {
  const char* name;
  std::vector<uint8_t> bytes;
  ClipFileStatus status;
};

class ClipboardFileReadTest : public ::testing::TestWithParam<FileCase> {};

// ParseClipboardFile works on bytes directly, so these cases need no files on disk; any status
// other than Ok must come with a default-constructed clipboard.
TEST_P(ClipboardFileReadTest, OnlyAWholeFileWithABrushSizeGivesABrush) {
  const FileCase& p = GetParam();
  const ClipFileRead r = ParseClipboardFile(p.bytes);
  EXPECT_EQ(r.Status, p.status) << p.name;
  if (r.Status != ClipFileStatus::Ok) {
    // Never half a brush.
    EXPECT_EQ(r.Clip, TileClipboard{}) << p.name;
    return;
  }
  EXPECT_EQ(r.Clip.ClipTiles[0], 0x9234);
  EXPECT_EQ(r.Clip.ClipBts[0], 0x7F);
}

// Sizes are checked as whole 14-pixel cells. 238 is 17 cells, one past the 16 that 224 gives, and
// 15 is not a whole cell. A zero in only one of the two sizes is rejected, while 0 by 0 is an
// empty brush. All-0xFF noise reads as width -1.
INSTANTIATE_TEST_SUITE_P(
    Files, ClipboardFileReadTest,
    ::testing::Values(FileCase{"empty", {}, ClipFileStatus::TooShort},
                      FileCase{"one short", FileWithSizes(14, 14, 771), ClipFileStatus::TooShort},
                      FileCase{"whole", FileWithSizes(14, 28), ClipFileStatus::Ok},
                      FileCase{"largest", FileWithSizes(224, 224), ClipFileStatus::Ok},
                      FileCase{"empty brush", FileWithSizes(0, 0), ClipFileStatus::Ok},
                      FileCase{"longer", FileWithSizes(28, 14, 900), ClipFileStatus::Ok},
                      FileCase{"too wide", FileWithSizes(238, 14), ClipFileStatus::BadSize},
                      FileCase{"no whole cells", FileWithSizes(15, 14), ClipFileStatus::BadSize},
                      FileCase{"negative", FileWithSizes(-14, 14), ClipFileStatus::BadSize},
                      FileCase{"width only", FileWithSizes(14, 0), ClipFileStatus::BadSize},
                      FileCase{"height only", FileWithSizes(0, 14), ClipFileStatus::BadSize},
                      FileCase{"noise", std::vector<uint8_t>(772, 0xFF), ClipFileStatus::BadSize}));

// A file that cannot be opened (missing, or a folder) is told apart from one that opens but holds
// fewer than 772 bytes.
TEST(ClipboardFile, MissingFoldersAndOtherFilesAreUnreadable) {
  fixtures::TempDir dir;
  EXPECT_EQ(ReadClipboardFile(dir / "missing.CLP").Status, ClipFileStatus::Unreadable);
  EXPECT_EQ(ReadClipboardFile(dir.Files()).Status, ClipFileStatus::Unreadable);
  const auto shortFile = dir.Write("short.CLP", std::vector<uint8_t>(100, 1));
  EXPECT_EQ(ReadClipboardFile(shortFile).Status, ClipFileStatus::TooShort);
}

}  // namespace
}  // namespace editing
