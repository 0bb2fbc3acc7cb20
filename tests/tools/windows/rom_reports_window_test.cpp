// The ROM-wide reports through the program as main() builds it, on the demo image (the hall with an
// event state and its default, and the store room): the room details report, the room-header search,
// the PLM index tools and Save Bitmap, each reached through its control.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QProgressDialog>
#include <QTimer>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <iterator>

#include "../../editing/windows/level_editor_fixture.h"
#include "app/ProgramDrawing.h"
#include "app/windows/ToolWindowManager.h"
#include "fixtures/DemoProgram.h"
#include "fixtures/ManyRooms.h"
#include "shell/Addresses.h"
#include "shell/HexText.h"
#include "tables/windows/MapEditor1.h"
#include "tileset/windows/PictureBox.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) out.push_back(text.substr(at, end - at));
  return out;
}

// Width, height and one pixel of a 24-bit .bmp, read from the file without loading it whole.
struct BmpFile {
  fs::path path;
  uint32_t Word(std::ifstream& in, std::streamoff at, int bytes) const {
    in.seekg(at);
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(in.get())) << (8 * i);
    return v;
  }
  QSize Size() const {
    std::ifstream in(path, std::ios::binary);
    return {static_cast<int>(Word(in, 18, 4)), static_cast<int>(Word(in, 22, 4))};
  }
  QRgb Pixel(int x, int y) const {
    const QSize s = Size();
    const std::streamoff row = (s.width() * 3 + 3) & ~3;
    std::ifstream in(path, std::ios::binary);
    const uint32_t bgr = Word(in, 54 + (s.height() - 1 - y) * row + 3 * x, 3);
    return qRgb(static_cast<int>(bgr >> 16) & 0xFF, static_cast<int>(bgr >> 8) & 0xFF, static_cast<int>(bgr & 0xFF));
  }
};

class RomReportsTest : public ::testing::Test {
 protected:
  RomReportsTest() { p.WriteFirstStartSettings(); }
  void SetUp() override { p.Start(); }
  app::Program& program() { return p.program; }
  shell::MainWindow& main() { return p.Main(); }
  template <class T>
  T* Find(const char* name) {
    T* w = main().findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  void Click(const char* name) { QTest::mouseClick(Find<QAbstractButton>(name), Qt::LeftButton); }
  void PickState(int index) {
    main().TestCodeList1->setCurrentIndex(index);
    emit main().TestCodeList1->activated(index);
  }
  void Trigger(int index) {
    Find<QAction>(QStringLiteral("mnuLevelToBitmap(%1)").arg(index).toUtf8().constData())->trigger();
  }
  fs::path Beside(const std::string& suffix) const { return p.image.parent_path() / ("demo" + suffix); }
  std::vector<std::string> StateItems() const { return p.program.room.TestCodeList1.Items; }
  fixtures::DemoProgram p;
};

TEST_F(RomReportsTest, RoomDetailsListEveryStateAndLeaveTheUsersRoomAsItWas) {
  // The user is on the hall's event state with unsaved edits.
  PickState(0);
  const auto hallStates = StateItems();
  ASSERT_EQ(hallStates.size(), 2u);
  room::RoomWorkingSet& w = program().room;
  w.Layer1[4] ^= 0x0400;
  w.RoomChanged = true;
  const auto layer1 = w.Layer1;
  // An earlier report is replaced.
  const fs::path file = fs::path(p.image.string() + "_Room_Details.txt");
  std::ofstream(file) << "old";

  Click("cmdScanRooms");
  const auto lines = Lines(ReadText(file));
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0], "ROM: " + p.image.string());
  EXPECT_EQ(lines[1], "\n");
  EXPECT_EQ(lines[2].substr(0, 11), "Room\tIndex\t");
  EXPECT_EQ(lines[3], "");
  const std::string t18(18, '\t');
  // The hall: its header, the default state first, then the event state; the demo's records.
  // The hall: its header, the default state first, then the event state; then the store room. The
  // values are the demo's records (level data by PC, FX list $9100, enemy graphics $9000).
  auto level = [&](size_t room, size_t state) {
    return shell::HexPad(shell::PcToSnes(static_cast<uint32_t>(p.demo.Rooms[room].LevelDataPcs[state])), 6);
  };
  auto statePart = [&](const std::string& item, const std::string& levelText, const char* enemies,
                       const char* layer2, const char* scroll, const char* plms, const char* background = "0000") {
    return "\t$" + item.substr(0, 5) + "\t$" + levelText + "\t\t$00\t\t$09 $05\t\t$9100\t$" + enemies +
           "\t\t$9000\t\t$" + layer2 + "\t\t$" + scroll + "\t$0000\t$0000\t$" + plms + "\t$" + background +
           "\t$0000";
  };
  EXPECT_EQ(lines[4], "$" + p.RoomText(0) + "\t$00\t\t$00\t\t$10 $08\t\t$03 $02\t\t$70 $A0\t\t$00\t\t$9400" +
                          statePart(hallStates[1], level(0, 1), "9000", "9090", "9500", "9600"));
  EXPECT_EQ(lines[5], t18 + statePart(hallStates[0], level(0, 0), "9080", "9090", "9500", "9640"));
  EXPECT_EQ(lines[6], t18);
  EXPECT_EQ(lines[7], "$" + p.RoomText(1) + "\t$01\t\t$00\t\t$13 $09\t\t$01 $01\t\t$70 $A0\t\t$00\t\t$9410" +
                          statePart(hallStates[1], level(1, 0), "9100", "0000", "9510", "9680", "F100"));
  EXPECT_EQ(lines[8], t18);
  EXPECT_EQ(lines[9], "");

  // The same room and state, with the edits, and nothing asked.
  EXPECT_EQ(main().TestCodeList1->currentText().toStdString(), hallStates[0]);
  EXPECT_EQ(main().MDBCombo->currentText().toStdString(), p.RoomText(0));
  EXPECT_EQ(w.LoadedStateCode, hallStates[0].substr(0, 4));
  EXPECT_EQ(w.Layer1, layer1);
  EXPECT_TRUE(w.RoomChanged);
  EXPECT_TRUE(main().isEnabled());
  EXPECT_TRUE(p.alerts.asked.empty());
}

// Two more rooms whose state lists hold a condition code the state list file does not know.
class UnreadableRoomTest : public RomReportsTest {
 protected:
  void SetUp() override {
    for (uint32_t header : {0x8F9800u, 0x8F9880u}) {
      fixtures::RoomSpec bad;
      bad.HeaderAddress = header;
      bad.States = {{.Condition = 0x1234, .Param = {}, .StateAddress = 0, .Data = {}}};
      const auto built = p.demo.Rom.AddRoom(bad);
      p.demo.Rooms.push_back({"Demo: Bad", built.HeaderPc, 1, 1, {}});
    }
    ASSERT_TRUE(fixtures::WriteDemo(p.demo, p.dir.Path(), p.image));
    p.Start();
  }
};

TEST_F(UnreadableRoomTest, IsMarkedInTheReportAndThePassGoesOn) {
  ASSERT_EQ(main().MDBCombo->count(), 4);
  PickState(0);
  const auto hallStates = StateItems();
  Click("cmdScanRooms");
  const auto lines = Lines(ReadText(fs::path(p.image.string() + "_Room_Details.txt")));
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[7].substr(0, 6), "$" + p.RoomText(1));
  for (size_t room : {2u, 3u}) {
    EXPECT_EQ(lines[9 + 2 * (room - 2)], "$" + p.RoomText(room) + "\t(the room could not be read)");
    EXPECT_EQ(lines[10 + 2 * (room - 2)], std::string(18, '\t'));
  }
  // The loader said so once (alert 5), not once a room; the alert is not silenced afterwards.
  EXPECT_EQ(std::count(p.alerts.asked.begin(), p.alerts.asked.end(), 5), 1);
  EXPECT_EQ(program().shell.alerts.AlertSuppressMask, 0u);
  // The user's room and state came back with their own list.
  EXPECT_EQ(program().room.TestCodeList1.Items, hallStates);
  EXPECT_EQ(main().TestCodeList1->currentText().toStdString(), hallStates[0]);
  EXPECT_EQ(program().room.LoadedHeaderPc, p.demo.Rooms[0].HeaderPc);
  EXPECT_EQ(program().room.MDBComboBackColor, room::kListGreen);
}

TEST_F(RomReportsTest, SearchFindsLinkedRoomsAndLeavesTheCurrentRoomsDoors) {
  // From the store room alone ("New") the search finds the hall through the store's door.
  room::RoomWorkingSet& w = program().room;
  main().MDBCombo->setCurrentIndex(1);
  ASSERT_EQ(w.LoadedHeaderPc, p.demo.Rooms[1].HeaderPc);
  const auto doorPc = w.DoorPc;
  const int16_t doorCount = w.RoomDoorCount;
  const std::array boxes{Find<QCheckBox>("FindMDBOption(0)"), Find<QCheckBox>("FindMDBOption(1)")};
  EXPECT_TRUE(boxes[0]->isChecked());
  QTest::mouseClick(boxes[0], Qt::LeftButton);  // clicking the checked box keeps it checked
  EXPECT_TRUE(boxes[0]->isChecked());
  QTest::mouseClick(boxes[1], Qt::LeftButton);
  EXPECT_TRUE(boxes[1]->isChecked());
  EXPECT_FALSE(boxes[0]->isChecked());

  Click("MakeMDB");
  EXPECT_EQ(ReadText(Beside("_MDB.txt")), p.RoomText(0) + "\r\n" + p.RoomText(1) + "\r\n");
  ASSERT_EQ(main().MDBCombo->count(), 2);
  EXPECT_EQ(program().romInfo.RoomList, (std::vector<std::string>{p.RoomText(0), p.RoomText(1)}));
  // The room shown before is selected and loaded again, with its own doors.
  EXPECT_EQ(main().MDBCombo->currentText().toStdString(), p.RoomText(1));
  EXPECT_EQ(w.LoadedHeaderPc, p.demo.Rooms[1].HeaderPc);
  EXPECT_EQ(w.RoomDoorCount, doorCount);
  EXPECT_EQ(w.DoorPc[0], doorPc[0]);

  // With unsaved edits the reload asks first; cancelled, the room on screen stays with its own doors
  // (the search read the hall's doors last), so a door save cannot write them into this room.
  main().mnuSaveWarning->setChecked(true);
  w.RoomChanged = true;
  const auto door = w.RoomDoors[0];
  p.alerts.answers = {shell::kAlertCancel};
  const size_t asked = p.alerts.asked.size();
  Click("MakeMDB");
  EXPECT_GT(p.alerts.asked.size(), asked);
  EXPECT_EQ(w.LoadedHeaderPc, p.demo.Rooms[1].HeaderPc);
  EXPECT_TRUE(w.RoomChanged);
  EXPECT_EQ(w.DoorPc[0], doorPc[0]);
  EXPECT_EQ(w.RoomDoors[0].DestRoom, door.DestRoom);
  EXPECT_EQ(w.CurrentRoomHeader.MapX, 0x13);
}

TEST_F(RomReportsTest, AnEntryThatNamesNoHeaderIsNamedByTheReportAndKeptByAppend) {
  // A room list as a hand-made data file may hold it: an entry that is not hex, between the rooms.
  program().romInfo.RoomList = {p.RoomText(0), "G1234", p.RoomText(1)};
  program().shell.log.Lines.clear();
  auto logged = [this](const std::string& command) {
    const std::string line = command + ": room list entry \"G1234\" is not a room header's PC offset in hex; skipped";
    const auto& log = program().shell.log.Lines;
    return std::find(log.begin(), log.end(), line) != log.end();
  };

  Click("cmdScanRooms");
  const auto lines = Lines(ReadText(fs::path(p.image.string() + "_Room_Details.txt")));
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[7], "$G1234\t(not a room header's PC offset in hex: skipped)");
  EXPECT_EQ(lines[8], std::string(18, '\t'));
  EXPECT_EQ(lines[9].substr(0, 6), "$" + p.RoomText(1));
  EXPECT_TRUE(logged("Export Room Details"));

  // "Append" searches from the rooms it can read and keeps the entry in the rebuilt list and file.
  Click("MakeMDB");
  EXPECT_TRUE(logged("Search MDB Entries"));
  EXPECT_EQ(program().romInfo.RoomList, (std::vector<std::string>{p.RoomText(0), p.RoomText(1), "G1234"}));
  EXPECT_EQ(ReadText(Beside("_MDB.txt")), p.RoomText(0) + "\r\n" + p.RoomText(1) + "\r\nG1234\r\n");
  EXPECT_EQ(main().MDBCombo->count(), 3);
}

TEST_F(RomReportsTest, PlmIndexToolsListDoorIndexesAndKeepThePopulations) {
  room::RoomWorkingSet& w = program().room;
  ASSERT_GE(w.PlmPopulation.size(), 2u);
  w.PlmPopulation[1].X = 3;  // an unsaved edit
  const auto plms = w.PlmPopulation;
  const auto enemies = w.EnemyPopulation;
  const auto hallStates = StateItems();
  program().shell.log.Lines.clear();

  Click("FindIndex(0)");  // door index $000: one door in every state
  const auto& log = program().shell.log.Lines;
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0], "Door Index $000 Found In:");
  EXPECT_EQ(log[1], "   Room $" + p.RoomText(0) + "   " + hallStates[1] + "   PLM Index $00");
  EXPECT_EQ(log[2], "   Room $" + p.RoomText(0) + "   " + hallStates[0] + "   PLM Index $00");
  EXPECT_EQ(log[3].substr(0, 13), "   Room $" + p.RoomText(1).substr(0, 4));
  EXPECT_TRUE(p.Tool(shell::kTaskLog)->isVisible());

  // Item index 1 is the hall's missile tank (its second PLM); index 5 is nowhere.
  QTest::mouseClick(Find<QCheckBox>("FindIndexOption(1)"), Qt::LeftButton);
  Find<QLineEdit>("IndexSearch")->setText("1");
  Click("FindIndex(0)");
  ASSERT_EQ(log.size(), 6u);
  EXPECT_EQ(log[4], "Item Index $001 Found In:");
  EXPECT_EQ(log[5], "   Room $" + p.RoomText(0) + "   " + hallStates[1] + "   PLM Index $01");
  Find<QLineEdit>("IndexSearch")->setText("5");
  Click("FindIndex(0)");
  ASSERT_EQ(log.size(), 7u);
  EXPECT_EQ(log[6], "Item Index $005 Not Found");

  // Show All for doors: the file groups the three places under index $000; the log gets one line.
  QTest::mouseClick(Find<QCheckBox>("FindIndexOption(0)"), Qt::LeftButton);
  Click("FindIndex(1)");
  ASSERT_EQ(log.size(), 8u);
  EXPECT_EQ(log[7].substr(0, 23), "Door PLM Indexes saved ");
  EXPECT_EQ(log[7].substr(log[7].size() - 15), " Door Index.txt");
  auto label = [](std::string s) {
    s.resize(20, ' ');
    return s;
  };
  EXPECT_EQ(ReadText(Beside("_Door Index.txt")),
            "PLM Indexes\t\t" + p.image.string() + "\r\n\r\nUsed Door PLM Indexes:\r\n" + "Index $000\tRoom $" +
                p.RoomText(0) + "   " + label(hallStates[1]) + "\tPLM Index $00\r\n\t\t\tRoom $" + p.RoomText(0) +
                "   " + label(hallStates[0]) + "\tPLM Index $00\r\n\t\t\tRoom $" + p.RoomText(1) + "   " +
                label(hallStates[1]) + "\tPLM Index $00\r\n");  // the store's only state is a default too

  // The populations are the user's, unsaved edit and all.
  EXPECT_EQ(w.PlmPopulation.size(), plms.size());
  EXPECT_EQ(w.PlmPopulation[1].X, 3);
  EXPECT_EQ(w.EnemyPopulation.size(), enemies.size());
  EXPECT_FALSE(w.PlmSearchPass);
}

// The room list names the hall alone; the store room comes in through the hall's door with
// Ctrl+Shift+E, and from then on every ROM-wide pass visits it.
class RoomAddedByADoorTest : public RomReportsTest {
 protected:
  void SetUp() override {
    const std::string hall = p.RoomText(0) + " Hall\r\n";
    std::ofstream(p.dir.Path() / "Files" / "Custom" / "demo" / "Data" / "mdb.txt", std::ios::binary) << hall;
    p.Start();
  }
};

TEST_F(RoomAddedByADoorTest, IsInTheRoomDetailsAndTheDoorIndexAndAnEmptyBoxSearchesIndexZero) {
  ASSERT_EQ(program().romInfo.RoomList, std::vector<std::string>{p.RoomText(0)});
  editing::LevelEditor& editor = main().toolWindows().LevelEditor();
  const int t = program().levelView.LevelTileSize;
  const QPoint door = editing_test::ShowCanvasPoint(editor, t, QPointF(47 * t + t / 2.0, 24 * t + t / 2.0));
  QTest::mouseMove(editor.RoomArea->RoomLevel, door + QPoint(3, 3));
  QTest::mouseMove(editor.RoomArea->RoomLevel, door);
  QTest::keyClick(editor.RoomArea->RoomLevel, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(program().room.LoadedHeaderPc, p.demo.Rooms[1].HeaderPc);
  const std::vector<std::string> both{p.RoomText(0), p.RoomText(1)};
  EXPECT_EQ(program().romInfo.RoomList, both);
  ASSERT_EQ(main().MDBCombo->count(), 2);
  EXPECT_EQ(main().MDBCombo->currentText().toStdString(), p.RoomText(1));

  Click("cmdScanRooms");
  const std::string details = ReadText(fs::path(p.image.string() + "_Room_Details.txt"));
  EXPECT_NE(details.find("\r\n$" + p.RoomText(1) + "\t"), std::string::npos) << details;

  Find<QLineEdit>("IndexSearch")->setText("");
  program().shell.log.Lines.clear();
  Click("FindIndex(0)");
  const auto& log = program().shell.log.Lines;
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0], "Door Index $000 Found In:");
  EXPECT_EQ(log.back().substr(0, 14), "   Room $" + p.RoomText(1));
  Click("FindIndex(1)");
  EXPECT_NE(ReadText(Beside("_Door Index.txt")).find("Room $" + p.RoomText(1)), std::string::npos);
  // The user's room is the store still.
  EXPECT_EQ(program().room.LoadedHeaderPc, p.demo.Rooms[1].HeaderPc);
}

TEST_F(RomReportsTest, SaveBitmapWritesTheRoomTheAreaAndTheMap) {
  // Room: the whole room at the canvas's zoom, plus a column and a row.
  const int zoom = program().levelView.LevelTileSize;
  const QImage drawn = render::DrawWholeRoomPicture(program(), zoom).Image().copy();
  Trigger(0);
  const BmpFile room{Beside("_" + p.RoomText(0) + "_Room.bmp")};
  ASSERT_TRUE(fs::exists(room.path));
  EXPECT_EQ(room.Size(), QSize(3 * 16 * zoom + 2, 2 * 16 * zoom + 2));
  EXPECT_EQ(room.Pixel(100, 70), drawn.pixel(100, 70) | 0xFF000000);
  EXPECT_EQ(room.Pixel(3 * 16 * zoom + 1, 5), qRgb(0, 0, 0));

  // Area (Small): alert 15 first; Cancel writes nothing.
  const std::string area = main().RegionCombo1->currentText().toStdString();
  const fs::path areaFile = p.image.parent_path() / ("demo_" + area.substr(1) + "_Area_Small.bmp");
  p.alerts.answers = {shell::kAlertCancel};
  Trigger(1);
  EXPECT_FALSE(fs::exists(areaFile));
  // Each room at 8 pixels a block at its map square: the hall at ($10, $08), the store at ($13, $09),
  // each its 16-pixel drawing at half size (no scroll editor overlay).
  main().MDBCombo->setCurrentIndex(1);
  const QImage store16 = render::DrawWholeRoomPicture(program(), 16).Image().copy();
  main().MDBCombo->setCurrentIndex(0);
  const QImage hall16 = render::DrawWholeRoomPicture(program(), 16).Image().copy();
  // The user is on the hall's event state with an unsaved edit: the picture shows every room's
  // default state, and afterwards the event state is back with its edit (not the default state with
  // the event state's arrays, which a save would write over the default's data).
  PickState(0);
  const std::string eventItem = main().TestCodeList1->currentText().toStdString();
  room::RoomWorkingSet& w = program().room;
  w.Layer1[5] ^= 0x0400;
  w.RoomChanged = true;
  const auto edited = w.Layer1;
  // The scale is the picture's, not the canvas's: at 32 pixels a block the rooms lie as before.
  main().mnuLevelTileSize[2]->trigger();
  ASSERT_EQ(program().levelView.LevelTileSize, 32);
  // The canvas has the keyboard before the picture, as a user painting would leave it.
  QWidget* editor = p.Tool(shell::kLevelEditor);
  auto* canvas = editor->findChild<QWidget*>("RoomLevel");
  ASSERT_NE(canvas, nullptr);
  editor->raise();
  editor->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
  canvas->setFocus(Qt::OtherFocusReason);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == canvas; }));
  p.alerts.answers = {shell::kAlertOK};
  Trigger(1);
  ASSERT_EQ(p.alerts.asked.back(), 15);
  const BmpFile small{areaFile};
  ASSERT_TRUE(fs::exists(areaFile));
  EXPECT_EQ(small.Size(), QSize(8192, 4096));
  for (auto [x, y] : {std::pair{100, 70}, std::pair{17, 3}, std::pair{300, 200}})
    EXPECT_EQ(small.Pixel(0x10 * 128 + x, 8 * 128 + y), hall16.pixel(2 * x, 2 * y) | 0xFF000000) << x << " " << y;
  EXPECT_EQ(small.Pixel(0x13 * 128 + 60, 9 * 128 + 40), store16.pixel(120, 80) | 0xFF000000);
  EXPECT_EQ(small.Pixel(10, 10), qRgb(0, 0, 0));
  EXPECT_EQ(main().MDBCombo->currentText().toStdString(), p.RoomText(0));
  EXPECT_EQ(main().TestCodeList1->currentText().toStdString(), eventItem);
  EXPECT_EQ(w.LoadedStateCode, eventItem.substr(0, 4));
  EXPECT_EQ(w.Layer1, edited);
  EXPECT_TRUE(w.RoomChanged);
  // The room is shown again and takes keys: a Right arrow flips the block under the cursor.
  EXPECT_TRUE(canvas->isVisible());
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == canvas; }));
  QTest::mouseMove(canvas, QPoint(43, 43));
  QTest::mouseMove(canvas, QPoint(40, 40));
  const auto block = static_cast<size_t>(program().canvas.CursorBlockIndex);
  auto flipped = w.Layer1;
  flipped[block] ^= 0x0400;
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
  EXPECT_EQ(w.Layer1, flipped);
  fs::remove(areaFile);

  // Map: the area map editor's picture as it is drawn.
  Trigger(3);
  const BmpFile map{p.image.parent_path() / ("demo_" + area.substr(1) + "_Map.bmp")};
  ASSERT_TRUE(fs::exists(map.path));
  const QImage& shown = main().MapEditor1().MapPicture2->Image();
  EXPECT_EQ(map.Size(), shown.size());
  EXPECT_EQ(map.Pixel(shown.width() / 2, shown.height() / 2), shown.pixel(shown.width() / 2, shown.height() / 2) | 0xFF000000);
}

TEST_F(RomReportsTest, AreaLargeRunsQueuedEventsWithItsProgressAndWritesTheDocumentedPicture) {
  main().QuitApplication = [] {};  // the process's own end is not the test's
  // A timer due at every turn of the event loop: it runs while the pass lets queued events run.
  struct Seen {
    int maximum = -1, value = -1;
    bool windowsDisabled = false, heartbeatStopped = false, closeWaited = false;
  };
  std::vector<Seen> during;
  QTimer watch;
  watch.setInterval(0);
  QObject::connect(&watch, &QTimer::timeout, [&] {
    Seen s;
    bool passing = false;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<QProgressDialog*>(top);
          box && box->objectName() == "AreaBitmapProgress" && box->isVisible()) {
        passing = true;
        s.maximum = box->maximum();
        s.value = box->value();
      }
    }
    if (!passing) return;
    s.windowsDisabled = !main().isEnabled();
    s.heartbeatStopped = !main().toolWindows().SystemTimer1->isActive();
    if (during.empty()) {
      QCloseEvent close;
      QCoreApplication::sendEvent(&main(), &close);
      s.closeWaited = !close.isAccepted() && main().isVisible();
    }
    during.push_back(s);
  });
  watch.start();
  const std::string area = main().RegionCombo1->currentText().toStdString();
  const fs::path file = p.image.parent_path() / ("demo_" + area.substr(1) + "_Area_Large.bmp");
  p.alerts.answers = {shell::kAlertOK};
  Trigger(2);
  watch.stop();
  ASSERT_EQ(p.alerts.asked.back(), 16);

  // Both rooms of the area were counted, the program ran events while they were drawn, and the
  // windows, the heartbeat and a close waited meanwhile.
  ASSERT_FALSE(during.empty());
  EXPECT_EQ(during.front().maximum, 2);
  EXPECT_LT(during.front().value, 2);
  EXPECT_TRUE(during.front().closeWaited);
  for (const Seen& s : during) {
    EXPECT_TRUE(s.windowsDisabled);
    EXPECT_TRUE(s.heartbeatStopped);
  }
  EXPECT_TRUE(main().toolWindows().SystemTimer1->isActive());

  // A 24-bit picture of 16384 x 8192 pixels: the 54-byte header, then rows of 49152 bytes.
  constexpr std::uintmax_t kPixels = 16384u * 3u * 8192u;
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(fs::file_size(file), 54 + kPixels);
  {
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> head(54);
    in.read(reinterpret_cast<char*>(head.data()), 54);
    auto word = [&](size_t at, int bytes) {
      uint32_t v = 0;
      for (int i = 0; i < bytes; ++i) v |= uint32_t{head[at + static_cast<size_t>(i)]} << (8 * i);
      return v;
    };
    EXPECT_EQ(head[0], 'B');
    EXPECT_EQ(head[1], 'M');
    EXPECT_EQ(word(2, 4), 54 + kPixels);
    EXPECT_EQ(word(10, 4), 54u);
    EXPECT_EQ(word(14, 4), 40u);
    EXPECT_EQ(word(18, 4), 16384u);
    EXPECT_EQ(word(22, 4), 8192u);
    EXPECT_EQ(word(28, 2), 24u);
  }
  fs::remove(file);  // about 384 MB
  // The close asked for during the pass is taken up now.
  EXPECT_TRUE(QTest::qWaitFor([this] { return !main().isVisible(); }, 20000));
}

// The area pictures, byte for byte, as the program wrote them when each room of the pass was loaded
// into the room on screen and drawn there: reading the rooms into a room and tileset of the pass's own
// changes no pixel. The area holds rooms of two tilesets, drawn in turn.
uint64_t FileHash(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  uint64_t h = 1469598103934665603ull;
  char buffer[1 << 16];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i) h = (h ^ static_cast<uint8_t>(buffer[i])) * 1099511628211ull;
    if (!in) break;
  }
  return h;
}

TEST(AreaPictures, AreTheSameBytesAsWhenEachRoomWasLoadedOnScreen) {
  fixtures::DemoProgram p;
  p.demo = fixtures::BuildManyRoomDemo(24, {.SecondTileset = true});
  ASSERT_TRUE(fixtures::WriteDemo(p.demo, p.dir.Path(), p.image));
  p.WriteFirstStartSettings();
  shell::MainWindow& main = p.Start();
  ASSERT_EQ(main.RegionCombo1->currentIndex(), 0);
  const std::string area = main.RegionCombo1->currentText().toStdString();
  const struct {
    int index;
    const char* suffix;
    uint64_t hash;
  } pictures[] = {{1, "_Area_Small.bmp", 0xe5d8ec6167287b13ull}, {2, "_Area_Large.bmp", 0x77652ee9b33c2c5full}};
  for (const auto& picture : pictures) {
    SCOPED_TRACE(picture.suffix);
    const fs::path file = p.image.parent_path() / ("demo_" + area.substr(1) + picture.suffix);
    p.alerts.answers = {shell::kAlertOK};
    main.findChild<QAction*>(QStringLiteral("mnuLevelToBitmap(%1)").arg(picture.index))->trigger();
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(FileHash(file), picture.hash) << std::hex << FileHash(file);
    fs::remove(file);
  }
}

}  // namespace
