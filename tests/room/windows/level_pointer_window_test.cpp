// Scrambled level pointers through the program as main() builds it: an image whose byte at PC 0 has
// bit 2 set opens, loads and saves its rooms with its own table, and the debug section's two buttons
// convert every state record while the room on screen keeps its unsaved edits. While bit 2 disagrees
// with the records, or the room on screen was loaded so, every save of a state record is refused; a
// record a pass did not convert is read and saved by its own form.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>

#include "app/windows/RomOpenController.h"
#include "app/windows/RoomLoadWindows.h"
#include "app/windows/ToolWindowManager.h"
#include "editing/windows/LevelEditor.h"
#include "editing/windows/RoomCanvas.h"
#include "fixtures/DataFiles.h"
#include "fixtures/DemoProgram.h"
#include "room/RomOpenInfo.h"
#include "room/ScrambleTable.h"
#include "room/StateList.h"
#include "room/StateWalk.h"
#include "tools/windows/TestRoomLauncher.h"

namespace {

constexpr room::ScrambleTable kTable = {0x10, 0x27, 0x3C, 0x05, 0x91, 0x0A, 0x6E, 0xC3,
                                        0x42, 0x1F, 0x08, 0x77, 0x33, 0x2D, 0x50, 0xE9};

// The demo's records in walk order: the hall's event state, the hall's default state, the store room.
constexpr size_t kHallDefault = 1;
constexpr size_t kStore = 2;

struct ScrambledDemo {
  fixtures::DemoProgram p;
  std::vector<int32_t> recordPcs;   // every state record of every room
  std::vector<uint32_t> plain;      // their plain pointers

  ScrambledDemo() {
    room::StateList states;
    std::optional<room::StateListStamp> stamp;
    room::ReloadStateList(p.dir.Path() / "Files/Custom/demo/Data/mdb_state.txt", states, stamp);
    auto& image = p.demo.Rom.Image();
    for (const auto& r : p.demo.Rooms) {
      for (const auto& s : room::WalkStates(image, r.HeaderPc, states).States) {
        recordPcs.push_back(s.StateDataPc);
        plain.push_back(Pointer(image, s.StateDataPc));
      }
    }
  }
  static uint32_t Pointer(const std::vector<uint8_t>& image, int32_t pc) {
    const auto i = static_cast<size_t>(pc);
    return image[i] | uint32_t{image[i + 1]} << 8 | uint32_t{image[i + 2]} << 16;
  }
  // Scrambles every record of the demo, sets bit 2 and gives the image its table file.
  void Scramble() {
    auto& image = p.demo.Rom.Image();
    for (int32_t pc : recordPcs) {
      const uint32_t s = room::ScrambleLevelPointer(kTable, Pointer(image, pc));
      p.demo.Rom.WritePc(pc, {static_cast<uint8_t>(s), static_cast<uint8_t>(s >> 8), static_cast<uint8_t>(s >> 16)});
    }
    image[0] |= room::kScrambledPointersFlag;
    ASSERT_TRUE(fixtures::WriteDemo(p.demo, p.dir.Path(), p.image));
    p.dir.Write("Files/Custom/demo/Data/Encryption.vqx", std::span<const uint8_t>(kTable));
  }
  std::vector<uint8_t> Bytes() const { return fixtures::ReadFileBytes(p.image); }
  std::vector<uint32_t> Stored() const {
    const auto bytes = Bytes();
    std::vector<uint32_t> out;
    for (int32_t pc : recordPcs) out.push_back(Pointer(bytes, pc));
    return out;
  }
  // A table under which the scrambled form of `from` is the plain pointer `to`: a record holding it,
  // read as plain, points at another room's level data.
  static room::ScrambleTable MisreadTable(uint32_t from, uint32_t to) {
    room::ScrambleTable t{};
    for (int k = 0; k < 3; ++k) t[static_cast<size_t>(k)] = static_cast<uint8_t>((to >> 8 * k) - (from >> 8 * k));
    return t;
  }
  void WriteTable(const room::ScrambleTable& t) {
    p.dir.Write("Files/Custom/demo/Data/Encryption.vqx", std::span<const uint8_t>(t));
  }
  // Starts the program on the plain image with `t` as its table file, the debug section shown.
  shell::MainWindow& StartWith(const room::ScrambleTable& t) {
    WriteTable(t);
    p.WriteFirstStartSettings();
    shell::MainWindow& m = p.Start();
    m.RevealDebugSection();
    return m;
  }
  // The state-list file with or without the hall's event code (without it, the hall does not walk).
  void WriteStateCodes(bool withHallEvent) {
    std::vector<fixtures::StateCodeLine> codes;
    for (const auto& c : fixtures::GameStateCodes())
      if (withHallEvent || c.Code != 0xE612) codes.push_back(c);
    p.dir.Write("Files/Custom/demo/Data/mdb_state.txt", fixtures::MdbStateTxt(codes));
  }
  // Whether the image's bytes [from, to) are as `before` holds them.
  bool Kept(const std::vector<uint8_t>& before, int32_t from, int32_t to) const {
    const auto now = Bytes();
    return std::equal(now.begin() + from, now.begin() + to, before.begin() + from);
  }
  // The user's hex edit of bit 2 at PC 0.
  void SetFeatureBit(bool on) {
    auto bytes = Bytes();
    bytes[0] = static_cast<uint8_t>(on ? bytes[0] | room::kScrambledPointersFlag : bytes[0] & ~room::kScrambledPointersFlag);
    fixtures::WriteFileBytes(p.image, bytes);
  }
  // The texts of the program's own notices under `caption`.
  std::vector<std::string> Notices(const std::string& caption) const {
    std::vector<std::string> out;
    for (size_t i = 0; i < p.alerts.asked.size(); ++i)
      if (p.alerts.asked[i] == 0 && p.alerts.captions[i] == caption) out.push_back(p.alerts.texts[i]);
    return out;
  }
  bool Save() {
    p.alerts.otherwise = shell::kAlertOK;  // should the edit outgrow its space
    const bool saved = p.Main().seams().mnuSaveRoom_Click();
    p.alerts.otherwise = shell::kAlertCancel;
    return saved;
  }
  void Edit(size_t block, uint16_t value) {
    p.program.room.Layer1[block] = value;
    p.program.room.RoomChanged = true;
  }
  // The state list's Click, as a user's pick of the state on screen.
  void PickStateAgain() {
    QComboBox* list = p.Main().TestCodeList1;
    emit list->activated(list->currentIndex());
  }
  room::LoadRoomOutcome Outcome() { return p.Main().RoomLoad().LastOutcome(); }
  // The state list's item `item` (-1: the one shown) loaded again: the plain pointer it read.
  uint32_t LoadStateAgain(int item = -1) {
    QComboBox* list = p.Main().TestCodeList1;
    if (item >= 0) list->setCurrentIndex(item);
    p.Main().TestCodeList1_Click();
    EXPECT_EQ(Outcome(), room::LoadRoomOutcome::Loaded);
    return p.program.room.CurrentStateData.LevelDataPtr;
  }
  // Message boxes after a pass, answered whenever one is up, title and text kept.
  void AnswerBoxes() {
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        boxes.emplace_back(box->windowTitle(), box->text());
        box->accept();
      }
    });
    answer.start();
  }
  QTimer answer;
  std::vector<std::pair<QString, QString>> boxes;
};

TEST(LevelPointerWindows, AScrambledImageOpensAndItsRoomsLoadAndSave) {
  ScrambledDemo t;
  t.Scramble();
  t.p.WriteFirstStartSettings();
  shell::MainWindow& m = t.p.Start();
  EXPECT_EQ(t.p.program.romInfo.LevelKeys, kTable);
  EXPECT_EQ(t.Outcome(), room::LoadRoomOutcome::Loaded);
  const uint32_t first = t.p.program.room.CurrentStateData.LevelDataPtr;
  EXPECT_NE(std::find(t.plain.begin(), t.plain.end(), first), t.plain.end());
  EXPECT_TRUE(t.p.alerts.asked.empty());
  // Every state of every room loads with its plain pointer.
  for (int room = 0; room < m.MDBCombo->count(); ++room) {
    m.MDBCombo->setCurrentIndex(room);
    for (int state = m.TestCodeList1->count() - 1; state >= 0; --state) {
      m.TestCodeList1->setCurrentIndex(state);
      m.TestCodeList1_Click();
      ASSERT_EQ(t.Outcome(), room::LoadRoomOutcome::Loaded) << room << " " << state;
      const uint32_t ptr = t.p.program.room.CurrentStateData.LevelDataPtr;
      EXPECT_NE(std::find(t.plain.begin(), t.plain.end(), ptr), t.plain.end());
    }
  }
  // An edit saved: the record keeps the scrambled pointer, the data goes where the plain one points.
  m.MDBCombo->setCurrentIndex(0);
  const auto storedBefore = t.Stored();
  // A flipped block; should the data outgrow its space, the question is answered OK.
  t.p.program.room.Layer1[17] ^= 0x0400;
  const uint16_t edited = t.p.program.room.Layer1[17];
  t.p.program.room.RoomChanged = true;
  t.p.alerts.otherwise = shell::kAlertOK;
  ASSERT_TRUE(m.seams().mnuSaveRoom_Click());
  EXPECT_EQ(t.Stored(), storedBefore);
  m.TestCodeList1_Click();
  ASSERT_EQ(t.Outcome(), room::LoadRoomOutcome::Loaded);
  EXPECT_EQ(t.p.program.room.Layer1[17], edited);

  // Another image without a table file of its own gets the built-in table, not this one's.
  const auto other = t.p.dir.Path() / "other" / "other.sfc";
  ASSERT_TRUE(fixtures::WriteDemo(fixtures::BuildDemoImage(), t.p.dir.Path(), other));
  t.p.dialogs->answers.push_back(QString::fromStdString(other.string()));
  t.p.windows->RomOpen().mnuOpen_Click();
  EXPECT_EQ(t.p.program.shell.RomPath, other);
  EXPECT_EQ(t.p.program.romInfo.LevelKeys, room::kBuiltInScrambleTable);
}

TEST(LevelPointerWindows, DebugButtonsConvertEveryRecordAndKeepTheRoomsEdits) {
  ScrambledDemo t;
  t.p.WriteFirstStartSettings();
  shell::MainWindow& m = t.p.Start();
  ASSERT_EQ(t.Outcome(), room::LoadRoomOutcome::Loaded);
  auto* encrypt = m.findChild<QPushButton*>("EncryptLevels(0)");
  auto* decrypt = m.findChild<QPushButton*>("EncryptLevels(1)");
  ASSERT_NE(encrypt, nullptr);
  ASSERT_NE(decrypt, nullptr);
  EXPECT_EQ(encrypt->text(), "Encrypt Room Data");
  EXPECT_EQ(decrypt->text(), "Decrypt Room Data");
  EXPECT_EQ(decrypt->toolTip(), "Decrypts all Level Data pointers in the ROM. Opposite math to Encryption.");
  EXPECT_NE(encrypt->toolTip().indexOf("Encryption.vqx"), -1);
  EXPECT_EQ(encrypt->parentWidget(), m.findChild<QFrame*>("ROMFrame(4)"));
  // Hidden with the section until its key sequence is typed.
  EXPECT_FALSE(encrypt->isVisibleTo(m.ROMFrame[4]));
  m.RevealDebugSection();
  EXPECT_TRUE(encrypt->isVisibleTo(m.ROMFrame[4]));

  // The user sets bit 2 and then scrambles; the room on screen has an unsaved edit.
  auto bytes = t.Bytes();
  const auto original = bytes;
  bytes[0] |= room::kScrambledPointersFlag;
  t.p.dir.Write(std::filesystem::relative(t.p.image, t.p.dir.Path()), bytes);
  t.p.program.room.Layer1[5] = 0x1234;
  t.p.program.room.RoomChanged = true;
  ASSERT_TRUE(m.mnuSaveWarning->isChecked());
  t.AnswerBoxes();

  encrypt->click();
  std::vector<uint32_t> expected;
  for (uint32_t p : t.plain) expected.push_back(room::ScrambleLevelPointer(room::kBuiltInScrambleTable, p));
  EXPECT_EQ(t.Stored(), expected);
  EXPECT_TRUE(t.p.alerts.asked.empty());  // nothing asked about the unsaved edit
  // The room on screen was not read again: its edit is still there.
  EXPECT_EQ(t.p.program.room.Layer1[5], 0x1234);
  EXPECT_TRUE(t.p.program.room.RoomChanged);
  EXPECT_TRUE(m.mnuSaveWarning->isChecked());
  EXPECT_TRUE(m.isEnabled());

  EXPECT_TRUE(t.boxes.empty());

  // Decrypting gives the image back as it was, but for the bit the user set; the bit now disagrees.
  decrypt->click();
  auto now = t.Bytes();
  now[0] = original[0];
  EXPECT_EQ(now, original);
  ASSERT_EQ(t.boxes.size(), 1u);
  EXPECT_EQ(t.boxes[0].first.toStdString(), " Decrypt Room Data");
  EXPECT_NE(t.boxes[0].second.indexOf("Bit 2 at PC 0 must be 0"), -1) << t.boxes[0].second.toStdString();
}

TEST(LevelPointerWindows, EncryptThenDecryptWithBitTwoUntouchedRefusesSavesBetweenAndAcceptsThemAfter) {
  ScrambledDemo t;
  t.p.WriteFirstStartSettings();
  shell::MainWindow& m = t.p.Start();
  m.RevealDebugSection();
  const auto original = t.Bytes();
  ASSERT_EQ(original[0] & room::kScrambledPointersFlag, 0);
  t.Edit(5, 0x1234);
  t.AnswerBoxes();
  const auto& boxes = t.boxes;

  m.findChild<QPushButton*>("EncryptLevels(0)")->click();
  // The pass ran as asked: every record converted.
  std::vector<uint32_t> expected;
  for (uint32_t p : t.plain) expected.push_back(room::ScrambleLevelPointer(room::kBuiltInScrambleTable, p));
  EXPECT_EQ(t.Stored(), expected);
  // The message names the cause and the value bit 2 needs, not a corrupted header.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].first.toStdString(), " Encrypt Room Data");
  EXPECT_NE(boxes[0].second.indexOf("Bit 2 at PC 0 must be 1"), -1) << boxes[0].second.toStdString();
  EXPECT_NE(boxes[0].second.indexOf("from $00 to $04"), -1) << boxes[0].second.toStdString();
  EXPECT_NE(boxes[0].second.indexOf("accepted again as soon as"), -1) << boxes[0].second.toStdString();
  EXPECT_TRUE(t.p.alerts.asked.empty());
  EXPECT_NE(t.p.program.room.MDBComboBackColor, room::kListRed);
  EXPECT_NE(t.p.program.room.TestCodeList1.BackColor, room::kListRed);

  // The room on screen keeps its edit, but no save writes a state record meanwhile.
  EXPECT_EQ(t.p.program.room.Layer1[5], 0x1234);
  const auto converted = t.Bytes();
  EXPECT_FALSE(t.Save());
  EXPECT_EQ(t.Bytes(), converted);
  EXPECT_TRUE(t.p.program.room.RoomChanged);
  ASSERT_EQ(t.Notices(" Save Room").size(), 1u);
  EXPECT_NE(t.Notices(" Save Room")[0].find("from $00 to $04"), std::string::npos) << t.Notices(" Save Room")[0];
  // Save Pointers is refused before its questions, and its box keeps what was typed.
  auto* doors = m.findChild<QLineEdit*>("PointerText1(2)");
  ASSERT_NE(doors, nullptr);
  doors->setText("9400");
  const size_t asked = t.p.alerts.asked.size();
  m.findChild<QPushButton*>("CmdSavePointersCheck")->click();
  EXPECT_EQ(std::vector<int32_t>(t.p.alerts.asked.begin() + static_cast<ptrdiff_t>(asked), t.p.alerts.asked.end()),
            std::vector<int32_t>{0});
  EXPECT_EQ(t.Notices(" Save Pointers").size(), 1u);
  EXPECT_EQ(t.Bytes(), converted);
  EXPECT_EQ(doors->text(), "9400");
  EXPECT_TRUE(t.p.program.room.RoomChanged);

  // Decrypt gives the image back as it was; the records agree with bit 2 again, and the same unsaved
  // room saves.
  m.findChild<QPushButton*>("EncryptLevels(1)")->click();
  EXPECT_EQ(t.Bytes(), original);
  EXPECT_EQ(boxes.size(), 1u);
  ASSERT_TRUE(t.Save());
  EXPECT_EQ(t.Stored(), t.plain);
  m.TestCodeList1_Click();
  ASSERT_EQ(t.Outcome(), room::LoadRoomOutcome::Loaded);
  EXPECT_EQ(t.p.program.room.Layer1[5], 0x1234);
}

// Before, Encrypt with bit 2 clear read the room on screen again through its misread pointer, which
// here lands on the store room's level data, and Save Room then wrote the hall's edit there.
TEST(LevelPointerWindows, EncryptWithBitTwoClearRefusesSaveUntilTheBitIsSetThenWritesOnlyTheRoomsOwnRecords) {
  ScrambledDemo t;
  const room::ScrambleTable table = ScrambledDemo::MisreadTable(t.plain[kHallDefault], t.plain[kStore]);
  shell::MainWindow& m = t.StartWith(table);
  room::RoomWorkingSet& ws = t.p.program.room;
  ASSERT_EQ(t.p.program.romInfo.LevelKeys, table);
  ASSERT_EQ(ws.CurrentStateData.LevelDataPtr, t.plain[kHallDefault]);
  t.Edit(5, 0x1234);
  const std::vector<uint16_t> edited = ws.Layer1;
  t.AnswerBoxes();

  m.findChild<QPushButton*>("EncryptLevels(0)")->click();
  ASSERT_EQ(t.boxes.size(), 1u);
  EXPECT_NE(t.boxes[0].second.indexOf("from $00 to $04"), -1) << t.boxes[0].second.toStdString();
  EXPECT_NE(t.boxes[0].second.indexOf("Save Room and Save Pointers are refused"), -1);
  // The room on screen is as loaded at the open, with its edit.
  EXPECT_EQ(ws.Layer1, edited);
  EXPECT_EQ(ws.CurrentStateData.LevelDataPtr, t.plain[kHallDefault]);
  EXPECT_TRUE(ws.RoomChanged);
  EXPECT_TRUE(t.p.alerts.asked.empty());

  const auto converted = t.Bytes();
  EXPECT_FALSE(t.Save());
  EXPECT_EQ(t.Bytes(), converted);
  const auto notices = t.Notices(" Save Room");
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("set the byte at PC 0 from $00 to $04"), std::string::npos) << notices[0];
  EXPECT_EQ(ws.Layer1, edited);
  EXPECT_TRUE(ws.RoomChanged);
  // A pick's question answered Yes runs the same save: refused, so the pick stops and the hall stays.
  t.p.alerts.answers.push_back(shell::kAlertYes);
  m.MDBCombo->setCurrentIndex(1);
  EXPECT_EQ(t.Notices(" Save Room").size(), 2u);
  EXPECT_EQ(t.Bytes(), converted);
  EXPECT_EQ(m.MDBCombo->currentIndex(), 0);
  EXPECT_EQ(ws.LoadedHeaderPc, t.p.demo.Rooms[0].HeaderPc);
  EXPECT_EQ(ws.Layer1, edited);
  EXPECT_TRUE(ws.RoomChanged);

  // The user sets bit 2: the same room saves, no reopen, into its own level data; its record keeps
  // the scrambled pointer.
  t.SetFeatureBit(true);
  const auto withBit = t.Bytes();
  ASSERT_TRUE(t.Save());
  const auto saved = t.Bytes();
  ASSERT_EQ(saved.size(), withBit.size());
  const auto own = std::pair(static_cast<size_t>(t.p.demo.LevelBlockPcs[0]), static_cast<size_t>(t.p.demo.LevelBlockPcs[1]));
  size_t changed = 0;
  for (size_t i = 0; i < saved.size(); ++i) {
    if (saved[i] == withBit[i]) continue;
    ++changed;
    EXPECT_TRUE(i >= own.first && i < own.second) << "byte " << std::hex << i << " is not the hall's level data";
  }
  EXPECT_GT(changed, 0u);
  EXPECT_EQ(t.Stored()[kHallDefault], room::ScrambleLevelPointer(table, t.plain[kHallDefault]));
  EXPECT_FALSE(ws.RoomChanged);
  m.TestCodeList1_Click();
  ASSERT_EQ(t.Outcome(), room::LoadRoomOutcome::Loaded);
  EXPECT_EQ(ws.CurrentStateData.LevelDataPtr, t.plain[kHallDefault]);
  EXPECT_EQ(ws.Layer1[5], 0x1234);
}

// A room loaded while bit 2 disagreed was read through a wrong pointer: setting the bit is not enough,
// it saves only once it has been loaded again.
TEST(LevelPointerWindows, ARoomPickedWhileTheBitDisagreesSavesOnlyOnceLoadedAgain) {
  ScrambledDemo t;
  const room::ScrambleTable table = ScrambledDemo::MisreadTable(t.plain[kHallDefault], t.plain[kStore]);
  shell::MainWindow& m = t.StartWith(table);
  room::RoomWorkingSet& ws = t.p.program.room;
  m.MDBCombo->setCurrentIndex(1);
  ASSERT_EQ(ws.CurrentStateData.LevelDataPtr, t.plain[kStore]);
  EXPECT_FALSE(ws.LevelPointerMisread);
  t.AnswerBoxes();
  m.findChild<QPushButton*>("EncryptLevels(0)")->click();
  ASSERT_EQ(t.boxes.size(), 1u);

  // The hall, picked now, takes its scrambled pointer as plain: the store room's level data.
  m.MDBCombo->setCurrentIndex(0);
  ASSERT_EQ(t.Outcome(), room::LoadRoomOutcome::Loaded);
  EXPECT_EQ(ws.CurrentStateData.LevelDataPtr, t.plain[kStore]);
  EXPECT_TRUE(ws.LevelPointerMisread);
  t.Edit(5, 0x1234);
  t.SetFeatureBit(true);
  const auto before = t.Bytes();
  EXPECT_FALSE(t.Save());
  EXPECT_EQ(t.Bytes(), before);
  auto notices = t.Notices(" Save Room");
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("load the room again"), std::string::npos) << notices[0];
  EXPECT_EQ(notices[0].find("from $"), std::string::npos) << "bit 2 agrees now: " << notices[0];
  EXPECT_TRUE(ws.RoomChanged);

  // Loaded again (its state picked, the edit made on the wrong data dropped), it reads right and saves.
  t.p.alerts.answers.push_back(shell::kAlertNo);
  t.PickStateAgain();
  ASSERT_EQ(t.Outcome(), room::LoadRoomOutcome::Loaded);
  EXPECT_EQ(ws.CurrentStateData.LevelDataPtr, t.plain[kHallDefault]);
  EXPECT_FALSE(ws.LevelPointerMisread);
  t.Edit(5, 0x1234);
  ASSERT_TRUE(t.Save());
  const auto saved = t.Bytes();
  const auto store = static_cast<size_t>(t.p.demo.LevelBlockPcs[2]);
  const auto end = static_cast<size_t>(t.p.demo.LevelDataEndPc);
  EXPECT_TRUE(std::equal(saved.begin() + store, saved.begin() + end, before.begin() + store)) << "the store room's data";
  EXPECT_NE(saved, before);
  EXPECT_EQ(t.Stored()[kHallDefault], room::ScrambleLevelPointer(table, t.plain[kHallDefault]));
}

// The records scrambled twice, or unscrambled from plain, are put right by a pass, not by bit 2.
TEST(LevelPointerWindows, TheBoxAndTheRefusalNameThePassThatPutsTheRecordsRight) {
  ScrambledDemo t;
  t.p.WriteFirstStartSettings();
  shell::MainWindow& m = t.p.Start();
  m.RevealDebugSection();
  auto* encrypt = m.findChild<QPushButton*>("EncryptLevels(0)");
  auto* decrypt = m.findChild<QPushButton*>("EncryptLevels(1)");
  t.Edit(5, 0x1234);
  t.AnswerBoxes();
  const auto& boxes = t.boxes;

  // Decrypt on a plain image: nothing loads, so no corrupted header is reported; the box says what happened.
  decrypt->click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].first.toStdString(), " Decrypt Room Data");
  EXPECT_NE(boxes[0].second.indexOf("unscrambled once from plain"), -1) << boxes[0].second.toStdString();
  EXPECT_NE(boxes[0].second.indexOf("Run Encrypt Room Data"), -1) << boxes[0].second.toStdString();
  EXPECT_TRUE(t.p.alerts.asked.empty());
  EXPECT_EQ(t.p.program.room.Layer1[5], 0x1234);
  auto before = t.Bytes();
  EXPECT_FALSE(t.Save());
  EXPECT_EQ(t.Bytes(), before);
  ASSERT_EQ(t.Notices(" Save Room").size(), 1u);
  EXPECT_NE(t.Notices(" Save Room")[0].find("Run Encrypt Room Data"), std::string::npos);
  encrypt->click();
  EXPECT_EQ(t.Stored(), t.plain);
  EXPECT_EQ(boxes.size(), 1u);

  // With bit 2 set, Encrypt once agrees and twice does not.
  t.SetFeatureBit(true);
  encrypt->click();
  EXPECT_EQ(boxes.size(), 1u);
  encrypt->click();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[1].second.indexOf("scrambled twice"), -1) << boxes[1].second.toStdString();
  EXPECT_NE(boxes[1].second.indexOf("Run Decrypt Room Data"), -1) << boxes[1].second.toStdString();
  before = t.Bytes();
  EXPECT_FALSE(t.Save());
  EXPECT_EQ(t.Bytes(), before);
  ASSERT_EQ(t.Notices(" Save Room").size(), 2u);
  EXPECT_NE(t.Notices(" Save Room")[1].find("Run Decrypt Room Data"), std::string::npos);
  decrypt->click();
  EXPECT_EQ(boxes.size(), 2u);
  ASSERT_TRUE(t.Save());
  std::vector<uint32_t> once;
  for (uint32_t p : t.plain) once.push_back(room::ScrambleLevelPointer(room::kBuiltInScrambleTable, p));
  EXPECT_EQ(t.Stored(), once);
  m.TestCodeList1_Click();
  ASSERT_EQ(t.Outcome(), room::LoadRoomOutcome::Loaded);
  EXPECT_EQ(t.p.program.room.Layer1[5], 0x1234);
}

// A room a pass left out keeps its records' form: with its code back in the state list and bit 2 set
// as the pass's box asked, it reads its own level data, and its save writes its record in bit 2's
// form. Before, it took its plain pointer as scrambled, which here is the store room's level data, and
// Save Room wrote the hall's blocks there.
TEST(LevelPointerWindows, ARoomAPassLeftOutReadsAndSavesByItsOwnRecordsForm) {
  ScrambledDemo t;
  const room::ScrambleTable table = ScrambledDemo::MisreadTable(t.plain[kStore], t.plain[kHallDefault]);
  shell::MainWindow& m = t.StartWith(table);
  room::RoomWorkingSet& ws = t.p.program.room;
  m.MDBCombo->setCurrentIndex(1);
  ASSERT_EQ(ws.LoadedHeaderPc, t.p.demo.Rooms[1].HeaderPc);
  t.AnswerBoxes();
  t.WriteStateCodes(false);
  m.findChild<QPushButton*>("EncryptLevels(0)")->click();
  EXPECT_EQ(t.Stored()[kStore], room::ScrambleLevelPointer(table, t.plain[kStore]));
  EXPECT_EQ(t.Stored()[kHallDefault], t.plain[kHallDefault]) << "the hall was left out";
  t.SetFeatureBit(true);
  t.WriteStateCodes(true);

  m.MDBCombo->setCurrentIndex(0);
  ASSERT_EQ(t.Outcome(), room::LoadRoomOutcome::Loaded);
  EXPECT_EQ(ws.CurrentStateData.LevelDataPtr, t.plain[kHallDefault]);
  EXPECT_FALSE(ws.LevelPointerMisread);
  t.Edit(5, 0x1234);
  const auto before = t.Bytes();
  const int32_t hallRecord = t.recordPcs[kHallDefault];

  // The test room's save into its copy takes the records' forms with the room: it writes the copy as
  // Save Room writes the image, and the image's record keeps its form.
  const auto copy = t.p.dir.Path() / "copy.sfc";
  std::filesystem::copy_file(t.p.image, copy);
  ASSERT_TRUE(tools::SaveRoomInto(m, copy).Ok());
  const auto copied = fixtures::ReadFileBytes(copy);
  EXPECT_TRUE(std::equal(copied.begin() + t.p.demo.LevelBlockPcs[2], copied.begin() + t.p.demo.LevelDataEndPc,
                         before.begin() + t.p.demo.LevelBlockPcs[2]));
  EXPECT_EQ(ScrambledDemo::Pointer(copied, hallRecord), room::ScrambleLevelPointer(table, t.plain[kHallDefault]));
  EXPECT_EQ(t.p.program.romInfo.LevelForms.DepthOf(hallRecord), 0);
  EXPECT_EQ(t.Bytes(), before);

  ASSERT_TRUE(t.Save());
  EXPECT_TRUE(t.Kept(before, t.p.demo.LevelBlockPcs[2], t.p.demo.LevelDataEndPc)) << "the store room's level data";
  EXPECT_NE(t.Bytes(), before);
  EXPECT_EQ(t.Stored()[kHallDefault], room::ScrambleLevelPointer(table, t.plain[kHallDefault]));
  EXPECT_EQ(t.Stored()[0], t.plain[0]) << "the event state's record was not written";

  // Both states read their own data: the event state's record still plain, the saved one scrambled.
  EXPECT_EQ(t.LoadStateAgain(0), t.plain[0]);
  EXPECT_EQ(t.LoadStateAgain(1), t.plain[kHallDefault]);
  EXPECT_EQ(ws.Layer1[5], 0x1234);
}

// A room not in the room list when the pass ran keeps its records' form too. Before, entered through
// a door after Encrypt and bit 2 set, it read the hall's level data and its save wrote there.
TEST(LevelPointerWindows, ARoomEnteredAfterAPassReadsAndSavesByItsOwnRecordsForm) {
  ScrambledDemo t;
  const room::ScrambleTable table = ScrambledDemo::MisreadTable(t.plain[kHallDefault], t.plain[kStore]);
  t.p.dir.Write("Files/Custom/demo/Data/mdb.txt", fixtures::MdbTxt({t.p.demo.Rooms[0].HeaderPc}));
  shell::MainWindow& m = t.StartWith(table);
  room::RoomWorkingSet& ws = t.p.program.room;
  ASSERT_EQ(m.MDBCombo->count(), 1);
  t.AnswerBoxes();
  m.findChild<QPushButton*>("EncryptLevels(0)")->click();
  EXPECT_EQ(t.Stored()[kStore], t.plain[kStore]) << "not in the room list: not converted";
  t.SetFeatureBit(true);

  // Ctrl+Shift+E on a door of the hall enters the store room, which joins the room list.
  editing::RoomCanvas* canvas = t.p.Main().toolWindows().LevelEditor().RoomArea->RoomLevel;
  QTest::mouseMove(canvas, QPoint(43, 43));
  QTest::mouseMove(canvas, QPoint(40, 40));
  const auto block = static_cast<size_t>(t.p.program.canvas.CursorBlockIndex);
  ws.Layer1[block] = 0x9000;
  ws.Bts[block] = 0x00;
  QTest::keyClick(canvas, Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(ws.LoadedHeaderPc, t.p.demo.Rooms[1].HeaderPc);
  EXPECT_EQ(m.MDBCombo->count(), 2);
  EXPECT_EQ(ws.CurrentStateData.LevelDataPtr, t.plain[kStore]);
  EXPECT_FALSE(ws.LevelPointerMisread);

  t.Edit(5, 0x1234);
  const auto before = t.Bytes();
  ASSERT_TRUE(t.Save());
  EXPECT_TRUE(t.Kept(before, t.p.demo.LevelBlockPcs[0], t.p.demo.LevelBlockPcs[2])) << "the hall's level data";
  EXPECT_NE(t.Bytes(), before);
  EXPECT_EQ(t.Stored()[kStore], room::ScrambleLevelPointer(table, t.plain[kStore]));
  EXPECT_EQ(t.LoadStateAgain(), t.plain[kStore]);
  EXPECT_EQ(ws.Layer1[5], 0x1234);
}

// A record converted once more than the others (its room left out of the first Encrypt only) holds a
// form bit 2 cannot give: the room reads right, but its save is refused by a box that names it.
TEST(LevelPointerWindows, ARecordScrambledOnceMoreThanTheOthersIsReadRightAndNotWritten) {
  ScrambledDemo t;
  shell::MainWindow& m = t.StartWith(kTable);
  room::RoomWorkingSet& ws = t.p.program.room;
  auto* encrypt = m.findChild<QPushButton*>("EncryptLevels(0)");
  t.AnswerBoxes();
  t.WriteStateCodes(false);
  encrypt->click();
  t.WriteStateCodes(true);
  encrypt->click();
  t.SetFeatureBit(true);
  const auto twice = room::ScrambleLevelPointer(kTable, room::ScrambleLevelPointer(kTable, t.plain[kStore]));
  ASSERT_EQ(t.Stored()[kStore], twice);

  m.MDBCombo->setCurrentIndex(1);
  ASSERT_EQ(t.Outcome(), room::LoadRoomOutcome::Loaded);
  EXPECT_EQ(ws.CurrentStateData.LevelDataPtr, t.plain[kStore]);
  t.Edit(5, 0x1234);
  const auto before = t.Bytes();
  EXPECT_FALSE(t.Save());
  EXPECT_EQ(t.Bytes(), before);
  EXPECT_TRUE(ws.RoomChanged);
  const auto notices = t.Notices(" Save Room");
  ASSERT_EQ(notices.size(), 1u);
  for (const std::string& part : {"room $" + t.p.RoomText(1) + " state E5E6", std::string("scrambled twice"),
                                 std::string("known only until the image is opened again")})
    EXPECT_NE(notices[0].find(part), std::string::npos) << part << " in " << notices[0];
}

// The passes read the state-list file into a list of their own: the room on screen keeps the one its
// load read. Before, Encrypt and Decrypt read a file that had lost the hall's event code into the
// hall's list, and the next Save Room missed its state (alert 6) and saved only its header.
TEST(LevelPointerWindows, APassLeavesTheRoomOnScreensStateListAsItsLoadReadIt) {
  ScrambledDemo t;
  shell::MainWindow& m = t.StartWith(kTable);
  room::RoomWorkingSet& ws = t.p.program.room;
  ASSERT_EQ(ws.LoadedHeaderPc, t.p.demo.Rooms[0].HeaderPc);
  t.Edit(5, 0x1234);
  t.WriteStateCodes(false);
  t.AnswerBoxes();
  m.findChild<QPushButton*>("EncryptLevels(0)")->click();
  m.findChild<QPushButton*>("EncryptLevels(1)")->click();
  EXPECT_EQ(t.Stored(), t.plain);
  const size_t asked = t.p.alerts.asked.size();
  ASSERT_TRUE(t.Save());
  EXPECT_EQ(std::count(t.p.alerts.asked.begin() + static_cast<ptrdiff_t>(asked), t.p.alerts.asked.end(), 6), 0);
  EXPECT_FALSE(ws.RoomChanged);
  t.WriteStateCodes(true);
  t.LoadStateAgain();
  EXPECT_EQ(ws.Layer1[5], 0x1234);
}

}  // namespace
