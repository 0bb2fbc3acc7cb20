// The ROM menu's "IPS / ASM Patch" submenu through the program as main() builds it, on the demo image,
// with a stand-in assembler that records its arguments and writes into the image.
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <iterator>
#include <csignal>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fixtures/TextsFit.h"
#include "fixtures/DemoProgram.h"
#include "fixtures/ImageLockedElsewhere.h"
#include "shell/ImageLayout.h"
#include "shell/ImageWriteBatch.h"
#include "tools/PatchBackup.h"
#include "tools/ProcessGroup.h"
#include "fixtures/DataFiles.h"
#include "fixtures/ReadOnlyFile.h"
#include "fixtures/ReadOnlyFolder.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

void WriteText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// The state letter of a process ('Z' once it has ended and waits to be reaped).
char ReadState(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), {});
  const size_t close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() ? 0 : text[close + 2];
}

class PatchTest : public ::testing::Test {
 protected:
  PatchTest() {
    p.WriteFirstStartSettings();
    p.Start();
    record_ = p.dir.Path() / "assembler-args.txt";
    qputenv("VANTO_STUB_RECORD", QByteArray::fromStdString(record_.string()));
    fs::create_directories(p.dir.Path() / "hacks");
    // The patch's outcome box is answered whenever one is up, its text kept.
    outcomes_.setInterval(10);
    QObject::connect(&outcomes_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box || box->objectName() != "PatchOutcome") return;
      outcomeTexts_.push_back(fixtures::Plain(box->text()).toStdString());
      box->accept();
    });
    outcomes_.start();
  }
  app::Program& program() { return p.program; }
  shell::MainWindow& main() { return p.Main(); }
  fs::path Temp() const { return p.dir.Path() / "Files" / "temp"; }
  fs::path Hack(const std::string& name) const { return p.dir.Path() / "hacks" / name; }

  // The backups in Files/temp, without the test room's and the program's own files.
  std::vector<fs::path> Backups() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(Temp()))
      if (e.path().extension() == ".SFC") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
  }
  bool Logged(const std::string& part) const {
    for (const auto& l : p.program.shell.log.Lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  bool ReapplyShown() { return main().mnuApplyLastPatch->isVisible() && main().mnuPatchSpace->isVisible(); }
  QString ReapplyTag() { return main().mnuApplyLastPatch->property("Tag").toString(); }
  std::vector<std::string> AssemblerArgs() {
    std::ifstream in(record_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Answers the next message box with OK, remembering its title and text.
  void AnswerMessageBox() {
    QTimer::singleShot(0, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      boxTitle_ = box->windowTitle().toStdString();
      boxText_ = fixtures::Plain(box->text()).toStdString();
      box->accept();
    });
  }

  bool LastOutcomeHas(const std::string& part) const {
    return !outcomeTexts_.empty() && outcomeTexts_.back().find(part) != std::string::npos;
  }

  fixtures::DemoProgram p;
  fs::path record_;
  std::string boxTitle_, boxText_;
  QTimer outcomes_;
  std::vector<std::string> outcomeTexts_;
};

TEST_F(PatchTest, ACreatedPatchAppliedToTheUnchangedImageGivesTheChangedOneBackAndArmsReapply) {
  const Bytes unchanged = fixtures::ReadFileBytes(p.image);
  const fs::path unchangedCopy = Hack("unchanged.sfc");
  fixtures::WriteFileBytes(unchangedCopy, unchanged);
  Bytes changed = unchanged;
  changed[0x100] ^= 0xFF;
  std::fill(changed.begin() + 0x2000, changed.begin() + 0x2040, 0x77);  // a run
  changed.insert(changed.end(), {1, 2, 3});                              // and a longer file
  fixtures::WriteFileBytes(p.image, changed);

  p.dialogs->answers.push_back(QString::fromStdString(unchangedCopy.string()));
  AnswerMessageBox();
  main().mnuIPSPatcher[0]->trigger();
  ASSERT_EQ(p.dialogs->asked.size(), 1u);
  EXPECT_EQ(p.dialogs->asked[0].title.toStdString(), "Choose *unchanged* ROM.");
  const fs::path ips = p.image.parent_path() / "demo.IPS";
  EXPECT_EQ(boxTitle_, "IPS saved!");
  EXPECT_EQ(boxText_, "IPS saved as " + ips.string());
  ASSERT_TRUE(fs::exists(ips));
  EXPECT_TRUE(Backups().empty());  // creating makes no backup
  EXPECT_EQ(fixtures::ReadFileBytes(p.image), changed);
  EXPECT_FALSE(ReapplyShown());

  fixtures::WriteFileBytes(p.image, unchanged);
  p.dialogs->answers.push_back(QString::fromStdString(ips.string()));
  main().mnuIPSPatcher[1]->trigger();
  EXPECT_EQ(p.dialogs->asked.back().title.toStdString(), "Choose IPS patch.");
  EXPECT_EQ(fixtures::ReadFileBytes(p.image), changed);
  EXPECT_TRUE(Logged(tools::PatchedLogLine(ips)));
  // Three bytes past the end move no game data: the positions stay, and the box says what an open will do.
  EXPECT_EQ(program().shell.RomBase, 1);
  EXPECT_TRUE(LastOutcomeHas("The patch changed the image's length without moving its game data: its positions "
                             "stay as they were, but opening the image again will count 3 bytes at its start as a "
                             "copier header."));
  const std::vector<fs::path> backups = Backups();
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(backups[0].filename().string().rfind("demo_Backup_", 0), 0u) << backups[0];
  EXPECT_EQ(fixtures::ReadFileBytes(backups[0]), unchanged);
  EXPECT_TRUE(ReapplyShown());
  EXPECT_EQ(main().mnuApplyLastPatch->text().toStdString(), "Reapply demo.IPS");
  EXPECT_EQ(ReapplyTag(), "1");

  // Reapply: a backup of the second form, then the same patch again. The image put back by hand has
  // another size: as with any other program's change, it is taken once it is opened again.
  fixtures::WriteFileBytes(p.image, unchanged);
  shell::RememberImageLayout(p.image);
  main().mnuApplyLastPatch->trigger();
  EXPECT_EQ(fixtures::ReadFileBytes(p.image), changed);
  ASSERT_EQ(Backups().size(), 2u);
  EXPECT_EQ(Backups()[0].filename().string().size(), std::string("20261214_143005.SFC").size()) << Backups()[0];

  // Once the patch file is gone, the entry hides itself and no backup is made.
  fs::remove(ips);
  main().mnuApplyLastPatch->trigger();
  EXPECT_FALSE(ReapplyShown());
  EXPECT_EQ(ReapplyTag(), "0");
  EXPECT_EQ(Backups().size(), 2u);
}

// Create IPS Patch only reads the image and writes the patch beside it: a folder that takes no new file
// is refused before the dialog, naming the folder; a read-only image in a writable folder is fine.
TEST_F(PatchTest, CreateIpsPatchNeedsAFolderThatTakesTheFileNotAWritableImage) {
  const Bytes image = fixtures::ReadFileBytes(p.image);
  Bytes unchanged = image;
  unchanged[0x100] ^= 0xFF;
  fixtures::WriteFileBytes(Hack("unchanged.sfc"), unchanged);
  const fs::path ips = p.image.parent_path() / "demo.IPS";
  {
    const fixtures::ReadOnlyFolder locked(p.image.parent_path());
    p.dialogs->answers.push_back(QString::fromStdString(Hack("unchanged.sfc").string()));
    AnswerMessageBox();
    main().mnuIPSPatcher[0]->trigger();
  }
  EXPECT_TRUE(p.dialogs->asked.empty());
  EXPECT_EQ(boxTitle_, "IPS not saved");
  EXPECT_EQ(boxText_, "IPS not saved as " + ips.string() + ": the folder " + p.image.parent_path().string() +
                          " is read-only.");
  EXPECT_FALSE(fs::exists(ips));

  boxTitle_.clear();
  p.dialogs->answers = {QString::fromStdString(Hack("unchanged.sfc").string())};
  {
    const fixtures::ReadOnlyFile locked(p.image);
    AnswerMessageBox();
    main().mnuIPSPatcher[0]->trigger();
  }
  ASSERT_EQ(p.dialogs->asked.size(), 1u);
  EXPECT_EQ(boxTitle_, "IPS saved!");
  // The patch turns the unchanged image into the open one.
  const Bytes patch = fixtures::ReadFileBytes(ips);
  EXPECT_EQ(patch, (Bytes{'P', 'A', 'T', 'C', 'H', 0x00, 0x01, 0x00, 0x00, 0x01, image[0x100], 'E', 'O', 'F'}));
  EXPECT_EQ(fixtures::ReadFileBytes(p.image), image);
}

// A Save Room killed part-way leaves the image mixed and its journal in Files/temp: Create IPS Patch
// undoes that save before it reads the image, so the patch holds no half-saved bytes.
TEST_F(PatchTest, CreateIpsPatchUndoesASaveCutShortBeforeItReadsTheImage) {
  const Bytes image = fixtures::ReadFileBytes(p.image);
  fixtures::WriteFileBytes(Hack("unchanged.sfc"), image);
  main().XText1->setText("7");
  main().YText1->setText("6");
  program().room.RoomChanged = true;
  const fs::path journal = shell::JournalPathFor(p.image, p.dir.TempFolder());
  // The first cut past the journal's placing that has written into the image.
  auto mixed = [&] { return fs::exists(journal) && fixtures::ReadFileBytes(p.image) != image; };
  for (int point = 1; point <= 40 && !mixed(); ++point) {
    fixtures::WriteFileBytes(p.image, image);
    fs::remove(journal);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      shell::ImageWriteBatch::CutAtForTests(point, shell::ImageWriteBatch::CutKind::Kill);
      main().mnuSaveRoom->trigger();
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (WIFEXITED(status)) break;
  }
  ASSERT_TRUE(mixed()) << "no cut of Save Room left its journal and a mixed image";

  p.dialogs->answers.push_back(QString::fromStdString(Hack("unchanged.sfc").string()));
  AnswerMessageBox();
  main().mnuIPSPatcher[0]->trigger();
  const std::string said = "The last save of " + p.image.string() + " was cut short and has been undone";
  ASSERT_FALSE(p.alerts.texts.empty());
  EXPECT_EQ(p.alerts.texts.back().rfind(said, 0), 0u) << p.alerts.texts.back();
  EXPECT_FALSE(fs::exists(journal));
  EXPECT_EQ(fixtures::ReadFileBytes(p.image), image);
  EXPECT_EQ(boxTitle_, "IPS saved!");
  EXPECT_EQ(fixtures::ReadFileBytes(p.image.parent_path() / "demo.IPS"), (Bytes{'P', 'A', 'T', 'C', 'H', 'E', 'O', 'F'}));
}

TEST_F(PatchTest, AnIpsPatchThatCannotBeMadeIsNotReportedAsSaved) {
  p.dialogs->answers.push_back(QString::fromStdString(Hack("missing.sfc").string()));
  AnswerMessageBox();
  main().mnuIPSPatcher[0]->trigger();
  EXPECT_EQ(boxTitle_, "IPS not saved");
  EXPECT_FALSE(fs::exists(p.image.parent_path() / "demo.IPS"));
}

TEST_F(PatchTest, APatchThatCannotApplyOrABackupThatCannotBeMadeLeavesTheImageAndReportsNoSuccess) {
  const Bytes image = fixtures::ReadFileBytes(p.image);
  // A valid patch changing one byte, then the same cut short inside its record.
  const Bytes good = {'P', 'A', 'T', 'C', 'H', 0x00, 0x01, 0x00, 0x00, 0x01, 0xAB, 'E', 'O', 'F'};
  fixtures::WriteFileBytes(Hack("good.ips"), good);
  fixtures::WriteFileBytes(Hack("cut.ips"), Bytes(good.begin(), good.begin() + 10));
  struct Case {
    const char* name;
    const char* patch;
    bool tempIsAFile;
    const char* said;
  } cases[] = {{"truncated patch", "cut.ips", false, "cut off"},
               {"temp folder unusable", "good.ips", true, "not backed up"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.tempIsAFile) {
      fs::remove_all(Temp());
      WriteText(Temp(), "not a folder");
    }
    program().shell.log.Lines.clear();
    p.dialogs->answers.push_back(QString::fromStdString(Hack(c.patch).string()));
    main().mnuIPSPatcher[1]->trigger();
    EXPECT_EQ(fixtures::ReadFileBytes(p.image), image);
    EXPECT_TRUE(Logged("Patch not applied")) << c.name;
    EXPECT_TRUE(Logged(c.said)) << c.name;
    EXPECT_FALSE(Logged("Patched ROM with")) << c.name;
    EXPECT_FALSE(ReapplyShown());
    EXPECT_EQ(ReapplyTag(), "0");
  }
}

TEST_F(PatchTest, AnAsmPatchRunsTheChosenAssemblerWithTwoArgumentsAndWaitsForIt) {
  program().shell.Settings.AssemblerPath.reset();
  const Bytes image = fixtures::ReadFileBytes(p.image);
  const fs::path asmFile = Hack("fix.asm");
  WriteText(asmFile, "org 200\ndb 11 22 33\n");

  // Cancelling the assembler's dialog stops everything.
  main().mnuASMPatcher->trigger();
  ASSERT_EQ(p.dialogs->asked.size(), 1u);
  EXPECT_EQ(p.dialogs->asked[0].title.toStdString(), "Choose your assembler.");
  EXPECT_TRUE(p.dialogs->asked[0].programOnly);
  EXPECT_TRUE(Backups().empty());

  p.dialogs->answers = {QString::fromStdString(VANTO_ASSEMBLER_STUB), QString::fromStdString(asmFile.string())};
  main().mnuASMPatcher->trigger();
  ASSERT_EQ(p.dialogs->asked.size(), 3u);
  EXPECT_EQ(p.dialogs->asked[2].title.toStdString(), "Choose asm file to apply.");
  EXPECT_EQ(program().shell.Settings.AssemblerPath, std::string(VANTO_ASSEMBLER_STUB));
  EXPECT_EQ(AssemblerArgs(), (std::vector<std::string>{asmFile.string(), p.image.string()}));
  // The command returned after the assembler had written: the image holds its bytes.
  const Bytes after = fixtures::ReadFileBytes(p.image);
  ASSERT_EQ(after.size(), image.size());
  EXPECT_EQ((Bytes{after[0x200], after[0x201], after[0x202]}), (Bytes{0x11, 0x22, 0x33}));
  EXPECT_EQ(program().shell.log.Lines.back(), tools::PatchedLogLine(asmFile));
  ASSERT_EQ(outcomeTexts_.size(), 1u);
  EXPECT_TRUE(LastOutcomeHas("Patched " + p.image.string() + " with " + asmFile.string())) << outcomeTexts_.back();
  ASSERT_EQ(Backups().size(), 1u);
  EXPECT_EQ(fixtures::ReadFileBytes(Backups()[0]), image);
  EXPECT_EQ(Backups()[0].filename().string().find("Backup"), std::string::npos);
  EXPECT_EQ(main().mnuApplyLastPatch->text().toStdString(), "Reapply fix.asm");
  EXPECT_EQ(ReapplyTag(), "2");

  // Reapply runs the same assembler on the patch as it is now, without asking.
  WriteText(asmFile, "org 200\ndb 44\n");
  fs::remove(record_);
  main().mnuApplyLastPatch->trigger();
  EXPECT_EQ(p.dialogs->asked.size(), 3u);
  EXPECT_EQ(AssemblerArgs().size(), 2u);
  EXPECT_EQ(fixtures::ReadFileBytes(p.image)[0x200], 0x44);
  EXPECT_EQ(Backups().size(), 2u);
}

TEST_F(PatchTest, AFailedOrCancelledAssemblerRunPutsTheImageBackFromItsBackup) {
  program().shell.Settings.AssemblerPath = std::string(VANTO_ASSEMBLER_STUB);
  const Bytes image = fixtures::ReadFileBytes(p.image);
  struct Case {
    const char* name;
    const char* source;
    const char* logged;
  } cases[] = {
      {"exit code", "org 300\ndb 99 98\nsay fix.asm:2: error: unknown label\nexit 3\n",
       "failed with exit code 3 (fix.asm:2: error: unknown label)"},
      {"cancelled", "org 300\ndb 99 98\nwait\n", "the assembler was stopped"},
  };
  bool sawWrite = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path asmFile = Hack(std::string(c.name) + ".asm");
    WriteText(asmFile, c.source);
    program().shell.log.Lines.clear();
    sawWrite = false;
    // While the assembler runs, its dialog is up; once the stand-in has written, Cancel is pressed.
    const bool cancel = std::string(c.name) == "cancelled";
    QTimer::singleShot(0, [this, &sawWrite, cancel] {
      auto* wait = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
      if (!wait || !cancel) return;  // a failing run ends by itself
      EXPECT_EQ(wait->objectName(), "AssemblerProgress");
      sawWrite = QTest::qWaitFor([&] { return fixtures::ReadFileBytes(p.image)[0x300] == 0x99; }, 20000);
      if (auto* cancel = wait->findChild<QPushButton*>("AssemblerCancel"); cancel && wait->isVisible())
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    p.dialogs->answers.push_back(QString::fromStdString(asmFile.string()));
    main().mnuASMPatcher->trigger();
    QApplication::processEvents();  // a timer the run did not need goes now, with no dialog up
    if (cancel) {
      EXPECT_TRUE(sawWrite);
    }
    EXPECT_EQ(fixtures::ReadFileBytes(p.image), image);
    EXPECT_TRUE(Logged(c.logged)) << c.name;
    EXPECT_TRUE(Logged("put back from its backup")) << c.name;
    // The same, whole, on screen.
    EXPECT_TRUE(LastOutcomeHas(c.logged)) << c.name;
    EXPECT_TRUE(LastOutcomeHas("put back from its backup")) << c.name;
    EXPECT_FALSE(Logged("Patched ROM with")) << c.name;
    EXPECT_FALSE(ReapplyShown());
  }
}

}  // namespace

namespace {

// A wrapper script as assemblers are often run: it starts a child that writes into the image after a
// delay, and waits. Cancel must end the child too, before the image is put back.
TEST_F(PatchTest, CancelEndsEverythingTheAssemblerStartedBeforeTheImageIsPutBack) {
  const fs::path pids = p.dir.Path() / "pids";
  const fs::path script = Hack("wrapper.sh");
  WriteText(script,
            "#!/bin/sh\n"
            "( sleep 1; printf 'ZZZZZZZZZ' | dd of=\"$2\" bs=1 seek=768 conv=notrunc 2>/dev/null ) &\n"
            "echo \"$$ $!\" > \"" + pids.string() + ".part\"\n"
            "mv \"" + pids.string() + ".part\" \"" + pids.string() + "\"\n"
            "sleep 60\n");
  fs::permissions(script, fs::perms::owner_all);
  program().shell.Settings.AssemblerPath = script.string();
  const Bytes image = fixtures::ReadFileBytes(p.image);
  const fs::path asmFile = Hack("fix.asm");
  WriteText(asmFile, "org 300\n");

  bool cancelled = false;
  QTimer::singleShot(0, [&] {
    auto* wait = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(wait, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fs::exists(pids); }, 20000));
    QTest::mouseClick(wait->findChild<QPushButton*>("AssemblerCancel"), Qt::LeftButton);
    cancelled = true;
  });
  p.dialogs->answers.push_back(QString::fromStdString(asmFile.string()));
  main().mnuASMPatcher->trigger();
  ASSERT_TRUE(cancelled);

  std::ifstream in(pids);
  pid_t group = 0, child = 0;
  in >> group >> child;
  ASSERT_GT(child, 0);
  // No process of the run is left when the command returns, so none can write afterwards.
  EXPECT_FALSE(tools::GroupAlive(group));
  EXPECT_TRUE(::kill(child, 0) != 0 || ReadState(child) == 'Z');
  ASSERT_EQ(Backups().size(), 1u);
  EXPECT_EQ(fixtures::ReadFileBytes(Backups()[0]), image);
  // Past the child's delay the image is still the backup's.
  QTest::qWait(1500);
  EXPECT_EQ(fixtures::ReadFileBytes(p.image), image);
  EXPECT_TRUE(Logged("every process it started has ended and the image was put back from its backup"));
  EXPECT_TRUE(LastOutcomeHas("the assembler was stopped"));
  EXPECT_FALSE(ReapplyShown());
}

}  // namespace

namespace {

// A child that leaves the run's process group (setsid) and whose parent ends at once is no longer in
// the group: a good run waits for it, a failed run ends it before the image is put back, and says so.
TEST_F(PatchTest, ARunWaitsForOrEndsAProcessThatLeftItsGroup) {
  const Bytes image = fixtures::ReadFileBytes(p.image);
  const fs::path asmFile = Hack("fix.asm");
  WriteText(asmFile, "org 300\n");
  for (const int exitCode : {3, 0}) {
    SCOPED_TRACE(exitCode);
    const fs::path pid = p.dir.Path() / ("grandchild" + std::to_string(exitCode));
    const fs::path script = Hack("detach" + std::to_string(exitCode) + ".sh");
    WriteText(script,
              "#!/bin/sh\n"
              "( setsid sh -c 'echo $$ > \"$1.part\"; mv \"$1.part\" \"$1\"; sleep 1; "
              "printf ZZZZZZZZZ | dd of=\"$2\" bs=1 seek=768 conv=notrunc 2>/dev/null' sh \"" + pid.string() +
                  "\" \"$2\" & )\n"
              "while [ ! -f \"" + pid.string() + "\" ]; do sleep 0.05; done\n"
              "echo 'fix.asm:1: error: stopped'\n"
              "exit " + std::to_string(exitCode) + "\n");
    fs::permissions(script, fs::perms::owner_all);
    program().shell.Settings.AssemblerPath = script.string();
    fixtures::WriteFileBytes(p.image, image);

    p.dialogs->answers.push_back(QString::fromStdString(asmFile.string()));
    main().mnuASMPatcher->trigger();
    pid_t grandchild = 0;
    std::ifstream(pid) >> grandchild;
    ASSERT_GT(grandchild, 0);
    EXPECT_NE(::kill(grandchild, 0), 0) << "state " << ReadState(grandchild);  // ended and reaped
    if (exitCode == 0) {
      // The command returned once the detached process had written.
      EXPECT_EQ(fixtures::ReadFileBytes(p.image)[768], 'Z');
      EXPECT_TRUE(LastOutcomeHas("Patched ")) << outcomeTexts_.back();
      continue;
    }
    EXPECT_TRUE(LastOutcomeHas("every process it started has ended and the image was put back from its backup"));
    EXPECT_TRUE(LastOutcomeHas("failed with exit code 3"));
    // Past the grandchild's delay the image is still the backup's.
    QTest::qWait(3000);
    EXPECT_EQ(fixtures::ReadFileBytes(p.image), image);
    ASSERT_EQ(Backups().size(), 1u);
    EXPECT_EQ(fixtures::ReadFileBytes(Backups()[0]), image);
  }
}

}  // namespace

namespace {

// A patch changes the room on screen in the image: the room is read again, so that a Save Room with
// nothing touched writes the patched room, not the one from before the patch. An unsaved edit is asked
// about first, as a room switch asks.
TEST_F(PatchTest, APatchThatChangedTheImageLoadsTheRoomOnScreenAgain) {
  ASSERT_EQ(program().room.LoadedHeaderPc, p.demo.Rooms[0].HeaderPc);
  const size_t at = static_cast<size_t>(program().shell.RomBase - 1 + p.demo.Rooms[0].HeaderPc + 2);  // map X
  const Bytes image = fixtures::ReadFileBytes(p.image);
  const uint8_t patchedX = static_cast<uint8_t>(image[at] + 5);
  const Bytes ips = {'P', 'A', 'T', 'C', 'H', static_cast<uint8_t>(at >> 16), static_cast<uint8_t>(at >> 8),
                     static_cast<uint8_t>(at), 0x00, 0x01, patchedX, 'E', 'O', 'F'};
  fixtures::WriteFileBytes(Hack("x.ips"), ips);
  Bytes patched = image;
  patched[at] = patchedX;

  // An unsaved edit and Cancel: nothing is applied, the edit stays.
  main().XText1->setText("7");
  program().room.RoomChanged = true;
  p.alerts.answers = {shell::kAlertCancel};
  p.dialogs->answers.push_back(QString::fromStdString(Hack("x.ips").string()));
  main().mnuIPSPatcher[1]->trigger();
  EXPECT_EQ(p.alerts.asked.back(), 9);
  EXPECT_EQ(fixtures::ReadFileBytes(p.image), image);
  EXPECT_TRUE(Backups().empty());
  EXPECT_TRUE(program().room.RoomChanged);
  EXPECT_EQ(main().XText1->text(), "7");

  // No: the edit goes, the patch is applied and the room comes back as the image now holds it.
  p.alerts.answers = {shell::kAlertNo};
  p.dialogs->answers.push_back(QString::fromStdString(Hack("x.ips").string()));
  main().mnuIPSPatcher[1]->trigger();
  EXPECT_EQ(fixtures::ReadFileBytes(p.image), patched);
  EXPECT_FALSE(program().room.RoomChanged);
  EXPECT_EQ(main().XText1->text().toUpper(), QString::number(patchedX, 16).toUpper());
  EXPECT_TRUE(LastOutcomeHas("Patched " + p.image.string() + " with " + Hack("x.ips").string())) << outcomeTexts_.back();
  EXPECT_TRUE(LastOutcomeHas("It changed 1 byte of the image. The room on screen was loaded again from the image."))
      << outcomeTexts_.back();

  // Save Room with nothing touched keeps the patch.
  main().findChild<QAction*>("mnuSaveRoom")->trigger();
  EXPECT_EQ(fixtures::ReadFileBytes(p.image)[at], patchedX);
  EXPECT_EQ(fixtures::ReadFileBytes(p.image), patched);
}

// An image that cannot be written, or a writable one in a folder that takes no new file: every patch
// is refused on screen, naming the image or the folder, before any question (the unsaved room's
// included), backup or assembler run. Only an IPS patch that keeps the image's size goes in, in place,
// where just the folder is read-only. Also run as root: the guards clear the write bits, which the
// program honours, and set the immutable flag where the file system allows it.
TEST_F(PatchTest, AnImageOrFolderThatCannotBeWrittenIsRefusedBeforeAnyQuestion) {
  program().shell.Settings.AssemblerPath = std::string(VANTO_ASSEMBLER_STUB);
  const fs::path asmFile = Hack("fix.asm");
  WriteText(asmFile, "org 200\ndb 11\n");
  const Bytes image = fixtures::ReadFileBytes(p.image);
  const Bytes good = {'P', 'A', 'T', 'C', 'H', 0x00, 0x01, 0x00, 0x00, 0x01, 0xAB, 'E', 'O', 'F'};
  const size_t end = image.size();
  // Two bytes past the image's end: the image grows.
  Bytes grow = {'P', 'A', 'T', 'C', 'H', 0, 0, 0, 0x00, 0x02, 1, 2, 'E', 'O', 'F'};
  grow[5] = static_cast<uint8_t>(end >> 16);
  grow[6] = static_cast<uint8_t>(end >> 8);
  grow[7] = static_cast<uint8_t>(end);
  fixtures::WriteFileBytes(Hack("good.ips"), good);
  fixtures::WriteFileBytes(Hack("grow.ips"), grow);
  Bytes patched = image;
  patched[0x100] = 0xAB;
  // A patch applied while all is writable arms "Reapply".
  p.dialogs->answers.push_back(QString::fromStdString(Hack("good.ips").string()));
  main().mnuIPSPatcher[1]->trigger();
  ASSERT_EQ(ReapplyTag(), "1");
  const std::string folder = p.image.parent_path().string();
  const std::string imageSaid = "the image " + p.image.string() + " is read-only";
  const std::string folderSaid = "the folder " + folder + " holding the image is read-only";

  struct Case {
    const char* name;
    bool folderOnly;  // else the image itself is read-only
    QAction* action;
    const char* patch;  // the patch chosen, when the command asks for one
    std::string said;   // in the outcome box; empty: applied in place
  } cases[] = {
      {"IPS, image", false, main().mnuIPSPatcher[1], "good.ips", imageSaid},
      {"reapply, image", false, main().mnuApplyLastPatch, nullptr, imageSaid},
      {"ASM, image", false, main().mnuASMPatcher, "fix.asm", imageSaid},
      {"ASM, folder", true, main().mnuASMPatcher, "fix.asm", folderSaid},
      {"growing IPS, folder", true, main().mnuIPSPatcher[1], "grow.ips",
       folderSaid + " and the patch changes the image's size, so it cannot be written in place"},
      {"IPS, folder", true, main().mnuIPSPatcher[1], "good.ips", ""},
      {"reapply, folder", true, main().mnuApplyLastPatch, nullptr, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::WriteFileBytes(p.image, image);
    struct stat before {};
    ASSERT_EQ(::stat(p.image.c_str(), &before), 0);
    program().room.RoomChanged = true;  // an unsaved edit, whose question No answers
    p.alerts.asked.clear();
    p.alerts.answers = {shell::kAlertNo};
    p.dialogs->asked.clear();
    p.dialogs->answers.clear();
    if (c.patch) p.dialogs->answers.push_back(QString::fromStdString(Hack(c.patch).string()));
    fs::remove(record_);
    const size_t backups = Backups().size();
    const size_t outcomes = outcomeTexts_.size();
    {
      std::optional<fixtures::ReadOnlyFile> lockedImage;
      std::optional<fixtures::ReadOnlyFolder> lockedFolder;
      if (c.folderOnly)
        lockedFolder.emplace(p.image.parent_path());
      else
        lockedImage.emplace(p.image);
      c.action->trigger();
    }
    ASSERT_EQ(outcomeTexts_.size(), outcomes + 1);
    EXPECT_FALSE(fs::exists(record_));  // the assembler never ran
    if (!c.said.empty()) {
      EXPECT_EQ(outcomeTexts_.back(), "Patch not applied: " + c.said + ".");
      EXPECT_TRUE(p.alerts.asked.empty());
      // Asked at most for the patch, which an IPS patch needs to tell its size.
      EXPECT_EQ(p.dialogs->asked.size(), c.folderOnly && c.action != main().mnuASMPatcher ? 1u : 0u);
      EXPECT_EQ(Backups().size(), backups);
      EXPECT_EQ(fixtures::ReadFileBytes(p.image), image);
      EXPECT_TRUE(program().room.RoomChanged);
      continue;
    }
    EXPECT_TRUE(LastOutcomeHas("Patched " + p.image.string() + " with " + Hack("good.ips").string()))
        << outcomeTexts_.back();
    EXPECT_EQ(p.alerts.asked, std::vector<int32_t>{9});
    EXPECT_EQ(Backups().size(), backups + 1);
    EXPECT_EQ(fixtures::ReadFileBytes(p.image), patched);
    struct stat after {};
    ASSERT_EQ(::stat(p.image.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);  // the same file, written in place
  }
  EXPECT_FALSE(fs::exists(p.image.parent_path() / ".demo.sfc.vanto-new"));
}

}  // namespace

namespace {

// The program holds the image's lock from the backup through the assembler's run, which it waits out,
// to any putting back: the assembler (a stand-in that lists what it has open and tries the lock) never
// has the lock's open, and finds the image locked. While another copy of the program holds the lock, a
// patch is refused with the reason before its backup.
TEST_F(PatchTest, TheImagesLockIsHeldThroughTheAssemblersRunAndNeverGivenToIt) {
  const fs::path opened = p.dir.Path() / "assembler-open.txt", tried = p.dir.Path() / "assembler-lock.txt";
  const fs::path script = Hack("lister.sh");
  WriteText(script,
            "#!/bin/sh\n"
            "for f in /proc/$$/fd/*; do readlink \"$f\"; done > \"" + opened.string() + "\"\n"
            "if command -v flock >/dev/null; then flock -n -E 7 \"$2\" true; echo $? > \"" + tried.string() + "\"; fi\n");
  fs::permissions(script, fs::perms::owner_all);
  program().shell.Settings.AssemblerPath = script.string();
  const fs::path asmFile = Hack("fix.asm");
  WriteText(asmFile, "org 300\n");
  p.dialogs->answers.push_back(QString::fromStdString(asmFile.string()));
  main().mnuASMPatcher->trigger();
  ASSERT_TRUE(LastOutcomeHas("Patched ")) << outcomeTexts_.back();
  std::ifstream in(opened);
  std::vector<std::string> links;
  for (std::string line; std::getline(in, line);) links.push_back(line);
  ASSERT_FALSE(links.empty());
  const std::string image = fs::canonical(p.image).string();
  for (const std::string& l : links) EXPECT_NE(l.rfind(image, 0), 0u) << l;
  if (fs::exists(tried)) {
    std::ifstream t(tried);
    int code = -1;
    t >> code;
    EXPECT_EQ(code, 7);  // held by the program while the assembler ran
  }

  const Bytes before = fixtures::ReadFileBytes(p.image);
  const size_t backups = Backups().size();
  const fixtures::ImageLockedElsewhere locked(p.image);
  const std::string refused =
      "Patch not applied: another copy of the program has been writing this image for over a second; try again "
      "once it is done; nothing was written";
  fs::remove(opened);
  p.dialogs->answers.push_back(QString::fromStdString(asmFile.string()));
  main().mnuASMPatcher->trigger();
  const Bytes ips = {'P', 'A', 'T', 'C', 'H', 0x00, 0x01, 0x00, 0x00, 0x01, 0xAB, 'E', 'O', 'F'};
  fixtures::WriteFileBytes(Hack("one.ips"), ips);
  p.dialogs->answers.push_back(QString::fromStdString(Hack("one.ips").string()));
  main().mnuIPSPatcher[1]->trigger();
  ASSERT_GE(outcomeTexts_.size(), 3u);
  EXPECT_EQ(outcomeTexts_[outcomeTexts_.size() - 2], refused);
  EXPECT_EQ(outcomeTexts_.back(), refused);
  EXPECT_FALSE(fs::exists(opened));  // the assembler never ran
  EXPECT_EQ(Backups().size(), backups);
  EXPECT_EQ(fixtures::ReadFileBytes(p.image), before);
  EXPECT_TRUE(Logged(refused));
}

}  // namespace
