// Writes only on the layout the image has now: another copy of the program (a forked process) or any
// other program gives the image a header or resizes it, and every write of this copy, built on the
// size and header it opened, is refused with nothing written; a save of the other copy in place or by
// rename at the same size and header leaves this copy's writes as they were.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "fixtures/DataFiles.h"
#include "fixtures/RomBuilder.h"
#include "fixtures/TempDir.h"
#include "platform/lunar/Lunar.h"
#include "shell/DataLocator.h"
#include "shell/FileHelpers.h"
#include "shell/ImageLayout.h"
#include "shell/ImageWriteBatch.h"
#include "tools/DebugCommands.h"
#include "tools/RawChunks.h"
#include "tools/RomFileTools.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr size_t kGame = 8 * 0x8000;
constexpr int64_t kSavePc = 0x18400;
const Bytes kSaved(12, 0x5A);

Bytes Pattern(size_t size) {
  Bytes b(size);
  for (size_t i = 0; i < size; ++i) b[i] = static_cast<uint8_t>((i * 7 + i / 0x8000) & 0xFF);
  return b;
}

Bytes WithHeader(const Bytes& game) {
  Bytes file(512 + game.size(), 0x00);
  std::copy(game.begin(), game.end(), file.begin() + 512);
  return file;
}

// This copy of the program with the image open: its positions are built on the file as it is.
struct Opened {
  fixtures::TempDir dir;
  shell::ShellState s;
  explicit Opened(const Bytes& bytes) {
    s.RomPath = dir.Path() / "hack_v2.sfc";
    fixtures::WriteFileBytes(s.RomPath, bytes);
    s.RomBase = shell::RomBaseOfLength(static_cast<int64_t>(bytes.size()));
    shell::GetRomBaseName(s);
    shell::GetRomFolder(s);
    EXPECT_TRUE(shell::RememberImageLayout(s.RomPath));
  }
  ~Opened() { shell::ForgetImageLayout(s.RomPath); }
  Bytes Now() const { return fixtures::ReadFileBytes(s.RomPath); }
};

// Another copy of the program, or another program, doing `act` on the image: a forked process with
// a session of its own, opened on the file as it is.
void InAnotherCopy(const fs::path& image, const std::function<bool(shell::ShellState&)>& act) {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    shell::ShellState other;
    other.RomPath = image;
    other.RomBase = shell::RomBaseOfLength(static_cast<int64_t>(fs::file_size(image)));
    shell::GetRomBaseName(other);
    shell::GetRomFolder(other);
    shell::RememberImageLayout(image);
    ::_exit(act(other) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other copy's step failed";
}

// A save of this copy (a door record, a room: a batch of ranges at RomBase + PC). Empty when it was
// saved, else the box's words.
std::string Save(const shell::ShellState& s, int64_t pc = kSavePc) {
  std::string said;
  shell::ImageWriteBatch::SetRefusedNotice([&](const std::string& text) { said = text; });
  const bool ok = shell::WriteImageRanges(s.RomPath, s.RomBase, {{pc, kSaved}});
  shell::ImageWriteBatch::SetRefusedNotice({});
  return ok ? std::string() : said.empty() ? "failed" : said;
}

room::RoomWorkingSet SmallRoom() {
  room::RoomWorkingSet r;
  r.Layer1.assign(256, 0x8001);
  r.Bts.assign(256, 1);
  r.Layer2.assign(1, 0);
  r.ScrollData.Screens.assign(1, 1);
  return r;
}

std::string Changed(const fs::path& image) {
  return "another program changed the size or header of the image " + image.string() + " since it was opened here";
}
const std::string kTail =
    "; nothing was written. The unsaved edits stay on screen; opening the image again reads it as it is now "
    "and drops them.";

TEST(ImageLayout, EveryWriteOnALayoutTheFileNoLongerHasIsRefusedAndWritesNothing) {
  struct Other {
    const char* name;
    bool headered;  // the image as both copies opened it
    std::function<bool(shell::ShellState&)> act;
  } others[] = {
      {"Add Header", false, [](shell::ShellState& s) { return tools::AddHeader(s).rfind("Added Header", 0) == 0; }},
      {"Remove Header", true,
       [](shell::ShellState& s) { return tools::RemoveHeader(s).rfind("Removed Header", 0) == 0; }},
      {"Expand ROM", true, [](shell::ShellState& s) { return tools::ExpandRom(s, {}).rfind("Added Bank", 0) == 0; }},
      {"an IPS patch that grows the image", false,
       [](shell::ShellState& s) {
         const Bytes before = fixtures::ReadFileBytes(s.RomPath);
         Bytes grown = before;
         grown.resize(before.size() + 0x8000, 0x22);
         const lunar::IpsCreateResult patch = lunar::IpsCreate(before, grown);
         const fs::path ips = s.RomPath.parent_path() / "grow.ips";
         fixtures::WriteFileBytes(ips, patch.patch);
         return patch.status == lunar::IpsStatus::Ok && lunar::IpsApplyFile(ips, s.RomPath) == lunar::IpsStatus::Ok;
       }},
  };
  for (const Other& other : others) {
    SCOPED_TRACE(other.name);
    const Bytes game = Pattern(kGame);
    Opened b(other.headered ? WithHeader(game) : game);
    InAnotherCopy(b.s.RomPath, other.act);
    const Bytes left = b.Now();
    ASSERT_NE(left.size(), b.s.RomBase - 1 + kGame);
    const std::string changed = Changed(b.s.RomPath);

    EXPECT_EQ(Save(b.s), "Save refused: " + changed + " (" + std::to_string(b.s.RomBase - 1 + kGame) +
                             " bytes with " + (other.headered ? "a" : "no") + " header then, " +
                             std::to_string(left.size()) + " bytes with " +
                             (shell::RomBaseOfLength(int64_t(left.size())) == 1 ? "no" : "a") + " header now)" + kTail);
    struct Step {
      const char* name;
      std::function<std::string(shell::ShellState&)> run;
      const char* refused;
    } steps[] = {
        {"Add or Remove Header",
         [](shell::ShellState& s) { return s.RomBase == 1 ? tools::AddHeader(s) : tools::RemoveHeader(s); },
         other.headered ? "No Header removed - " : "No Header added - "},
        {"Reset Checksum", tools::ResetChecksum, "CheckSum not reset - "},
        {"Expand ROM", [](shell::ShellState& s) { return tools::ExpandRom(s, {}); }, "No banks added - "},
        {"Save Raw", [](shell::ShellState& s) { return tools::SaveRawRoom(s, SmallRoom(), "010000").LogLine; }, ""},
        {"ROM Data import",
         [&b](shell::ShellState& s) {
           const fs::path chunk = b.dir.Path() / "chunk.bin";
           fixtures::WriteFileBytes(chunk, kSaved);
           return tools::ImportChunk(s, "838000", chunk).LogLine;
         },
         ""},
    };
    const int16_t base = b.s.RomBase;
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      const std::string said = step.run(b.s);
      EXPECT_NE(said.find(changed), std::string::npos) << said;
      EXPECT_EQ(said.rfind(step.refused, 0), 0u) << said;
      EXPECT_EQ(b.Now(), left);
      EXPECT_EQ(b.s.RomBase, base);
    }
    EXPECT_FALSE(fs::exists(shell::JournalPathFor(b.s.RomPath, b.dir.TempFolder())));
  }
}

// The other copy saves a record in place, or replaces the file by rename at the same size and header:
// the positions still hold, so this copy's save goes in and changes only its own bytes; a replaced file
// is locked as it is now and the task log is told.
TEST(ImageLayout, AnotherSaveAtTheSameSizeAndHeaderLeavesThisCopysSavesAsTheyWere) {
  for (const bool byRename : {false, true}) {
    SCOPED_TRACE(byRename ? "by rename" : "in place");
    Opened b(WithHeader(Pattern(kGame)));
    InAnotherCopy(b.s.RomPath, [byRename](shell::ShellState& s) {
      if (!byRename) return shell::WriteImageRanges(s.RomPath, s.RomBase, {{0x20000, kSaved}});
      Bytes edited = fixtures::ReadFileBytes(s.RomPath);
      edited[0x20000] ^= 0xFF;
      const fs::path next = s.RomPath.parent_path() / "next.sfc";
      fixtures::WriteFileBytes(next, edited);
      return ::rename(next.c_str(), s.RomPath.c_str()) == 0;
    });
    const Bytes left = b.Now();
    std::vector<std::string> logged;
    shell::SetImageReplacedNotice([&](const std::string& line) { logged.push_back(line); });
    EXPECT_EQ(Save(b.s), "");
    EXPECT_EQ(Save(b.s, kSavePc + 0x100), "");
    shell::SetImageReplacedNotice({});
    Bytes expected = left;
    std::copy(kSaved.begin(), kSaved.end(), expected.begin() + 512 + kSavePc);
    std::copy(kSaved.begin(), kSaved.end(), expected.begin() + 512 + kSavePc + 0x100);
    EXPECT_EQ(b.Now(), expected);
    ASSERT_EQ(logged.size(), byRename ? 1u : 0u);  // told once: the file now at the path is taken
    if (byRename) {
      EXPECT_EQ(logged[0], "The image " + b.s.RomPath.string() +
                               " was replaced by another file of the same size and header since it was opened "
                               "here; writing into the file now at its path");
    }
  }
}

// This copy's own whole-file rewrites move what its writes are checked against with them.
TEST(ImageLayout, ThisCopysOwnRewritesNeverRefuseItsSaves) {
  const Bytes game = Pattern(kGame);
  {
    SCOPED_TRACE("Add Header, then a save and Reset Checksum, then Remove Header and a save");
    Opened b(game);
    ASSERT_EQ(tools::AddHeader(b.s).rfind("Added Header", 0), 0u);
    EXPECT_EQ(Save(b.s), "");
    EXPECT_EQ(tools::ResetChecksum(b.s).rfind("Reset CheckSum from ", 0), 0u);
    const Bytes now = b.Now();
    EXPECT_TRUE(std::equal(kSaved.begin(), kSaved.end(), now.begin() + 512 + kSavePc));
    ASSERT_EQ(tools::RemoveHeader(b.s).rfind("Removed Header", 0), 0u);
    EXPECT_EQ(Save(b.s, kSavePc + 0x40), "");
  }
  {
    SCOPED_TRACE("Expand ROM, then a save into the new bank");
    Opened b(game);
    ASSERT_EQ(tools::ExpandRom(b.s, {}).rfind("Added Bank", 0), 0u);
    EXPECT_EQ(Save(b.s, int64_t(kGame) + 0x10), "");
    const Bytes now = b.Now();
    EXPECT_TRUE(std::equal(kSaved.begin(), kSaved.end(), now.begin() + kGame + 0x10));
  }
}

}  // namespace
