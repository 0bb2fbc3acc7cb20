// The Mode 7 scene editor opened from the Tools menu on the demo program, with scene data written at
// the scenes' fixed places of the demo image: painting and picking, saving the tilemap (asked first when
// it would outgrow its space), and the scene graphics exchanged as .GFX files.
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <vector>

#include "app/windows/MainWindow.h"
#include "fixtures/CutSave.h"
#include "fixtures/DemoProgram.h"
#include "fixtures/Format4.h"
#include "platform/lunar/Lunar.h"
#include "shell/RomFile.h"
#include "tileset/Mode7Scenes.h"
#include "tileset/TilesetSpace.h"
#include "tileset/windows/Mode7Editor.h"
#include "fixtures/DataFiles.h"

namespace {

const tileset::Mode7Scene& kTitle = tileset::kMode7Scenes[0];
const tileset::Mode7Scene& kShip = tileset::kMode7Scenes[1];

// 256 tiles, every pixel of tile i holding i with bit 7 set (not part of the colour) plus `shift`.
std::vector<uint8_t> SceneGraphics(int shift) {
  std::vector<uint8_t> g(0x4000);
  for (size_t i = 0; i < g.size(); ++i) g[i] = static_cast<uint8_t>(((i / 64 + shift) & 0x7F) | 0x80);
  return g;
}

uint16_t PaletteWord(int c, int scene) {
  return static_cast<uint16_t>((c & 31) | ((scene * 9 + 3) << 5) | ((c >> 5) << 10));
}

QRgb PaletteColor(int c, int scene) {
  const uint16_t w = PaletteWord(c, scene);
  return qRgb((w & 31) * 8, ((w >> 5) & 31) * 8, ((w >> 10) & 31) * 8);
}

class Mode7EditorWindowTest : public ::testing::Test {
 protected:
  // The demo's own scenes are replaced by these, whose colours and tiles tell each pixel's source.
  Mode7EditorWindowTest() {
    p.WriteFirstStartSettings();
    p.Start();
    for (int scene = 0; scene < 2; ++scene) {
      std::vector<uint8_t> palette;
      for (int c = 0; c < 128; ++c) {
        palette.push_back(static_cast<uint8_t>(PaletteWord(c, scene)));
        palette.push_back(static_cast<uint8_t>(PaletteWord(c, scene) >> 8));
      }
      WriteImage(tileset::kMode7Scenes[static_cast<size_t>(scene)].PalettePc, palette);
      WriteImage(tileset::kMode7Scenes[static_cast<size_t>(scene)].GraphicsPc,
                 fixtures::DirectCopyFormat4(SceneGraphics(scene)));
    }
    WriteImage(kShip.TilemapPc, fixtures::DirectCopyFormat4(std::vector<uint8_t>(0x100, 0x11)));
  }
  void WriteImage(int32_t pc, const std::vector<uint8_t>& bytes) {
    std::optional<shell::RomFile> rom = Rom(shell::RomFile::Mode::ReadWrite);
    ASSERT_TRUE(rom);
    ASSERT_TRUE(rom->Write(pc, bytes));
  }
  std::optional<shell::RomFile> Rom(shell::RomFile::Mode mode = shell::RomFile::Mode::Read) {
    return shell::RomFile::Open(p.program.shell.RomPath, p.program.shell.RomBase, mode);
  }
  std::vector<uint8_t> Decompressed(int32_t pc) {
    std::optional<shell::RomFile> rom = Rom();
    return tileset::ReadCompressed(*rom, pc).Bytes;
  }
  // Opens the editor from the Tools menu and runs `act` on it.
  void Open(std::function<void(tileset::Mode7Editor&)> act) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* e = qobject_cast<tileset::Mode7Editor*>(QApplication::activeModalWidget());
      ASSERT_NE(e, nullptr);
      seen = true;
      QApplication::processEvents();  // the opening settles first
      act(*e);
      e->reject();
    });
    p.Main().mnuMode7Editor->trigger();
    EXPECT_TRUE(seen);
  }
  static void Click(QWidget* w, QPoint at, Qt::MouseButton button) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), w->mapToGlobal(QPointF(at)), button, button, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  static void Drag(QWidget* w, QPoint at, Qt::MouseButton button) {
    QMouseEvent e(QEvent::MouseMove, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::NoButton, button, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  static QPoint TileInSheet(int t) { return QPoint((t % 16) * 8 + 3, (t / 16) * 8 + 3); }

  fixtures::DemoProgram p;
};

TEST_F(Mode7EditorWindowTest, PaintPickAndSaveTheTitleTilemap) {
  // A title tilemap of four rows packed into a few bytes: the one painted cell makes its stream longer,
  // still well within the room before the ship's tilemap.
  WriteImage(kTitle.TilemapPc, lunar::Compress(std::vector<uint8_t>(0x200, 0x02)));
  Open([&](tileset::Mode7Editor& e) {
    EXPECT_EQ(e.Scene(), 0);
    EXPECT_EQ(e.SceneTilemap(), std::vector<uint8_t>(0x200, 0x02));
    EXPECT_EQ(e.Mode7GFX->Image().pixel(TileInSheet(0x37)), PaletteColor(0x37, 0));
    EXPECT_EQ(e.Mode7Picture->Image().pixel(3, 3), PaletteColor(0x02, 0));

    Click(e.Mode7GFX, TileInSheet(0x37), Qt::LeftButton);
    EXPECT_EQ(e.SelectedTile(), 0x37);
    Click(e.Mode7Picture, QPoint(20, 9), Qt::LeftButton);
    EXPECT_EQ(e.SceneTilemap()[130], 0x37);
    EXPECT_EQ(e.Mode7Picture->Image().pixel(20, 9), PaletteColor(0x37, 0));
    // A drag past the frame or below the tilemap's four rows paints nothing.
    Drag(e.Mode7Picture, QPoint(300, 9), Qt::LeftButton);
    Drag(e.Mode7Picture, QPoint(20, 100), Qt::LeftButton);
    EXPECT_EQ(e.SceneTilemap().size(), 0x200u);
    Click(e.Mode7GFX, TileInSheet(0), Qt::LeftButton);
    Click(e.Mode7Picture, QPoint(20, 9), Qt::RightButton);
    EXPECT_EQ(e.SelectedTile(), 0x37);

    p.alerts.asked.clear();
    QTest::mouseClick(e.SaveMode7, Qt::LeftButton);
    EXPECT_TRUE(p.alerts.asked.empty());
    EXPECT_TRUE(e.windowTitle().contains("Tilemap Saved")) << e.windowTitle().toStdString();
    EXPECT_TRUE(e.windowTitle().contains("/ $0265")) << e.windowTitle().toStdString();
  });
  std::vector<uint8_t> expected(0x200, 0x02);
  expected[130] = 0x37;
  EXPECT_EQ(Decompressed(kTitle.TilemapPc), expected);
  EXPECT_EQ(Decompressed(kShip.TilemapPc), std::vector<uint8_t>(0x100, 0x11));
}

// The tilemap's save killed at each of its write, sync, rename and unlink calls (its one stream cut in
// itself too): the next open leaves the image as it was.
TEST_F(Mode7EditorWindowTest, ASceneSaveCutShortAnywhereIsUndoneAtTheNextOpen) {
  WriteImage(kTitle.TilemapPc, lunar::Compress(std::vector<uint8_t>(0x200, 0x02)));
  Open([&](tileset::Mode7Editor& e) {
    Click(e.Mode7GFX, TileInSheet(0x37), Qt::LeftButton);
    Click(e.Mode7Picture, QPoint(20, 9), Qt::LeftButton);
    // The button's own press repaints it, which in a forked child would wait on drawing threads that
    // only this process has: the child gets the click itself.
    const fixtures::CutRuns runs = fixtures::CutAtEveryPoint(p.program.shell.RomPath, p.dir.TempFolder(),
                                                             [&] { emit e.SaveMode7->clicked(); });
    fixtures::ExpectNeverMixed(runs, 7);
  });
  EXPECT_EQ(Decompressed(kTitle.TilemapPc), std::vector<uint8_t>(0x200, 0x02));
}

// Painted past the room before the ship's tilemap: alert 4 asks; Cancel leaves the image as it was and
// keeps the paint, OK writes it.
TEST_F(Mode7EditorWindowTest, ASaveBeyondItsSpaceAsksFirst) {
  WriteImage(kTitle.TilemapPc, lunar::Compress(std::vector<uint8_t>(0x1000, 0x00)));
  const std::vector<uint8_t> before = fixtures::ReadFileBytes(p.program.shell.RomPath);
  std::vector<uint8_t> painted;
  Open([&](tileset::Mode7Editor& e) {
    // 32 x 32 cells of scattered tiles: no packing brings that under $265 bytes.
    uint32_t seed = 7;
    for (int cell = 0; cell < 32 * 32; ++cell) {
      seed = seed * 1103515245u + 12345u;
      Click(e.Mode7GFX, TileInSheet(int(seed >> 16) & 0xFF), Qt::LeftButton);
      Click(e.Mode7Picture, QPoint((cell % 32) * 8 + 2, (cell / 32) * 8 + 2), Qt::LeftButton);
    }
    painted = e.SceneTilemap();
    p.alerts.asked.clear();
    QTest::mouseClick(e.SaveMode7, Qt::LeftButton);
    EXPECT_EQ(p.alerts.asked, std::vector<int32_t>{4});
    EXPECT_EQ(p.program.shell.alerts.AlertPartKind, tileset::kMode7SceneTilemap);
    const std::string title = e.windowTitle().toStdString();
    EXPECT_EQ(title.rfind(" Mode 7 Scene Editor - Tilemap Not Saved", 0), 0u) << title;
    EXPECT_NE(title.find("larger than its space $0265"), std::string::npos) << title;
    EXPECT_EQ(p.program.shell.log.Lines.back(), title.substr(1));
    EXPECT_EQ(fixtures::ReadFileBytes(p.program.shell.RomPath), before);
    EXPECT_EQ(e.SceneTilemap(), painted);

    p.alerts.answers.push_back(shell::kAlertOK);
    QTest::mouseClick(e.SaveMode7, Qt::LeftButton);
    EXPECT_TRUE(e.windowTitle().contains("Tilemap Saved")) << e.windowTitle().toStdString();
  });
  EXPECT_EQ(Decompressed(kTitle.TilemapPc), painted);
}

TEST_F(Mode7EditorWindowTest, SceneGraphicsRoundTripThroughGfxFiles) {
  const std::filesystem::path exported =
      p.program.shell.RomPath.parent_path() / (p.program.shell.RomPath.stem().string() + "_Samus's Ship ($AA82F).GFX");
  const std::vector<uint8_t> mine = SceneGraphics(40);
  const std::filesystem::path mineFile = p.dir.Write("mine.GFX", mine);
  const std::filesystem::path shortFile = p.dir.Write("short.GFX", std::vector<uint8_t>(0x3FFF, 0x81));
  Open([&](tileset::Mode7Editor& e) {
    e.Mode7Type->setCurrentRow(1);
    EXPECT_EQ(e.Scene(), 1);
    EXPECT_EQ(e.Mode7GFX->Image().pixel(TileInSheet(5)), PaletteColor(6, 1));

    QTest::mouseClick(e.ImportExportMode7[1], Qt::LeftButton);
    EXPECT_EQ(fixtures::ReadFileBytes(exported), SceneGraphics(1));

    // A file one byte short is ignored.
    const std::vector<uint8_t> image = fixtures::ReadFileBytes(p.program.shell.RomPath);
    p.dialogs->answers.push_back(QString::fromStdString(shortFile.string()));
    QTest::mouseClick(e.ImportExportMode7[0], Qt::LeftButton);
    EXPECT_EQ(fixtures::ReadFileBytes(p.program.shell.RomPath), image);

    // A whole set goes into the image and is drawn with the ship's palette.
    p.dialogs->answers.push_back(QString::fromStdString(mineFile.string()));
    QTest::mouseClick(e.ImportExportMode7[0], Qt::LeftButton);
    EXPECT_TRUE(e.windowTitle().contains("GFX Imported")) << e.windowTitle().toStdString();
    EXPECT_EQ(e.Mode7GFX->Image().pixel(TileInSheet(5)), PaletteColor(45, 1));
    QTest::mouseClick(e.ImportExportMode7[1], Qt::LeftButton);
  });
  EXPECT_EQ(Decompressed(kShip.GraphicsPc), mine);
  EXPECT_EQ(fixtures::ReadFileBytes(exported), mine);
  // The title's graphics before it are untouched.
  EXPECT_EQ(Decompressed(kTitle.GraphicsPc), SceneGraphics(0));
}

}  // namespace
