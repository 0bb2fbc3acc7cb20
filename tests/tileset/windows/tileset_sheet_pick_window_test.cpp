// What a room pick shows in the tileset editor: a pick redraws only what changed, so these check that
// it never leaves the sheet or the quarters drawn from another tileset's colours, an older image or
// temp files someone else wrote.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QToolButton>

#include <array>
#include <filesystem>
#include <vector>

#include "app/windows/MainWindow.h"
#include "fixtures/DataFiles.h"
#include "fixtures/DemoProgram.h"
#include "platform/lunar/Lunar.h"
#include "shell/CompressionBridge.h"
#include "shell/RomFile.h"
#include "shell/RuntimeFolders.h"
#include "tileset/windows/TilesetEditor.h"

namespace {

struct Pictures {
  QImage Sheet;
  std::array<QImage, 4> Quarters;
  bool operator==(const Pictures&) const = default;
};

class SheetPick {
 public:
  explicit SheetPick(const fixtures::DemoVariant& variant) {
    p.demo = fixtures::BuildDemoImage(variant);
    EXPECT_TRUE(fixtures::WriteDemo(p.demo, p.dir.Path(), p.image));
    p.WriteFirstStartSettings();
    m = &p.Start();
    editor().show();
    // Row 1 holds the demo tiles' colours.
    editor().PaletteDisplay[1]->click();
    QApplication::processEvents();
  }
  tileset::TilesetEditor& editor() { return m->TilesetEditor(); }
  void Pick(size_t room) {
    m->MDBCombo->setCurrentIndex(m->MDBCombo->findText(QString::fromStdString(p.RoomText(room))));
    QApplication::processEvents();
    ASSERT_EQ(p.program.room.LoadedHeaderPc, p.demo.Rooms[room].HeaderPc);
  }
  Pictures Shown() {
    Pictures s{editor().GraphicSheetPicture->Image().copy(), {}};
    for (size_t q = 0; q < 4; ++q) s.Quarters[q] = editor().TileTablePicture3[q]->Image().copy();
    return s;
  }
  // The pictures drawn again from the image: the display row changed away and back.
  Pictures Redrawn() {
    editor().PaletteDisplay[2]->click();
    editor().PaletteDisplay[1]->click();
    return Shown();
  }
  std::filesystem::path TempFile(const char* name) {
    return shell::RuntimeFolderPath(p.program.shell, shell::RuntimeFolder::Temp) / name;
  }

  fixtures::DemoProgram p;
  shell::MainWindow* m = nullptr;
};

// The store room on a tileset of its own colours: the pick there and back shows each room's colours.
TEST(TilesetSheetPickTest, APickOfAnotherTilesetShowsItsColours) {
  SheetPick t({.SecondTileset = true});
  const Pictures hall = t.Shown();
  t.Pick(1);
  const Pictures store = t.Shown();
  EXPECT_NE(store.Sheet, hall.Sheet);
  EXPECT_EQ(store, t.Redrawn());
  t.Pick(0);
  EXPECT_EQ(t.Shown(), hall);
}

// Both rooms on one tileset: a pick after another program changed the tileset's graphics in the image
// shows the new tiles, and temp files changed by someone else are written again.
TEST(TilesetSheetPickTest, APickOfTheSameTilesetShowsWhatTheImageNowHolds) {
  SheetPick t({});
  const Pictures before = t.Shown();
  const int32_t pc = t.p.program.tileset.SceGraphicsPc;
  std::vector<uint8_t> graphics;
  {
    auto rom = shell::RomFile::Open(t.p.image, t.p.program.shell.RomBase);
    ASSERT_TRUE(rom);
    graphics = shell::DecompressFromImage(*rom, pc);
  }
  ASSERT_GE(graphics.size(), 0x100u);
  for (size_t i = 0x20; i < 0x100; ++i) graphics[i] = static_cast<uint8_t>(0xA5 ^ i);  // tiles 1-7
  {
    const std::vector<uint8_t> packed = lunar::Compress(graphics);
    std::vector<uint8_t> image = fixtures::ReadFileBytes(t.p.image);
    const size_t at = static_cast<size_t>(t.p.program.shell.RomBase - 1 + pc);
    ASSERT_LE(at + packed.size(), image.size());
    std::copy(packed.begin(), packed.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
    fixtures::WriteFileBytes(t.p.image, image);
  }

  t.Pick(1);
  const Pictures after = t.Shown();
  EXPECT_NE(after.Sheet, before.Sheet);
  EXPECT_EQ(fixtures::ReadFileBytes(t.TempFile("ure.gfx")), graphics);
  EXPECT_EQ(after, t.Redrawn());

  // Files of the same size with other bytes (another window's tileset, say) hold the image's again.
  for (const char* name : {"ure.gfx", "cre.gfx"}) {
    const std::filesystem::path file = t.TempFile(name);
    fixtures::WriteFileBytes(file, std::vector<uint8_t>(std::filesystem::file_size(file), 0x5A));
  }
  const std::vector<uint8_t> cre = t.editor().TempGraphics().Cre;
  t.Pick(0);
  EXPECT_EQ(fixtures::ReadFileBytes(t.TempFile("ure.gfx")), graphics);
  EXPECT_EQ(fixtures::ReadFileBytes(t.TempFile("cre.gfx")), cre);
  EXPECT_EQ(t.Shown(), after);
}

}  // namespace
