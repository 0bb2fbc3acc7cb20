// The liquid line on the level editor's canvas and the FX editor, as main() builds the program on the
// demo image: Shift shows the line at the FX entry's surface, Shift+left drags it and writes the FX
// editor's base height, and the FX editor moves the line back when it shows an entry.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/windows/MainWindow.h"
#include "app/windows/ToolWindowManager.h"
#include "editing/windows/LevelEditor.h"
#include "editing/windows/RoomCanvas.h"
#include "fixtures/DemoProgram.h"
#include "objects/windows/FX1Editor1.h"
#include "room/MarkerSet.h"
#include "shell/HexText.h"

namespace {

constexpr uint16_t kHallToStoreDoor = 0x9000;  // the demo's door record from the hall into the store

class LiquidLineTest : public ::testing::Test {
 protected:
  LiquidLineTest() {
    // Both rooms share one FX list: an entry for the door from the hall into the store (surface $0040),
    // then the entry for any other door (surface $0060), which closes the list.
    p.demo.Rom.WriteSnes(0x839100, {0x00, 0x90, 0x40, 0x00, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  //
                                    0x00, 0x00, 0x60, 0x00, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(fixtures::WriteDemo(p.demo, p.dir.Path(), p.image));
    p.WriteFirstStartSettings();
    p.Start();
    p.Main().mnuWindows[shell::kFxEditor]->trigger();
    fx = static_cast<objects::FX1Editor1*>(p.Tool(shell::kFxEditor));
  }
  app::Program& program() { return p.program; }
  editing::LevelEditor& editor() { return p.Main().toolWindows().LevelEditor(); }
  editing::RoomCanvas* canvas() { return editor().RoomArea->RoomLevel; }
  int T() { return program().levelView.LevelTileSize; }
  QFrame* Bar(int i) { return canvas()->findChild<QFrame*>(QStringLiteral("Layer3Picture%1").arg(i)); }
  QRect BarRect(int i) { return canvas()->CanvasRectOf(Bar(i)); }
  std::string Caption() { return program().toolWindows.LevelCaption; }
  std::string BaseBox() { return fx->FXLiquidOption(0)->text().toStdString(); }
  bool Shown() { return Bar(1)->isVisible() && Bar(2)->isVisible(); }

  void Zoom(int index) {
    p.Main().mnuLevelTileSize[index]->trigger();
    QApplication::processEvents();
  }
  void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
            Qt::KeyboardModifiers mods) {
    QMouseEvent e(type, QPointF(at), canvas()->mapToGlobal(QPointF(at)), button, held, mods);
    QApplication::sendEvent(canvas(), &e);
  }
  // A left drag between two points of the canvas widget, released at the second.
  void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods) {
    Send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, mods);
    Send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton, mods);
    Send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, mods);
    Send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, mods);
  }
  QPoint Widget(QPointF canvasPoint) { return (canvasPoint - QPointF(canvas()->CanvasOrigin())).toPoint(); }
  // Enemy 0's marker, scrolled into the view; its centre in widget pixels.
  QPoint ShowEnemy0() {
    const QPointF c = program().room.Markers.EnemyBox[0].Rect().center();
    editor().RoomArea->MapHScroll1->setValue(std::max(0, static_cast<int>(c.x()) / T() - 2));
    editor().RoomArea->MapVScroll1->setValue(std::max(0, static_cast<int>(c.y()) / T() - 2));
    QApplication::processEvents();
    return Widget(c);
  }
  // Every enemy marker of the population is shown centred on its entry's place at this zoom, and
  // every PLM marker at its entry's block; markers past the populations are hidden.
  void ExpectMarkersAtEntries() {
    const double g = T() / 16.0;
    const auto& enemies = program().room.EnemyPopulation;
    const auto& enemyBoxes = program().room.Markers.EnemyBox;
    for (size_t i = 0; i < enemyBoxes.size(); ++i) {
      SCOPED_TRACE("enemy " + std::to_string(i));
      if (i >= enemies.size()) {
        EXPECT_FALSE(enemyBoxes[i].Shown());
        continue;
      }
      ASSERT_TRUE(enemyBoxes[i].Shown());
      EXPECT_NEAR(enemyBoxes[i].Rect().center().x(), enemies[i].X * g, 1.0);
      EXPECT_NEAR(enemyBoxes[i].Rect().center().y(), enemies[i].Y * g, 1.0);
    }
    const auto& plms = program().room.PlmPopulation;
    const auto& plmBoxes = program().room.Markers.PLMBox;
    for (size_t i = plms.size(); i < plmBoxes.size(); ++i) EXPECT_FALSE(plmBoxes[i].Shown()) << "plm " << i;
  }
  // The PLM markers' corners in blocks.
  std::vector<QPointF> PlmBlocks() {
    std::vector<QPointF> blocks;
    for (size_t i = 0; i < program().room.PlmPopulation.size(); ++i) {
      const room::Marker& m = program().room.Markers.PLMBox[i];
      blocks.emplace_back(m.Left / T(), m.Top / T());
    }
    return blocks;
  }
  // Shift alone pressed and released on the canvas, one event each.
  void ShiftKey(QEvent::Type type) {
    QKeyEvent e(type, Qt::Key_Shift, type == QEvent::KeyPress ? Qt::ShiftModifier : Qt::NoModifier);
    QApplication::sendEvent(canvas(), &e);
  }
  void ShiftDown() { ShiftKey(QEvent::KeyPress); }
  void ShiftUp() { ShiftKey(QEvent::KeyRelease); }

  fixtures::DemoProgram p;
  objects::FX1Editor1* fx = nullptr;
};

TEST_F(LiquidLineTest, TheLineRoundTripsWithTheFxEditor) {
  ASSERT_TRUE(fx);
  ASSERT_EQ(program().objects.fx.FX1Present, -1);
  // The hall was not entered through a door: the entry for any door is shown, and the line stands at
  // its surface, hidden until Shift is held.
  EXPECT_EQ(BaseBox(), "0060");
  ASSERT_TRUE(Bar(1) && Bar(2));
  EXPECT_FALSE(Bar(1)->isVisible());
  EXPECT_EQ(BarRect(1).top(), 0x60);

  ShiftDown();
  EXPECT_TRUE(Shown());
  EXPECT_TRUE(program().canvas.LiquidLineShown);
  EXPECT_EQ(program().toolWindows.CaptionHeld, -1);
  EXPECT_NE(Caption().find("       Liquid Surface = $0060"), std::string::npos) << Caption();
  // The bars stand at the edges of the visible room, twice the room's height tall.
  const int visible = static_cast<int>(std::min<int64_t>(canvas()->CanvasWidth(), canvas()->width()));
  EXPECT_EQ(BarRect(1).left(), canvas()->CanvasOrigin().x());
  EXPECT_EQ(BarRect(2).left() + BarRect(2).width(), canvas()->CanvasOrigin().x() + visible);
  EXPECT_EQ(BarRect(1).height(), 2 * canvas()->CanvasHeight());

  // Shift+left drags the line, across an enemy's marker, which stays where it is.
  const auto enemies = program().room.EnemyPopulation;
  const QPoint from = ShowEnemy0();
  const int to = static_cast<int>(program().room.Markers.EnemyBox[0].Rect().center().y()) + 37;
  Drag(from, Widget(QPointF(from.x() + canvas()->CanvasOrigin().x(), to)), Qt::ShiftModifier);
  const std::string value = shell::HexPad(static_cast<uint16_t>(to), 4);
  EXPECT_EQ(BaseBox(), value);
  EXPECT_EQ(program().objects.fx.CurrentFX1BaseY(), to);
  EXPECT_NE(Caption().find("       Liquid Surface = $" + value), std::string::npos) << Caption();
  EXPECT_EQ(BarRect(1).top(), to);
  EXPECT_EQ(program().room.EnemyPopulation, enemies);
  EXPECT_FALSE(program().canvas.HeldMarker);
  // The target is $FFFF: the liquid does not move, so speed and delay stay off.
  EXPECT_FALSE(fx->FXLiquidOption(2)->isEnabled());

  ShiftUp();
  EXPECT_FALSE(Bar(1)->isVisible() || Bar(2)->isVisible());
  EXPECT_FALSE(program().canvas.LiquidLineShown);

  // At 32 pixels a block the line keeps its height in game pixels.
  Zoom(2);
  ASSERT_EQ(T(), 32);
  ShiftDown();
  EXPECT_EQ(BarRect(1).top(), 2 * to);
  EXPECT_NE(Caption().find("       Liquid Surface = $" + value), std::string::npos) << Caption();

  // With the view scrolled down, a drag above the room's top gives a surface of 0, not a negative one.
  editor().RoomArea->MapVScroll1->setValue(4);
  QApplication::processEvents();
  const int originY = canvas()->CanvasOrigin().y();
  ASSERT_GT(originY, 0);
  Drag(QPoint(40, 10), QPoint(40, -originY - 40), Qt::ShiftModifier);
  EXPECT_EQ(BaseBox(), "0000");
  EXPECT_EQ(program().objects.fx.CurrentFX1BaseY(), 0);
  EXPECT_EQ(BarRect(1).top(), 0);
  ShiftUp();

  // Showing the entry again puts the line back at the entry's own surface.
  auto* doors = fx->findChild<QComboBox*>("FXDoorCombo");
  ASSERT_TRUE(doors);
  emit doors->activated(doors->currentIndex());
  EXPECT_EQ(BaseBox(), "0060");
  EXPECT_EQ(BarRect(1).top(), 0x60 * 2);
}

TEST_F(LiquidLineTest, ShiftDuringAMarkerDragKeepsTheDrag) {
  p.Main().mnuDoSnap->setChecked(true);
  auto& pop = program().room.EnemyPopulation;
  ASSERT_FALSE(pop.empty());
  const uint16_t x = pop[0].X;
  const QPoint from = ShowEnemy0();
  Send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  ShiftDown();
  EXPECT_FALSE(Shown());
  Send(QEvent::MouseMove, from + QPoint(16, 0), Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
  Send(QEvent::MouseButtonRelease, from + QPoint(16, 0), Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
  EXPECT_EQ(pop[0].X, x + 16);
  EXPECT_EQ(BaseBox(), "0060");
  EXPECT_EQ(program().objects.fx.CurrentFX1BaseY(), 0x60);
  EXPECT_FALSE(program().canvas.HeldMarker);
}

TEST_F(LiquidLineTest, AFollowedDoorShowsItsFxEntryAndTheNewRoomsMarkers) {
  Zoom(2);
  // A door block of the hall's one door under the cursor, picked with Ctrl+L, followed with Ctrl+E.
  QTest::mouseMove(canvas(), QPoint(43, 43));
  QTest::mouseMove(canvas(), QPoint(40, 40));
  const size_t block = static_cast<size_t>(program().canvas.CursorBlockIndex);
  program().room.Layer1[block] = 0x9000;
  program().room.Bts[block] = 0x00;
  QTest::keyClick(canvas(), Qt::Key_L, Qt::ControlModifier);
  QTest::keyClick(canvas(), Qt::Key_E, Qt::ControlModifier);
  ASSERT_EQ(program().room.LoadedHeaderPc, p.demo.Rooms[1].HeaderPc);

  // The store was entered through the hall's door: that door's entry is shown.
  auto* doors = fx->findChild<QComboBox*>("FXDoorCombo");
  ASSERT_TRUE(doors);
  std::string door = "$";
  door += shell::HexPad(kHallToStoreDoor, 4);
  EXPECT_EQ(doors->currentText().toStdString(), door);
  EXPECT_EQ(BaseBox(), "0040");
  EXPECT_EQ(BarRect(1).top(), 0x40 * 2);

  // The store's enemies stand at their entries' places at this zoom; the other markers are gone.
  ExpectMarkersAtEntries();
}

TEST_F(LiquidLineTest, MarkersFollowAStateChangeAtEveryZoom) {
  auto* states = p.Main().TestCodeList1;
  ASSERT_EQ(states->count(), 2);  // the hall's event state, then its default state
  std::map<int, std::vector<QPointF>> plmBlocks;  // per state, at the first zoom
  for (int zoom : {0, 1, 2}) {
    SCOPED_TRACE(zoom);
    Zoom(zoom);
    for (int state : {0, 1}) {
      SCOPED_TRACE(state);
      states->setCurrentIndex(state);
      emit states->activated(state);
      ASSERT_EQ(states->currentIndex(), state);
      ExpectMarkersAtEntries();
      // PLMs keep their blocks at every zoom.
      if (!plmBlocks.count(state)) plmBlocks[state] = PlmBlocks();
      EXPECT_EQ(PlmBlocks(), plmBlocks[state]);
    }
  }
}

}  // namespace
