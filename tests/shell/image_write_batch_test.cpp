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
  ~BatchImage() { shell::RomFile::FailNthWriteForTests(0); }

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
    EXPECT_TRUE(batch.Failed());
    EXPECT_FALSE(batch.Finish());
    EXPECT_EQ(fixtures::ReadFileBytes(img.path), img.original);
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

}  // namespace
