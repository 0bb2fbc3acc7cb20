// The main window's slope picker and quick slots, and View > "BTS" switching the overlay, offscreen.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QPixmap>

#include "app/ProgramDrawing.h"
#include "app/windows/MainWindow.h"
#include "app/windows/SettingsApply.h"
#include "fixtures/Gif.h"
#include "fixtures/TempDir.h"
#include "render/BtsOverlay.h"
#include "render/LevelRenderer.h"
#include "render/SlopeShapes.h"
#include "render/windows/BtsPickerWindows.h"

namespace {

namespace bc = render::bts_colors;

// Members are destroyed in reverse order, so the window goes before the program it was built on
// and the folder goes last.
struct Window {
  fixtures::TempDir dir;
  app::Program program;
  std::unique_ptr<shell::MainWindow> window;
  Window() {
    program.shell.ProgramFolder = dir.Path();
    // A strip 144 pixels wide holds nine 16-pixel cells; qRgb(200, 100, 50) is 0xC86432, the
    // colour the quick slot test expects from strip cell 7.
    dir.Write("Files/images/bts_special.gif", fixtures::SolidGif(144, 16, qRgb(200, 100, 50)));
    window = std::make_unique<shell::MainWindow>(program);
    window->EnsureLoaded();  // the Load handler draws the picker and loads the strip
  }
  // Gives an empty image when no label has that name; converting to RGB32 makes every picture
  // compare in one format.
  QImage Picture(const char* name) {
    auto* label = window->findChild<QLabel*>(name);
    if (!label) return {};
    return label->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
  }
};

// Drops the alpha byte so colours compare as plain 24-bit RGB.
uint32_t Rgb(const QImage& image, int x, int y) {
  return image.pixel(x, y) & 0x00FFFFFFu;
}

TEST(BtsPickerWindows, StartUpShowsThePickerAndEmptySlots) {
  Window w;
  const QImage slopes = w.Picture("Slopes1");
  ASSERT_EQ(slopes.size(), QSize(128, 128));
  EXPECT_EQ(Rgb(slopes, 0, 15), render::slope_colors::kGreen);  // cell 0: $00, the bottom half
  EXPECT_EQ(Rgb(slopes, 0, 7), bc::kPickerBack);
  // The picker holds eight 16-pixel cells a row, so cell 32 starts the fifth row at y = 64.
  EXPECT_EQ(Rgb(slopes, 0, 64 + 15), render::slope_colors::kYellow);  // cell 32: $20
  for (const char* name : {"QuickBTS(0)", "QuickBTS(1)"}) {
    SCOPED_TRACE(name);
    const QImage slot = w.Picture(name);
    ASSERT_EQ(slot.size(), QSize(22, 22));
    EXPECT_EQ(Rgb(slot, 1, 1), bc::kQuickSlotBack);
    // An empty slot carries the tag "No".
    EXPECT_EQ(w.window->findChild<QLabel*>(name)->property("Tag").toString(), "No");
  }
  EXPECT_EQ(w.window->findChild<QLabel*>("QuickBTS(1)")->toolTip(), "F12");
  EXPECT_EQ(w.program.btsPickers.Special1.Width(), 144);  // the overlay's strip
}

TEST(BtsPickerWindows, SettingsRestoreAndKeepTheQuickSlots) {
  Window w;
  shell::SettingsData d = w.program.shell.Settings;
  // The slot words become tags with the low byte first and two spaces between, so $0341 shows as
  // "41  03".
  d.QuickBtsSlotWord = {0x0341, 0x0107};
  shell::ApplySettings(*w.window, d);
  auto* slot0 = w.window->findChild<QLabel*>("QuickBTS(0)");
  EXPECT_EQ(slot0->property("Tag").toString(), "41  03");
  EXPECT_EQ(w.window->findChild<QLabel*>("QuickBTS(1)")->property("Tag").toString(), "07  01");
  const QImage slope = w.Picture("QuickBTS(0)");
  EXPECT_EQ(Rgb(slope, 1, 1), render::slope_colors::kGreen);  // $01 mirrored: the left half
  EXPECT_EQ(Rgb(slope, 16, 1), bc::kPickerBack);
  // Slot 1's word $0107 draws from the strip rather than a slope, here the solid fixture colour.
  EXPECT_EQ(Rgb(w.Picture("QuickBTS(1)"), 8, 8), 0xC86432u);  // strip cell 7
  // Collecting the settings reads both words back unchanged from the slots.
  EXPECT_EQ(shell::CollectSettings(*w.window).QuickBtsSlotWord, (std::array<int16_t, 2>{0x0341, 0x0107}));

  // A ROM opened while the picker shows a flipped base redraws the picker, not the slot twice flipped.
  w.window->seams().DrawSlopePalette(0x40, -1);
  // The slot's picture is unchanged by redrawing the picker with base $40 flipped.
  EXPECT_EQ(w.Picture("QuickBTS(0)"), slope);
  // Cell 1 at x = 16 of the redrawn picker now shows $41.
  EXPECT_EQ(Rgb(w.Picture("Slopes1"), 16, 0), render::slope_colors::kGreen);  // cell 1: $41
}

TEST(BtsPickerWindows, ViewBtsSwitchesTheOverlayOnTheCanvas) {
  Window w;
  app::Program& p = w.program;
  ASSERT_TRUE(p.levelView.Hooks.DrawTileBTSOverlay);
  p.levelView.RoomWidthBlocks = 2;
  p.levelView.RoomHeightBlocks = 1;
  p.levelView.LevelTileSize = 16;
  // The top four bits of a layer 1 word are the block type; the room is two blocks wide and one
  // high.
  p.room.Layer1 = {static_cast<uint16_t>(11 << 12), 0};  // a crumble block with its 1 x 1 box
  p.room.Bts = {0, 0};
  p.room.Layer2.assign(1, 0);

  // Checking the menu item sets the level view's switch through the window, which the whole-room
  // picture then reads.
  w.window->mnuGrid->setChecked(true);
  EXPECT_TRUE(p.levelView.Switches.mnuGrid);
  EXPECT_EQ(render::DrawWholeRoomPicture(p).Pixel(0, 8), render::level_colors::kSelectionRed);
  w.window->mnuGrid->setChecked(false);
  EXPECT_FALSE(p.levelView.Switches.mnuGrid);
  EXPECT_NE(render::DrawWholeRoomPicture(p).Pixel(0, 8), render::level_colors::kSelectionRed);
}

}  // namespace
