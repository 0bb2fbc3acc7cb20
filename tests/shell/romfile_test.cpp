// The image file's own refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/DataFiles.h"
#include "fixtures/ReadOnlyFile.h"
#include "fixtures/TempDir.h"
#include "shell/ImageWritable.h"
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

// A refused open for writing says why, and a save around it names the image and that reason; an open
// that works, or one of another file, leaves nothing to tell.
TEST(RomFile, AFailedOpenForWritingSaysWhy) {
  fixtures::TempDir dir;
  const fs::path image = dir / "image.sfc";
  fixtures::WriteFileBytes(image, std::vector<uint8_t>(0x8000, 0x5A));
  struct Case {
    const char* name;
    fs::path path;
    std::function<std::shared_ptr<void>()> lock;  // what keeps the path from being written, while it lives
    std::string why;
  };
  const std::vector<Case> cases = {
      {"write bits cleared", image,
       [&] {
         const fs::perms before = fixtures::ClearWriteBits(image);
         return std::shared_ptr<void>(nullptr, [&, before](void*) { fs::permissions(image, before); });
       },
       "is read-only"},
      {"immutable", image,
       [&]() -> std::shared_ptr<void> {
         if (!fixtures::SetImmutable(image, true)) return nullptr;
         return std::shared_ptr<void>(nullptr, [&](void*) { fixtures::SetImmutable(image, false); });
       },
       "is read-only"},
      {"both, as the fixture locks it", image,
       [&] { return std::make_shared<fixtures::ReadOnlyFile>(image); }, "is read-only"},
      {"gone", dir / "gone.sfc", [] { return std::shared_ptr<void>(); }, "is gone"},
      {"a folder", dir.Path(), [] { return std::shared_ptr<void>(); }, "is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::shared_ptr<void> lock = c.lock();
    if (std::string(c.name) == "immutable" && !lock) continue;  // the file system keeps no such flag
    EXPECT_FALSE(shell::RomFile::Open(c.path, 1, shell::RomFile::Mode::ReadWrite));
    EXPECT_EQ(shell::RomFile::OpenFailure(c.path), c.why);
    EXPECT_EQ(shell::RomFile::OpenFailure(dir / "other.sfc"), "");
    shell::ImageWriteBatch batch(c.path);
    EXPECT_FALSE(shell::RomFile::Open(c.path, 1, shell::RomFile::Mode::ReadWrite));
    EXPECT_EQ(shell::SaveRefusal(batch, c.path), "the image " + c.path.string() + " " + c.why);
  }
  EXPECT_TRUE(shell::RomFile::Open(image, 1, shell::RomFile::Mode::ReadWrite));
  EXPECT_EQ(shell::RomFile::OpenFailure(image), "");
  EXPECT_EQ(shell::SaveRefusal(image), "the image " + image.string() + " could not be written");
}

}  // namespace
