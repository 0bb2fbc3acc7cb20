// Where the windows come back at a start, built as main() builds them on the demo image: after a start
// whose reopen undoes a save cut short (its message box stands over the main window before that is
// shown), and with places stored on a larger screen than the test screen (1280 x 720). The same tests
// run under a window manager (QT_QPA_PLATFORM=xcb), where a frame is known only some time after a
// window is shown; offscreen, every frame is a thin border known at once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <map>
#include <vector>

#include "app/windows/MainWindow.h"
#include "app/windows/ToolWindowManager.h"
#include "editing/windows/LevelEditor.h"
#include "editing/windows/RoomCanvas.h"
#include "fixtures/DemoProgram.h"
#include "shell/ImageWriteBatch.h"
#include "shell/Settings.h"
#include "shell/windows/AlertDialog.h"

namespace {

constexpr int kTwips = 15;

// The program's own message boxes over the main window, as main() shows them; OK is pressed on each
// (the user's answer), and their captions are kept.
class MessageBoxesAnsweredOk : public shell::AlertPresenter {
 public:
  explicit MessageBoxesAnsweredOk(fixtures::DemoProgram& p) : p_(p) {}
  std::vector<std::string> captions;

  int Present(const shell::AlertSpec& spec, bool& dontShowAgain) override {
    captions.push_back(spec.caption);
    QTimer press;
    QObject::connect(&press, &QTimer::timeout, [&press] {
      QWidget* box = QApplication::activeModalWidget();
      auto* ok = box ? box->findChild<QPushButton*>("cmdOKOnly") : nullptr;
      if (!ok || !ok->isVisible()) return;
      press.stop();
      ok->click();
    });
    press.start(10);
    shell::AlertDialogPresenter boxes(&p_.Main());
    return boxes.Present(spec, dontShowAgain);
  }

 private:
  fixtures::DemoProgram& p_;
};

// The settings of a first start with these windows' places (frame top left, pixels; -1 the main window)
// and these tool windows open.
void StorePlaces(fixtures::DemoProgram& p, const std::map<int, QPoint>& places, const std::vector<int>& open,
                 int levelSizeIndex = 0) {
  p.WriteFirstStartSettings();
  shell::SettingsData d = shell::ReadSettingsFile(p.SettingsPath());
  for (const auto& [index, place] : places) {
    d.WindowLeft[index + 1] = place.x() * kTwips;
    d.WindowTop[index + 1] = place.y() * kTwips;
  }
  for (int i : open) d.WindowOpen[i] = true;
  d.LevelSizeIndex = static_cast<uint8_t>(levelSizeIndex);
  ASSERT_TRUE(shell::WriteSettingsFile(p.SettingsPath(), shell::BuildSettingsBytes(d)));
}

// Once the window manager has framed the window (at once offscreen): its frame.
QRect FrameOnceFramed(QWidget& w) {
  (void)QTest::qWaitFor([&] { return w.frameGeometry().size() != w.size(); }, 3000);
  return w.frameGeometry();
}

// The stored place moved the least distance that brings the whole frame onto the screen.
QPoint LeastMoveOnScreen(const QPoint& stored, const QSize& frame, const QRect& available) {
  return {std::clamp(stored.x(), available.left(), available.right() + 1 - frame.width()),
          std::clamp(stored.y(), available.top(), available.bottom() + 1 - frame.height())};
}

// The window's frame at `expected` (waited for: a window manager may take a moment to move it), its
// title bar and inside on the screen.
void ExpectFrameAt(QWidget& w, const QPoint& expected, const QRect& available) {
  const std::string name = w.objectName().toStdString();
  ASSERT_TRUE(w.isVisible()) << name;
  FrameOnceFramed(w);
  (void)QTest::qWaitFor([&] { return w.frameGeometry().topLeft() == expected; }, 2000);
  EXPECT_EQ(w.frameGeometry().topLeft(), expected) << name;
  EXPECT_TRUE(available.contains(w.frameGeometry())) << name;
  // The inside below the title bar, not at the frame's place.
  EXPECT_GT(w.geometry().top(), w.frameGeometry().top()) << name;
}

// A save of the image cut short: killed part-way through its writes, its journal left in Files/temp.
void CutASave(fixtures::DemoProgram& p) {
  const std::vector<uint8_t> bytes(16, 0x5A);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    shell::ImageWriteBatch::CutAtForTests(5, shell::ImageWriteBatch::CutKind::Kill);
    shell::WriteImageRanges(p.image, 1, {{0x100, bytes}, {0x200, bytes}});
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << status;
  ASSERT_TRUE(std::filesystem::exists(shell::JournalPathFor(p.image, p.dir.TempFolder())));
}

// The reopen at start-up undoes the save and says so in a message box before any window is shown;
// the main window and the level editor still come up at their places, title bars on the screen.
TEST(WindowPlaces, AStartThatUndoesACutSaveBringsTheWindowsBackWhereTheyWere) {
  fixtures::DemoProgram p;
  MessageBoxesAnsweredOk boxes(p);
  p.presenter = &boxes;
  const QPoint mainPlace(40, 0), levelPlace(420, 24);
  StorePlaces(p, {{-1, mainPlace}, {shell::kLevelEditor, levelPlace}}, {shell::kLevelEditor});
  CutASave(p);

  shell::MainWindow& m = p.Start();
  ASSERT_EQ(boxes.captions, std::vector<std::string>{" Last Save Undone"});
  EXPECT_FALSE(std::filesystem::exists(shell::JournalPathFor(p.image, p.dir.TempFolder())));
  const QRect available = m.screen()->availableGeometry();
  ExpectFrameAt(m, mainPlace, available);
  ExpectFrameAt(*p.Tool(shell::kLevelEditor), levelPlace, available);
}

// Places stored on a 1600 x 1000 screen, started on 1280 x 720: the main window is moved only as far as
// its whole frame needs to be on the screen. A tool window's stored place is kept where its whole frame
// lies on the screen clear of the main window's menus, room list and tabs; any other is replaced by its
// place in the arrangement, and the task log names the window. The level editor kept at its place, at a
// size taller than the screen, shrinks only its height and moves the least.
TEST(WindowPlaces, PlacesFromALargerScreenAreKeptWhereTheyFitAndReplacedWhereTheyDoNot) {
  fixtures::DemoProgram p;
  const std::map<int, QPoint> stored = {{-1, {1400, 300}},
                                        {shell::kLevelEditor, {0, 120}},
                                        {shell::kFxEditor, {1300, 900}},
                                        {shell::kTileTable, {-300, 500}}};
  StorePlaces(p, stored, {shell::kLevelEditor, shell::kFxEditor, shell::kTileTable}, 1 /* "3x2" */);
  shell::MainWindow& m = p.Start();
  const QRect available = m.screen()->availableGeometry();
  ExpectFrameAt(m, LeastMoveOnScreen(stored.at(-1), FrameOnceFramed(m).size(), available), available);
  auto& level = static_cast<editing::LevelEditor&>(*p.Tool(shell::kLevelEditor));
  ExpectFrameAt(level, stored.at(shell::kLevelEditor), available);
  const QWidget* tabs = m.PageOption[0];
  const QRect menus(m.frameGeometry().topLeft(),
                    QPoint(m.frameGeometry().right(), tabs->mapToGlobal(QPoint(0, tabs->height())).y()));
  const std::vector<std::string>& log = p.program.shell.log.Lines;
  for (int index : {shell::kFxEditor, shell::kTileTable}) {
    QWidget& w = *p.Tool(index);
    SCOPED_TRACE(w.objectName().toStdString());
    ASSERT_TRUE(w.isVisible());
    const QRect frame(w.frameGeometry().topLeft(), w.size() + QSize(8, 30));  // as a desktop frames it
    EXPECT_TRUE(available.contains(frame));
    EXPECT_FALSE(frame.intersects(menus));
    const std::string name = shell::ToolWindowTable()[index].menuEntry;
    EXPECT_NE(std::find_if(log.begin(), log.end(), [&](const std::string& l) { return l.rfind(name + ":", 0) == 0; }),
              log.end());
  }
  for (const std::string& l : log) EXPECT_NE(l.rfind("Level Editor:", 0), 0u) << l;
  editing::RoomCanvasArea& area = *level.RoomArea;
  EXPECT_EQ(QSize(area.MapHScroll1->width(), area.MapVScroll1->height()), QSize(768, 512));

  // "4x3" is taller than the screen: only its height shrinks, and the window moves up to keep it whole.
  const QPoint before = level.frameGeometry().topLeft();
  m.mnuLevelSize[2]->trigger();
  EXPECT_EQ(area.MapHScroll1->width(), 1024);
  EXPECT_LT(area.MapVScroll1->height(), 768);
  ExpectFrameAt(level, LeastMoveOnScreen(before, level.frameGeometry().size(), available), available);
}

}  // namespace
