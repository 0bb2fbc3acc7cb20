// A save's writes are all or nothing: a write that fails inside a batch stops the rest and puts back
// what was written before it, however many times the image was opened for it.
#include <gtest/gtest.h>

#include <numeric>

#include "fixtures/DataFiles.h"
#include "fixtures/TempDir.h"
#include "shell/ImageWriteBatch.h"
#include "shell/RomFile.h"

namespace {

struct BatchImage {
  fixtures::TempDir dir;
  std::filesystem::path path;
  std::vector<uint8_t> original;

  explicit BatchImage(int romBase = 1) {
    original.resize(0x8000 + size_t(romBase - 1));
    std::iota(original.begin(), original.end(), uint8_t{7});
    path = dir / "image.sfc";
    fixtures::WriteFileBytes(path, original);
  }
  ~BatchImage() {
    shell::RomFile::FailNthWriteForTests(0);
    shell::ImageWriteBatch::FailPutBackForTests(false);
  }

  // The batch failed, ends so, and the image is as it was.
  void ExpectPutBack(shell::ImageWriteBatch& batch) const {
    EXPECT_TRUE(batch.Failed());
    EXPECT_FALSE(batch.Finish());
    EXPECT_FALSE(batch.PartlySaved());
    EXPECT_EQ(fixtures::ReadFileBytes(path), original);
  }

  // Three records, each through its own open of the image, as the editors' writers do.
  bool SaveThreeRecords(int romBase = 1) const {
    const std::vector<uint8_t> a(11, 0xAA), b(26, 0xBB), c(300, 0xCC);
    bool ok = true;
    for (auto [pc, bytes] : {std::pair{0x100, &a}, std::pair{0x104, &b}, std::pair{0x2000, &c}}) {
      auto rom = shell::RomFile::Open(path, romBase, shell::RomFile::Mode::ReadWrite);
      ok = rom && rom->Write(pc, *bytes) && rom->Flush() && ok;
    }
    return ok;
  }
};

TEST(ImageWriteBatch, AFailedWriteAnywhereLeavesTheImageByteIdentical) {
  for (int failing : {1, 2, 3}) {
    SCOPED_TRACE(failing);
    BatchImage img;
    shell::RomFile::FailNthWriteForTests(failing);
    shell::ImageWriteBatch batch(img.path);
    EXPECT_FALSE(img.SaveThreeRecords());
    img.ExpectPutBack(batch);
  }
}

TEST(ImageWriteBatch, WritesThatAllLandStayAndOverlapsKeepTheLastWrite) {
  BatchImage img;
  {
    shell::ImageWriteBatch batch(img.path);
    EXPECT_TRUE(img.SaveThreeRecords());
    EXPECT_TRUE(batch.Finish());
  }
  const std::vector<uint8_t> now = fixtures::ReadFileBytes(img.path);
  EXPECT_EQ(now[0x100], 0xAA);
  EXPECT_EQ(now[0x104], 0xBB);  // the second record overlaps the first one's tail
  EXPECT_EQ(now[0x2000 + 299], 0xCC);
  EXPECT_EQ(now[0x99], img.original[0x99]);
}

TEST(ImageWriteBatch, AfterAFailureNothingMoreIsWrittenAndANestedSaveJoinsTheOuterOne) {
  BatchImage img(513);  // a copier header: the batch keeps file offsets, not PC offsets
  shell::ImageWriteBatch outer(img.path);
  {
    shell::ImageWriteBatch inner(img.path);
    shell::RomFile::FailNthWriteForTests(2);
    EXPECT_FALSE(img.SaveThreeRecords(513));
    EXPECT_FALSE(inner.Finish());
    // The inner save ended, but the outer one owns the putting back.
    EXPECT_NE(fixtures::ReadFileBytes(img.path), img.original);
  }
  auto rom = shell::RomFile::Open(img.path, 513, shell::RomFile::Mode::ReadWrite);
  ASSERT_TRUE(rom);
  const uint8_t one[1] = {0x55};
  EXPECT_FALSE(rom->Write(0x10, one));
  EXPECT_FALSE(outer.Finish());
  EXPECT_EQ(fixtures::ReadFileBytes(img.path), img.original);
}

TEST(ImageWriteBatch, ThePutBackBytesAreTheFilesNotAnOlderOpensBuffer) {
  BatchImage img;
  auto early = shell::RomFile::Open(img.path, 1, shell::RomFile::Mode::ReadWrite);
  ASSERT_TRUE(early);
  early->Read(0x100, 16);  // its buffer now holds the bytes around 0x100
  const std::vector<uint8_t> other(16, 0x11);
  ASSERT_TRUE(shell::WriteImageRanges(img.path, 1, {{0x100, other}}));  // an earlier save, through another open
  const std::vector<uint8_t> saved = fixtures::ReadFileBytes(img.path);

  shell::ImageWriteBatch batch(img.path);
  const std::vector<uint8_t> mine(16, 0x22);
  EXPECT_TRUE(early->Write(0x100, mine));
  shell::RomFile::FailNthWriteForTests(1);
  EXPECT_FALSE(early->Write(0x4000, mine));
  EXPECT_FALSE(batch.Finish());
  EXPECT_EQ(fixtures::ReadFileBytes(img.path), saved);
}

TEST(ImageWriteBatch, ALinkToTheImageWritesIntoTheSameBatch) {
  BatchImage img;
  const std::filesystem::path link = img.dir / "link.sfc";
  std::filesystem::create_symlink(img.path, link);
  shell::ImageWriteBatch batch(link);
  shell::RomFile::FailNthWriteForTests(3);
  EXPECT_FALSE(img.SaveThreeRecords());
  EXPECT_FALSE(batch.Finish());
  EXPECT_EQ(fixtures::ReadFileBytes(img.path), img.original);
}

TEST(ImageWriteBatch, AnotherFileIsNotPartOfTheBatch) {
  BatchImage img, other;
  shell::ImageWriteBatch batch(other.path);
  shell::RomFile::FailNthWriteForTests(2);
  EXPECT_FALSE(img.SaveThreeRecords());
  EXPECT_FALSE(batch.Failed());
  EXPECT_TRUE(batch.Finish());
  EXPECT_NE(fixtures::ReadFileBytes(img.path), img.original);  // no batch on it: the first write stays
}

// The put-back goes through the opens that wrote, so an image whose path is gone by then (a renamed
// file, a stick that went away and came back elsewhere) is still put back, and a save that cannot open
// the image again fails as a whole.
TEST(ImageWriteBatch, PutBackReachesTheImageAfterItsPathIsGone) {
  for (bool reopen : {false, true}) {
    SCOPED_TRACE(reopen ? "the next save's open fails" : "the next write fails");
    BatchImage img;
    const std::filesystem::path moved = img.dir / "moved.sfc";
    shell::ImageWriteBatch batch(img.path);
    auto rom = shell::RomFile::Open(img.path, 1, shell::RomFile::Mode::ReadWrite);
    ASSERT_TRUE(rom);
    ASSERT_TRUE(img.SaveThreeRecords());
    std::filesystem::rename(img.path, moved);
    const std::vector<uint8_t> one(4, 0x99);
    if (reopen) {
      EXPECT_FALSE(shell::WriteImageRanges(img.path, 1, {{0x300, one}}));
    } else {
      shell::RomFile::FailNthWriteForTests(1);
      EXPECT_FALSE(rom->Write(0x300, one));
    }
    EXPECT_TRUE(batch.Failed());
    rom.reset();
    EXPECT_FALSE(batch.Finish());
    EXPECT_FALSE(batch.PartlySaved());
    EXPECT_EQ(fixtures::ReadFileBytes(moved), img.original);
  }
}

// A write refused before it touches the file (past the end, before the start, on an open for reading)
// fails the save as a failed write does: the records written before it are put back.
TEST(ImageWriteBatch, ARefusedWriteFailsTheBatch) {
  const struct {
    const char* what;
    int64_t pc;
    size_t count;
    bool readOnly;
  } cases[] = {
      {"past the end", 0x7FFE, 4, false},
      {"before the start", -2, 4, false},
      {"read-only open", 0x10, 4, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BatchImage img;
    shell::ImageWriteBatch batch(img.path);
    ASSERT_TRUE(img.SaveThreeRecords());
    auto rom = shell::RomFile::Open(
        img.path, 1, c.readOnly ? shell::RomFile::Mode::Read : shell::RomFile::Mode::ReadWrite);
    ASSERT_TRUE(rom);
    EXPECT_FALSE(rom->Write(c.pc, std::vector<uint8_t>(c.count, 0x44)));
    img.ExpectPutBack(batch);
  }
}

// When the bytes cannot be put back either, the batch says which writes stay, leaving out one that
// changed nothing, and can still write the image as it was to a copy of its own.
TEST(ImageWriteBatch, AFailedPutBackNamesTheWritesLeftAndGivesACopyAsBefore) {
  BatchImage img;
  shell::ImageWriteBatch batch(img.path);
  auto rom = shell::RomFile::Open(img.path, 1, shell::RomFile::Mode::ReadWrite);
  ASSERT_TRUE(rom);
  const std::vector<uint8_t> same(img.original.begin() + 0x40, img.original.begin() + 0x48);
  const std::vector<uint8_t> a(16, 0xA1), b(16, 0xB2);
  EXPECT_TRUE(rom->Write(0x100, a));
  EXPECT_TRUE(rom->Write(0x40, same));  // the bytes already there
  EXPECT_EQ(batch.WriteCount(), 2u);
  shell::RomFile::FailNthWriteForTests(1);
  EXPECT_FALSE(rom->Write(0x2000, b));  // half of it lands
  shell::ImageWriteBatch::FailPutBackForTests(true);
  rom.reset();
  EXPECT_FALSE(batch.Finish());
  ASSERT_TRUE(batch.PartlySaved());
  EXPECT_EQ(batch.LeftWritten(), (std::vector<size_t>{0, 2}));
  const std::vector<uint8_t> now = fixtures::ReadFileBytes(img.path);
  EXPECT_EQ(now[0x100], 0xA1);
  EXPECT_EQ(now[0x2000], 0xB2);

  const std::filesystem::path folder = img.dir / "Files" / "temp";
  const std::filesystem::path copy = batch.WriteCopyAsBefore(folder, "image");
  ASSERT_FALSE(copy.empty());
  EXPECT_EQ(copy.parent_path(), folder);
  EXPECT_EQ(copy.filename().string().rfind("image_BeforeSave_", 0), 0u) << copy;
  EXPECT_EQ(fixtures::ReadFileBytes(copy), img.original);
  // A second copy never takes the first one's place.
  const std::filesystem::path again = batch.WriteCopyAsBefore(folder, "image");
  EXPECT_NE(again, copy);
  EXPECT_EQ(fixtures::ReadFileBytes(again), img.original);
}

}  // namespace
