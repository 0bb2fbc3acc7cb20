// The "Pointers" section offscreen: the boxes the room load fills, their colours, the converter copy,
// "Save Pointers" with its question, and the level-data list button. The image and its loader come from
// the save tests' fixture, built into this program by the Save Room window test.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "../roomsaver_fixture.h"
#include "app/windows/MainWindow.h"
#include "app/windows/PointerPanelWindows.h"
#include "app/windows/RoomLoadWindows.h"
#include "room/PointerPanel.h"
#include "room/RecordIo.h"
#include "saved_room_window.h"
#include "shell/RomFile.h"

namespace {

struct PanelWindow {
  savetest::SavedRoomFixture f;
  std::unique_ptr<shell::MainWindow> window;
  std::vector<std::string> loads;  // the state loads asked for: "pc state occurrence"

  PanelWindow() {
    window = std::make_unique<shell::MainWindow>(f.program);
    EXPECT_TRUE(f.Load());
    savetest::ShowRoomInWindow(f, *window);
    shell::MainWindow& w = *window;
    auto& hooks = w.RoomLoad().Hooks();
    const room::RoomHeader& h = f.program.room.CurrentRoomHeader;
    const room::RoomStateData& d = f.program.room.CurrentStateData;
    // The pointers as the room load copies them aside, then its call into the panel.
    room::RoomPointers& p = f.program.room.RoomPointers;
    p.TakeStatePointers(d);
    p.DoorListPtr = h.DoorListPtr;
    hooks.ReloadRoomPointers(f.headerPc);
    w.seams().LoadRoom = [this](int32_t pc, const std::string& state, int16_t occurrence) {
      loads.push_back(std::to_string(pc) + " " + state + " " + std::to_string(occurrence));
      return true;
    };
  }
  template <class T>
  T* Find(const QString& name) {
    T* c = window->findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name.toStdString();
    return c;
  }
  QLineEdit* Box(int i) { return Find<QLineEdit>(QStringLiteral("PointerText1(%1)").arg(i)); }
  QColor LabelColour(int i) {
    return Find<QLabel>(QStringLiteral("PointerLabel(%1)").arg(i))->palette().color(QPalette::Window);
  }
  uint16_t StoredDoorList() {
    auto file = shell::RomFile::Open(f.romPath, f.program.shell.RomBase);
    return room::ReadRecord<room::RoomHeader>(*file, f.headerPc).DoorListPtr;
  }
};

TEST(PointerPanelWindow, BoxesColoursConverterAndSave) {
  PanelWindow t;
  const QColor valid(192, 255, 192), invalid(255, 192, 192);
  EXPECT_EQ(t.Box(0)->text(), "C38000");
  EXPECT_EQ(t.Box(2)->text(), "9300");
  EXPECT_EQ(t.Box(9)->text(), "9000");
  EXPECT_EQ(t.Find<QLabel>("PointerTextLabel(9)")->text(), "$A1");
  EXPECT_EQ(t.Find<QLabel>("PointerTextLabel(7)")->text(), "$8F");
  EXPECT_EQ(t.Find<QLabel>("PointerLabel(5)")->text(), " FX / Layer 3");
  for (int i = 0; i < room::kPointerBoxCount; ++i) EXPECT_EQ(t.LabelColour(i), valid) << i;
  auto* overwrite = t.Find<QCheckBox>("PointerCopy");
  EXPECT_TRUE(overwrite->isChecked());
  EXPECT_EQ(overwrite->text(), "Overwrite Data");

  // Typing colours the name label at once.
  t.Box(2)->setText("0000");
  EXPECT_EQ(t.LabelColour(2), invalid);

  // The converter starts on the first bank's first byte; a click hands it the pointer, which shows its
  // PC; a pointer below $8000 clears it.
  EXPECT_EQ(t.Find<QLineEdit>("SNESPCAddress(0)")->text(), "808000");
  EXPECT_EQ(t.Find<QLineEdit>("SNESPCAddress(1)")->text(), "000000");
  QTest::mouseClick(t.Box(9), Qt::LeftButton);
  EXPECT_EQ(t.Find<QLineEdit>("SNESPCAddress(0)")->text(), "A19000");
  EXPECT_EQ(t.Find<QLineEdit>("SNESPCAddress(1)")->text(), "109000");
  QTest::mouseClick(t.Box(4), Qt::LeftButton);
  EXPECT_TRUE(t.Find<QLineEdit>("SNESPCAddress(0)")->text().isEmpty());
  EXPECT_TRUE(t.Find<QLineEdit>("SNESPCAddress(1)")->text().isEmpty());

  // The invalid door list is asked about; Cancel (the script's empty answer) leaves the image alone.
  auto* save = t.Find<QPushButton>("CmdSavePointersCheck");
  EXPECT_EQ(save->text(), "Save Pointers");
  const auto before = t.f.FileBytes();
  save->click();
  EXPECT_EQ(t.f.alerts.asked, std::vector<int32_t>{12});
  EXPECT_EQ(t.f.FileBytes(), before);
  EXPECT_TRUE(t.loads.empty());

  // Valid boxes save without a question and reload the state on screen.
  t.f.alerts.asked.clear();
  overwrite->setChecked(false);
  t.Box(2)->setText("9400");
  EXPECT_EQ(t.LabelColour(2), valid);
  save->click();
  EXPECT_TRUE(t.f.alerts.asked.empty());
  EXPECT_EQ(t.StoredDoorList(), 0x9400);
  EXPECT_EQ(t.loads, std::vector<std::string>{std::to_string(t.f.headerPc) + " E5E6 1"});
}

TEST(PointerPanelWindow, EnemyBankFollowsTheIndexAndTheListOpensInAnEditor) {
  PanelWindow t;
  t.window->RoomIndexText1->setText("80");
  EXPECT_EQ(t.Find<QLabel>("PointerTextLabel(9)")->text(), "$A2");
  QTest::mouseClick(t.Box(9), Qt::LeftButton);
  EXPECT_EQ(t.Find<QLineEdit>("SNESPCAddress(0)")->text(), "A29000");

  std::vector<std::filesystem::path> opened;
  t.window->PointerPanel().OpenInEditor = [&opened](const std::filesystem::path& p) {
    opened.push_back(p);
    return true;
  };
  auto* edit = t.Find<QPushButton>("EditLevelPointers");
  EXPECT_EQ(edit->toolTip(), "Edit with Notepad");
  edit->click();
  EXPECT_EQ(opened, std::vector<std::filesystem::path>{t.f.program.shell.Located.LevelEntriesPath});
}

}  // namespace

namespace {

// Another program changed the image so that the state on screen is no longer in its room's state list:
// Save Pointers, with or without "Overwrite Data", writes nothing (no list lands where no record points)
// and says why in a message that cannot be silenced and in the task log.
TEST(PointerPanelWindow, SavePointersOnAStateGoneFromTheImageWritesNothing) {
  for (const bool overwrite : {true, false}) {
    SCOPED_TRACE(overwrite ? "Overwrite Data" : "pointers only");
    PanelWindow t;
    {
      auto rom = shell::RomFile::Open(t.f.romPath, t.f.program.shell.RomBase, shell::RomFile::Mode::ReadWrite);
      ASSERT_TRUE(rom->WriteWord(t.f.entryPcs[0], 0x1234));  // a code the state list does not have
    }
    const auto before = t.f.FileBytes();
    t.Find<QCheckBox>("PointerCopy")->setChecked(overwrite);
    t.Box(9)->setText("9800");  // the enemy set and the PLM set somewhere else
    t.Box(8)->setText("9900");
    t.Find<QPushButton>("CmdSavePointersCheck")->click();
    EXPECT_EQ(t.f.alerts.asked, std::vector<int32_t>{6});
    ASSERT_FALSE(t.f.alerts.texts.empty());
    EXPECT_NE(t.f.alerts.texts.back().find("E5E6 Default 1 of room $" + t.f.program.mainForm.NewMDBText1 +
                                           " is no longer in the room's state list in the ROM"),
              std::string::npos)
        << t.f.alerts.texts.back();
    EXPECT_EQ(t.f.FileBytes(), before);
    EXPECT_TRUE(t.loads.empty());
    const auto& log = t.f.program.shell.log.Lines;
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
      return l.find("Save Pointers cancelled: ") != l.npos && l.find("nothing was written") != l.npos;
    }));
    EXPECT_EQ(t.Box(9)->text(), "9000") << "the panel shows what the image holds";
    EXPECT_EQ(t.f.program.room.EnemyLabel, t.f.enemyPc);
  }
}

}  // namespace
