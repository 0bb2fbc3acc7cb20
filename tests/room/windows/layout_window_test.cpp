// Saves through the program as main() builds it on the demo image when another copy of the program
// gave the image a header since it was opened here: refused with a box, nothing written, the edits on
// screen; this copy's own header and Expand ROM never refuse its saves.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>

#include "app/windows/MainWindow.h"
#include "editing/TileClipboard.h"
#include "fixtures/DataFiles.h"
#include "fixtures/DemoProgram.h"
#include "shell/DataLocator.h"
#include "shell/ImageWriteBatch.h"
#include "tools/RomFileTools.h"

namespace {

bool Has(const std::vector<std::string>& lines, const std::string& part) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != l.npos; });
}

TEST(ImageLayoutWindow, SaveRoomAfterAnotherCopyAddedAHeaderIsRefusedWithABoxAndWritesNothing) {
  fixtures::DemoProgram p;
  p.WriteFirstStartSettings();
  shell::MainWindow& m = p.Start();
  p.Paint();
  // Another copy of the program, with the image open as it was, adds a header.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    shell::ShellState other;
    other.RomPath = p.image;
    shell::GetRomBaseName(other);
    shell::GetRomFolder(other);
    ::_exit(tools::AddHeader(other).rfind("Added Header to ", 0) == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::vector<uint8_t> headered = fixtures::ReadFileBytes(p.image);

  m.mnuSaveRoom->trigger();
  EXPECT_EQ(fixtures::ReadFileBytes(p.image), headered);
  const std::string why = "another program changed the size or header of the image " + p.image.string() +
                          " since it was opened here";
  const std::string tail =
      "; nothing was written. The unsaved edits stay on screen; opening the image again reads it as it is now "
      "and drops them.";
  ASSERT_TRUE(Has(p.alerts.texts, why)) << (p.alerts.texts.empty() ? "no box" : p.alerts.texts.back());
  EXPECT_TRUE(Has(p.alerts.texts, tail));
  EXPECT_TRUE(p.program.room.RoomChanged);  // the edits stay on screen
}

TEST(ImageLayoutWindow, SaveRoomAfterThisCopysOwnHeaderAndExpandRomIsAccepted) {
  fixtures::DemoProgram p;
  p.WriteFirstStartSettings();
  shell::MainWindow& m = p.Start();
  uint16_t tile = 0x0120;
  for (QAction* own : {m.mnuAddRemoveHeader[0], m.mnuExpandRom}) {
    SCOPED_TRACE(own->objectName().toStdString());
    own->trigger();
    const std::vector<uint8_t> rewritten = fixtures::ReadFileBytes(p.image);
    p.Paint(++tile);
    m.mnuSaveRoom->trigger();
    EXPECT_FALSE(p.program.room.RoomChanged) << (p.alerts.texts.empty() ? "" : p.alerts.texts.back());
    EXPECT_NE(fixtures::ReadFileBytes(p.image), rewritten);
    EXPECT_FALSE(Has(p.alerts.texts, "another program changed"));
  }
  EXPECT_EQ(p.program.shell.RomBase, 513);
}

// This copy's own IPS patch that grows the image by a bank: the layout is taken from the file it wrote,
// so the Save Room after it is accepted.
TEST(ImageLayoutWindow, SaveRoomAfterThisCopysOwnPatchThatGrowsTheImageIsAccepted) {
  fixtures::DemoProgram p;
  p.WriteFirstStartSettings();
  shell::MainWindow& m = p.Start();
  const size_t size = fixtures::ReadFileBytes(p.image).size();
  // One run of $8000 bytes of $FF from the image's end.
  const std::vector<uint8_t> ips = {'P', 'A', 'T', 'C', 'H', static_cast<uint8_t>(size >> 16), static_cast<uint8_t>(size >> 8),
                                    static_cast<uint8_t>(size), 0, 0, 0x80, 0x00, 0xFF, 'E', 'O', 'F'};
  const std::filesystem::path patch = p.dir.Path() / "grow.ips";
  fixtures::WriteFileBytes(patch, ips);
  std::vector<std::string> outcomes;
  QTimer closer;
  closer.setInterval(10);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || box->objectName() != "PatchOutcome") return;
    outcomes.push_back(box->text().toStdString());
    box->accept();
  });
  closer.start();
  p.dialogs->answers.push_back(QString::fromStdString(patch.string()));
  m.mnuIPSPatcher[1]->trigger();
  closer.stop();
  ASSERT_EQ(fixtures::ReadFileBytes(p.image).size(), size + 0x8000) << (outcomes.empty() ? "" : outcomes.back());

  const std::vector<uint8_t> patched = fixtures::ReadFileBytes(p.image);
  p.Paint();
  m.mnuSaveRoom->trigger();
  EXPECT_FALSE(p.program.room.RoomChanged) << (p.alerts.texts.empty() ? "" : p.alerts.texts.back());
  EXPECT_NE(fixtures::ReadFileBytes(p.image), patched);
  EXPECT_FALSE(Has(p.alerts.texts, "another program changed"));
}

// Another program's rename over the image landing while Save Room writes (after its checks): the save
// is not reported done and says why, the edits stay unsaved, the file now at the path is untouched and
// no journal of the replaced file is left for an open to apply to it.
TEST(ImageLayoutWindow, SaveRoomWhoseImageIsReplacedWhileItWritesKeepsTheEditsUnsaved) {
  fixtures::DemoProgram p;
  p.WriteFirstStartSettings();
  shell::MainWindow& m = p.Start();
  p.Paint();
  std::vector<uint8_t> other = fixtures::ReadFileBytes(p.image);
  other[0x100] ^= 0xFF;
  const std::filesystem::path written = p.image.parent_path() / "other.sfc";
  fixtures::WriteFileBytes(written, other);
  shell::ImageWriteBatch::AfterImageSyncForTests([&] { std::filesystem::rename(written, p.image); });
  m.mnuSaveRoom->trigger();
  shell::ImageWriteBatch::AfterImageSyncForTests({});
  EXPECT_EQ(fixtures::ReadFileBytes(p.image), other);
  EXPECT_TRUE(p.program.room.RoomChanged);
  EXPECT_TRUE(Has(p.alerts.texts, "the image was replaced by another file while this save wrote it, so this save is "
                                  "not in the file now at " + p.image.string() + "; the edits stay unsaved"))
      << (p.alerts.texts.empty() ? "no box" : p.alerts.texts.back());
  EXPECT_FALSE(Has(p.program.shell.log.Lines, "Saved Room"));
  EXPECT_FALSE(std::filesystem::exists(shell::JournalPathFor(p.image, p.dir.TempFolder())));

  m.mnuSaveRoom->trigger();  // into the file now at the path
  EXPECT_FALSE(p.program.room.RoomChanged) << (p.alerts.texts.empty() ? "" : p.alerts.texts.back());
}

}  // namespace
