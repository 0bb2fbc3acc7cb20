// A Save Room killed part-way, then Open ROM of the image through the program as main() builds it: the
// open undoes the save, says so in a message box and the task log, and the image is as it was.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <algorithm>

#include "app/windows/MainWindow.h"
#include "editing/TileClipboard.h"
#include "fixtures/DataFiles.h"
#include "fixtures/DemoProgram.h"
#include "shell/Alerts.h"
#include "shell/ImageWriteBatch.h"

namespace {

// One stroke of the brush on the canvas.
void Paint(fixtures::DemoProgram& p) {
  auto* canvas = p.Tool(shell::kLevelEditor)->findChild<QWidget*>("RoomLevel");
  ASSERT_NE(canvas, nullptr);
  editing::BeginBrush(p.program.clipboard, 1, 1);
  p.program.clipboard.Clip.ClipTiles[0] = 0x0123;
  for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(type, QPointF(20, 20), canvas->mapToGlobal(QPointF(20, 20)), Qt::LeftButton,
                  type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &e);
  }
  ASSERT_TRUE(p.program.room.RoomChanged);
}

bool Has(const std::vector<std::string>& lines, const std::string& part) {
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != l.npos; });
}

TEST(CutSaveWindow, OpenRomAfterASaveRoomKilledPartWayUndoesIt) {
  fixtures::DemoProgram p;
  p.WriteFirstStartSettings();
  shell::MainWindow& m = p.Start();
  const std::vector<uint8_t> before = fixtures::ReadFileBytes(p.image);
  Paint(p);

  // Save Room, killed with half of its second write into the image down (after its journal was put in
  // place, synced, and the level data written).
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
  const std::filesystem::path journal = shell::JournalPathFor(p.image, p.dir.TempFolder());
  ASSERT_TRUE(std::filesystem::exists(journal));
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

// A damaged journal of the image: the open names it in the task log and leaves it; a Save Room then is
// refused with a message box before it writes anything, as the journal is still in the way.
TEST(CutSaveWindow, ADamagedJournalIsNamedAtTheOpenAndRefusesTheNextSave) {
  fixtures::DemoProgram p;
  p.WriteFirstStartSettings();
  const std::filesystem::path journal = shell::JournalPathFor(p.image, p.dir.TempFolder());
  fixtures::WriteFileBytes(journal, {1, 2, 3});
  shell::MainWindow& m = p.Start();  // reopens the image at start-up
  EXPECT_TRUE(Has(p.program.shell.log.Lines, "Journal " + journal.string() + " left alone: it is damaged"));
  EXPECT_EQ(fixtures::ReadFileBytes(journal), (std::vector<uint8_t>{1, 2, 3}));
  const std::vector<uint8_t> before = fixtures::ReadFileBytes(p.image);
  Paint(p);
  m.mnuSaveRoom->trigger();
  EXPECT_EQ(fixtures::ReadFileBytes(p.image), before);
  const std::string why = "Save Failed - The ROM Could Not Be Written: the journal " + journal.string();
  EXPECT_EQ(std::count_if(p.alerts.texts.begin(), p.alerts.texts.end(),
                          [&](const std::string& t) { return t.starts_with(why); }),
            1);
  EXPECT_FALSE(Has(p.alerts.texts, "Save refused"));  // the save's one notice, not the batch's as well
  EXPECT_TRUE(Has(p.program.shell.log.Lines, why));
  EXPECT_TRUE(p.program.room.RoomChanged);
}

}  // namespace
