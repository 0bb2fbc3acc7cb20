// The image file's own refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "fixtures/DataFiles.h"
#include "fixtures/TempDir.h"
#include "shell/ImageWriteBatch.h"
#include "shell/RomFile.h"

namespace {

namespace fs = std::filesystem;

// An image whose owner took its write bits away is not written, whoever runs the program (root's writes
// the system would let through): it reads as before, and a save around the refused open fails whole.
TEST(RomFile, AnImageMarkedReadOnlyIsNotOpenedForWriting) {
  fixtures::TempDir dir;
  const fs::path image = dir / "image.sfc";
  const std::vector<uint8_t> bytes(0x8000, 0x5A);
  fixtures::WriteFileBytes(image, bytes);
  fs::permissions(image, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  {
    shell::ImageWriteBatch batch(image);
    EXPECT_FALSE(shell::RomFile::Open(image, 1, shell::RomFile::Mode::ReadWrite));
    EXPECT_TRUE(batch.Failed());
  }
  auto rom = shell::RomFile::Open(image, 1);
  ASSERT_TRUE(rom);
  EXPECT_EQ(rom->ReadByte(0x10), 0x5A);
  fs::permissions(image, fs::perms::owner_write, fs::perm_options::add);
  EXPECT_TRUE(shell::RomFile::Open(image, 1, shell::RomFile::Mode::ReadWrite));
  EXPECT_EQ(fixtures::ReadFileBytes(image), bytes);
}

}  // namespace
