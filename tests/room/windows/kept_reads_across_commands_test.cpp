// What a window keeps of its read changes only with what it shows: another program saves a record, this
// copy then runs one of its own commands (or a patch), then saves that record through its window. Wherever the
// window still shows its read from before the other save, the save asks and Cancel writes nothing;
// where the command read the record again into the window, the save asks nothing and the window shows
// the other program's bytes first.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <string>
#include <tuple>

#include "editing/windows/level_editor_fixture.h"
#include "app/RoomLoader.h"
#include "fixtures/DataFiles.h"
#include "hall_door_steps.h"
#include "fixtures/DemoProgram.h"
#include "fixtures/OtherCopy.h"
#include "fixtures/ScriptedMessageBoxes.h"
#include "objects/DoorEditor.h"
#include "platform/lunar/Lunar.h"
#include "objects/windows/DoorForm1.h"
#include "shell/Alerts.h"
#include "shell/ImageWriteBatch.h"
#include "shell/RomFile.h"
#include "shell/CompressionBridge.h"
#include "tables/AreaMap.h"
#include "tables/windows/PaletteEditor.h"
#include "tileset/windows/TilesetEditor.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr const char* kChanged = fixtures::kChangedElsewhere;
constexpr int32_t kPalettePc = 0x2FF000;

// The demo image with the hall's second event state, a skree for Skrees Up and area maps of empty
// tiles, started as main() starts it.
struct Copy {
  fixtures::DemoProgram p;
  fixtures::ChangedElsewhereAnswers answers;
  fixtures::ScriptedMessageBoxes boxes;  // the commands' own outcome boxes

  Copy() {
    fixtures::DemoVariant variant;
    variant.SecondEventState = true;
    variant.HallSkree = true;
    p.demo = fixtures::BuildDemoImage(variant);
    for (int area : {0, 1})
      for (int i = 0; i < tables::kAreaMapTileCount; ++i)
        p.demo.Rom.WriteWordPc(*tables::AreaMapPcForArea(area) + 2 * i, tables::kEmptyMapTile);
    EXPECT_TRUE(fixtures::WriteDemo(p.demo, p.dir.Path(), p.image));
    p.WriteFirstStartSettings();
    p.Start();
    p.program.shell.alerts.Presenter = &answers;
  }
  shell::MainWindow& main() { return p.Main(); }
  app::Program& program() { return p.program; }
  Bytes Image() const { return fixtures::ReadFileBytes(p.image); }
  std::optional<shell::RomFile> Rom() { return shell::RomFile::Open(p.image, program().shell.RomBase); }
  template <class T>
  T* In(QWidget* w, const QString& name) {
    T* c = w ? w->findChild<T*>(name) : nullptr;
    EXPECT_NE(c, nullptr) << name.toStdString();
    return c;
  }
  static void Press(QWidget* w, QPoint at) { fixtures::DemoProgram::Press(w, at); }
  editing::LevelEditor& editor() { return main().toolWindows().LevelEditor(); }
  editing::RoomCanvas* canvas() { return editor().RoomArea->RoomLevel; }
  bool SaveRoom() {
    main().mnuSaveRoom->trigger();
    return !program().room.RoomChanged;
  }
  void Click(const char* name) {
    auto* b = main().findChild<QPushButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    b->click();
  }
  void SaveDoor(const QString& flags) { EXPECT_TRUE(room_test::SaveHallDoorInEditor(p, flags)); }
  void PickRoom(int index) {
    main().MDBCombo->setCurrentIndex(index);
    QApplication::processEvents();
  }
  void PickState(int index) {
    main().TestCodeList1->setCurrentIndex(index);
    emit main().TestCodeList1->activated(index);
    QApplication::processEvents();
  }
};

// One record: `show` opens the window that saves it (before the other copy starts); `save(v)` makes
// version v in that window and saves it; `holds(v)` says whether the image holds version v; `shown(v)`
// whether the window shows it. A room pick and a state pick read again what is read with the room on
// screen; the map editor follows a room pick (of another room, and back) too.
// A patch of another record reads again every window that holds no unsaved edit (the Palette Editor
// cannot tell). Save Room answered Overwrite writes this copy's version of the room's own records.
enum Pick { kNoPick = 0, kRoomPick = 1, kStatePick = 2, kPatch = 4, kOverwrite = 8 };
struct Record {
  const char* name;
  std::function<void(Copy&)> show;
  std::function<void(Copy&, int)> save;
  std::function<bool(Copy&, int)> holds;
  std::function<bool(Copy&, int)> shown;
  int readAgainBy;  // the picks that read it again; kOverwrite: Save Room's Overwrite writes it
};

const uint16_t kTiles[] = {0x0150, 0x0155, 0x0177, 0x0178};

const Record kRecords[] = {
    {"the room's blocks", [](Copy&) {},
     [](Copy& c, int v) {
       c.p.Paint(kTiles[v]);
       c.SaveRoom();
     },
     [](Copy& c, int v) {
       room::RoomReader reader(c.program());
       room::RoomWorkingSet read;
       const room::RoomWorkingSet& ws = c.program().room;
       return reader.Read(ws.LoadedHeaderPc, ws.LoadedStateCode, ws.LoadedOccurrence, true, read) ==
                  room::LoadRoomOutcome::Loaded &&
              std::find(read.Layer1.begin(), read.Layer1.end(), kTiles[v]) != read.Layer1.end();
     },
     [](Copy& c, int v) {
       const auto& l1 = c.program().room.Layer1;
       return std::find(l1.begin(), l1.end(), kTiles[v]) != l1.end();
     },
     kRoomPick | kStatePick | kPatch | kOverwrite},
    {"a byte of the state record",  // the music track, by another program that writes it alone
     [](Copy&) {},
     [](Copy& c, int v) {
       if (v == 1) {  // the other program
         auto rom = shell::RomFile::Open(c.p.image, c.program().shell.RomBase, shell::RomFile::Mode::ReadWrite);
         ASSERT_TRUE(rom && rom->WriteByte(c.program().room.StateDataPos + 5, 0x44) && rom->Flush());
         return;
       }
       c.p.Paint(kTiles[v]);
       c.SaveRoom();
     },
     // Every later version keeps the other program's byte: this copy's windows never change it.
     [](Copy& c, int) {
       auto rom = c.Rom();
       return rom && rom->ReadByte(c.program().room.StateDataPos + 5) == 0x44;
     },
     [](Copy& c, int) { return c.program().room.CurrentStateData.MusicTrack == 0x44; },
     kRoomPick | kStatePick | kPatch | kOverwrite},
    {"its door",
     [](Copy&) {},
     [](Copy& c, int v) {
       if (v == 1) {  // the other copy's door editor, as StoreDoor writes it
         room::DoorRecord door = c.program().room.RoomDoors[0];
         door.Flags = 0x20;
         EXPECT_EQ(objects::StoreDoor(c.program().shell, c.program().room, 0, door, nullptr, c.program().room.Kept),
                   objects::DoorStore::Written);
         return;
       }
       c.SaveDoor(QString::number(0x40 + v, 16));
     },
     [](Copy& c, int v) {
       auto rom = c.Rom();
       return rom && rom->ReadByte(c.program().room.DoorPc[0] + 2) == (v == 1 ? 0x20 : 0x40 + v);
     },
     [](Copy& c, int v) { return c.program().room.RoomDoors[0].Flags == (v == 1 ? 0x20 : 0x40 + v); },
     kRoomPick | kStatePick | kPatch},
    {"a tileset palette colour",
     [](Copy& c) {
       c.main().TilesetEditor().show();
       QApplication::processEvents();
     },
     [](Copy& c, int v) {
       QWidget* e = &c.main().TilesetEditor();
       Copy::Press(c.In<QWidget>(e, "Palette1"), QPoint(12 * 5 + 3, 3));
       char hex[8];
       std::snprintf(hex, sizeof hex, "%02X1018", 8 * (v + 1));
       c.In<QLineEdit>(e, "PaletteHex")->setText(hex);
       c.In<QPushButton>(e, "PaletteSave1")->click();
     },
     [](Copy& c, int v) {
       auto rom = c.Rom();
       const Bytes palette = rom ? shell::DecompressFromImage(*rom, c.program().tileset.TilesetPalettePc) : Bytes{};
       return palette.size() >= 12 && (palette[10] | palette[11] << 8) == ((v + 1) | 2 << 5 | 3 << 10);
     },
     // Read again: what the editor keeps of its palette is what the file holds now.
     [](Copy& c, int) {
       const auto& read = c.program().tileset.PaletteRead;
       const Bytes image = c.Image();
       if (!read || read->Ranges().empty()) return false;
       for (const shell::KeptRead::Range& r : read->Ranges())
         if (!std::equal(r.bytes.begin(), r.bytes.end(), image.begin() + r.offset)) return false;
       return true;
     },
     kPatch},
    {"a Palette Editor colour",
     [](Copy& c) {
       c.main().mnuWindows[shell::kPaletteEditor]->trigger();
       QWidget* e = c.p.Tool(shell::kPaletteEditor);
       c.In<QLineEdit>(e, "PalSetAddText1")->setText("2FF000");
       c.In<QLineEdit>(e, "MaxColText1")->setText("0F");
     },
     [](Copy& c, int v) {
       QWidget* e = c.p.Tool(shell::kPaletteEditor);
       auto* grid = c.In<tables::PaletteGrid>(e, "ColorLabel1");
       QTest::mouseClick(grid, Qt::LeftButton, {}, grid->CellCenter(0));
       c.In<QScrollBar>(e, "ColorScroll(0)")->setValue(4 + v);
       c.In<QPushButton>(e, "SavePalette")->click();
     },
     [](Copy& c, int v) {
       auto rom = c.Rom();
       return rom && (rom->ReadByte(kPalettePc) & 31) == 4 + v;
     },
     [](Copy&, int) { return false; },
     kNoPick},
    {"the area map",
     [](Copy& c) { c.main().mnuWindows[shell::kMapEditor]->trigger(); },
     [](Copy& c, int v) {
       QWidget* e = c.p.Tool(shell::kMapEditor);
       QTest::mouseClick(c.In<QWidget>(e, "MapMenu1(0)"), Qt::LeftButton, {}, QPoint((4 + v) * 8 + 2, 2));
       QTest::mouseClick(c.In<QWidget>(e, "MapPicture2"), Qt::LeftButton, {}, QPoint(3, 3));
       c.In<QPushButton>(e, "SaveMap")->click();
     },
     [](Copy& c, int v) {
       auto rom = c.Rom();
       return rom && rom->ReadByte(*tables::AreaMapPcForArea(0)) == 4 + v;
     },
     [](Copy& c, int v) { return (c.program().areaMap.AreaMapTiles[0] & 0xFF) == 4 + v; },
     kRoomPick | kPatch},
};

// One of this copy's own commands, run after the other program's save.
struct Command {
  const char* name;
  std::function<void(Copy&)> before;  // before the other program's save
  std::function<void(Copy&)> run;
  Pick pick;
};

const Command kCommands[] = {
    {"none", {}, [](Copy&) {}, kNoPick},
    {"Reset Checksum", {}, [](Copy& c) { c.main().mnuCheckSum->trigger(); }, kNoPick},
    {"Add Header", {}, [](Copy& c) { c.main().mnuAddRemoveHeader[0]->trigger(); }, kNoPick},
    {"Remove Header", [](Copy& c) { c.main().mnuAddRemoveHeader[0]->trigger(); },
     [](Copy& c) { c.main().mnuAddRemoveHeader[1]->trigger(); }, kNoPick},
    {"Expand ROM", {}, [](Copy& c) { c.main().mnuExpandRom->trigger(); }, kNoPick},
    {"Encrypt then Decrypt", {},
     [](Copy& c) {
       c.Click("EncryptLevels(0)");
       c.Click("EncryptLevels(1)");
     },
     kNoPick},
    {"Skrees Up", {}, [](Copy& c) { c.Click("DebugCommand(2)"); }, kNoPick},
    {"a room pick that keeps the tileset",
     {},
     [](Copy& c) {
       c.PickRoom(1);
       c.PickRoom(0);
     },
     kRoomPick},
    {"a state pick",
     {},
     [](Copy& c) {
       const int at = c.main().TestCodeList1->currentIndex();
       c.PickState(at == 0 ? 1 : 0);
       c.PickState(at);
     },
     kStatePick},
    {"Save Room answered Overwrite",
     {},
     [](Copy& c) {
       c.answers.changed = shell::kAlertOK;
       c.p.Paint(kTiles[3]);
       c.SaveRoom();
       c.answers.changed = shell::kAlertCancel;
     },
     kOverwrite},
    {"an IPS patch of another record", {},
     [](Copy& c) {
       Bytes patched = c.Image();
       patched[size_t(kPalettePc + 0x180)] ^= 0x5A;
       const lunar::IpsCreateResult ips = lunar::IpsCreate(c.Image(), patched);
       ASSERT_EQ(ips.status, lunar::IpsStatus::Ok);
       const std::filesystem::path file = c.p.dir.Path() / "other.ips";
       fixtures::WriteFileBytes(file, ips.patch);
       c.p.dialogs->answers.push_back(QString::fromStdString(file.string()));
       c.main().mnuIPSPatcher[1]->trigger();
       ASSERT_TRUE(c.Image() == patched);
     },
     kPatch},
};

std::string Name(const char* text) {
  std::string n;
  for (const char* ch = text; *ch; ++ch)
    if (std::isalnum(static_cast<unsigned char>(*ch))) n += *ch;
  return n;
}

class KeptReadsAcrossCommands : public ::testing::TestWithParam<std::tuple<size_t, size_t>> {};

TEST_P(KeptReadsAcrossCommands, TheSaveAsksWhereTheWindowShowsItsReadFromBeforeTheOtherSave) {
  const Record& record = kRecords[std::get<0>(GetParam())];
  const Command& command = kCommands[std::get<1>(GetParam())];
  Copy c;
  const bool headerFirst = bool(command.before);
  if (headerFirst) command.before(c);
  record.show(c);
  ASSERT_TRUE(fixtures::OtherCopy([&] {
    record.save(c, 1);
    return record.holds(c, 1);
  }));
  command.run(c);
  if (::testing::Test::HasFatalFailure()) return;
  const bool overwritten = command.pick == kOverwrite && (record.readAgainBy & kOverwrite) != 0;
  const bool reread = !overwritten && (record.readAgainBy & command.pick) != 0;
  if (!overwritten) { ASSERT_TRUE(record.holds(c, 1)) << "the command lost the other program's save"; }
  if (reread) { EXPECT_TRUE(record.shown(c, 1)) << "the window read again does not show the other save"; }
  const Bytes afterCommand = c.Image();
  const int asked = c.answers.Asked(kChanged);

  record.save(c, 2);
  if (reread || overwritten) {
    EXPECT_EQ(c.answers.Asked(kChanged), asked);
    // Answered Overwrite, the record is this copy's version: the other program's byte is gone.
    EXPECT_TRUE(overwritten ? !record.holds(c, 1) : record.holds(c, 2));
    return;
  }
  EXPECT_EQ(c.answers.Asked(kChanged), asked + 1) << "the window still shows its read from before the other save";
  EXPECT_TRUE(c.Image() == afterCommand) << "Cancel wrote";
  EXPECT_TRUE(record.holds(c, 1));
}

// A Save Room whose put-back failed leaves part of it written: this copy's own bytes. The next Save Room
// is refused for the save's journal in the way, never asked about as another program's save; once a
// whole-image command has undone that save, Save Room writes with no question.
TEST(KeptReadsAcrossCommands, APartlySavedSaveRoomIsThisCopysOwn) {
  Copy c;
  c.p.Paint(kTiles[2]);
  shell::RomFile::FailNthWriteForTests(2);
  shell::ImageWriteBatch::FailPutBackForTests(true);
  c.SaveRoom();
  shell::RomFile::FailNthWriteForTests(0);
  shell::ImageWriteBatch::FailPutBackForTests(false);
  const Bytes partly = c.Image();
  ASSERT_TRUE(c.program().room.RoomChanged);

  c.answers.captions.clear();
  c.answers.texts.clear();
  c.p.Paint(kTiles[3]);  // over the level data left written
  EXPECT_FALSE(c.SaveRoom());
  EXPECT_EQ(c.answers.Asked(kChanged), 0);
  EXPECT_TRUE(c.Image() == partly) << "the second save wrote";
  ASSERT_FALSE(c.answers.texts.empty());
  EXPECT_NE(c.answers.texts.back().find("journal"), std::string::npos) << c.answers.texts.back();

  c.main().mnuCheckSum->trigger();  // undoes the cut save first
  EXPECT_TRUE(c.SaveRoom());
  EXPECT_EQ(c.answers.Asked(kChanged), 0);
  EXPECT_TRUE(kRecords[0].holds(c, 3));
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeptReadsAcrossCommands,
    ::testing::Combine(::testing::Range<size_t>(0, std::size(kRecords)), ::testing::Range<size_t>(0, std::size(kCommands))),
    [](const ::testing::TestParamInfo<std::tuple<size_t, size_t>>& info) {
      return Name(kRecords[std::get<0>(info.param)].name) + "_" + Name(kCommands[std::get<1>(info.param)].name);
    });

}  // namespace
