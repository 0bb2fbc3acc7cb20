// A Save Room killed part-way, then Open ROM of the image through the program as main() builds it: the
// open undoes the save, says so in a message box and the task log, and the image is as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <algorithm>
#include <cstdio>

#include "app/windows/MainWindow.h"
#include "editing/TileClipboard.h"
#include "fixtures/CutSave.h"
#include "fixtures/DataFiles.h"
#include "fixtures/DemoProgram.h"
#include "shell/Alerts.h"
#include "shell/ImageWriteBatch.h"

namespace {

bool Has(const std::vector<std::string>& lines, const std::string& part) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != l.npos; });
}

// The program started on the demo image, a block painted, and Save Room killed with half of its second
// write into the image down (after its journal was put in place, synced, and the level data written):
// the image before the save, and the journal the save leaves behind.
void StartAndKillASaveRoomPartWay(fixtures::DemoProgram& p, std::vector<uint8_t>& before,
                                  std::filesystem::path& journal) {
  p.WriteFirstStartSettings();
  shell::MainWindow& m = p.Start();
  before = fixtures::ReadFileBytes(p.image);
  p.Paint();
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    shell::ImageWriteBatch::CutAtForTests(6, shell::ImageWriteBatch::CutKind::Kill);
    m.mnuSaveRoom->trigger();
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
  journal = shell::JournalPathFor(p.image, p.dir.TempFolder());
  ASSERT_TRUE(std::filesystem::exists(journal));
}

TEST(CutSaveWindow, OpenRomAfterASaveRoomKilledPartWayUndoesIt) {
  fixtures::DemoProgram p;
  std::vector<uint8_t> before;
  std::filesystem::path journal;
  StartAndKillASaveRoomPartWay(p, before, journal);
  if (HasFatalFailure()) return;
  shell::MainWindow& m = p.Main();
  ASSERT_NE(fixtures::ReadFileBytes(p.image), before) << "the killed save left a mixed image";

  // Open ROM of the same image; No to keeping the painted room.
  p.alerts.answers = {shell::kAlertNo};
  p.dialogs->answers.push_back(QString::fromStdString(p.image.string()));
  m.mnuOpen->trigger();
  const std::string said =
      "The last save of " + p.image.string() + " was cut short and has been undone: the image is as it was before that save.";
  EXPECT_NE(std::find(p.alerts.texts.begin(), p.alerts.texts.end(), said), p.alerts.texts.end());
  const auto& log = p.program.shell.log.Lines;
  EXPECT_NE(std::find(log.begin(), log.end(), said), log.end());
  EXPECT_EQ(fixtures::ReadFileBytes(p.image), before);
  EXPECT_FALSE(std::filesystem::exists(journal));
  EXPECT_EQ(p.program.shell.RomPath, p.image);
}

// A save whose journal another copy of the program still holds (stopped in the middle of it): Open ROM
// opens the image as it is and says so in a box; once that copy has ended, the next Open ROM undoes it.
TEST(CutSaveWindow, OpenRomWhileAnotherCopyHoldsTheLastSaveSaysSoInABox) {
  fixtures::DemoProgram p;
  std::vector<uint8_t> before;
  std::filesystem::path journal;
  StartAndKillASaveRoomPartWay(p, before, journal);
  if (HasFatalFailure()) return;
  shell::MainWindow& m = p.Main();
  const std::vector<uint8_t> mixed = fixtures::ReadFileBytes(p.image);
  const int held = ::open(journal.c_str(), O_RDONLY);  // the other copy's lock on its journal
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  p.alerts.answers = {shell::kAlertNo};
  p.dialogs->answers.push_back(QString::fromStdString(p.image.string()));
  m.mnuOpen->trigger();
  const std::string said = "Another copy of the program holds the last save of " + p.image.string() +
                           ": its journal " + journal.string() + " is locked by that copy, which may be stopped in "
                           "the middle of the save. The image may hold part of that save and is opened as it is now. "
                           "Once that copy has ended, an open of the image undoes that save from its journal.";
  const auto box = std::find(p.alerts.texts.begin(), p.alerts.texts.end(), said);
  ASSERT_NE(box, p.alerts.texts.end());
  EXPECT_EQ(p.alerts.captions[size_t(box - p.alerts.texts.begin())], " Last Save Still Held");
  EXPECT_TRUE(Has(p.program.shell.log.Lines, "a save of the image is still writing it"));
  EXPECT_EQ(fixtures::ReadFileBytes(p.image), mixed);
  EXPECT_TRUE(std::filesystem::exists(journal));
  ASSERT_EQ(p.program.shell.RomPath, p.image);

  ::close(held);  // that copy has ended
  p.dialogs->answers.push_back(QString::fromStdString(p.image.string()));
  m.mnuOpen->trigger();
  EXPECT_TRUE(Has(p.alerts.texts, "The last save of " + p.image.string() + " was cut short and has been undone"));
  EXPECT_EQ(fixtures::ReadFileBytes(p.image), before);
}

// Save Room killed with half of its second write into the image down; then another program changes the
// image inside what the save wrote, in place, or saves it as a new file put over it holding part of that
// save. Open ROM keeps the image as it is, says so in a message box (naming the room and state where the
// file holds part of the save), sets the journal aside, and the next Save Room asks before it writes.
TEST(CutSaveWindow, OpenRomAfterACutSaveAndAnotherProgramsSaveSetsTheJournalAsideWithABox) {
  for (const bool newFile : {false, true}) {
    SCOPED_TRACE(newFile ? "a new file put over it holding part of that save" : "an edit inside it");
    fixtures::DemoProgram p;
    std::vector<uint8_t> before;
    std::filesystem::path journal;
    StartAndKillASaveRoomPartWay(p, before, journal);
    if (HasFatalFailure()) return;
    shell::MainWindow& m = p.Main();
    const std::vector<uint8_t> mixed = fixtures::ReadFileBytes(p.image);
    size_t at = 0;
    while (at < mixed.size() && mixed[at] == before[at]) ++at;
    ASSERT_LT(at, mixed.size());
    std::vector<uint8_t> edited;
    std::string kept;
    if (newFile) {
      // The image as it was, with the first byte the save wrote.
      edited = before;
      edited[at] = mixed[at];
      const std::filesystem::path written = p.image.native() + ".new";
      fixtures::WriteFileBytes(written, edited);
      std::filesystem::rename(written, p.image);
      char offset[16];
      std::snprintf(offset, sizeof offset, "$%06zX", at);
      kept = "A save of " + std::filesystem::canonical(p.image).string() + " was cut short, but the file opened, " +
             p.image.string() + ", is not the file that save wrote: it was made after that save began (another "
             "program may have saved the image by writing a new file). It may hold part of that save: where that "
             "save wrote, its bytes are not those from before that save. Room $" + p.RoomText(0) +
             " state $E5E6: file offset " + offset + ". The journal is not applied to it, and " + p.image.string() +
             " is kept as it is. The save's journal is set aside, never to be applied, as ";
    } else {
      // A byte the save wrote, set to neither its old nor its new value.
      edited = mixed;
      edited[at] = uint8_t(edited[at] + 1) == before[at] ? uint8_t(edited[at] + 2) : uint8_t(edited[at] + 1);
      fixtures::WriteFileBytes(p.image, edited);
      // Named by the room and state whose record the byte is of, as the journal names them.
      char offset[16];
      std::snprintf(offset, sizeof offset, "$%06zX", at);
      kept = "The last save of " + p.image.string() +
             " was cut short, but the image was changed since and may hold part of that save: it is "
             "kept as it is now. Where that save wrote, its bytes are neither those from before it nor those it "
             "wrote. Room $" + p.RoomText(0) + " state $E5E6: file offset " + offset +
             ". The save's journal is set aside, never to be applied, as ";
    }

    p.alerts.answers = {shell::kAlertNo};
    p.dialogs->answers.push_back(QString::fromStdString(p.image.string()));
    m.mnuOpen->trigger();
    const auto box = std::find_if(p.alerts.texts.begin(), p.alerts.texts.end(),
                                  [&](const std::string& t) { return t.rfind(kept, 0) == 0; });
    ASSERT_NE(box, p.alerts.texts.end()) << p.alerts.texts.back();
    EXPECT_EQ(p.alerts.captions[size_t(box - p.alerts.texts.begin())], " Last Save Not Undone");
    EXPECT_TRUE(Has(p.program.shell.log.Lines, kept));
    EXPECT_EQ(fixtures::ReadFileBytes(p.image), edited);
    EXPECT_FALSE(std::filesystem::exists(journal));
    ASSERT_EQ(p.program.shell.RomPath, p.image);

    // The room on screen was read before the killed save and the other program's save changed its
    // records: the save asks first, and Overwrite writes it.
    p.Paint();
    p.alerts.answers = {shell::kAlertOK};
    m.mnuSaveRoom->trigger();
    EXPECT_TRUE(Has(p.alerts.texts, "Another program saved room $" + p.RoomText(0) + " state $E5E6 of the image "));
    EXPECT_FALSE(p.program.room.RoomChanged);
    EXPECT_FALSE(Has(p.alerts.texts, "Save refused"));
    EXPECT_FALSE(std::filesystem::exists(journal));
  }
}

// A damaged journal of the image: start-up sets it aside with the same box, and a Save Room is accepted.
TEST(CutSaveWindow, ADamagedJournalIsSetAsideAtStartUpAndTheNextSaveIsAccepted) {
  fixtures::DemoProgram p;
  p.WriteFirstStartSettings();
  const std::filesystem::path journal = shell::JournalPathFor(p.image, p.dir.TempFolder());
  fixtures::WriteFileBytes(journal, {1, 2, 3});
  shell::MainWindow& m = p.Start();  // reopens the image at start-up
  EXPECT_TRUE(Has(p.program.shell.log.Lines, "Journal " + journal.string() + " set aside as "));
  EXPECT_TRUE(Has(p.alerts.texts, "The last save of " + p.image.string() + " was cut short, but its journal " +
                                      journal.string() + " is damaged (its checksum does not match), so that save "
                                      "cannot be undone: the image may hold part of it and is kept as it is now."));
  EXPECT_FALSE(std::filesystem::exists(journal));
  const std::vector<uint8_t> before = fixtures::ReadFileBytes(p.image);
  p.Paint();
  m.mnuSaveRoom->trigger();
  EXPECT_NE(fixtures::ReadFileBytes(p.image), before);
  EXPECT_FALSE(Has(p.alerts.texts, "Save refused"));
  EXPECT_FALSE(p.program.room.RoomChanged);
}

// A save cut short, then the image renamed: start-up's Open Last of the old name finds no image and
// keeps the journal with a task-log line and no box; Open ROM of the new name undoes the save and says
// so, and the next Save Room is accepted.
TEST(CutSaveWindow, OpenLastOfARenamedImageKeepsItsJournalAndOpenRomOfTheNewNameUndoesIt) {
  fixtures::DemoProgram p;
  p.WriteFirstStartSettings();
  const std::vector<uint8_t> before = fixtures::ReadFileBytes(p.image);
  std::vector<uint8_t> a(before.begin() + 0x100, before.begin() + 0x140), b(before.begin() + 0x2000, before.begin() + 0x2040);
  for (uint8_t& x : a) x ^= 0xFF;
  for (uint8_t& x : b) x ^= 0xFF;
  // Killed with half of its second write down (after the journal's write, sync, rename, folder sync and
  // the first write).
  ASSERT_TRUE(fixtures::CutAt([&] { shell::WriteImageRanges(p.image, 1, {{0x100, a}, {0x2000, b}}); }, 6,
                              shell::ImageWriteBatch::CutKind::Kill));
  const std::filesystem::path journal = shell::JournalPathFor(p.image, p.dir.TempFolder());
  ASSERT_TRUE(std::filesystem::exists(journal));
  ASSERT_NE(fixtures::ReadFileBytes(p.image), before);
  const std::filesystem::path renamed = p.image.parent_path() / "renamed.sfc";
  std::filesystem::rename(p.image, renamed);
  // The image's data files go by its name.
  const std::filesystem::path custom = p.dir.Path() / "Files" / "Custom";
  std::filesystem::copy(custom / "demo", custom / "renamed", std::filesystem::copy_options::recursive);

  shell::MainWindow& m = p.Start();  // Open Last of the old name
  EXPECT_TRUE(Has(p.program.shell.log.Lines, "Journal " + journal.string() + " left alone: the image is not found at " +
                                                 p.image.string() + " (No such file or directory)"));
  EXPECT_FALSE(Has(p.alerts.captions, "Last Save"));
  EXPECT_TRUE(std::filesystem::exists(journal));

  p.dialogs->answers.push_back(QString::fromStdString(renamed.string()));
  m.mnuOpen->trigger();
  const std::string said =
      "The last save of " + renamed.string() + " was cut short and has been undone: the image is as it was before that save.";
  const auto box = std::find(p.alerts.texts.begin(), p.alerts.texts.end(), said);
  ASSERT_NE(box, p.alerts.texts.end());
  EXPECT_EQ(p.alerts.captions[size_t(box - p.alerts.texts.begin())], " Last Save Undone");
  EXPECT_EQ(fixtures::ReadFileBytes(renamed), before);
  EXPECT_FALSE(std::filesystem::exists(journal));
  ASSERT_EQ(p.program.shell.RomPath, renamed);

  p.Paint();
  m.mnuSaveRoom->trigger();
  EXPECT_FALSE(p.program.room.RoomChanged);
  EXPECT_FALSE(Has(p.alerts.texts, "Save refused"));
}

}  // namespace
