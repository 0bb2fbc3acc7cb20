// Two copies of the program on one image, through the windows as main() builds them: the other copy is
// a forked process started from this one's state (its room on screen, its kept reads). A save of this
// copy over a record the other one saved since it was read here asks first: Cancel writes nothing and
// keeps the edits, Overwrite writes this copy's version. A save of other records, and every save after
// this copy's own writes, asks nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "../../editing/windows/level_editor_fixture.h"
#include "app/RoomLoader.h"
#include "app/windows/Mode7Wiring.h"
#include "editing/windows/Mode7Level.h"
#include "fixtures/DataFiles.h"
#include "fixtures/Mode7Demo.h"
#include "fixtures/OtherCopy.h"
#include "fixtures/ScriptedMessageBoxes.h"
#include "objects/DoorEditor.h"
#include "objects/windows/DoorForm1.h"
#include "room/PointerPanel.h"
#include "room/Populations.h"
#include "shell/Addresses.h"
#include "shell/Alerts.h"
#include "shell/CompressionBridge.h"
#include "shell/HexText.h"
#include "shell/RomFile.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr const char* kChanged = fixtures::kChangedElsewhere;

using Answers = fixtures::ChangedElsewhereAnswers;

// The program as main() builds it on the demo image, with a skree in the hall for Skrees Up.
struct TwoCopies {
  fixtures::DemoProgram p;
  Answers answers;
  explicit TwoCopies(const std::function<void(fixtures::DemoImage&)>& prepare = {},
                     fixtures::DemoVariant variant = {.HallSkree = true}) {
    p.demo = fixtures::BuildDemoImage(variant);
    if (prepare) prepare(p.demo);
    EXPECT_TRUE(fixtures::WriteDemo(p.demo, p.dir.Path(), p.image));
    p.WriteFirstStartSettings();
    p.Start();
    program().shell.alerts.Presenter = &answers;
  }
  app::Program& program() { return p.program; }
  shell::MainWindow& main() { return p.Main(); }
  editing::LevelEditor& editor() { return main().toolWindows().LevelEditor(); }
  editing::RoomCanvas* canvas() { return editor().RoomArea->RoomLevel; }

  static bool OtherCopy(const std::function<bool()>& act) { return fixtures::OtherCopy(act); }
  bool SaveRoom() {
    main().mnuSaveRoom->trigger();
    return !program().room.RoomChanged;
  }
  Bytes Image() const { return fixtures::ReadFileBytes(p.image); }

  // The room on screen as the image now holds it: its blocks, header and lists, read afresh.
  void ExpectImageHoldsTheRoomOnScreen() {
    const room::RoomWorkingSet& ws = program().room;
    room::RoomReader reader(program());
    room::RoomWorkingSet read;
    ASSERT_EQ(reader.Read(ws.LoadedHeaderPc, ws.LoadedStateCode, ws.LoadedOccurrence, true, read),
              room::LoadRoomOutcome::Loaded);
    EXPECT_EQ(read.CurrentRoomHeader.Width, ws.CurrentRoomHeader.Width);
    EXPECT_TRUE(read.Layer1 == ws.Layer1) << "the blocks on screen are not the image's";
    auto rom = shell::RomFile::Open(p.image, program().shell.RomBase);
    ASSERT_TRUE(rom);
    EXPECT_EQ(room::ReadEnemyList(*rom, read.EnemyLabel).size(), ws.EnemyPopulation.size());
    EXPECT_EQ(room::ReadPlmList(*rom, read.PLMLabel).size(), ws.PlmPopulation.size());
  }

  int32_t HoverBlock(int column, int row) {
    const int t = program().levelView.LevelTileSize;
    const QPoint at = editing_test::ShowCanvasPoint(editor(), t, QPointF(column * t + t / 2.0, row * t + t / 2.0));
    QTest::mouseMove(canvas(), at + QPoint(3, 3));
    QTest::mouseMove(canvas(), at);
    return program().canvas.CursorBlockIndex;
  }
  // The hall's door through the door editor (Ctrl+D on it): its flags typed, then Save; `act` runs with
  // the dialog still open after the save.
  bool SaveDoorInEditor(const QString& flags, const std::function<void(objects::DoorForm1&)>& act = {}) {
    HoverBlock(47, 24);
    bool opened = false;
    QTimer::singleShot(0, [&] {
      auto* form = qobject_cast<objects::DoorForm1*>(QApplication::activeModalWidget());
      if (!form) return;
      opened = true;
      auto* box = form->findChild<QLineEdit*>("DoorProp1(1)");
      box->setFocus();
      box->selectAll();
      QTest::keyClicks(box, flags);
      form->findChild<QPushButton*>("cmdSaveDoors")->click();
      if (act) act(*form);
      if (form->isVisible()) form->close();
    });
    QTest::keyClick(canvas(), Qt::Key_D, Qt::ControlModifier);
    QApplication::processEvents();
    return opened;
  }
  uint8_t DoorFlagsInImage() {
    auto rom = shell::RomFile::Open(p.image, program().shell.RomBase);
    return rom ? rom->ReadByte(program().room.DoorPc[0] + 2) : 0;
  }
};

// The other copy's save of the room on screen here.
struct OtherSave {
  const char* name;
  std::function<bool(TwoCopies&)> save;
};
const OtherSave kOtherSaves[] = {
    {"a block", [](TwoCopies& t) {
       t.p.Paint(0x0155);
       return t.SaveRoom();
     }},
    {"grown by a screen", [](TwoCopies& t) {
       t.main().WidthText1->setText(QString::number(t.program().room.CurrentRoomHeader.Width + 1, 16));
       return t.SaveRoom();
     }},
    {"two more enemies and PLMs", [](TwoCopies& t) {
       for (QScrollBar* bar : t.main().EnemyPLMScroll1) bar->setValue(bar->value() + 2);
       return t.SaveRoom();
     }},
};

TEST(ChangedElsewhereWindow, SaveRoomOverAnotherCopysSaveAsksCancelWritesNothingOverwriteWritesThisRoom) {
  for (const OtherSave& other : kOtherSaves) {
    SCOPED_TRACE(other.name);
    TwoCopies t;
    const Bytes before = t.Image();
    ASSERT_TRUE(TwoCopies::OtherCopy([&] { return other.save(t); }));
    const Bytes afterOther = t.Image();
    ASSERT_NE(afterOther, before);

    t.p.Paint(0x0177);
    EXPECT_FALSE(t.SaveRoom());
    ASSERT_EQ(t.answers.Asked(kChanged), 1);
    EXPECT_EQ(t.Image(), afterOther) << "Cancel wrote";
    EXPECT_TRUE(t.program().room.RoomChanged);
    const auto asked = std::find(t.answers.captions.begin(), t.answers.captions.end(), kChanged);
    EXPECT_EQ(t.answers.texts[size_t(asked - t.answers.captions.begin())],
              "Another program saved room $" + t.p.RoomText(0) + " state $E5E6 of the image " + t.p.image.string() +
                  " since it was read here: saving now writes over that save.");

    t.answers.changed = shell::kAlertOK;
    EXPECT_TRUE(t.SaveRoom());
    EXPECT_EQ(t.answers.Asked(kChanged), 2);
    t.ExpectImageHoldsTheRoomOnScreen();
    // Overwritten, the room is this copy's again: the next save asks nothing.
    t.p.Paint(0x0178);
    EXPECT_TRUE(t.SaveRoom());
    EXPECT_EQ(t.answers.Asked(kChanged), 2);
  }
}

TEST(ChangedElsewhereWindow, AnotherCopysSaveOfAnotherRoomAsksNothing) {
  TwoCopies t;
  ASSERT_TRUE(TwoCopies::OtherCopy([&] {
    t.main().MDBCombo->setCurrentIndex(1);
    if (t.program().room.LoadedHeaderPc != t.p.demo.Rooms[1].HeaderPc) return false;
    t.p.Paint(0x0155);
    return t.SaveRoom();
  }));
  t.p.Paint(0x0177);
  EXPECT_TRUE(t.SaveRoom());
  EXPECT_EQ(t.answers.Asked(kChanged), 0);
  t.ExpectImageHoldsTheRoomOnScreen();
  EXPECT_TRUE(t.SaveDoorInEditor("40"));
  EXPECT_EQ(t.answers.Asked(kChanged), 0);
  EXPECT_EQ(t.DoorFlagsInImage(), 0x40);
}

// The door editor keeps the door as the room's load read it: the other copy's save of that door is
// asked about; Cancel keeps the edit in the dialog, Overwrite writes it.
TEST(ChangedElsewhereWindow, TheDoorEditorAsksOverAnotherCopysSaveOfTheDoor) {
  TwoCopies t;
  ASSERT_TRUE(TwoCopies::OtherCopy([&] {
    room::DoorRecord door = t.program().room.RoomDoors[0];
    door.Flags = 0x20;
    return objects::StoreDoor(t.program().shell, t.program().room, 0, door, nullptr, t.program().room.Kept) ==
           objects::DoorStore::Written;
  }));
  const Bytes afterOther = t.Image();
  ASSERT_EQ(t.DoorFlagsInImage(), 0x20);
  const std::string door =
      "door $" + shell::HexPad(shell::PcToSnes(static_cast<uint32_t>(t.program().room.DoorPc[0])), 6);
  bool stayed = false;
  ASSERT_TRUE(t.SaveDoorInEditor("40", [&](objects::DoorForm1& f) { stayed = f.isVisible(); }));
  EXPECT_EQ(t.answers.Asked(kChanged), 1);
  EXPECT_TRUE(stayed) << "Cancel closed the dialog";
  ASSERT_FALSE(t.answers.texts.empty());
  EXPECT_NE(t.answers.texts.back().find("your edits of " + door + " stay unsaved"), std::string::npos)
      << t.answers.texts.back();
  EXPECT_EQ(t.Image(), afterOther);
  EXPECT_NE(std::find(t.answers.captions.begin(), t.answers.captions.end(), " Not Saved"), t.answers.captions.end());

  t.answers.changed = shell::kAlertOK;
  ASSERT_TRUE(t.SaveDoorInEditor("40"));
  EXPECT_EQ(t.answers.Asked(kChanged), 2);
  EXPECT_EQ(t.DoorFlagsInImage(), 0x40);
}

// Save Room's Overwrite takes the other copy's bytes of the records it writes, and of no others: the
// other copy's save of the room's door, which Save Room does not write, is still asked about at the door
// editor's save. Each Overwrite makes the next save of its record ask nothing.
TEST(ChangedElsewhereWindow, SaveRoomsOverwriteLeavesTheOtherCopysDoorToTheDoorEditorsQuestion) {
  TwoCopies t;
  ASSERT_TRUE(TwoCopies::OtherCopy([&] {
    t.p.Paint(0x0155);
    if (!t.SaveRoom()) return false;
    room::DoorRecord door = t.program().room.RoomDoors[0];
    door.Flags = 0x20;
    return objects::StoreDoor(t.program().shell, t.program().room, 0, door, nullptr, t.program().room.Kept) ==
           objects::DoorStore::Written;
  }));
  t.answers.changed = shell::kAlertOK;
  t.p.Paint(0x0177);
  EXPECT_TRUE(t.SaveRoom());
  ASSERT_EQ(t.answers.Asked(kChanged), 1);
  t.ExpectImageHoldsTheRoomOnScreen();
  EXPECT_EQ(t.DoorFlagsInImage(), 0x20) << "Save Room wrote the door";

  t.answers.changed = shell::kAlertCancel;
  const Bytes afterRoom = t.Image();
  ASSERT_TRUE(t.SaveDoorInEditor("40"));
  EXPECT_EQ(t.answers.Asked(kChanged), 2) << "the door editor put the door back without a question";
  EXPECT_EQ(t.Image(), afterRoom) << "Cancel wrote";

  t.answers.changed = shell::kAlertOK;
  ASSERT_TRUE(t.SaveDoorInEditor("40"));
  EXPECT_EQ(t.answers.Asked(kChanged), 3);
  EXPECT_EQ(t.DoorFlagsInImage(), 0x40);
  // Overwritten, each record is this copy's again.
  ASSERT_TRUE(t.SaveDoorInEditor("50"));
  EXPECT_EQ(t.DoorFlagsInImage(), 0x50);
  t.p.Paint(0x0178);
  EXPECT_TRUE(t.SaveRoom());
  EXPECT_EQ(t.answers.Asked(kChanged), 3);
}

// Yet another program's save of the record while the question is up is caught by the save that goes
// again after Overwrite, and asked about too: Save Room's (the room's header) and the door editor's.
TEST(ChangedElsewhereWindow, AThirdProgramsSaveWhileTheQuestionIsUpIsAskedAboutAgain) {
  TwoCopies t;
  const size_t header = size_t(t.program().room.LoadedHeaderPc), door = size_t(t.program().room.DoorPc[0]);
  ASSERT_TRUE(TwoCopies::OtherCopy([&] {
    t.p.Paint(0x0155);
    if (!t.SaveRoom()) return false;
    room::DoorRecord d = t.program().room.RoomDoors[0];
    d.Flags = 0x20;
    return objects::StoreDoor(t.program().shell, t.program().room, 0, d, nullptr, t.program().room.Kept) ==
           objects::DoorStore::Written;
  }));
  const Bytes before = t.Image();
  // A write of a byte straight into the file, as a program of another kind saves.
  const auto third = [&t](size_t at, uint8_t value) {
    return [&t, at, value] {
      ASSERT_TRUE(TwoCopies::OtherCopy([&] {
        Bytes b = t.Image();
        b[at] = value;
        fixtures::WriteFileBytes(t.p.image, b);
        return true;
      }));
    };
  };
  t.answers.changed = shell::kAlertOK;
  t.answers.meanwhile = third(header + 7, uint8_t(before[header + 7] ^ 0x01));  // the down scroll
  t.p.Paint(0x0177);
  EXPECT_TRUE(t.SaveRoom());
  EXPECT_EQ(t.answers.Asked(kChanged), 2);
  t.ExpectImageHoldsTheRoomOnScreen();
  EXPECT_EQ(t.Image()[header + 7], before[header + 7]) << "the third program's byte stayed";

  // The door: the second question answered Cancel leaves the third program's save in the image.
  t.answers.meanwhile = [&] {
    third(door + 2, 0x30)();
    t.answers.meanwhile = [&] { t.answers.changed = shell::kAlertCancel; };  // the next question
  };
  ASSERT_TRUE(t.SaveDoorInEditor("40"));
  EXPECT_EQ(t.answers.Asked(kChanged), 4);
  EXPECT_EQ(t.DoorFlagsInImage(), 0x30);
}

// Save Pointers over another copy's save of the room: Cancel writes nothing and the boxes keep the
// typed pointers, as the box says the edits stay unsaved; Overwrite then saves them as typed.
TEST(ChangedElsewhereWindow, SavePointersCancelledAtTheQuestionKeepsTheTypedPointers) {
  TwoCopies t;
  ASSERT_TRUE(TwoCopies::OtherCopy([&] {
    t.p.Paint(0x0155);
    return t.SaveRoom();
  }));
  const Bytes afterOther = t.Image();
  auto* box = t.main().findChild<QLineEdit*>(QStringLiteral("PointerText1(%1)").arg(room::kUnusedBox));
  auto* save = t.main().findChild<QPushButton*>("CmdSavePointersCheck");
  ASSERT_TRUE(box && save);
  ASSERT_NE(box->text(), "1234");
  box->setText("1234");
  save->click();
  EXPECT_EQ(t.answers.Asked(kChanged), 1);
  EXPECT_EQ(t.Image(), afterOther) << "Cancel wrote";
  EXPECT_EQ(box->text(), "1234") << "the typed pointer is gone";
  const std::vector<std::string>& log = t.program().shell.log.Lines;
  EXPECT_NE(std::find(log.begin(), log.end(),
                      "Save Pointers: the room was not saved; the panel keeps the typed pointers, unsaved"),
            log.end());

  t.answers.changed = shell::kAlertOK;
  save->click();
  EXPECT_EQ(t.answers.Asked(kChanged), 2);
  EXPECT_EQ(t.program().room.CurrentStateData.SpecialPtr, 0x1234);
  EXPECT_EQ(box->text(), "1234");
}

// The FX editor keeps the list as it read it: another program's change of it since is asked about.
TEST(ChangedElsewhereWindow, TheFxEditorAsksOverAnotherProgramsChangeOfTheList) {
  TwoCopies t;
  t.main().mnuWindows[shell::kFxEditor]->trigger();
  QWidget* fx = t.p.Tool(shell::kFxEditor);
  ASSERT_TRUE(fx && t.program().objects.fx.FX1Present);
  const size_t at = size_t(0x18000 + t.program().objects.fx.ListPtr - 0x8000 + 4);  // in the first entry
  const Bytes before = t.Image();
  ASSERT_TRUE(TwoCopies::OtherCopy([&] {
    Bytes changed = before;
    changed[at] ^= 0x10;
    fixtures::WriteFileBytes(t.p.image, changed);
    return true;
  }));
  const Bytes afterOther = t.Image();
  auto* save = fx->findChild<QPushButton*>("CmdSaveLoadFX(0)");
  ASSERT_NE(save, nullptr);
  save->click();
  EXPECT_EQ(t.answers.Asked(kChanged), 1);
  EXPECT_EQ(t.Image(), afterOther) << "Cancel wrote";
  t.answers.changed = shell::kAlertOK;
  save->click();
  EXPECT_EQ(t.answers.Asked(kChanged), 2);
  EXPECT_EQ(t.Image()[at], before[at]) << "Overwrite did not write this copy's list";
  save->click();  // this copy's own save since: asks nothing
  EXPECT_EQ(t.answers.Asked(kChanged), 2);
}

// A Mode 7 room: its map is the tileset's, read only when the tileset is. After a pick that kept the
// tileset (and so read no map), another copy's paint of the map is asked about, naming the room and
// state; Cancel writes nothing, and picking the room again shows the other copy's map.
struct Mode7Answers : Answers {
  int Present(const shell::AlertSpec& spec, bool& dontShowAgain) override {
    const int answer = Answers::Present(spec, dontShowAgain);
    return spec.alertId == kAlertSaveRoomChanges ? shell::kAlertNo : answer;  // the pick drops the edit
  }
  static constexpr int32_t kAlertSaveRoomChanges = 9;
};

struct Mode7Room : TwoCopies {
  Mode7Answers mode7Answers;
  Mode7Room() : TwoCopies(fixtures::MakeTileset0Mode7, {.SecondEventState = true, .HallSkree = true}) {
    program().shell.alerts.Presenter = &mode7Answers;
    EXPECT_TRUE(program().tileset.Mode7Active);
    main().mnuEnableMode7->trigger();
  }
  editing::Mode7Level& mode7() { return editing::Mode7Canvas(main()); }
  QPoint Cell(int col, int row) {
    const int size = program().levelView.LevelTileSize;
    return QPoint(col * size + size / 2, row * size + size / 2) - mode7().CanvasOrigin();
  }
  // Picks the map entry at one cell and paints it at another.
  void PaintMap(QPoint pick, QPoint paint) {
    const auto before = program().tileset.Mode7Map;
    QTest::mouseClick(&mode7(), Qt::RightButton, {}, Cell(pick.x(), pick.y()));
    QTest::mouseClick(&mode7(), Qt::LeftButton, {}, Cell(paint.x(), paint.y()));
    EXPECT_TRUE(program().tileset.Mode7Map != before) << "nothing painted";
  }
  int StateIndex(const std::string& code) {
    for (int i = 0; i < main().TestCodeList1->count(); ++i)
      if (main().TestCodeList1->itemText(i).startsWith(QString::fromStdString(code))) return i;
    return -1;
  }
  void PickState(const std::string& code) {
    const int i = StateIndex(code);
    ASSERT_GE(i, 0) << code;
    main().TestCodeList1->setCurrentIndex(i);
    emit main().TestCodeList1->activated(i);
    ASSERT_EQ(program().room.LoadedStateCode, code);
  }
  // The map as the image holds it: the even bytes of the tileset's graphics.
  std::vector<uint8_t> MapInImage() {
    auto rom = shell::RomFile::Open(p.image, program().shell.RomBase);
    const Bytes data =
        rom ? shell::DecompressFromImage(*rom, p.demo.Rom.SnesToPc(fixtures::kDemoMode7GraphicsSnes))
            : Bytes{};
    std::vector<uint8_t> map;
    for (size_t i = 0; i < data.size(); i += 2) map.push_back(data[i]);
    return map;
  }
  std::vector<uint8_t> MapShown() {
    return {program().tileset.Mode7Map.begin(), program().tileset.Mode7Map.end()};
  }
};

struct KeptTilesetPick {
  const char* name;
  std::function<void(Mode7Room&)> pick;
};
const KeptTilesetPick kKeptTilesetPicks[] = {
    {"a state pick and back",
     [](Mode7Room& t) {
       t.PickState("E612");
       t.PickState("E5E6");
     }},
    {"a room pick and back",
     [](Mode7Room& t) {
       t.main().MDBCombo->setCurrentIndex(1);
       ASSERT_EQ(t.program().room.LoadedHeaderPc, t.p.demo.Rooms[1].HeaderPc);
       t.main().MDBCombo->setCurrentIndex(0);
       ASSERT_EQ(t.program().room.LoadedHeaderPc, t.p.demo.Rooms[0].HeaderPc);
     }},
};

TEST(ChangedElsewhereWindow, AfterAPickThatKeptTheMode7TilesetAnotherCopysPaintOfTheMapIsAskedAbout) {
  for (const KeptTilesetPick& pick : kKeptTilesetPicks) {
    SCOPED_TRACE(pick.name);
    Mode7Room t;
    const auto mapRead = t.program().tileset.SceGraphicsRead;
    pick.pick(t);
    if (::testing::Test::HasFatalFailure()) return;
    ASSERT_EQ(t.program().tileset.SceGraphicsRead, mapRead) << "the pick read the tileset again";
    ASSERT_TRUE(TwoCopies::OtherCopy([&] {
      t.PaintMap({3, 2}, {12, 7});
      return t.SaveRoom();
    }));
    const Bytes afterOther = t.Image();
    const std::vector<uint8_t> otherMap = t.MapInImage();
    ASSERT_TRUE(otherMap != t.MapShown()) << "the other copy painted nothing";

    t.PaintMap({3, 2}, {10, 5});
    EXPECT_FALSE(t.SaveRoom());
    ASSERT_EQ(t.mode7Answers.Asked(kChanged), 1);
    EXPECT_EQ(t.Image(), afterOther) << "Cancel wrote";
    const auto asked = std::find(t.mode7Answers.captions.begin(), t.mode7Answers.captions.end(), kChanged);
    EXPECT_EQ(t.mode7Answers.texts[size_t(asked - t.mode7Answers.captions.begin())],
              "Another program saved room $" + t.p.RoomText(0) + " state $E5E6 of the image " +
                  t.p.image.string() + " since it was read here: saving now writes over that save.");

    // Opening it again shows the other program's save, as the box said; its next save asks nothing.
    t.PickState("E5E6");
    EXPECT_TRUE(t.MapShown() == otherMap) << "the map on screen is not the other copy's";
    EXPECT_EQ(t.Image(), afterOther);
    t.PaintMap({3, 2}, {10, 5});
    EXPECT_TRUE(t.SaveRoom());
    EXPECT_EQ(t.mode7Answers.Asked(kChanged), 1);
    EXPECT_TRUE(t.MapInImage() == t.MapShown()) << "the map saved is not the one on screen";
  }
}

// This copy's own writes renew what the room on screen keeps, whichever window made them.
struct OwnWrite {
  const char* name;
  std::function<void(TwoCopies&)> run;
};
void Click(TwoCopies& t, const char* name) {
  auto* b = t.main().findChild<QPushButton*>(name);
  ASSERT_NE(b, nullptr) << name;
  b->click();
}
const OwnWrite kOwnWrites[] = {
    {"Encrypt then Decrypt Room Data", [](TwoCopies& t) {
       Click(t, "EncryptLevels(0)");
       Click(t, "EncryptLevels(1)");
     }},
    {"Skrees Up 2px", [](TwoCopies& t) {
       const Bytes before = t.Image();
       Click(t, "DebugCommand(2)");
       EXPECT_NE(t.Image(), before) << "no skree moved";
     }},
    {"a resize", [](TwoCopies& t) {
       t.main().WidthText1->setText(QString::number(t.program().room.CurrentRoomHeader.Width + 1, 16));
       EXPECT_TRUE(t.SaveRoom());
     }},
    {"Save Pointers", [](TwoCopies& t) { Click(t, "CmdSavePointersCheck"); }},
    {"a door save", [](TwoCopies& t) { EXPECT_TRUE(t.SaveDoorInEditor("60")); }},
};

TEST(ChangedElsewhereWindow, AfterThisCopysOwnWritesSaveRoomAndTheDoorSaveAskNothing) {
  for (const OwnWrite& own : kOwnWrites) {
    SCOPED_TRACE(own.name);
    TwoCopies t;
    fixtures::ScriptedMessageBoxes boxes;  // the passes' own outcome boxes
    own.run(t);
    if (::testing::Test::HasFatalFailure()) return;
    Bytes last = t.Image();
    // Two saves of each: the first's own writes are not taken for another program's by the second.
    for (uint16_t tile : {0x0177, 0x0178}) {
      t.p.Paint(tile);
      EXPECT_TRUE(t.SaveRoom());
      EXPECT_NE(t.Image(), last);
      last = t.Image();
    }
    for (const QString flags : {"40", "50"}) {
      EXPECT_TRUE(t.SaveDoorInEditor(flags));
      EXPECT_EQ(t.DoorFlagsInImage(), flags.toUInt(nullptr, 16));
    }
    EXPECT_EQ(t.answers.Asked(kChanged), 0);
  }
}

}  // namespace
