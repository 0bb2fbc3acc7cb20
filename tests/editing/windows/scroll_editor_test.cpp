// The scroll editor on the level editor of the demo image, as main() builds the program: clicks in the
// 8 x 8 zoom change the right screen and its box, the scroll-PLM mode edits and saves a change list in
// place (never past the stored one), and resting on a scroll PLM's marker previews its list.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>
#include <functional>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/ScrollPlmEdit.h"
#include "app/StateSelection.h"
#include "app/windows/RoomOnScreenWiring.h"
#include "editing/windows/LevelEditor.h"
#include "editing/windows/RoomCanvas.h"
#include "fixtures/DemoProgram.h"
#include "level_editor_fixture.h"
#include "room/ScrollPlmChanges.h"
#include "fixtures/DataFiles.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t Rgb(uint32_t r, uint32_t g, uint32_t b) {
  return (r << 16) | (g << 8) | b;
}
const uint32_t kBox[3] = {Rgb(200, 0, 0), Rgb(0, 90, 250), Rgb(0, 200, 0)};
const uint32_t kMarkBox[3] = {Rgb(150, 0, 0), Rgb(0, 75, 200), Rgb(0, 150, 0)};

// The hall (3 x 2 screens, every scroll value 1) with its first PLM made a scroll PLM whose list sets
// screen 4 green, 1 red, 5 blue and names screen 9, outside the room. Its table lies at $8F:9500.
constexpr int64_t kHallScrollPc = 0x79500;
constexpr int64_t kListPc = 0x79700;  // $8F:9700
constexpr uint16_t kListAddress = 0x9700;
const Bytes kList = {0x04, 0x02, 0x01, 0x00, 0x05, 0x01, 0x09, 0x01, 0x80};
// A list without an end mark up to its bank's end ($8F:FFFA-FFFF); the next bank starts with bytes that
// would read as one more pair.
constexpr int64_t kBankEndListPc = 0x7FFFA;
constexpr uint16_t kBankEndListAddress = 0xFFFA;
const Bytes kBankEndList = {0x00, 0x01, 0x03, 0x02, 0x05, 0x00, 0x01, 0x02};

class ScrollEditorTest : public ::testing::Test {
 protected:
  ScrollEditorTest() {
    Bytes image = fixtures::ReadFileBytes(p.image);
    auto place = [&](int64_t pc, const Bytes& bytes) {
      for (size_t i = 0; i < bytes.size(); ++i) {
        ASSERT_EQ(image.at(static_cast<size_t>(pc) + i), 0) << "the demo uses " << std::hex << pc + i;
        image[static_cast<size_t>(pc) + i] = bytes[i];
      }
    };
    place(kListPc, kList);
    place(kBankEndListPc, kBankEndList);
    // Both hall states' first PLM: $B703 with the list's address.
    for (size_t pc : {size_t{0x79600}, size_t{0x79640}}) {
      image[pc] = 0x03;
      image[pc + 1] = 0xB7;
      image[pc + 4] = static_cast<uint8_t>(kListAddress);
      image[pc + 5] = static_cast<uint8_t>(kListAddress >> 8);
    }
    fixtures::WriteFileBytes(p.image, image);
    p.WriteFirstStartSettings();
    p.Start();
  }
  void SetUp() override {
    ASSERT_EQ(program().room.ScrollData.Screens, Bytes(6, 1));
    ASSERT_TRUE(room::IsScrollPLM(program().room.PlmPopulation, 0));
  }

  app::Program& program() { return p.program; }
  shell::MainWindow& main() { return p.Main(); }
  editing::LevelEditor& editor() { return main().toolWindows().LevelEditor(); }
  editing::RoomCanvas* canvas() { return editor().RoomArea->RoomLevel; }
  Bytes Image() { return fixtures::ReadFileBytes(p.image); }
  int T() { return program().levelView.LevelTileSize; }

  void Zoom(int index) {
    main().mnuLevelTileSize[index]->trigger();
    QApplication::processEvents();
  }
  // The scroll-PLM mode on the list of PLM 0, as "Edit PLM Scroll Data" enters it.
  void EnterScrollPlmMode() {
    ASSERT_TRUE(app::BeginScrollPlmEdit(program(), 0));
    editor().RoomArea->SetLevelTileSize(5, true);
    ASSERT_TRUE(program().shell.ScrollPlmMode);
    ASSERT_EQ(T(), 8);
  }
  // The hall picked again in the room list, by way of the other room.
  void Reload() {
    for (size_t room : {size_t{1}, size_t{0}}) {
      const int i = main().MDBCombo->findText(QString::fromStdString(p.RoomText(room)));
      ASSERT_GE(i, 0);
      main().MDBCombo->setCurrentIndex(i);
      QApplication::processEvents();
      ASSERT_EQ(program().room.LoadedHeaderPc, p.demo.Rooms[room].HeaderPc);
    }
  }
  // Scrolls the view so that the canvas point stands inside it, and returns it in widget pixels.
  QPoint Show(QPointF canvasPoint) { return editing_test::ShowCanvasPoint(editor(), T(), canvasPoint); }
  void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    editing_test::SendCanvasMouse(canvas(), type, at, button, held);
  }
  // A click inside screen s of the 8 x 8 zoom (screens are 128 pixels, the hall 3 screens wide).
  void ClickScreen(int s, Qt::MouseButton button) {
    const QPoint at = Show(QPointF(128 * (s % 3) + 70, 128 * (s / 3) + 40));
    Send(QEvent::MouseButtonPress, at, button, button);
    Send(QEvent::MouseButtonRelease, at, button, Qt::NoButton);
  }
  uint32_t Px(int cx, int cy) {
    const render::CanvasSurface& c = program().levelView.RoomLevel;
    EXPECT_TRUE(c.Image.Contains(cx - c.OriginX, cy - c.OriginY)) << cx << "," << cy;
    return c.Image.Pixel(cx - c.OriginX, cy - c.OriginY);
  }
  // The canvas pixel on the top edge of screen s's box at inset k.
  uint32_t Edge(int s, int k) {
    const int side = 16 * T();
    return Px((s % 3) * side + k + 3, (s / 3) * side + k);
  }

  fixtures::DemoProgram p;
};

TEST_F(ScrollEditorTest, ClicksInTheScrollZoomStepOneScreenAndItsBox) {
  // A value the game does not know draws no box and is kept.
  program().room.ScrollData.Screens[5] = 7;
  Zoom(5);
  ASSERT_EQ(T(), 8);
  EXPECT_FALSE(program().room.RoomChanged);
  EXPECT_NE(Edge(5, 1), kBox[1]);
  // Left: 1 blue -> 2 green -> 0 red -> 1 blue; right: 1 -> 0 -> 2 -> 1.
  const struct {
    Qt::MouseButton button;
    uint8_t value;
  } steps[] = {{Qt::LeftButton, 2},  {Qt::LeftButton, 0},  {Qt::LeftButton, 1},
               {Qt::RightButton, 0}, {Qt::RightButton, 2}, {Qt::RightButton, 1}, {Qt::LeftButton, 2}};
  for (const auto& step : steps) {
    ClickScreen(4, step.button);
    Bytes want = {1, 1, 1, 1, step.value, 7};
    EXPECT_EQ(program().room.ScrollData.Screens, want);
    EXPECT_EQ(Edge(4, 1), kBox[step.value]);
    EXPECT_EQ(Edge(3, 1), kBox[1]);
  }
  // The thicker boxes of this zoom, and the edit counts as a change of the room.
  EXPECT_EQ(Edge(4, 2), Rgb(0, 120, 0));
  EXPECT_EQ(Edge(4, 3), Rgb(0, 100, 0));
  EXPECT_TRUE(program().room.RoomChanged);

  // Save Room writes the table; a reload shows the value again.
  EXPECT_TRUE(main().seams().mnuSaveRoom_Click()) << program().toolWindows.LevelCaption;
  const Bytes image = Image();
  EXPECT_EQ(Bytes(image.begin() + kHallScrollPc, image.begin() + kHallScrollPc + 6), (Bytes{1, 1, 1, 1, 2, 7}));
  Reload();
  EXPECT_EQ(program().room.ScrollData.Screens, (Bytes{1, 1, 1, 1, 2, 7}));
}

TEST_F(ScrollEditorTest, ScrollsBoxesFollowTheMenuOutsideTheScrollZoom) {
  ASSERT_EQ(T(), 16);
  main().mnuScrollAreas->setChecked(true);
  Show(QPointF(16 * 16 + 20, 16 * 16 + 20));
  EXPECT_EQ(Edge(4, 1), kBox[1]);
  EXPECT_NE(Edge(4, 2), Rgb(0, 60, 150));
  main().mnuScrollAreas->setChecked(false);
  QApplication::processEvents();
  EXPECT_NE(Edge(4, 1), kBox[1]);
  // Clicks outside the scroll zoom edit blocks, not scrolls.
  EXPECT_EQ(program().room.ScrollData.Screens, Bytes(6, 1));
}

TEST_F(ScrollEditorTest, RoomWithoutATableIgnoresClicks) {
  Zoom(5);
  program().room.NoScrollTable = -1;
  program().room.CurrentStateData.ScrollPtr = 0x0001;
  canvas()->RedrawAll();
  ClickScreen(2, Qt::LeftButton);
  ClickScreen(2, Qt::RightButton);
  EXPECT_EQ(program().room.ScrollData.Screens, Bytes(6, 1));
  EXPECT_FALSE(program().room.RoomChanged);
  for (int s = 0; s < 6; ++s) {
    EXPECT_EQ(Edge(s, 0), Rgb(80, 200, 0)) << s;
    EXPECT_EQ(Edge(s, 1), Rgb(0, 100, 0)) << s;
  }
}

// "Edit PLM Scroll Data" of the PLM editor, opened by a right click on the scroll PLM's marker: a
// variable below $8000 is refused with alert 14; the list's address enters the mode with its caption.
TEST_F(ScrollEditorTest, ThePlmEditorEntersTheModeOnItsEntrysList) {
  auto openEditor = [&](const char* variable) {
    const QPoint at = Show(program().room.Markers.PLMBox[0].Rect().center());
    bool seen = false;
    QTimer::singleShot(0, [&seen, variable] {
      auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!d) return;
      seen = d->objectName() == "PLMForm";
      d->findChild<QLineEdit*>("PLMVariable1")->setText(variable);
      d->findChild<QPushButton*>("EditPLMScroll")->click();
      if (auto* still = qobject_cast<QDialog*>(QApplication::activeModalWidget())) still->done(0);
    });
    Send(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    Send(QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    EXPECT_TRUE(seen);
  };
  openEditor("7FFF");
  EXPECT_EQ(p.alerts.asked.back(), 14);
  EXPECT_FALSE(program().shell.ScrollPlmMode);
  EXPECT_EQ(program().room.PlmPopulation[0].Variable, kListAddress);

  openEditor("9700");
  EXPECT_EQ(p.alerts.asked.back(), 13);
  EXPECT_TRUE(program().shell.ScrollPlmMode);
  EXPECT_EQ(T(), 8);
  EXPECT_TRUE(main().mnuLevelTileSize[5]->isChecked());
  EXPECT_EQ(program().room.ScrollPlmData, (Bytes{0, 1, 0, 0, 3, 2}));
  EXPECT_TRUE(program().toolWindows.LevelCaption.starts_with(" Level Editor - Editing Scroll PLM"))
      << program().toolWindows.LevelCaption;
}

TEST_F(ScrollEditorTest, ScrollPlmModeEditsAndSavesTheListInPlace) {
  EnterScrollPlmMode();
  // Screen 9 lies outside the room: it is no mark, and the list keeps it.
  EXPECT_EQ(program().room.ScrollPlmData, (Bytes{0, 1, 0, 0, 3, 2}));
  EXPECT_EQ(Edge(4, 5), kMarkBox[2]);
  EXPECT_EQ(Edge(1, 5), kMarkBox[0]);

  ClickScreen(0, Qt::RightButton);  // untouched -> 3, set green
  EXPECT_EQ(Edge(0, 5), kMarkBox[2]);
  ClickScreen(4, Qt::LeftButton);  // 3 -> 0: the mark is wiped
  EXPECT_NE(Edge(4, 5), kMarkBox[2]);
  EXPECT_EQ(Edge(4, 1), kBox[1]);
  ClickScreen(1, Qt::LeftButton);  // 1 -> 2, set blue
  EXPECT_EQ(program().room.ScrollPlmData, (Bytes{3, 2, 0, 0, 0, 2}));
  // The marks are the list's, not the room's scrolls.
  EXPECT_EQ(program().room.ScrollData.Screens, Bytes(6, 1));

  const Bytes before = Image();
  EXPECT_FALSE(main().seams().mnuSaveRoom_Click());  // the room itself is not saved
  const std::string& caption = program().toolWindows.LevelCaption;
  EXPECT_TRUE(caption.ends_with("       Scroll Changes Saved    Total Bytes $09")) << caption;
  Bytes after = Image();
  const Bytes written(after.begin() + kListPc, after.begin() + kListPc + 9);
  EXPECT_EQ(written, (Bytes{0x00, 0x02, 0x01, 0x01, 0x05, 0x01, 0x09, 0x01, 0x80}));
  // No byte outside the list changed.
  std::copy(before.begin() + kListPc, before.begin() + kListPc + 9, after.begin() + kListPc);
  EXPECT_TRUE(after == before);

  // Reloaded, the list reads as saved.
  Reload();
  EXPECT_FALSE(program().shell.ScrollPlmMode);
  EnterScrollPlmMode();
  EXPECT_EQ(program().room.ScrollPlmData, (Bytes{3, 2, 0, 0, 0, 2}));
}

TEST_F(ScrollEditorTest, ListLongerThanTheStoredOneIsRefused) {
  EnterScrollPlmMode();
  ClickScreen(0, Qt::LeftButton);  // a fifth pair: 11 bytes where 9 stood
  const Bytes before = Image();
  EXPECT_FALSE(main().seams().mnuSaveRoom_Click());
  const std::string& caption = program().toolWindows.LevelCaption;
  EXPECT_NE(caption.find("Scroll Changes Not Saved"), std::string::npos) << caption;
  EXPECT_NE(caption.find("$0B"), std::string::npos) << caption;
  EXPECT_TRUE(Image() == before);
}

TEST_F(ScrollEditorTest, ListWithoutAnEndMarkStopsAtItsBanksEnd) {
  program().room.PlmPopulation[0].Variable = kBankEndListAddress;
  EnterScrollPlmMode();
  // 00 01, 03 02, 05 00 up to $8F:FFFF; the 01 02 of the next bank is not read.
  EXPECT_EQ(program().room.ScrollPlmData, (Bytes{2, 0, 0, 3, 0, 1}));
  // The same three pairs need an end mark: seven bytes where six stood, so nothing is written.
  const Bytes before = Image();
  main().seams().mnuSaveRoom_Click();
  EXPECT_NE(program().toolWindows.LevelCaption.find("Not Saved"), std::string::npos);
  EXPECT_TRUE(Image() == before);
  // With one change fewer it fits, and the end mark stays inside the bank.
  ClickScreen(5, Qt::RightButton);  // 1 -> 0
  main().seams().mnuSaveRoom_Click();
  const Bytes after = Image();
  EXPECT_EQ(Bytes(after.begin() + kBankEndListPc, after.begin() + kBankEndListPc + 8),
            (Bytes{0x00, 0x01, 0x03, 0x02, 0x80, 0x00, 0x01, 0x02}));
}

TEST_F(ScrollEditorTest, ModeEntersAlsoFromTheScrollZoomAndEndsWithTheZoom) {
  Zoom(5);
  EnterScrollPlmMode();
  EXPECT_EQ(Edge(4, 5), kMarkBox[2]);
  Zoom(5);  // the zoom shown, chosen again
  EXPECT_TRUE(program().shell.ScrollPlmMode);
  Zoom(0);
  EXPECT_FALSE(program().shell.ScrollPlmMode);
  // Save Room now saves the room, not the list.
  const Bytes before = Image();
  main().seams().mnuSaveRoom_Click();
  const Bytes after = Image();
  EXPECT_TRUE(std::equal(before.begin() + kListPc, before.begin() + kListPc + 9, after.begin() + kListPc));
  EXPECT_EQ(program().toolWindows.LevelCaption.find("Scroll Changes"), std::string::npos);
}

TEST_F(ScrollEditorTest, HoveringAScrollPlmPreviewsItsListAfterFortyTicks) {
  main().mnuScrollAreas->setChecked(true);
  main().mnuShowPLMScrolls->setChecked(true);
  const room::Marker& marker = program().room.Markers.PLMBox[0];
  ASSERT_TRUE(marker.Shown());
  const QPointF centre = marker.Rect().center();
  // The marker stands in screen 5, which the list sets blue; the right edge of its boxes is in view.
  ASSERT_EQ(static_cast<int>(centre.x()) / 256, 2);
  ASSERT_EQ(static_cast<int>(centre.y()) / 256, 1);
  const QPoint on = Show(centre);
  const QPoint off = on + QPoint(-3 * T(), -3 * T());
  const int y = static_cast<int>(centre.y());
  auto mark = [&] { return Px(512 + 255 - 5, y); };
  auto tick = [&](int n) {
    for (int i = 0; i < n; ++i) main().seams().AnimateScrollPLMPreview();
  };

  Send(QEvent::MouseMove, on, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(program().canvas.ScrollPlmHover, -1);
  tick(39);
  EXPECT_NE(mark(), kMarkBox[1]);
  tick(1);
  EXPECT_EQ(mark(), kMarkBox[1]);
  EXPECT_EQ(Px(512 + 255 - 1, y), kBox[1]);
  // The list being edited in the scroll-PLM mode is left alone.
  EXPECT_EQ(program().room.ScrollPlmData, Bytes(6, 0));

  Send(QEvent::MouseMove, off, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(program().canvas.ScrollPlmHover, 0);
  tick(109);
  EXPECT_EQ(mark(), kMarkBox[1]);
  tick(1);
  EXPECT_NE(mark(), kMarkBox[1]);
  EXPECT_EQ(Px(512 + 255 - 1, y), kBox[1]);

  // A preview shown when the room changes does not follow into the next room.
  Send(QEvent::MouseMove, on, Qt::NoButton, Qt::NoButton);
  tick(40);
  ASSERT_EQ(mark(), kMarkBox[1]);
  Reload();
  EXPECT_FALSE(program().scrollEditor.PreviewShown);
  EXPECT_EQ(program().canvas.ScrollPlmHover, 0);

  // With "Show Scroll PLM Changes" off nothing is previewed.
  main().mnuShowPLMScrolls->setChecked(false);
  Show(centre);
  Send(QEvent::MouseMove, on, Qt::NoButton, Qt::NoButton);
  tick(60);
  EXPECT_NE(mark(), kMarkBox[1]);
}

// A scroll PLM's list open in the scroll editor outlasts every pass that loads other rooms: its marks
// come back, and Ctrl+S writes the list with them (the marks as read when none changed), nothing else.
TEST_F(ScrollEditorTest, TheScrollPlmListAndItsMarksOutlastEveryPass) {
  const struct {
    const char* name;
    std::function<void()> run;
  } passes[] = {
      {"the room-details export", [&] { main().findChild<QPushButton*>("cmdScanRooms")->click(); }},
      {"Find Index", [&] { main().findChild<QPushButton*>("FindIndex(0)")->click(); }},
      {"Save Bitmap > Area (Small)", [&] { main().findChild<QAction*>("mnuLevelToBitmap(1)")->trigger(); }},
      {"Skrees Up 2px", [&] { main().findChild<QPushButton*>("DebugCommand(2)")->click(); }},
  };
  p.alerts.otherwise = shell::kAlertOK;
  for (const auto& pass : passes) {
    for (const bool marked : {false, true}) {
      SCOPED_TRACE(std::string(pass.name) + (marked ? ", a mark set" : ", no mark changed"));
      // The stored list as the test began.
      Bytes stored = Image();
      std::copy(kList.begin(), kList.end(), stored.begin() + kListPc);
      fixtures::WriteFileBytes(p.image, stored);
      Reload();
      EnterScrollPlmMode();
      if (marked) ClickScreen(1, Qt::LeftButton);  // 1 -> 2: the list keeps its length
      const Bytes marks = program().room.ScrollPlmData;
      const Bytes before = Image();
      pass.run();
      EXPECT_TRUE(program().shell.ScrollPlmMode);
      EXPECT_EQ(program().room.ScrollPlmData, marks);
      EXPECT_EQ(T(), 8);

      QTest::keyClick(canvas(), Qt::Key_S, Qt::ControlModifier);
      Bytes after = Image();
      std::copy(before.begin() + kListPc, before.begin() + kListPc + 9, after.begin() + kListPc);
      EXPECT_TRUE(after == before) << "the save wrote outside the list";
      // Read again, the list holds the marks.
      Reload();
      EnterScrollPlmMode();
      EXPECT_EQ(program().room.ScrollPlmData, marks);
    }
  }
}

// A reload of the room on screen (after a patch, Save Pointers or a resize) clears the marks, so the
// scroll-PLM mode ends with it: a Ctrl+S afterwards writes no list of cleared marks, and the view stays.
TEST_F(ScrollEditorTest, AReloadOfTheRoomOnScreenEndsTheScrollPlmMode) {
  EnterScrollPlmMode();
  const int x = editor().RoomArea->MapHScroll1->value(), y = editor().RoomArea->MapVScroll1->value();
  const Bytes before = Image();
  ASSERT_TRUE(room::ReloadRoomOnScreen(main()));
  EXPECT_FALSE(program().shell.ScrollPlmMode);
  EXPECT_EQ(editor().RoomArea->MapHScroll1->value(), x);
  EXPECT_EQ(editor().RoomArea->MapVScroll1->value(), y);
  QTest::keyClick(canvas(), Qt::Key_S, Qt::ControlModifier);
  const Bytes after = Image();
  EXPECT_EQ(Bytes(after.begin() + kListPc, after.begin() + kListPc + 9), kList);
}

// A pick of another state that fails to load (the state list file no longer knows its code) changes
// nothing on screen: the scroll-PLM mode goes on with its marks, and the view stays.
TEST_F(ScrollEditorTest, APickThatFailsLeavesTheScrollPlmModeAndTheView) {
  EnterScrollPlmMode();
  ClickScreen(2, Qt::LeftButton);
  const Bytes marks = program().room.ScrollPlmData;
  const int x = editor().RoomArea->MapHScroll1->value(), y = editor().RoomArea->MapVScroll1->value();
  const std::filesystem::path states = program().shell.Located.MdbStatePath;
  fixtures::ForgetStateCode(states, "E612");
  main().mnuSaveWarning->setChecked(false);
  const int other = main().TestCodeList1->currentIndex() == 0 ? 1 : 0;
  main().TestCodeList1->setCurrentIndex(other);
  emit main().TestCodeList1->activated(other);
  ASSERT_NE(std::find(p.alerts.asked.begin(), p.alerts.asked.end(), 5), p.alerts.asked.end()) << "it loaded";
  EXPECT_EQ(program().room.LoadedStateCode, "E5E6");
  EXPECT_TRUE(program().shell.ScrollPlmMode);
  EXPECT_EQ(program().room.ScrollPlmData, marks);
  EXPECT_EQ(editor().RoomArea->MapHScroll1->value(), x);
  EXPECT_EQ(editor().RoomArea->MapVScroll1->value(), y);
  EXPECT_FALSE(program().shell.NextLoadView) << "a view asked for outlives its load";
}

}  // namespace
