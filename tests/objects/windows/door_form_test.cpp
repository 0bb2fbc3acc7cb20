// The door editor as the user reaches it: Ctrl+D on a door block of the real level editor on the demo
// image, its boxes and buttons, and what "Save Door Link" and the close box leave in the image.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <functional>
#include <memory>
#include <iterator>

#include "../../editing/windows/level_editor_fixture.h"
#include "app/windows/MainWindow.h"
#include "fixtures/ReadOnlyFile.h"
#include "fixtures/RefusalOnScreen.h"
#include "objects/windows/DoorForm1.h"
#include "room/Doors.h"
#include "room/SavedDoors.h"
#include "shell/Addresses.h"
#include "shell/HexText.h"
#include "shell/RomFile.h"

namespace {

std::vector<uint8_t> FileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class DoorFormTest : public editing_test::LevelEditorTest {
 protected:
  // Puts the cursor on block (column, row) of the room on screen and returns its index.
  int32_t HoverBlock(int column, int row) {
    const int t = program().levelView.LevelTileSize;
    const QPoint at = editing_test::ShowCanvasPoint(editor(), t, QPointF(column * t + t / 2.0, row * t + t / 2.0));
    QTest::mouseMove(canvas(), at + QPoint(3, 3));  // Qt sends no move to where the pointer already is
    QTest::mouseMove(canvas(), at);
    return program().canvas.CursorBlockIndex;
  }
  // Ctrl+D on the canvas; `act` runs on the door editor while it is open, which is closed with the close
  // box afterwards unless `act` closed it. False when no door editor opened.
  bool WithDoorEditor(const std::function<void(objects::DoorForm1&)>& act) {
    bool opened = false;
    QTimer::singleShot(0, [&] {
      auto* form = qobject_cast<objects::DoorForm1*>(QApplication::activeModalWidget());
      if (!form) return;
      opened = true;
      act(*form);
      if (form->isVisible()) form->close();
    });
    QTest::keyClick(canvas(), Qt::Key_D, Qt::ControlModifier);
    QApplication::processEvents();
    return opened;
  }
  static QLineEdit* Box(QWidget& f, const char* name, int i) {
    auto* e = f.findChild<QLineEdit*>(QString("%1(%2)").arg(name).arg(i));
    EXPECT_TRUE(e) << name << i;
    return e;
  }
  static std::vector<std::string> Fields(QWidget& f, const char* name = "DoorProp1") {
    std::vector<std::string> v;
    for (int i = 0; i < 9; ++i) v.push_back(Box(f, name, i)->text().toStdString());
    return v;
  }
  static void Type(QWidget& f, int i, const QString& text) {
    QLineEdit* e = Box(f, "DoorProp1", i);
    e->setFocus();
    e->selectAll();
    QTest::keyClicks(e, text);
  }
  static void Click(QWidget& f, const char* button) {
    auto* b = f.findChild<QPushButton*>(button);
    ASSERT_TRUE(b) << button;
    b->click();
  }

  // The demo hall's door: column 47 (the right edge of screen 2), rows 23 to 26, BTS 0.
  static constexpr int kHallDoorColumn = 47, kHallDoorRow = 24;
  // The store room's door on its left edge.
  static constexpr int kStoreDoorColumn = 0, kStoreDoorRow = 10;
};

TEST_F(DoorFormTest, CtrlDShowsTheDoorUnderTheCursorAndTheCloseBoxWritesNothing) {
  HoverBlock(kHallDoorColumn, kHallDoorRow);
  const auto before = FileBytes(p.image);
  const room::DoorRecord loaded = program().room.RoomDoors[0];
  program().room.SavedDoors.push_back(
      {room::SavedDoorLabel("791F8", 1), {.DestRoom = 0x91F8, .Direction = 2, .CapX = 0x16, .CapY = 0x02, .ScreenX = 1}});
  ASSERT_TRUE(WithDoorEditor([&](objects::DoorForm1& f) {
    EXPECT_EQ(f.windowTitle(), " Door Editor");
    auto* rows = f.findChild<QListWidget*>("DoorList1");
    ASSERT_EQ(rows->count(), 1);
    EXPECT_EQ(rows->item(0)->text().toStdString(),
              "Door $00 - $" + shell::HexPad(program().room.DoorPc[0], 4));
    // The hall's door into the store: a right door with a cap, cap (01, 09) on screen (0, 0).
    EXPECT_EQ(Fields(f), (std::vector<std::string>{shell::HexPad(loaded.DestRoom, 4), "00", "04", "01", "09", "00",
                                                   "00", "8000", "0000"}));
    EXPECT_TRUE(f.findChild<QRadioButton*>("Door1(0)")->isChecked());
    EXPECT_EQ(f.findChild<QLabel*>("Bubble1")->property("picture").toString(), "vanto_bubble_0.gif");
    // The saved door is listed and shown.
    auto* saved = f.findChild<QListWidget*>("CloneDoorList1");
    ASSERT_EQ(saved->count(), 1);
    EXPECT_EQ(saved->item(0)->text().size(), 50);
    EXPECT_EQ(Fields(f, "CloneDoor1"),
              (std::vector<std::string>{"91F8", "00", "02", "16", "02", "01", "00", "0000", "0000"}));

    // Typing: lower case is taken as upper case; "05" makes a left door with its presets.
    Type(f, 2, "05");
    EXPECT_TRUE(f.findChild<QRadioButton*>("Door1(1)")->isChecked());
    EXPECT_EQ(Fields(f)[3], "0E");
    EXPECT_EQ(Fields(f)[4], "06");
    Type(f, 8, "be.ef");
    EXPECT_EQ(Fields(f)[8], "BEEF");
    // The bubble picture turns the cap off; "Up" gives 03 and its spawn distance.
    QTest::mouseClick(f.findChild<QLabel*>("Bubble1"), Qt::LeftButton);
    EXPECT_EQ(Fields(f)[2], "01");
    f.findChild<QRadioButton*>("Door1(3)")->click();
    EXPECT_EQ(Fields(f)[2], "03");
    EXPECT_EQ(Fields(f)[7], "01C0");
    EXPECT_EQ(f.findChild<QLabel*>("Bubble1")->property("picture").toString(), "vanto_no_bubble_3.gif");
    // Linking the saved door fills the door's boxes; nothing is written yet.
    Click(f, "TransferClone");
    EXPECT_EQ(Fields(f), Fields(f, "CloneDoor1"));
  }));
  EXPECT_EQ(FileBytes(p.image), before);
  EXPECT_EQ(program().room.RoomDoors[0], loaded);
  EXPECT_EQ(program().room.SavedDoors.size(), 2u);
}

// Enter in any box presses no button: a typed edit is not written, a saved door not linked, and the
// dialog stays open.
TEST_F(DoorFormTest, EnterInABoxPressesNoButton) {
  HoverBlock(kHallDoorColumn, kHallDoorRow);
  const auto before = FileBytes(p.image);
  program().room.SavedDoors.push_back(
      {room::SavedDoorLabel("791F8", 1), {.DestRoom = 0x91F8, .Direction = 2, .CapX = 0x16, .CapY = 0x02, .ScreenX = 1}});
  ASSERT_TRUE(WithDoorEditor([&](objects::DoorForm1& f) {
    Type(f, 8, "BEEF");
    const auto fields = Fields(f);
    for (const char* name : {"DoorProp1", "CloneDoor1"}) {
      for (int i = 0; i < 9; ++i) {
        QLineEdit* box = Box(f, name, i);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClick(box, Qt::Key_Enter);
        ASSERT_TRUE(f.isVisible()) << name << i;
      }
    }
    EXPECT_EQ(Fields(f), fields);
  }));
  EXPECT_EQ(FileBytes(p.image), before);
}

TEST_F(DoorFormTest, AnEditSavedThroughTheDialogIsReadBackAfterAReload) {
  HoverBlock(kHallDoorColumn, kHallDoorRow);
  const auto before = FileBytes(p.image);
  const int32_t doorPc = program().room.DoorPc[0];
  std::vector<std::string> typed;
  ASSERT_TRUE(WithDoorEditor([&](objects::DoorForm1& f) {
    Type(f, 1, "40");
    Type(f, 5, "01");  // the screen moves the caps' high digit
    Type(f, 8, "B971");
    typed = Fields(f);
    Click(f, "cmdSaveDoors");
    EXPECT_FALSE(f.isVisible());
  }));
  EXPECT_EQ(typed[3], "11");
  const auto after = FileBytes(p.image);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    if (after[i] == before[i]) continue;
    EXPECT_GE(static_cast<int64_t>(i), doorPc) << i;
    EXPECT_LT(static_cast<int64_t>(i), doorPc + 12) << i;
  }
  EXPECT_FALSE(program().room.RoomChanged);

  main().MDBCombo_Click();  // the room on screen loaded again
  EXPECT_EQ(program().room.RoomDoors[0].Flags, 0x40);
  EXPECT_EQ(program().room.RoomDoors[0].CapX, 0x11);
  EXPECT_EQ(program().room.RoomDoors[0].DoorAsm, 0xB971);
  HoverBlock(kHallDoorColumn, kHallDoorRow);
  ASSERT_TRUE(WithDoorEditor([&](objects::DoorForm1& f) { EXPECT_EQ(Fields(f), typed); }));
}

// On a read-only image "Save Door Link" says why in a message box, whole, and keeps the dialog open.
TEST_F(DoorFormTest, AReadOnlyImageRefusesTheDoorSaveOnScreen) {
  HoverBlock(kHallDoorColumn, kHallDoorRow);
  const auto before = FileBytes(p.image);
  auto locked = std::make_unique<fixtures::ReadOnlyFile>(p.image);
  fixtures::ScriptedMessageBoxes boxes;
  const std::string why = "Door editor: the image " + p.image.string() + " is read-only; the door was not saved";
  ASSERT_TRUE(WithDoorEditor([&](objects::DoorForm1& f) {
    Type(f, 1, "40");
    Click(f, "cmdSaveDoors");
    EXPECT_TRUE(fixtures::RefusalOnScreen(boxes, nullptr, QString::fromStdString(why)));
    EXPECT_TRUE(f.isVisible());
  }));
  EXPECT_EQ(program().shell.log.Lines.back(), why);
  locked.reset();
  EXPECT_EQ(FileBytes(p.image), before);
}

// A door whose record the image does not hold where it may be written: "Save Door Link" says which and
// why in a message box, whole, writes nothing, and keeps the dialog open with the fields as typed.
TEST_F(DoorFormTest, ARefusedDoorSaveKeepsTheDialogAndItsFields) {
  const struct {
    const char* name;
    bool truncate;  // the image ends inside the record; else the record is moved into bank $84
    const char* why;
  } cases[] = {{"outside bank $83", false, " lies outside bank $83; nothing was written"},
               {"past the image's end", true, " lies past the end of the image; nothing was written"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HoverBlock(kHallDoorColumn, kHallDoorRow);
    const int32_t saved = program().room.DoorPc[0];
    int32_t& pc = program().room.DoorPc[0];
    if (c.truncate) {
      std::filesystem::resize_file(p.image, static_cast<uintmax_t>(program().shell.RomBase - 1 + pc + 6));
    } else {
      pc = 0x20000;  // $84:8000
    }
    const auto before = FileBytes(p.image);
    const std::string why = "Door editor: door $00 (its record at $" + shell::HexPad(static_cast<uint32_t>(pc), 6) +
                            ")" + c.why;
    fixtures::ScriptedMessageBoxes boxes;
    ASSERT_TRUE(WithDoorEditor([&](objects::DoorForm1& f) {
      Type(f, 1, "40");
      Type(f, 8, "B971");
      const auto typed = Fields(f);
      Click(f, "cmdSaveDoors");
      EXPECT_TRUE(fixtures::RefusalOnScreen(boxes, nullptr, QString::fromStdString(why)));
      EXPECT_TRUE(f.isVisible());
      EXPECT_EQ(Fields(f), typed);
    }));
    ASSERT_FALSE(program().shell.log.Lines.empty());
    EXPECT_EQ(program().shell.log.Lines.back(), why);
    EXPECT_EQ(FileBytes(p.image), before);
    pc = saved;
  }
}

TEST_F(DoorFormTest, ASavedDoorLinkedIntoAnotherRoomsDoor) {
  // Ctrl+C on the hall's door (the right edge of its screen) saves a door into the hall.
  HoverBlock(kHallDoorColumn, kHallDoorRow);
  QTest::keyClick(canvas(), Qt::Key_C, Qt::ControlModifier);
  ASSERT_EQ(program().room.SavedDoors.size(), 2u);
  const room::DoorRecord intoHall = program().room.SavedDoors[1].Door;
  EXPECT_EQ(intoHall.Direction, 5);
  EXPECT_EQ(intoHall.DestRoom, static_cast<uint16_t>(p.demo.Rooms[0].HeaderPc));

  // Through the door into the store room, whose door is then linked to the saved one.
  QTest::keyClick(canvas(), Qt::Key_E, Qt::ControlModifier);
  ASSERT_EQ(program().room.LoadedHeaderPc, p.demo.Rooms[1].HeaderPc);
  const int32_t storeDoorPc = program().room.DoorPc[0];
  const auto before = FileBytes(p.image);
  HoverBlock(kStoreDoorColumn, kStoreDoorRow);
  ASSERT_TRUE(WithDoorEditor([&](objects::DoorForm1& f) {
    ASSERT_EQ(f.findChild<QListWidget*>("CloneDoorList1")->count(), 1);
    Click(f, "TransferClone");
    Click(f, "cmdSaveDoors");
  }));
  const auto after = FileBytes(p.image);
  const room::DoorRecord written =
      room::DoorRecord::Read(std::span(after).subspan(static_cast<size_t>(storeDoorPc), 12));
  EXPECT_EQ(written, intoHall);
  EXPECT_EQ(program().room.RoomDoors[0], intoHall);
  for (size_t i = 0; i < after.size(); ++i) {
    if (after[i] == before[i]) continue;
    EXPECT_GE(static_cast<int64_t>(i), storeDoorPc) << i;
    EXPECT_LT(static_cast<int64_t>(i), storeDoorPc + 12) << i;
  }

  // "Clear Saved Doors" empties the clipboard for every later dialog.
  ASSERT_TRUE(WithDoorEditor([&](objects::DoorForm1& f) { Click(f, "ClearClones"); }));
  EXPECT_EQ(program().room.SavedDoors.size(), 1u);
}

// After a right-drag down the frame stays on the press block while the cursor is on the release
// block: Ctrl+D checks the door there, and the editor shows and saves that door, not the frame's.
TEST_F(DoorFormTest, CtrlDAfterARightDragOpensAndSavesTheDoorItChecked) {
  // The hall gets a second door: its list names the record after its own (the store's door) too.
  {
    const int64_t listPc = 0x78000 + program().room.CurrentRoomHeader.DoorListPtr - 0x8000;
    const auto next = static_cast<uint16_t>(shell::PcToSnes(static_cast<uint32_t>(program().room.DoorPc[0])) + 12);
    auto rom = shell::RomFile::Open(p.image, program().shell.RomBase, shell::RomFile::Mode::ReadWrite);
    ASSERT_TRUE(rom && rom->WriteWord(listPc + 2, next));
  }
  main().MDBCombo_Click();
  ASSERT_EQ(program().room.RoomDoorCount, 2);
  // A door block naming door 1 below the hall's door (which names door 0).
  const int w = program().levelView.RoomWidthBlocks;
  const size_t door1Block = static_cast<size_t>(29 * w + kHallDoorColumn);
  program().room.Layer1[door1Block] = 0x9000;
  program().room.Bts[door1Block] = 1;

  const int t = program().levelView.LevelTileSize;
  const QPoint press = editing_test::ShowCanvasPoint(editor(), t, QPointF(kHallDoorColumn * t + t / 2.0, 25 * t + t / 2.0));
  const QPoint release = press + QPoint(0, 4 * t);
  QTest::mouseMove(canvas(), press);
  editing_test::SendCanvasMouse(canvas(), QEvent::MouseButtonPress, press, Qt::RightButton, Qt::RightButton);
  editing_test::SendCanvasMouse(canvas(), QEvent::MouseMove, release, Qt::NoButton, Qt::RightButton);
  editing_test::SendCanvasMouse(canvas(), QEvent::MouseButtonRelease, release, Qt::RightButton, Qt::NoButton);
  ASSERT_EQ(program().canvas.CursorBlockIndex, static_cast<int32_t>(door1Block));
  ASSERT_EQ(program().canvas.Target1.Top, 25 * t);  // the frame on the press block, a door-0 block

  const auto before = FileBytes(p.image);
  const int32_t door1Pc = program().room.DoorPc[1];
  room::DoorRecord expected = program().room.RoomDoors[1];
  ASSERT_TRUE(WithDoorEditor([&](objects::DoorForm1& f) {
    EXPECT_EQ(f.SelectedDoor(), 1);
    EXPECT_EQ(Fields(f)[0], shell::HexPad(expected.DestRoom, 4));
    Type(f, 1, "40");
    Click(f, "cmdSaveDoors");
  }));
  expected.Flags = 0x40;
  std::vector<uint8_t> want = before;
  const auto bytes = expected.Bytes();
  std::copy(bytes.begin(), bytes.end(), want.begin() + door1Pc);
  EXPECT_EQ(FileBytes(p.image), want);
  EXPECT_EQ(program().room.RoomDoors[1], expected);
}

TEST(DoorForm1, PreselectsTheDoorUnderTheCursor) {
  app::Program program;
  program.room.Layer1 = {0x0000, 0x9000, 0x9000, 0x9000};
  program.room.Bts = {0, 1, 2, 7};
  program.room.RoomDoorCount = 3;
  program.room.RoomDoors = {{.Direction = 0}, {.Direction = 1}, {.DestRoom = 0x9A3C, .Direction = 6}};
  program.room.DoorPc = {0x18A3C, 0x18B00, 0x18B0C};
  struct Case {
    int cursor;
    int door;
  };
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{3, 0}, Case{-1, 0}, Case{9, 0}}) {
    SCOPED_TRACE(c.cursor);
    objects::DoorForm1 f(program, c.cursor, nullptr);
    EXPECT_EQ(f.SelectedDoor(), c.door);
    EXPECT_EQ(f.findChild<QListWidget*>("DoorList1")->item(2)->text(), "Door $02 - $8B0C");
    EXPECT_EQ(f.findChild<QLineEdit*>("DoorProp1(2)")->text().toStdString(),
              shell::HexPad(program.room.RoomDoors[static_cast<size_t>(c.door)].Direction, 2));
  }
  // A room without doors lists one row of zeros.
  program.room.RoomDoorCount = 0;
  program.room.RoomDoors = {room::DoorRecord{}};
  objects::DoorForm1 empty(program, 1, nullptr);
  ASSERT_EQ(empty.findChild<QListWidget*>("DoorList1")->count(), 1);
  EXPECT_EQ(empty.findChild<QListWidget*>("DoorList1")->item(0)->text(), "Door $00 - $0000");
}

// This copy's own IPS patch that gives the image a copier header (every byte 512 further on) is taken as
// Add Header takes its own: the positions count the header from then on, the room on screen is loaded
// again from its new place, and the door editor's save and Save Room land where the image holds them.
TEST_F(DoorFormTest, AfterAPatchThatGivesTheImageAHeaderTheSavesLandWhereTheImageHoldsThem) {
  const auto before = FileBytes(p.image);
  std::vector<uint8_t> headered(512 + before.size(), 0xFF);
  std::copy(before.begin(), before.end(), headered.begin() + 512);
  std::vector<uint8_t> ips = {'P', 'A', 'T', 'C', 'H'};
  for (size_t at = 0; at < headered.size(); at += 0xFFFF) {
    ASSERT_NE(at, 0x454F46u);  // a record there would read as the patch's end
    const size_t n = std::min<size_t>(0xFFFF, headered.size() - at);
    ips.insert(ips.end(), {uint8_t(at >> 16), uint8_t(at >> 8), uint8_t(at), uint8_t(n >> 8), uint8_t(n)});
    ips.insert(ips.end(), headered.begin() + std::ptrdiff_t(at), headered.begin() + std::ptrdiff_t(at + n));
  }
  ips.insert(ips.end(), {'E', 'O', 'F'});
  const std::filesystem::path patch = p.dir.Path() / "header.ips";
  std::ofstream(patch, std::ios::binary).write(reinterpret_cast<const char*>(ips.data()), std::streamsize(ips.size()));
  std::string outcome;
  QTimer closer;
  closer.setInterval(10);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || box->objectName() != "PatchOutcome") return;
    outcome = box->text().toStdString();
    box->accept();
  });
  closer.start();
  p.dialogs->answers.push_back(QString::fromStdString(patch.string()));
  main().mnuIPSPatcher[1]->trigger();
  closer.stop();
  ASSERT_EQ(FileBytes(p.image), headered) << outcome;
  EXPECT_EQ(program().shell.RomBase, 513);
  const std::string said = "The patch gave the image a copier header: its positions now count it, as after Add Header.";
  EXPECT_NE(outcome.find(said + " The room on screen was loaded again from the image."), std::string::npos) << outcome;
  EXPECT_NE(std::find(program().shell.log.Lines.begin(), program().shell.log.Lines.end(), said),
            program().shell.log.Lines.end());

  HoverBlock(kHallDoorColumn, kHallDoorRow);
  const int64_t doorAt = 512 + program().room.DoorPc[0];
  ASSERT_TRUE(WithDoorEditor([&](objects::DoorForm1& f) {
    Type(f, 8, "B971");
    Click(f, "cmdSaveDoors");
  }));
  const auto doorSaved = FileBytes(p.image);
  ASSERT_EQ(doorSaved.size(), headered.size());
  ASSERT_NE(doorSaved, headered);
  for (size_t i = 0; i < doorSaved.size(); ++i) {
    if (doorSaved[i] == headered[i]) continue;
    EXPECT_GE(static_cast<int64_t>(i), doorAt) << i;
    EXPECT_LT(static_cast<int64_t>(i), doorAt + 12) << i;
  }

  p.Paint();
  const std::vector<uint16_t> painted = program().room.Layer1;
  main().mnuSaveRoom->trigger();
  EXPECT_FALSE(program().room.RoomChanged);
  const auto roomSaved = FileBytes(p.image);
  EXPECT_TRUE(std::equal(roomSaved.begin(), roomSaved.begin() + 512, headered.begin()));
  main().MDBCombo_Click();  // read again from the image
  EXPECT_EQ(program().room.Layer1, painted);
  EXPECT_EQ(program().room.RoomDoors[0].DoorAsm, 0xB971);
}

}  // namespace
