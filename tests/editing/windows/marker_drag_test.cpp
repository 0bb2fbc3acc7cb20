// Enemy and PLM markers grabbed on the level editor's canvas of the demo image, as main() builds the
// program: the drag snaps, the release writes the entry's X and Y and nothing else.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>
#include <cmath>

#include "editing/MarkerDrag.h"
#include "editing/RoomCanvasTool.h"
#include "editing/windows/LevelEditor.h"
#include "editing/windows/RoomCanvas.h"
#include "level_editor_fixture.h"
#include "room/Markers.h"

namespace {

class MarkerDragTest : public editing_test::LevelEditorTest {
 protected:
  int T() { return program().levelView.LevelTileSize; }

  void Zoom(int index) {
    main().mnuLevelTileSize[index]->trigger();
    QApplication::processEvents();
  }
  // Scrolls the view so that the canvas point stands inside it, and returns it in widget pixels.
  QPoint Show(QPointF canvasPoint) { return editing_test::ShowCanvasPoint(editor(), T(), canvasPoint); }
  void Send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held,
            Qt::KeyboardModifiers mods = Qt::NoModifier) {
    editing_test::SendCanvasMouse(canvas(), type, at, button, held, mods);
  }
  // A left drag from `from` by `by` pixels, in two moves, released there.
  void Drag(QPoint from, QPoint by, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    Send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, mods);
    Send(QEvent::MouseMove, from + by / 2, Qt::NoButton, Qt::LeftButton, mods);
    Send(QEvent::MouseMove, from + by, Qt::NoButton, Qt::LeftButton, mods);
    Send(QEvent::MouseButtonRelease, from + by, Qt::LeftButton, Qt::NoButton, mods);
  }
  QString ToolTipAt(QPoint at) {
    QHelpEvent e(QEvent::ToolTip, at, canvas()->mapToGlobal(at));
    QApplication::sendEvent(canvas(), &e);
    return QToolTip::text();
  }

};

// Runs `act` on the modal dialog once it is up and closes it afterwards; `seen` tells whether one came.
void WhenModal(bool& seen, std::function<void(QDialog&)> act) {
  seen = false;
  QTimer::singleShot(0, [&seen, act] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!d) return;
    seen = true;
    act(*d);
    if (auto* still = qobject_cast<QDialog*>(QApplication::activeModalWidget())) still->done(0);
  });
}

TEST_F(MarkerDragTest, EnemyDragSnapsAndWritesOnlyItsPosition) {
  // The first enemy stands at (320, 144) game pixels; every case drags its centre 13 right, 5 down.
  struct Case {
    const char* name;
    int zoom;
    bool snap;
    Qt::KeyboardModifiers mods;
    uint16_t x, y;
  };
  const Case cases[] = {
      {"16, snapped to half blocks", 0, true, Qt::NoModifier, 328, 144},
      {"16, Ctrl: game pixels", 0, true, Qt::ControlModifier, 333, 149},
      {"16, snap off", 0, false, Qt::NoModifier, 333, 149},
      {"16, snap off, Ctrl: half blocks", 0, false, Qt::ControlModifier, 328, 144},
      // At 24 a game pixel is 1.5 canvas pixels, moved in steps of 2 and rounded half to even.
      {"24, snapped to half blocks", 1, true, Qt::NoModifier, 328, 144},
      {"24, Ctrl: steps of 2", 1, true, Qt::ControlModifier, 328, 147},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Zoom(c.zoom);
    main().mnuDoSnap->setChecked(c.snap);
    auto& pop = program().room.EnemyPopulation;
    ASSERT_GE(pop.size(), 2u);
    pop[0].X = 320;
    pop[0].Y = 144;
    room::PlaceEnemyMarker(program().room, 0, room::MarkerContextFor(program().shell, T(), true, true));
    const auto before = pop;
    program().room.RoomChanged = false;
    const int32_t undoPos = program().room.UndoBuffer.UndoPos;
    const QPoint from = Show(program().room.Markers.EnemyBox[0].Rect().center());
    EXPECT_EQ(ToolTipAt(from), "Enemy Index $00");
    Drag(from, QPoint(13, 5), c.mods);
    EXPECT_EQ(pop[0].X, c.x);
    EXPECT_EQ(pop[0].Y, c.y);
    auto expected = before;
    expected[0].X = c.x;
    expected[0].Y = c.y;
    EXPECT_EQ(pop, expected);
    EXPECT_FALSE(program().room.RoomChanged);
    EXPECT_EQ(program().room.UndoBuffer.UndoPos, undoPos);
    EXPECT_FALSE(program().canvas.HeldMarker);
  }
}

TEST_F(MarkerDragTest, PlmMovesInWholeBlocksAndClickGivesItsPlaceBack) {
  for (int zoom : {0, 2}) {
    SCOPED_TRACE(zoom);
    Zoom(zoom);
    auto& pop = program().room.PlmPopulation;
    ASSERT_GE(pop.size(), 2u);
    const auto before = pop;
    const room::Marker& m = program().room.Markers.PLMBox[1];
    const QPoint from = Show(m.Rect().topLeft() + QPointF(T() / 2.0, T() / 2.0));
    EXPECT_EQ(ToolTipAt(from), "PLM Index $01");
    // A click anywhere inside the block leaves it where it was.
    Drag(from, QPoint(T() / 2 - 2, 0));
    EXPECT_EQ(pop, before);
    // One block left and one down, whatever the draw offset of its type.
    Drag(from, QPoint(-T() - 3, T() + 2));
    auto expected = before;
    expected[1].X = static_cast<uint8_t>(before[1].X - 1);
    expected[1].Y = static_cast<uint8_t>(before[1].Y + 1);
    EXPECT_EQ(pop, expected);
    pop = before;
    room::PlaceAllMarkers(program().room, room::MarkerContextFor(program().shell, T(), true, true));
  }
}

// A marker press whose left release never comes (a message box took it, the window was hidden) ends at
// the next event that shows the button up: the marker is dropped where it stands, and the canvas takes
// gestures again.
TEST_F(MarkerDragTest, ALostReleaseDropsTheMarkerAndLeavesTheCanvasAlive) {
  auto& pop = program().room.PlmPopulation;
  ASSERT_GE(pop.size(), 2u);
  const auto before = pop;
  const QPointF free(T() * 1.5, T() * 1.5);
  ASSERT_FALSE(editing::MarkerAt(program().Editing(), free.x(), free.y()));
  enum class Lost { MoveWithoutButton, NextLeftPress, WindowHidden };
  for (Lost how : {Lost::MoveWithoutButton, Lost::NextLeftPress, Lost::WindowHidden}) {
    SCOPED_TRACE(static_cast<int>(how));
    pop = before;
    room::PlaceAllMarkers(program().room, room::MarkerContextFor(program().shell, T(), true, true));
    const room::Marker& m = program().room.Markers.PLMBox[1];
    const QPoint from = Show(m.Rect().topLeft() + QPointF(T() / 2.0, T() / 2.0));
    Send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseMove, from + QPoint(T() + 2, 0), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(program().canvas.HeldMarker);
    const int32_t undoPos = program().room.UndoBuffer.UndoPos;
    if (how == Lost::MoveWithoutButton) Send(QEvent::MouseMove, from + QPoint(T() + 3, 0), Qt::NoButton, Qt::NoButton);
    if (how == Lost::WindowHidden) {
      editor().hide();
      editor().show();
    }
    if (how != Lost::NextLeftPress) { EXPECT_FALSE(program().canvas.HeldMarker); }
    // A click on a free block pastes the brush and records its undo step.
    const QPoint at = Show(free);
    Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(program().canvas.HeldMarker);
    EXPECT_EQ(pop[1].X, static_cast<uint8_t>(before[1].X + 1));
    EXPECT_NE(program().room.UndoBuffer.UndoPos, undoPos);
  }
}

TEST_F(MarkerDragTest, DropsOutsideTheRoomKeepWithinTheFieldsAndAShrunkPopulationIsNotWritten) {
  auto& plms = program().room.PlmPopulation;
  ASSERT_GE(plms.size(), 1u);
  plms[0].Plm = 0xEEDB;  // no draw offset in the demo's list
  plms[0].X = 0;
  plms[0].Y = 3;
  program().room.PlmOffsets.clear();
  const room::MarkerContext ctx = room::MarkerContextFor(program().shell, T(), true, true);
  room::PlacePLMMarker(program().room, 0, ctx);
  const QPoint from = Show(program().room.Markers.PLMBox[0].Rect().center());
  // Left of the room the snap goes towards 0: the marker's corner must pass a whole block.
  Drag(from, QPoint(-T(), 0));
  EXPECT_EQ(plms[0].X, 0);
  Drag(from, QPoint(-T() - T() / 2 - 1, 0));
  EXPECT_EQ(plms[0].X, 0xFF);  // one block left of the room
  EXPECT_EQ(plms[0].Y, 3);

  // An enemy dropped beyond the room's top-left corner stays at 0, not at the far end of its field.
  auto& enemies = program().room.EnemyPopulation;
  ASSERT_GE(enemies.size(), 2u);
  enemies[0].X = 8;
  enemies[0].Y = 200;
  room::PlaceEnemyMarker(program().room, 0, ctx);
  Drag(Show(program().room.Markers.EnemyBox[0].Rect().center()), QPoint(-40, 0));
  EXPECT_EQ(enemies[0].X, 0);
  EXPECT_EQ(enemies[0].Y, 200);

  // The population shrinks while an enemy is held: its release writes nowhere.
  room::PlaceAllMarkers(program().room, ctx);
  const QPoint at = Show(program().room.Markers.EnemyBox[1].Rect().center());
  Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
  Send(QEvent::MouseMove, at + QPoint(20, 20), Qt::NoButton, Qt::LeftButton);
  enemies.resize(1);
  const auto before = enemies;
  Send(QEvent::MouseButtonRelease, at + QPoint(20, 20), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(enemies, before);
  EXPECT_FALSE(program().canvas.HeldMarker);
}

TEST_F(MarkerDragTest, DraggingAgainstTheRightEdgeScrollsOnceATimerTick) {
  Zoom(1);  // wider than the view
  auto& enemies = program().room.EnemyPopulation;
  enemies[0].X = 8 * 16;
  enemies[0].Y = 9 * 16;
  room::PlaceEnemyMarker(program().room, 0, room::MarkerContextFor(program().shell, T(), true, true));
  const QPoint from = Show(program().room.Markers.EnemyBox[0].Rect().center());
  QScrollBar* bar = editor().RoomArea->MapHScroll1;
  const int h = bar->value();
  ASSERT_GE(bar->maximum(), h + 2);
  const QPoint edge(canvas()->width() - 4, from.y());
  QTest::qWait(40);  // a tick left from the set-up has passed
  Send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  Send(QEvent::MouseMove, edge, Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(bar->value(), h + 1);
  Send(QEvent::MouseMove, edge, Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(bar->value(), h + 1);  // the timer has not ticked yet
  QTest::qWait(40);
  Send(QEvent::MouseMove, edge, Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(bar->value(), h + 2);
  // Back inside the view nothing scrolls.
  QTest::qWait(40);
  Send(QEvent::MouseMove, QPoint(canvas()->width() / 2, from.y()), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(bar->value(), h + 2);
  Send(QEvent::MouseButtonRelease, QPoint(canvas()->width() / 2, from.y()), Qt::LeftButton, Qt::NoButton);
  const double centre = (canvas()->CanvasOrigin().x() + canvas()->width() / 2) / 1.5;
  EXPECT_NEAR(enemies[0].X, centre, 8);
}

TEST_F(MarkerDragTest, LinkedEnemiesFollowUnlessAltIsHeld) {
  auto& enemies = program().room.EnemyPopulation;
  ASSERT_GE(enemies.size(), 3u);
  enemies[0].Species = 0xD07F;
  enemies[1].Species = 0xD0BF;
  for (auto& e : enemies) {
    e.X = 8 * 16;
    e.Y = 9 * 16;
  }
  enemies[2].X = 20 * 16;
  const room::MarkerContext ctx = room::MarkerContextFor(program().shell, T(), true, true);
  room::PlaceAllMarkers(program().room, ctx);
  main().mnuDoSnap->setChecked(true);
  main().mnuMovePossessors->setChecked(true);
  const QPoint from = Show(program().room.Markers.EnemyBox[1].Rect().center());
  Drag(from, QPoint(16, 0));
  EXPECT_EQ(enemies[1].X, 8 * 16 + 16);
  EXPECT_EQ(enemies[0].X, 8 * 16 + 16);
  EXPECT_EQ(enemies[2].X, 20 * 16);  // not linked
  EXPECT_EQ(program().room.Markers.EnemyBox[0].Left, program().room.Markers.EnemyBox[1].Left);

  Drag(Show(program().room.Markers.EnemyBox[1].Rect().center()), QPoint(16, 0), Qt::AltModifier);
  EXPECT_EQ(enemies[1].X, 8 * 16 + 32);
  EXPECT_EQ(enemies[0].X, 8 * 16 + 16);
  main().mnuMovePossessors->setChecked(false);
  Drag(Show(program().room.Markers.EnemyBox[1].Rect().center()), QPoint(16, 0));
  EXPECT_EQ(enemies[1].X, 8 * 16 + 48);
  EXPECT_EQ(enemies[0].X, 8 * 16 + 16);
}

TEST_F(MarkerDragTest, RightClickOpensTheEditorOnTheMarkersEntry) {
  bool seen = false;
  auto& enemies = program().room.EnemyPopulation;
  auto& plms = program().room.PlmPopulation;
  ASSERT_GE(enemies.size(), 2u);
  ASSERT_GE(plms.size(), 2u);

  const QPoint enemy = Show(program().room.Markers.EnemyBox[1].Rect().center());
  auto expected = enemies;
  expected[1].Speed = 0x0003;
  WhenModal(seen, [](QDialog& d) {
    EXPECT_EQ(d.objectName(), "SpeciesForm");
    EXPECT_EQ(d.windowTitle(), " Enemy Editor - Enemy Index $01");
    d.findChild<QLineEdit*>("EnemySpeed")->setText("0003");
    d.findChild<QPushButton*>("cmdSaveEnemy")->click();
  });
  Send(QEvent::MouseButtonPress, enemy, Qt::RightButton, Qt::RightButton);
  EXPECT_TRUE(seen);
  // Its release is no canvas gesture: no rectangle is copied into the brush.
  program().canvas.PressCellX = program().canvas.DragStartCol = -7;
  Send(QEvent::MouseButtonRelease, enemy, Qt::RightButton, Qt::NoButton);
  EXPECT_EQ(enemies, expected);
  EXPECT_EQ(program().canvas.PressCellX, -7);
  EXPECT_EQ(program().canvas.DragStartCol, -7);

  const QPoint plm = Show(program().room.Markers.PLMBox[1].Rect().center());
  auto expectedPlms = plms;
  expectedPlms[1].Variable = 0x8001;
  WhenModal(seen, [](QDialog& d) {
    EXPECT_EQ(d.objectName(), "PLMForm");
    EXPECT_EQ(d.windowTitle(), " PLM Editor - PLM Index $01");
    d.findChild<QLineEdit*>("PLMVariable1")->setText("8001");
    d.findChild<QPushButton*>("SavePLM")->click();
  });
  Send(QEvent::MouseButtonPress, plm, Qt::RightButton, Qt::RightButton);
  EXPECT_TRUE(seen);
  Send(QEvent::MouseButtonRelease, plm, Qt::RightButton, Qt::NoButton);
  EXPECT_EQ(plms, expectedPlms);

  // A right press while a marker is held opens nothing; the drag goes on to its release.
  WhenModal(seen, [](QDialog&) {});
  Send(QEvent::MouseButtonPress, plm, Qt::LeftButton, Qt::LeftButton);
  Send(QEvent::MouseButtonPress, plm, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
  QApplication::processEvents();
  EXPECT_FALSE(seen);
  Send(QEvent::MouseButtonRelease, plm, Qt::LeftButton, Qt::NoButton);
  EXPECT_FALSE(program().canvas.HeldMarker);
  EXPECT_EQ(plms, expectedPlms);
}

}  // namespace
