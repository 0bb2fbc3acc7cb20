// The whole-image commands and the raw chunks on synthetic images in a temporary folder.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>

#include "fixtures/ReadOnlyFolder.h"
#include "fixtures/RomBuilder.h"
#include "fixtures/SystemLimits.h"
#include "fixtures/TempDir.h"
#include "shell/DataLocator.h"
#include "shell/ImageLock.h"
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
    // Expand reads the image before its lock, to know whether to ask; the others meet the lock first.
    const std::string why = readOnly ? " is read-only" : " could not be read";
    const std::string locked = readOnly ? why : "the image is no longer at " + img.s.RomPath.string();
    EXPECT_NE(tools::AddHeader(img.s).find(locked), std::string::npos);
    EXPECT_EQ(img.s.RomBase, 1);
    EXPECT_NE(tools::ResetChecksum(img.s).find(locked), std::string::npos);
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


// The image's lock as the whole-image commands and the saves share it: another copy of the program
// (a forked process) saving while a command rewrites the image, an image replaced as it is locked, and
// writes of this program inside a lock it already holds.

constexpr int64_t kSavePc = 0x100;
const Bytes kSaved(48, 0x5A);
const std::string kReplacedSave =
    "Save refused: the image was replaced by another file since the save began; nothing was written.";
const std::string kBusySave =
    "Save refused: another copy of the program has been writing this image for over a second; try again once "
    "it is done; nothing was written.";

// Another copy's save: 48 bytes at file offset $100 of whatever file the path leads to. Empty when it
// was saved, else what it said.
std::string Save(const fs::path& image) {
  std::string said;
  shell::ImageWriteBatch::SetRefusedNotice([&](const std::string& text) { said = text; });
  const bool ok = shell::WriteImageRanges(image, 1, {{kSavePc, kSaved}});
  shell::ImageWriteBatch::SetRefusedNotice({});
  return ok ? std::string() : said.empty() ? "failed" : said;
}

using Tool = std::function<std::string(shell::ShellState&)>;

// What a run gives in a forked copy of the program, through a file beside the image.
pid_t RunForked(const int go[2], const fs::path& said, const std::function<std::string()>& run) {
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  ::close(go[1]);
  char c;
  (void)!::read(go[0], &c, 1);  // both start together, once the pipe is closed
  fixtures::WriteFileBytes(said, [&] {
    const std::string text = run();
    return Bytes(text.begin(), text.end());
  }());
  ::_exit(0);
}

std::string ReadText(const fs::path& p) {
  const Bytes b = fixtures::ReadFileBytes(p);
  return std::string(b.begin(), b.end());
}

// A save of another copy of the program and a whole-image command, started together, 50 times: the
// image ends as one order of the two leaves it, or one side was refused with its reason and the image
// is as the other side alone leaves it. Each holds the lock a little while, so that they meet.
TEST(WholeImageLock, ASaveRacingAWholeFileRewriteIsNeitherMixedNorLost) {
  struct Case {
    const char* name;
    Tool tool;
    const char* done;     // the command's line when it wrote
    const char* refused;  // its line's start when it did not
  } cases[] = {{"Add Header", tools::AddHeader, "Added Header to ", "No Header added - "},
               {"Reset Checksum", tools::ResetChecksum, "Reset CheckSum from ", "CheckSum not reset - "}};
  const Bytes original = Pattern(4 * 0x8000);
  shell::ImageLock::PauseWhileHeldForTests(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The images each order leaves, and each side alone.
    auto after = [&](bool saveFirst, bool save, bool tool) {
      Image twin(original);
      if (save && saveFirst) {
        EXPECT_EQ(Save(twin.s.RomPath), "");
      }
      if (tool) {
        EXPECT_EQ(c.tool(twin.s).rfind(c.done, 0), 0u);
      }
      if (save && !saveFirst) {
        EXPECT_EQ(Save(twin.s.RomPath), "");
      }
      return twin.Now();
    };
    const Bytes saveThenTool = after(true, true, true), toolThenSave = after(false, true, true);
    const Bytes toolOnly = after(false, false, true), saveOnly = after(true, true, false);
    ASSERT_NE(saveThenTool, toolThenSave);

    Image img(original);
    const fs::path saveSaid = img.dir.Path() / "save.txt", toolSaid = img.dir.Path() / "tool.txt";
    int orders[2] = {0, 0};
    for (int round = 0; round < 50; ++round) {
      SCOPED_TRACE(round);
      fixtures::WriteFileBytes(img.s.RomPath, original);
      img.s.RomBase = 1;
      int go[2];
      ASSERT_EQ(::pipe(go), 0);
      const pid_t saver = RunForked(go, saveSaid, [&] { return Save(img.s.RomPath); });
      const pid_t tool = RunForked(go, toolSaid, [&] { return c.tool(img.s); });
      ASSERT_GT(saver, 0);
      ASSERT_GT(tool, 0);
      ::close(go[0]);
      ::close(go[1]);
      for (const pid_t pid : {saver, tool}) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
      }
      const std::string save = ReadText(saveSaid), line = ReadText(toolSaid);
      const bool saved = save.empty(), rewrote = line.rfind(c.done, 0) == 0;
      const Bytes now = img.Now();
      if (saved && rewrote) {
        ASSERT_TRUE(now == saveThenTool || now == toolThenSave);
        ++orders[now == saveThenTool ? 0 : 1];
      } else if (rewrote) {
        ASSERT_TRUE(save == kReplacedSave || save == kBusySave) << save;
        ASSERT_EQ(now, toolOnly);
      } else {
        ASSERT_TRUE(saved) << save << " | " << line;
        ASSERT_EQ(line.rfind(c.refused, 0), 0u) << line;
        ASSERT_NE(line.find("another copy of the program has been writing this image for over a second"),
                  std::string::npos) << line;
        ASSERT_EQ(now, saveOnly);
      }
      ASSERT_FALSE(fs::exists(shell::JournalPathFor(img.s.RomPath, img.dir.TempFolder())));
    }
    RecordProperty(std::string(c.name) + " orders", std::to_string(orders[0]) + "/" + std::to_string(orders[1]));
  }
  shell::ImageLock::PauseWhileHeldForTests(0);
}

// Another copy of the program renames a new image over the path while this one takes the lock: the
// lock is on a file no name leads to any more, so every writer, save or command, writes nothing and
// says why; the new image is left as it came.
TEST(WholeImageLock, AWriterWhoseImageIsReplacedAsItLocksWritesNothing) {
  struct Case {
    const char* name;
    int romBase;
    Tool act;
    std::string said;
  } cases[] = {
      {"save", 1, [](shell::ShellState& s) { return Save(s.RomPath); }, kReplacedSave},
      {"Add Header", 1, tools::AddHeader,
       "No Header added - the image was replaced by another file since Add Header began; nothing was written"},
      {"Remove Header", 513, tools::RemoveHeader,
       "No Header removed - the image was replaced by another file since Remove Header began; nothing was "
       "written"},
      {"Reset Checksum", 1, tools::ResetChecksum,
       "CheckSum not reset - the image was replaced by another file since Reset Checksum began; nothing was "
       "written"},
      {"Expand ROM", 1, [](shell::ShellState& s) { return tools::ExpandRom(s, {}); },
       "No banks added - the image was replaced by another file since Expand ROM began; nothing was written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Bytes original = Pattern(4 * 0x8000 + size_t(c.romBase - 1));
    Image img(original, c.romBase);
    Bytes other = original;
    other[0x4000] ^= 0xFF;
    const fs::path replacement = img.dir.Path() / "rewritten.sfc";
    fixtures::WriteFileBytes(replacement, other);
    shell::ImageLock::ReplaceBeforeLockForTests(replacement);
    EXPECT_EQ(c.act(img.s), c.said);
    shell::ImageLock::ReplaceBeforeLockForTests({});
    EXPECT_FALSE(fs::exists(replacement));  // it was renamed over the image as the lock was taken
    EXPECT_EQ(img.Now(), other);
    EXPECT_EQ(img.s.RomBase, c.romBase);
  }
}

// The program holds one lock an image: a lock taken again inside it (a save inside a command's
// rewrite, as Reset Checksum and the IPS patch write in place) joins it at once, where a lock of its
// own would wait for the one held and be refused; the lock goes only when its last holder ends.
TEST(WholeImageLock, AWriteInsideALockTheProgramHoldsJoinsIt) {
  const Bytes original = Pattern(4 * 0x8000);
  Image img(original);
  auto othersCanLock = [&] {
    const int fd = ::open(img.s.RomPath.c_str(), O_RDONLY | O_CLOEXEC);
    const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (fd >= 0) ::close(fd);
    return free;
  };
  {
    const shell::ImageLock outer(img.s.RomPath, std::nullopt, "the test began");
    ASSERT_TRUE(outer.Held()) << outer.Refusal();
    EXPECT_FALSE(othersCanLock());
    {
      const shell::ImageLock inner(img.s.RomPath, platform::IdentityOf(img.s.RomPath), "the test began");
      EXPECT_TRUE(inner.Held()) << inner.Refusal();
    }
    EXPECT_FALSE(othersCanLock());  // the outer holder still has it
    EXPECT_EQ(Save(img.s.RomPath), "");
    {
      const fixtures::ReadOnlyFolder folder(img.dir.Path());  // so Reset Checksum writes in place
      EXPECT_EQ(tools::ResetChecksum(img.s).rfind("Reset CheckSum from ", 0), 0u);
    }
    EXPECT_FALSE(othersCanLock());
  }
  EXPECT_TRUE(othersCanLock());
  Image twin(original);
  EXPECT_EQ(Save(twin.s.RomPath), "");
  tools::ResetChecksum(twin.s);
  EXPECT_EQ(img.Now(), twin.Now());
}

}  // namespace
