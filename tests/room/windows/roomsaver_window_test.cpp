// Save Room from the main window offscreen: the menu item, the boxes it reads and the forced-save key.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTest>

#include "../roomsaver_fixture.cpp"  // the save tests' image and loader, built into this program too
#include "app/windows/MainWindow.h"
#include "app/windows/RoomLoadWindows.h"
#include "app/windows/ToolWindowManager.h"
#include "editing/windows/LevelEditor.h"
#include "editing/windows/RoomCanvas.h"
#include "room/Populations.h"
#include "room/StateTypes.h"
#include "saved_room_window.h"
#include "shell/ImageWriteBatch.h"
#include "shell/RomFile.h"

namespace {

struct WindowOnRoom {
  savetest::SavedRoomFixture f;
  std::unique_ptr<shell::MainWindow> window;

  WindowOnRoom() {
    window = std::make_unique<shell::MainWindow>(f.program);
    EXPECT_TRUE(f.Load());
    savetest::ShowRoomInWindow(f, *window);
  }
};

TEST(SaveRoomWindow, MenuItemSavesTheBoxes) {
  WindowOnRoom t;
  t.window->XText1->setText("33");
  t.f.program.room.RoomChanged = true;
  t.window->findChild<QAction*>("mnuSaveRoom")->trigger();
  EXPECT_FALSE(t.f.program.room.RoomChanged);
  EXPECT_EQ(t.f.FileBytes()[static_cast<size_t>(t.f.headerPc + 2)], 0x33);
  EXPECT_NE(t.f.program.toolWindows.LevelCaption.find("Room Level Data Compressed Size: "),
            std::string::npos);
  // The state list was rebuilt from the image and keeps its selection.
  EXPECT_EQ(t.window->TestCodeList1->count(), 2);
  EXPECT_EQ(t.f.program.mainForm.NewStateText1, "E5E6 Default 1");
}

TEST(SaveRoomWindow, InvalidWidthBoxRefusesTheSave) {
  WindowOnRoom t;
  t.window->WidthText1->setText("0");
  t.f.program.room.RoomChanged = true;
  const auto before = t.f.FileBytes();
  EXPECT_FALSE(t.window->seams().mnuSaveRoom_Click());
  EXPECT_EQ(t.f.alerts.asked, std::vector<int32_t>{3});
  EXPECT_EQ(t.f.FileBytes(), before);
  EXPECT_TRUE(t.f.program.room.RoomChanged);
}

TEST(SaveRoomWindow, ForcedSaveKeyWritesDataThatDoesNotFit) {
  WindowOnRoom t;
  t.f.WriteLevelEntries(t.f.CompressedSizeNow() - 50);
  QWidget* canvas = t.window->toolWindows().LevelEditor().RoomArea->RoomLevel;
  const auto before = t.f.FileBytes();
  QTest::keyClick(canvas, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(t.f.alerts.asked, std::vector<int32_t>{1});  // answered Cancel
  EXPECT_EQ(t.f.FileBytes(), before);
  t.f.program.toolWindows.ForceSaveCountdown = 0;
  t.f.alerts.asked.clear();
  QTest::keyClick(canvas, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(t.f.alerts.asked.empty());
  EXPECT_NE(t.f.FileBytes(), before);
  EXPECT_EQ(t.f.program.toolWindows.ForceSaveCountdown, 0);
}

// A save from the menu on a disk that fails at the third write and at the put-back: the message box
// says what the image now holds, and the level editor's title says the save failed.
TEST(SaveRoomWindow, APartlySavedRoomIsSaidInAMessageBox) {
  WindowOnRoom t;
  t.f.WriteLevelEntries(0x8000);
  t.f.program.room.Layer1[3] ^= 0x0101;
  t.f.program.room.RoomChanged = true;
  t.window->EnemyPLMScroll1[0]->setValue(3);
  const auto before = t.f.FileBytes();
  shell::RomFile::FailNthWriteForTests(3);
  shell::ImageWriteBatch::FailPutBackForTests(true);
  t.window->findChild<QAction*>("mnuSaveRoom")->trigger();
  shell::RomFile::FailNthWriteForTests(0);
  shell::ImageWriteBatch::FailPutBackForTests(false);
  EXPECT_TRUE(t.f.program.room.RoomChanged);
  ASSERT_EQ(t.f.alerts.asked, std::vector<int32_t>{0});
  const std::string& text = t.f.alerts.texts.back();
  // The enemies' write fails with its first half down, the entries kept as they were: not left written.
  EXPECT_NE(text.find("partly saved. Left written: level data. Not written: scroll table, enemies, PLMs, "
                      "state entry, state record, header."),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(t.f.dir.Path().string()), std::string::npos)
      << "the copy is in the program's temp folder";
  EXPECT_TRUE(
      t.window->toolWindows().LevelEditor().windowTitle().contains("Save Failed - The ROM Is Partly Saved"));
  // The header was not written: the room keeps the size it loaded with.
  const auto after = t.f.FileBytes();
  EXPECT_TRUE(std::equal(after.begin() + t.f.headerPc, after.begin() + t.f.headerPc + 11,
                         before.begin() + t.f.headerPc));
}

}  // namespace

namespace {

// The condition list and the parameter box of the state on screen are what the save writes.
TEST(SaveRoomWindow, ConditionAndParameterBoxesAreSaved) {
  WindowOnRoom t;
  ASSERT_TRUE(t.f.Load("E612 Event Set 1"));
  shell::MainWindow& w = *t.window;
  w.TestCodeList1->setCurrentIndex(0);
  // As the room load leaves the condition list for this state.
  t.f.program.room.RoomStatesCombo = room::ShowRoomStateTypes(0xE612, {0x05, 0, 0, 0});
  w.ShowRoomStateTypes();
  ASSERT_EQ(w.StateChecker1[2]->text(), "05");
  ASSERT_EQ(w.RoomStatesCombo->currentText(), "$E612");
  const int boss = w.RoomStatesCombo->findText("$E629");
  ASSERT_GE(boss, 0) << "codes of the same frame are offered";
  w.RoomStatesCombo->setCurrentIndex(boss);
  w.StateChecker1[2]->setText("2A");
  t.f.program.room.RoomChanged = true;
  w.findChild<QAction*>("mnuSaveRoom")->trigger();
  EXPECT_FALSE(t.f.program.room.RoomChanged);
  const auto bytes = t.f.FileBytes();
  const size_t entry = static_cast<size_t>(t.f.entryPcs[0]);
  EXPECT_EQ(bytes[entry], 0x29);
  EXPECT_EQ(bytes[entry + 1], 0xE6);
  EXPECT_EQ(bytes[entry + 2], 0x2A);
}

}  // namespace

namespace {

// The music lists, the layer-2 controls and the count bars are what the save writes.
TEST(SaveRoomWindow, MusicLayer2AndCountControlsAreSaved) {
  WindowOnRoom t;
  shell::MainWindow& w = *t.window;
  const auto before = t.f.FileBytes();
  // Saving the controls as loaded writes the state record back unchanged.
  t.f.program.room.RoomChanged = true;
  w.mnuSaveRoom->trigger();
  const size_t record = static_cast<size_t>(t.f.stateDataPcs.back());
  auto recordBytes = [&](const std::vector<uint8_t>& bytes) {
    return std::vector<uint8_t>(bytes.begin() + record, bytes.begin() + record + room::RoomStateData::kSize);
  };
  EXPECT_EQ(recordBytes(t.f.FileBytes()), recordBytes(before));
  EXPECT_EQ(w.MusicTrack1->currentText(), "09 = ???") << "no song names: the value is added";
  EXPECT_EQ(w.XYScrollLabel[0]->text(), "80%");
  EXPECT_TRUE(w.Layer2TypeCheck[1]->isChecked());

  w.MusicControl1->addItem("07 = Song Three");
  w.MusicControl1->setCurrentIndex(w.MusicControl1->count() - 1);
  w.XYScroll1[0]->setValue(16);
  w.XYScroll1[1]->setValue(2);
  w.Layer2TypeCheck[0]->setChecked(true);
  t.f.program.room.RoomChanged = true;
  w.mnuSaveRoom->trigger();
  const auto after = recordBytes(t.f.FileBytes());
  const room::RoomStateData d = room::RoomStateData::Read(after);
  EXPECT_EQ(d.MusicData, 0x09);
  EXPECT_EQ(d.MusicTrack, 0x07);
  EXPECT_EQ(d.Layer2Scroll, 0x2000) << "X 16 is stored as 0; Layer 2 clears the kind in both bytes";
}

}  // namespace

namespace {

// A tileset byte the tileset list has no entry for: the list shows it and selects nothing else, and Save
// Room writes the byte back until another tileset is picked.
TEST(SaveRoomWindow, ATilesetByteTheListDoesNotHaveIsKept) {
  WindowOnRoom t;
  shell::MainWindow& w = *t.window;
  const int32_t record = t.f.stateDataPcs.back();
  {
    auto rom = shell::RomFile::Open(t.f.romPath, t.f.program.shell.RomBase, shell::RomFile::Mode::ReadWrite);
    ASSERT_TRUE(rom->Write(record + 3, std::vector<uint8_t>{0x1D}));
  }
  auto* tilesets = w.findChild<QComboBox*>("StateGraphicSetCombo1");
  ASSERT_NE(tilesets, nullptr);
  {
    // As opening the image fills it: tilesets $00-$1C.
    const QSignalBlocker quiet(tilesets);
    for (int i = 0; i < 29; ++i) tilesets->addItem(QString("$%1").arg(i, 2, 16, QChar('0')).toUpper());
    tilesets->setCurrentIndex(2);  // the room before it
  }
  t.f.program.mainForm.TestCodeList1Tag = 2;
  ASSERT_TRUE(w.seams().LoadRoom(t.f.headerPc, "E5E6", 1));
  EXPECT_EQ(tilesets->currentIndex(), -1);
  EXPECT_EQ(tilesets->placeholderText(), "$1D ???");

  w.mnuSaveRoom->trigger();
  EXPECT_EQ(t.f.FileBytes()[size_t(record + 3)], 0x1D);
  tilesets->setCurrentIndex(4);
  w.mnuSaveRoom->trigger();
  EXPECT_EQ(t.f.FileBytes()[size_t(record + 3)], 4);
}

}  // namespace

namespace {

// A grown list declined at its question in a save that also resizes the room: nothing is written, not
// the new size either, and the room stays on screen as the user left it (the typed size in its box, the
// grown count in its bar, the lists and markers as loaded). The next Save Room asks again and, answered
// OK, writes it all.
TEST(SaveRoomWindow, ADeclinedGrownListInAResizeWritesNothing) {
  const struct {
    const char* name;
    int bar;  // EnemyPLMScroll1 index
    int count, stored;
    int32_t alert;
  } cases[] = {{"enemies", 0, 6, 5, shell::kAlertEnemyListTooLarge},
               {"PLMs", 1, 4, 3, shell::kAlertPlmListTooLarge}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WindowOnRoom t;
    shell::MainWindow& w = *t.window;
    const room::RoomWorkingSet& ws = t.f.program.room;
    t.f.WriteLevelEntries(0x1000);
    auto listInImage = [&] {
      auto rom = shell::RomFile::Open(t.f.romPath, t.f.program.shell.RomBase);
      return c.bar == 0 ? room::ReadEnemyList(*rom, t.f.enemyPc).size() : room::ReadPlmList(*rom, t.f.plmPc).size();
    };
    auto listInMemory = [&] { return c.bar == 0 ? ws.EnemyPopulation.size() : ws.PlmPopulation.size(); };
    ASSERT_EQ(listInImage(), size_t(c.stored));
    const auto before = t.f.FileBytes();
    w.WidthText1->setText("3");
    w.EnemyPLMScroll1[c.bar]->setValue(c.count);
    // OK to the other state keeping its size, Cancel to the grown list.
    t.f.alerts.answers = {shell::kAlertOK, shell::kAlertCancel};
    w.mnuSaveRoom->trigger();
    EXPECT_EQ(t.f.alerts.asked, (std::vector<int32_t>{0, c.alert}));
    ASSERT_EQ(t.f.alerts.texts.size(), 2u);
    EXPECT_NE(t.f.alerts.texts[1].find("), and will overwrite "), std::string::npos) << t.f.alerts.texts[1];
    EXPECT_EQ(t.f.FileBytes(), before);
    EXPECT_EQ(ws.CurrentRoomHeader.Width, 2);
    EXPECT_EQ(ws.Layer1.size(), 2u * 256);
    EXPECT_EQ(w.WidthText1->text(), "3");
    EXPECT_EQ(listInMemory(), size_t(c.stored));
    EXPECT_EQ(w.EnemyPLMScroll1[c.bar]->value(), c.count);
    EXPECT_EQ(ws.EnemyPLMScroll1Tag[size_t(c.bar)], c.stored);
    EXPECT_TRUE(ws.RoomChanged);
    const bool nextMarker = c.bar == 0 ? ws.Markers.EnemyBox[size_t(c.stored)].Enabled
                                       : ws.Markers.PLMBox[size_t(c.stored)].Enabled;
    EXPECT_FALSE(nextMarker) << "no marker for the entry not added";
    const std::string list = c.bar == 0 ? "Enemy" : "PLM";
    EXPECT_TRUE(t.f.program.toolWindows.LevelCaption.ends_with("       Save Cancelled - The " + list +
                                                                " List Would Overwrite The Data After It"))
        << t.f.program.toolWindows.LevelCaption;

    t.f.alerts.asked.clear();
    t.f.alerts.answers = {shell::kAlertOK, shell::kAlertOK};
    w.mnuSaveRoom->trigger();
    EXPECT_EQ(t.f.alerts.asked, (std::vector<int32_t>{0, c.alert}));
    EXPECT_EQ(ws.CurrentRoomHeader.Width, 3) << "saved at the new size and loaded again";
    EXPECT_EQ(listInMemory(), size_t(c.count));
    EXPECT_EQ(listInImage(), size_t(c.count));
    EXPECT_FALSE(ws.RoomChanged);
  }
}

}  // namespace
