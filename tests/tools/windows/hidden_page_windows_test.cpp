#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <span>

#include "app/windows/MainWindow.h"
#include "app/windows/ToolWindowManager.h"
#include "editing/windows/level_editor_fixture.h"
#include "fixtures/DataFiles.h"
#include "room/RoomStateData.h"
#include "room/StateWalk.h"
#include "shell/HexText.h"
#include "tileset/TileDefaults.h"
#include "tools/DebugCommands.h"
#include "tools/EasterEgg.h"

namespace {

// The program on the demo image with the level editor open, and the pictures the build ships.
class HiddenPage : public ::testing::Test {
 protected:
  HiddenPage() {
    for (const char* name : {"creature.gif", "runner.gif"}) {
      std::filesystem::copy_file(std::filesystem::path(VANTO_BUILD_FILES) / "images" / name,
                                 p.dir.Files() / "images" / name, std::filesystem::copy_options::overwrite_existing);
    }
    p.WriteFirstStartSettings();
    p.Start();
  }
  app::Program& program() { return p.program; }
  shell::MainWindow& main() { return p.Main(); }
  editing::LevelEditor& editor() { return main().toolWindows().LevelEditor(); }
  editing::RoomCanvas* canvas() { return editor().RoomArea->RoomLevel; }
  void Tick() { main().toolWindows().heartbeat().Tick(); }

  // Each key tapped (pressed and released) between two heartbeat ticks, as a quick typist does.
  void Type(const std::vector<int16_t>& keys) {
    for (int16_t k : keys) {
      if (k != 0) QTest::keyClick(canvas(), static_cast<Qt::Key>(k));
      Tick();
    }
    Tick();
  }

  QFrame* Section() { return main().findChild<QFrame*>("ROMFrame(4)"); }
  QPushButton* Command(int i) { return main().findChild<QPushButton*>(QStringLiteral("DebugCommand(%1)").arg(i)); }
  std::vector<uint8_t> ImageBytes() { return fixtures::ReadFileBytes(p.image); }
  const std::string& Caption() { return program().toolWindows.LevelCaption; }

  fixtures::DemoProgram p;
};

TEST_F(HiddenPage, TheFirstSequenceTypedInTheLevelEditorRevealsTheSection) {
  ASSERT_NE(Command(0), nullptr);
  EXPECT_FALSE(Command(0)->isVisibleTo(Section()));
  const std::vector<uint16_t> layer1 = program().room.Layer1;
  const std::vector<uint8_t> bts = program().room.Bts;

  Type(tools::KeySequences()[0]);
  const int revealed = Section()->height();
  EXPECT_GT(revealed, 1);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(Command(i)->isVisibleTo(Section())) << i;
  EXPECT_TRUE(main().findChild<QLineEdit*>("RawRoomAddress")->isVisibleTo(Section()));
  // Typing it edits nothing in the room under the cursor, and a second time changes nothing.
  EXPECT_EQ(program().room.Layer1, layer1);
  EXPECT_EQ(program().room.Bts, bts);
  EXPECT_FALSE(program().room.RoomChanged);
  Type(tools::KeySequences()[0]);
  EXPECT_EQ(Section()->height(), revealed);

  // The second sequence starts the runner at the canvas's right edge.
  Type(tools::KeySequences()[1]);
  const tools::HiddenAnimationState& egg = program().tools.EasterEgg;
  EXPECT_TRUE(egg.RunnerActive);
  EXPECT_GT(egg.PonyImage[0].Left, canvas()->CanvasWidth());
}

TEST_F(HiddenPage, CanvasEventsReachTheCreatureAndItsPicturesAreDrawn) {
  tools::HiddenAnimationState& egg = program().tools.EasterEgg;
  const int tile = program().levelView.LevelTileSize;

  // Q in the room view: the next mode, shown in the caption.
  for (int i = 0; i < 4; ++i) QTest::keyClick(canvas(), Qt::Key_Q);
  EXPECT_EQ(egg.HiddenCreatureState, 4);
  EXPECT_NE(Caption().find("<<<Metroid Hunting>>>"), std::string::npos) << Caption();

  // A pointer move is a behaviour step.
  const QPoint at = editing_test::ShowCanvasPoint(editor(), tile, QPointF(3 * tile, 3 * tile));
  egg.HiddenCreatureTimer = 10;
  editing_test::SendCanvasMouse(canvas(), QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(egg.HiddenCreatureTimer, 9);

  // Dropping an enemy marker in hunting mode sends the creature to it for 500 ticks.
  const auto& markers = program().room.Markers.EnemyBox;
  int index = -1;
  for (int i = 0; i < static_cast<int>(markers.size()) && index < 0; ++i)
    if (markers[static_cast<size_t>(i)].Shown()) index = i;
  ASSERT_GE(index, 0) << "the demo room shows an enemy";
  const QRectF marker = markers[static_cast<size_t>(index)].Rect();
  const QPoint grab = editing_test::ShowCanvasPoint(editor(), tile, QPointF(marker.center()));
  editing_test::SendCanvasMouse(canvas(), QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
  editing_test::SendCanvasMouse(canvas(), QEvent::MouseMove, grab + QPoint(tile, 0), Qt::NoButton, Qt::LeftButton);
  const room::Marker moved = markers[static_cast<size_t>(index)];
  editing_test::SendCanvasMouse(canvas(), QEvent::MouseButtonRelease, grab + QPoint(tile, 0), Qt::LeftButton,
                                Qt::NoButton);
  EXPECT_EQ(egg.HiddenCreatureTarget, index);
  EXPECT_EQ(egg.HiddenCreatureTimer, 499);
  EXPECT_EQ(egg.CreatureTargetX, static_cast<int>(std::floor(moved.Left + moved.Width / 2)));
  EXPECT_EQ(egg.CreatureTargetY, static_cast<int>(std::floor(moved.Top)));

  // The creature's frame and the running runner are drawn where the state puts them.
  const QPoint origin = canvas()->CanvasOrigin();
  auto shot = [&] {
    canvas()->AnimationsTicked();
    return canvas()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  };
  auto differing = [](const QImage& a, const QImage& b, QRect r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
  };
  egg.MetroidImage1[0] = {-100, -100};
  egg.RunnerActive = false;
  const QImage without = shot();
  egg.MetroidImage1[0] = {float(origin.x() + 10), float(origin.y() + 10)};
  egg.RunnerActive = true;
  egg.PonyImage[0] = {float(origin.x() + 60), float(origin.y() + 10)};
  const QImage with = shot();
  EXPECT_GT(differing(without, with, QRect(10, 10, tools::kCreatureWidth, tools::kCreatureHeight)), 200);
  EXPECT_GT(differing(without, with, QRect(60, 10, tools::kPonyWidth, tools::kPonyHeight)), 200);
  EXPECT_EQ(differing(without, with, QRect(10, 60, 40, 40)), 0);
}

// The section's six commands, each through its button.
TEST_F(HiddenPage, TheCommandsOfTheSection) {
  Type(tools::KeySequences()[0]);
  auto* address = main().findChild<QLineEdit*>("RawRoomAddress");
  room::RoomWorkingSet& room = program().room;
  const int64_t dumpLength = tools::RawRoomDumpLength(room);
  const std::vector<uint8_t> before = ImageBytes();

  // Save Raw and Load Raw past the image's end write and read nothing, the image never grows, and
  // the refusal is shown, not only logged; inside it, the dump goes there, and Load Raw brings the
  // room back from it.
  std::vector<std::pair<QString, QString>> refusals;
  QTimer answer;
  answer.setInterval(10);
  QObject::connect(&answer, &QTimer::timeout, [&refusals] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || box->objectName() != "RawRoomRefusal") return;
    refusals.emplace_back(box->windowTitle(), box->text());
    box->accept();
  });
  answer.start();
  address->setText("8F8000");
  Command(0)->click();
  EXPECT_EQ(ImageBytes(), before);
  const std::vector<uint16_t> shownLayer1 = room.Layer1;
  const bool changed = room.RoomChanged;
  Command(1)->click();
  EXPECT_EQ(room.Layer1, shownLayer1);
  EXPECT_EQ(room.RoomChanged, changed);
  ASSERT_EQ(refusals.size(), 2u);
  EXPECT_EQ(refusals[0].first.toStdString(), " Save Raw");
  EXPECT_EQ(refusals[1].first.toStdString(), " Load Raw");
  EXPECT_EQ(refusals[1].second.toStdString(), program().shell.log.Lines.back());
  EXPECT_NE(refusals[1].second.indexOf("runs past the end of the ROM"), -1);
  answer.stop();
  const int64_t offset = static_cast<int64_t>(p.demo.Rom.Size()) - dumpLength;
  ASSERT_GE(offset, std::max(p.demo.LevelDataEndPc, p.demo.TilesetDataEndPc)) << "the dump lands on unused bytes";
  address->setText(QString::fromStdString(shell::HexPad(static_cast<uint32_t>(offset), 6)));
  Command(0)->click();
  EXPECT_EQ(ImageBytes().size(), before.size());
  const std::vector<uint16_t> layer1 = room.Layer1;
  for (auto& v : room.Layer1) v = 0;
  Command(1)->click();
  EXPECT_EQ(room.Layer1, layer1);
  EXPECT_TRUE(room.RoomChanged);

  // Unlock, hide both layers, lock: layer 1 is shown again.
  Command(4)->click();
  EXPECT_TRUE(program().levelView.LayersUnlocked);
  EXPECT_EQ(Command(4)->text(), "Lock Layers");
  EXPECT_NE(Caption().find("Layers Unlocked"), std::string::npos);
  if (main().mnuLayer1->isChecked()) main().mnuLayer1->trigger();
  if (main().mnuLayer2->isChecked()) main().mnuLayer2->trigger();
  ASSERT_FALSE(main().mnuLayer1->isChecked());
  ASSERT_FALSE(main().mnuLayer2->isChecked());
  Command(4)->click();
  EXPECT_FALSE(program().levelView.LayersUnlocked);
  EXPECT_EQ(Command(4)->text(), "Unlock Layers");
  EXPECT_TRUE(main().mnuLayer1->isChecked());
  EXPECT_TRUE(program().levelView.Switches.mnuLayer1);
  EXPECT_NE(Caption().find("Layers Locked"), std::string::npos);

  // Count All Doors shows the total alone.
  QString shown;
  QTimer::singleShot(0, [&shown] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = box->text();
      box->accept();
    }
  });
  Command(3)->click();
  EXPECT_EQ(shown.toLongLong(), tools::CountAllDoors(program().shell, program().romInfo.RoomList));
  EXPECT_GT(shown.toLongLong(), 0);

  // Make Tileset .Val writes the current tileset's file in the Menus folder.
  const int tileset = main().StateGraphicSetCombo1->currentIndex();
  const auto val = tileset::TileDefaultsFile(program().shell.Located.MenusFolder, tileset);
  std::filesystem::remove(val);
  Command(5)->click();
  const std::vector<uint8_t> written = fixtures::ReadFileBytes(val);
  const tileset::TileDefaultsBytes expected = tools::TileDefaultsFromRoom(room);
  EXPECT_EQ(written, std::vector<uint8_t>(expected.begin(), expected.end()));

  // Skrees Up 2px: an enemy of that kind in the room's population moves up in the image and on screen,
  // once, though both states of the room share that population.
  ASSERT_NE(room.EnemyLabel, 0);
  std::vector<uint8_t> bytes = ImageBytes();
  const size_t base = static_cast<size_t>(program().shell.RomBase - 1);
  const std::span<uint8_t> image = std::span<uint8_t>(bytes).subspan(base);
  const room::StateWalkResult walk = room::WalkStates(image, p.demo.Rooms[0].HeaderPc, room.MDBStates);
  ASSERT_EQ(walk.States.size(), 2u);
  for (const room::WalkedState& st : walk.States) {
    const auto at = image.subspan(static_cast<size_t>(st.StateDataPc), room::RoomStateData::kSize);
    room::RoomStateData data = room::RoomStateData::Read(at);
    data.EnemyPopulationPtr = room.CurrentStateData.EnemyPopulationPtr;
    ASSERT_TRUE(data.Write(at));
  }
  const size_t entry = base + static_cast<size_t>(room.EnemyLabel);
  bytes[entry] = 0x7F;
  bytes[entry + 1] = 0xDB;
  const uint16_t y = static_cast<uint16_t>(bytes[entry + 4] | bytes[entry + 5] << 8);
  {
    std::ofstream out(p.image, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  room.EnemyPopulation[0].Species = 0xDB7F;
  room.EnemyPopulation[0].Y = y;
  Command(2)->click();
  const std::vector<uint8_t> after = ImageBytes();
  EXPECT_EQ(static_cast<uint16_t>(after[entry + 4] | after[entry + 5] << 8), static_cast<uint16_t>(y - 2));
  EXPECT_EQ(room.EnemyPopulation[0].Y, static_cast<uint16_t>(y - 2));
  EXPECT_TRUE(main().isEnabled());
}

}  // namespace
