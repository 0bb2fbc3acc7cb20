// The whole-image commands and the raw chunks on synthetic images in a temporary folder.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "fixtures/RomBuilder.h"
#include "fixtures/SystemLimits.h"
#include "fixtures/TempDir.h"
#include "shell/DataLocator.h"
#include "shell/ImageWriteBatch.h"
#include "tools/RawChunks.h"
#include "tools/RomFileTools.h"
#include "fixtures/DataFiles.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// An image of `size` bytes with a pattern that makes every bank sum differently.
Bytes Pattern(size_t size) {
  Bytes b(size);
  for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>((i * 7 + i / 0x8000) & 0xFF);
  return b;
}

// The game behind a copier header of 512 bytes of `fill`.
Bytes WithHeader(const Bytes& game, uint8_t fill) {
  Bytes file(512 + game.size(), fill);
  std::copy(game.begin(), game.end(), file.begin() + 512);
  return file;
}

struct Image {
  fixtures::TempDir dir;
  shell::ShellState s;
  explicit Image(const Bytes& bytes, int romBase = 1) {
    s.RomPath = dir.Path() / "hack_v2.sfc";
    fixtures::WriteFileBytes(s.RomPath, bytes);
    s.RomBase = static_cast<int16_t>(romBase);
    shell::GetRomBaseName(s);
    shell::GetRomFolder(s);
  }
  Bytes Now() const { return fixtures::ReadFileBytes(s.RomPath); }
};

TEST(RomChecksum, BankTimesFollowTheMirrorRule) {
  struct Case {
    int64_t banks;
    std::vector<std::pair<int64_t, int>> firstBankAndTimes;  // each run's first bank and its count
  };
  const std::vector<Case> cases = {
      {96, {{0, 1}, {64, 2}}},
      {100, {{0, 1}, {96, 8}}},
      {64, {{0, 2}}},
      {7, {{0, 16}, {6, 32}}},
      {129, {{0, 1}, {128, 128}}},
      {300, {{0, 1}, {256, 2}, {288, 4}, {296, 8}}},
  };
  for (const Case& c : cases) {
    const std::vector<int> times = tools::ChecksumBankTimes(c.banks);
    ASSERT_EQ(static_cast<int64_t>(times.size()), c.banks);
    for (size_t r = 0; r < c.firstBankAndTimes.size(); ++r) {
      const int64_t from = c.firstBankAndTimes[r].first;
      const int64_t to = r + 1 < c.firstBankAndTimes.size() ? c.firstBankAndTimes[r + 1].first : c.banks;
      for (int64_t b = from; b < to; ++b)
        EXPECT_EQ(times[static_cast<size_t>(b)], c.firstBankAndTimes[r].second) << c.banks << " banks, bank " << b;
    }
  }
}

TEST(RomChecksum, ThreeMegabytesCountTheLastMegabyteTwiceAndAreStable) {
  Bytes bytes = Pattern(fixtures::kLoRomSize);
  // Stored checksum and complement that already add up to $FFFF: summing them again changes nothing.
  bytes[0x7FDC] = 0x34;
  bytes[0x7FDD] = 0x12;
  bytes[0x7FDE] = 0xCB;
  bytes[0x7FDF] = 0xED;
  uint32_t expected = 0;
  for (size_t i = 0; i < bytes.size(); ++i) expected += bytes[i] * (i < 0x200000 ? 1u : 2u);
  Image img(bytes);
  const uint16_t sum = static_cast<uint16_t>(expected & 0xFFFF);
  char want[64];
  std::snprintf(want, sizeof want, "Reset CheckSum from $EDCB to $%04X", sum);
  EXPECT_EQ(tools::ResetChecksum(img.s), want);
  Bytes after = img.Now();
  EXPECT_EQ(after[0x7FDE] | (after[0x7FDF] << 8), sum);
  EXPECT_EQ(after[0x7FDC] | (after[0x7FDD] << 8), sum ^ 0xFFFF);
  std::snprintf(want, sizeof want, "Reset CheckSum from $%04X to $%04X", sum, sum);
  EXPECT_EQ(tools::ResetChecksum(img.s), want);
  EXPECT_EQ(img.Now(), after);
}

TEST(RomChecksum, CopierHeaderIsNotSummedAndHugeImagesGetTheSecondCopy) {
  Bytes game = Pattern(fixtures::kExLoRomSize);
  const Bytes file = WithHeader(game, 0xAB);
  Image img(file, 513);
  tools::ResetChecksum(img.s);
  const Bytes after = img.Now();
  const std::span<const uint8_t> image(after.data() + 512, after.size() - 512);
  const uint16_t sum = static_cast<uint16_t>(image[0x7FDE] | (image[0x7FDF] << 8));
  EXPECT_EQ(image[0x407FDE] | (image[0x407FDF] << 8), sum);
  EXPECT_EQ(image[0x407FDC] | (image[0x407FDD] << 8), sum ^ 0xFFFF);
  EXPECT_TRUE(std::equal(after.begin(), after.begin() + 512, file.begin()));
  // What was summed is the image as it was, without the header's bytes.
  EXPECT_EQ(tools::RomChecksum(game), sum);
}

TEST(RomChecksum, ImageShorterThanABankIsRefused) {
  Image img(Bytes(0x7FFF, 1));
  EXPECT_EQ(tools::ResetChecksum(img.s), "CheckSum not reset - the ROM is smaller than one bank");
  EXPECT_EQ(img.Now(), Bytes(0x7FFF, 1));
}

// A save of the image cut short (killed with its first range half written): Reset Checksum first undoes
// it from its journal, says so in the task log, and sums the image as it was.
TEST(RomChecksum, ASaveCutShortIsUndoneBeforeTheImageIsSummed) {
  const Bytes original = Pattern(fixtures::kLoRomSize);
  Image img(original);
  img.s.ProgramFolder = img.dir.Path();
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    shell::ImageWriteBatch::CutAtForTests(5, shell::ImageWriteBatch::CutKind::Kill);
    shell::WriteImageRanges(img.s.RomPath, 1, {{0x10000, Bytes(0x100, 0x99)}, {0x20000, Bytes(4, 0x98)}});
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_NE(img.Now(), original);
  Image twin(original);
  EXPECT_EQ(tools::ResetChecksum(img.s), tools::ResetChecksum(twin.s));
  EXPECT_EQ(img.Now(), twin.Now());
  ASSERT_FALSE(img.s.log.Lines.empty());
  EXPECT_NE(img.s.log.Lines.front().find("was cut short and has been undone"), std::string::npos);
}

TEST(RomHeader, AddThenRemoveGivesTheImageBack) {
  const Bytes original = Pattern(fixtures::kLoRomSize);
  Image img(original);
  EXPECT_EQ(tools::AddHeader(img.s).rfind("Added Header to ", 0), 0u);
  EXPECT_EQ(img.s.RomBase, 513);
  const Bytes headed = img.Now();
  ASSERT_EQ(headed.size(), original.size() + 512);
  EXPECT_TRUE(std::all_of(headed.begin(), headed.begin() + 512, [](uint8_t b) { return b == 0xFF; }));
  EXPECT_TRUE(std::equal(original.begin(), original.end(), headed.begin() + 512));
  EXPECT_EQ(tools::AddHeader(img.s), "No Header added - ROM already has a header");
  EXPECT_EQ(img.Now().size(), headed.size());

  EXPECT_EQ(tools::RemoveHeader(img.s).rfind("Removed Header from ", 0), 0u);
  EXPECT_EQ(img.s.RomBase, 1);
  EXPECT_EQ(img.Now(), original);
  EXPECT_EQ(tools::RemoveHeader(img.s), "No Header removed - ROM doesn't have a header");
  EXPECT_EQ(img.Now(), original);
}

TEST(RomHeader, AFailedWriteKeepsTheImageAndItsBase) {
  const Bytes original = Pattern(0x10000);
  Image img(original);
  // The disk takes only part of the new file: nothing may be lost or half written, and the part is
  // not left beside the image.
  std::string line;
  {
    fixtures::FileSizeLimit full(0x4000);
    line = tools::AddHeader(img.s);
  }
  EXPECT_EQ(line.rfind("No Header added - ", 0), 0u) << line;
  EXPECT_EQ(img.s.RomBase, 1);
  EXPECT_EQ(img.Now(), original);
  for (const auto& entry : fs::directory_iterator(img.dir.Path())) {
    if (entry.is_regular_file()) { EXPECT_EQ(entry.path(), img.s.RomPath); }
  }
}

TEST(RomHeader, TheBaseChangesOnlyWhenTheImageItselfWasWritten) {
  const Bytes original = Pattern(0x10000);
  // Through a link the image it names grows, and the link stays.
  {
    Image img(original);
    const fs::path link = img.dir.Path() / "link.sfc";
    fs::create_symlink(img.s.RomPath, link);
    const fs::path real = img.s.RomPath;
    img.s.RomPath = link;
    EXPECT_EQ(tools::AddHeader(img.s).rfind("Added Header to ", 0), 0u);
    EXPECT_EQ(img.s.RomBase, 513);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(fixtures::ReadFileBytes(real).size(), original.size() + 512);
  }
  // A read-only image (refused even where the system would let the write through) or a name that
  // leads nowhere: every whole-image command says why, and neither the file nor the base changes.
  for (bool readOnly : {true, false}) {
    SCOPED_TRACE(readOnly ? "read-only" : "dangling link");
    Image img(original);
    if (readOnly) {
      fs::permissions(img.s.RomPath, fs::perms::owner_read | fs::perms::group_read);
    } else {
      fs::remove(img.s.RomPath);
      fs::create_symlink(img.dir.Path() / "gone.sfc", img.s.RomPath);
    }
    const std::string why = readOnly ? " is read-only" : " could not be read";
    EXPECT_NE(tools::AddHeader(img.s).find(why), std::string::npos);
    EXPECT_EQ(img.s.RomBase, 1);
    EXPECT_NE(tools::ResetChecksum(img.s).find(why), std::string::npos);
    EXPECT_NE(tools::ExpandRom(img.s, [] { return true; }).find(why), std::string::npos);
    if (readOnly) { EXPECT_EQ(img.Now(), original); }
    if (!readOnly) { EXPECT_FALSE(fs::exists(img.dir.Path() / "gone.sfc")); }
    fs::permissions(img.dir.Path(), fs::perms::owner_all);
    if (readOnly) fs::permissions(img.s.RomPath, fs::perms::owner_all);
  }
}

TEST(RomExpand, AppendsOneBankOrRefuses) {
  struct Case {
    size_t size;
    std::string log;  // start of the log line
    size_t grownBy;
  };
  const std::vector<Case> cases = {
      {fixtures::kLoRomSize, "Added Bank $E0 to ", 0x8000},
      {0x408000, "Added Bank $01 to ", 0x8000},
      {12 * 1024 * 1024, "ROM Size limit already reached - No banks added", 0},
      {fixtures::kLoRomSize + 0x100, "No banks added - the ROM is not a whole number of banks", 0},
  };
  for (const Case& c : cases) {
    Image img(Bytes(c.size, 0x11));
    bool asked = false;
    const std::string line = tools::ExpandRom(img.s, [&asked] { return asked = true; });
    EXPECT_EQ(line.rfind(c.log, 0), 0u) << line;
    EXPECT_FALSE(asked);
    const Bytes after = img.Now();
    ASSERT_EQ(after.size(), c.size + c.grownBy) << c.log;
    EXPECT_TRUE(std::all_of(after.begin() + static_cast<std::ptrdiff_t>(c.size), after.end(), [](uint8_t b) { return b == 0xFF; }));
  }
}

TEST(RomExpand, FourMegabytesAskBeforeTheExLoRomConversion) {
  Bytes game = Pattern(0x400000);
  game[0x1D8D] = 0xB7;
  const Bytes file = WithHeader(game, 0);
  Image img(file, 513);
  EXPECT_EQ(tools::ExpandRom(img.s, [] { return false; }), "ROM Size limit already reached - No banks added");
  EXPECT_EQ(img.Now(), file);

  EXPECT_EQ(tools::ExpandRom(img.s, [] { return true; }).rfind("Added Bank $00 to ", 0), 0u);
  const Bytes after = img.Now();
  ASSERT_EQ(after.size(), 512 + 129 * 0x8000u);
  auto pc = [&after](size_t p) { return after[512 + p]; };
  for (size_t p : {0x1D8Du, 0x1DADu, 0x1DB8u}) EXPECT_EQ(pc(p), 0xB1);
  EXPECT_EQ(pc(0x7FD7), 0x0D);
  for (size_t i = 0; i < 0x20; ++i) EXPECT_EQ(pc(0x7FE0 + i), game[0x7FE0 + i]) << "old vectors stay";
  for (size_t i = 0; i < 0x20; ++i) EXPECT_EQ(pc(0x407FC0 + i), pc(0x7FC0 + i)) << "header copy";
  for (size_t i = 0; i < 16; ++i) {
    EXPECT_EQ(pc(0x407F80 + 4 * i), 0x5C);
    EXPECT_EQ(pc(0x407F81 + 4 * i), game[0x7FE0 + 2 * i]);
    EXPECT_EQ(pc(0x407F82 + 4 * i), game[0x7FE1 + 2 * i]);
    EXPECT_EQ(pc(0x407F83 + 4 * i), 0x80);
    EXPECT_EQ(pc(0x407FE0 + 2 * i), 0x80 + 4 * i);
    EXPECT_EQ(pc(0x407FE1 + 2 * i), 0xFF);
  }
  EXPECT_EQ(pc(0x400000), 0xFF);
  EXPECT_TRUE(std::equal(game.begin() + 0x8000, game.end(), after.begin() + 512 + 0x8000));
}

TEST(RomCompare, ReportsExactlyTheDifferingOffsets) {
  const Bytes a = {1, 2, 3, 4, 5, 6};
  const Bytes b = {1, 9, 3, 4, 0xAB, 6, 7};
  std::vector<int> seen;
  EXPECT_EQ(tools::CompareReport(a, b, [&seen](int p) { seen.push_back(p); }),
            "Offset : #1 #2\r\n$000001: 02 09\r\n$000004: 05 AB\r\n$000006: -- 07\r\n");
  EXPECT_EQ(seen.size(), 7u);  // under 100 bytes every offset is a step
  EXPECT_EQ(tools::CompareReport(b, a), "Offset : #1 #2\r\n$000001: 09 02\r\n$000004: AB 05\r\n$000006: 07 --\r\n");
  EXPECT_EQ(tools::CompareReport({}, {}), "Offset : #1 #2\r\n");
}

TEST(RomCompare, WritesTheReportBesideTheImage) {
  Bytes mine = Pattern(fixtures::kLoRomSize);
  Image img(mine);
  Bytes other = mine;
  other[0x200] ^= 0xFF;
  other.push_back(0x42);
  const fs::path otherPath = img.dir.Path() / "other.sfc";
  fixtures::WriteFileBytes(otherPath, other);
  std::vector<int> seen;
  EXPECT_EQ(tools::FileCompare(img.s, otherPath, [&seen](int p) { seen.push_back(p); }).rfind("ROM Compared with ", 0), 0u);
  char first[32];
  std::snprintf(first, sizeof first, "$000200: %02X %02X\r\n", mine[0x200], other[0x200]);
  EXPECT_EQ(fixtures::ReadFileBytes(img.dir.Path() / "hack_v2_Changes.txt"),
            [&] {
              const std::string t = std::string("Offset : #1 #2\r\n") + first + "$300000: -- 42\r\n";
              return Bytes(t.begin(), t.end());
            }());
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), 0);
  EXPECT_EQ(seen.back(), 100);
  EXPECT_EQ(img.Now(), mine);
}

TEST(RawChunks, ExportWritesTheTypedRangeBesideTheImage) {
  Bytes bytes = Pattern(fixtures::kLoRomSize);
  Image img(bytes);
  struct Case {
    std::string size;
    size_t bytes;
  };
  for (const Case& c : {Case{"0000", 1}, Case{"8000", 0x8000}, Case{"0010", 16}}) {
    const tools::ChunkResult r = tools::ExportChunk(img.s, "8F8000", c.size);
    EXPECT_TRUE(r.Ok) << r.LogLine;
    const fs::path file = img.dir.Path() / ("hack Data $8F8000 (Size $" + c.size + ").bin");
    EXPECT_EQ(fixtures::ReadFileBytes(file), Bytes(bytes.begin() + 0x78000, bytes.begin() + 0x78000 + static_cast<std::ptrdiff_t>(c.bytes)));
    char want[64];
    std::snprintf(want, sizeof want, "Exported $078000 (Size $%04zX) to ", c.bytes);
    EXPECT_EQ(r.LogLine.rfind(want, 0), 0u) << r.LogLine;
  }
  const tools::ChunkResult past = tools::ExportChunk(img.s, "2FFFF0", "0020");
  EXPECT_FALSE(past.Ok);
  EXPECT_FALSE(fs::exists(img.dir.Path() / "hack Data $2FFFF0 (Size $0020).bin"));
}

TEST(RawChunks, ImportWritesInsideTheImageOnly) {
  const Bytes original = Pattern(fixtures::kLoRomSize);
  Image img(original);
  const fs::path chunk = img.dir.Path() / "chunk.bin";
  Bytes sixteen(16);
  for (size_t i = 0; i < 16; ++i) sixteen[i] = static_cast<uint8_t>(0xA0 + i);
  fixtures::WriteFileBytes(chunk, sixteen);
  const tools::ChunkResult r = tools::ImportChunk(img.s, "8F8000", chunk);
  EXPECT_TRUE(r.Ok);
  EXPECT_EQ(r.LogLine.substr(r.LogLine.find(" to $")), " to $078000 (Size $0010)");
  Bytes expected = original;
  std::copy(sixteen.begin(), sixteen.end(), expected.begin() + 0x78000);
  EXPECT_EQ(img.Now(), expected);

  // A file running past the end, or empty, changes nothing; the image never grows.
  for (const std::string& address : {std::string("2FFFF8"), std::string("300000")}) {
    const tools::ChunkResult past = tools::ImportChunk(img.s, address, chunk);
    EXPECT_FALSE(past.Ok) << address;
    EXPECT_NE(past.LogLine.find("does not fit"), std::string::npos) << past.LogLine;
  }
  fixtures::WriteFileBytes(chunk, {});
  EXPECT_FALSE(tools::ImportChunk(img.s, "000000", chunk).Ok);
  EXPECT_EQ(img.Now(), expected);
}

}  // namespace
