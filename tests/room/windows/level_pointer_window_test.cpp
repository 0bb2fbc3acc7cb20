// Scrambled level pointers through the program as main() builds it: an image whose byte at PC 0 has
// bit 2 set opens, loads and saves its rooms with its own table, and the debug section's two buttons
// convert every state record while the room on screen keeps its unsaved edits.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "app/windows/RomOpenController.h"
#include "app/windows/RoomLoadWindows.h"
#include "fixtures/DataFiles.h"
#include "fixtures/DemoProgram.h"
#include "room/ScrambleTable.h"
#include "room/StateList.h"
#include "room/StateWalk.h"

namespace {

constexpr room::ScrambleTable kTable = {0x10, 0x27, 0x3C, 0x05, 0x91, 0x0A, 0x6E, 0xC3,
                                        0x42, 0x1F, 0x08, 0x77, 0x33, 0x2D, 0x50, 0xE9};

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
  room::LoadRoomOutcome Outcome() { return p.Main().RoomLoad().LastOutcome(); }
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
  // The room was read again through its scrambled pointer, and the edit is still there.
  EXPECT_EQ(t.Outcome(), room::LoadRoomOutcome::Loaded);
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

TEST(LevelPointerWindows, EncryptWithBitTwoClearNamesTheBitAndRefusesSaveUntilTheImageIsOpenedAgain) {
  ScrambledDemo t;
  t.p.WriteFirstStartSettings();
  shell::MainWindow& m = t.p.Start();
  m.RevealDebugSection();
  const auto original = t.Bytes();
  ASSERT_EQ(original[0] & room::kScrambledPointersFlag, 0);
  t.p.program.room.Layer1[5] = 0x1234;
  t.p.program.room.RoomChanged = true;
  t.AnswerBoxes();
  const auto& boxes = t.boxes;

  m.findChild<QPushButton*>("EncryptLevels(0)")->click();
  // The pass ran as asked: every record converted.
  std::vector<uint32_t> expected;
  for (uint32_t p : t.plain) expected.push_back(room::ScrambleLevelPointer(room::kBuiltInScrambleTable, p));
  EXPECT_EQ(t.Stored(), expected);
  // The reload could not read the room; the message names the cause, not a corrupted header.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].first.toStdString(), " Encrypt Room Data");
  EXPECT_NE(boxes[0].second.indexOf("Bit 2 at PC 0 must be 1"), -1) << boxes[0].second.toStdString();
  EXPECT_NE(boxes[0].second.indexOf("from $00 to $04"), -1) << boxes[0].second.toStdString();
  EXPECT_TRUE(t.p.alerts.asked.empty());
  EXPECT_NE(t.p.program.room.MDBComboBackColor, room::kListRed);
  EXPECT_NE(t.p.program.room.TestCodeList1.BackColor, room::kListRed);
  // The room on screen keeps its edit, but its old pointer is not written over the converted one.
  EXPECT_EQ(t.p.program.room.Layer1[5], 0x1234);
  const auto converted = t.Bytes();
  EXPECT_FALSE(m.seams().mnuSaveRoom_Click());
  EXPECT_EQ(t.Bytes(), converted);
  EXPECT_TRUE(t.p.program.room.RoomChanged);

  // Decrypt gives the image back as it was.
  m.findChild<QPushButton*>("EncryptLevels(1)")->click();
  EXPECT_EQ(t.Bytes(), original);
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_FALSE(m.seams().mnuSaveRoom_Click());

  // Opened again, the image's rooms save as before.
  t.p.program.room.RoomChanged = false;
  t.p.dialogs->answers.push_back(QString::fromStdString(t.p.image.string()));
  t.p.windows->RomOpen().mnuOpen_Click();
  ASSERT_EQ(t.Outcome(), room::LoadRoomOutcome::Loaded);
  t.p.alerts.otherwise = shell::kAlertOK;
  EXPECT_TRUE(m.seams().mnuSaveRoom_Click());
}

}  // namespace
