// Saves that cannot be done whole, through the program as main() builds it on the demo image: the
// Yes of an unsaved-changes question on an image that cannot be written, and a refusal the level
// editor's title alone would cut.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/windows/MainWindow.h"
#include "app/windows/ToolWindowManager.h"
#include "editing/windows/LevelEditor.h"
#include "editing/windows/RoomCanvas.h"
#include "fixtures/DataFiles.h"
#include "fixtures/DemoProgram.h"
#include "fixtures/ReadOnlyFile.h"
#include "shell/Alerts.h"

namespace {

namespace fs = std::filesystem;

struct Demo {
  fixtures::DemoProgram p;
  shell::MainWindow* m = nullptr;
  fs::path other;  // a second image with data files of its own

  Demo() {
    p.WriteFirstStartSettings();
    m = &p.Start();
    EXPECT_TRUE(m->mnuSaveWarning->isChecked());
    other = p.image.parent_path() / "other.sfc";
    fs::copy_file(p.image, other);
    const fs::path custom = p.dir.Path() / "Files" / "Custom";
    fs::copy(custom / "demo", custom / "other", fs::copy_options::recursive);
  }
  // The program's own boxes under `caption` since alert `from`.
  std::vector<std::string> Boxes(const std::string& caption, size_t from = 0) const {
    std::vector<std::string> out;
    for (size_t i = from; i < p.alerts.asked.size(); ++i)
      if (p.alerts.asked[i] == 0 && p.alerts.captions[i] == caption) out.push_back(p.alerts.texts[i]);
    return out;
  }
  std::string LevelTitle() { return p.Tool(shell::kLevelEditor)->windowTitle().toStdString(); }
};

// Open ROM of another image with an unsaved edit on a read-only image: Yes at alert 9 cannot save, so
// the one box says the image cannot be written and that No goes on; nothing changes. Open ROM again
// answered No opens the other image.
TEST(SaveRefusalWindow, OpenRomsYesOnAnImageThatCannotBeWrittenSaysThatNoGoesOn) {
  Demo t;
  fixtures::DemoProgram& p = t.p;
  p.Paint();
  const std::vector<uint16_t> edited = p.program.room.Layer1;
  const std::vector<uint8_t> image = fixtures::ReadFileBytes(p.image);
  {
    fixtures::ReadOnlyFile locked(p.image);
    p.alerts.asked.clear();
    p.alerts.captions.clear();
    p.alerts.texts.clear();
    p.alerts.answers = {shell::kAlertYes};
    p.dialogs->answers.push_back(QString::fromStdString(t.other.string()));
    t.m->mnuOpen->trigger();
    ASSERT_FALSE(p.alerts.asked.empty());
    EXPECT_EQ(p.alerts.asked[0], 9);
    EXPECT_EQ(p.alerts.captions[0], " Save Room Changes");
    const auto boxes = t.Boxes(" Save Failed");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(p.alerts.asked.size(), 2u) << "alert 9 and the one box";
    EXPECT_NE(boxes[0].find("The ROM Could Not Be Written: the image " + p.image.string() + " is read-only"),
              std::string::npos)
        << boxes[0];
    EXPECT_NE(boxes[0].find(" is read-only. The image cannot be written. To go on without saving, answer No."),
              std::string::npos)
        << boxes[0];
  }
  EXPECT_EQ(fixtures::ReadFileBytes(p.image), image);
  EXPECT_EQ(p.program.shell.RomPath, p.image);
  EXPECT_EQ(p.program.room.Layer1, edited);
  EXPECT_TRUE(p.program.room.RoomChanged);
  EXPECT_NE(t.LevelTitle().find("Save Failed - The ROM Could Not Be Written"), std::string::npos)
      << t.LevelTitle();
  EXPECT_EQ(t.m->MDBCombo->currentText().toStdString(), p.program.mainForm.NewMDBText1);

  const size_t asked = p.alerts.asked.size();
  p.alerts.answers = {shell::kAlertNo};
  p.dialogs->answers.push_back(QString::fromStdString(t.other.string()));
  t.m->mnuOpen->trigger();
  EXPECT_EQ(p.alerts.asked.size(), asked + 1) << "alert 9 alone";
  EXPECT_EQ(p.program.shell.RomPath, t.other);
  EXPECT_EQ(fixtures::ReadFileBytes(p.image), image);
  EXPECT_FALSE(p.program.room.RoomChanged);
}

// The same refused save asked by the other questions: one box says so, and the room on screen stays
// with its edit (the program keeps running).
TEST(SaveRefusalWindow, EveryQuestionsYesOnAnImageThatCannotBeWrittenKeepsTheRoom) {
  const struct {
    const char* name;
    std::function<void(Demo&)> ask;
  } flows[] = {
      {"a room pick", [](Demo& t) { t.m->MDBCombo->setCurrentIndex(1); }},
      {"a state pick",
       [](Demo& t) {
         const int other = t.m->TestCodeList1->currentIndex() == 0 ? 1 : 0;
         t.m->TestCodeList1->setCurrentIndex(other);
         emit t.m->TestCodeList1->activated(other);
       }},
      {"closing the program", [](Demo& t) { t.m->close(); }},
  };
  for (const auto& flow : flows) {
    SCOPED_TRACE(flow.name);
    Demo t;
    fixtures::DemoProgram& p = t.p;
    p.Paint();
    const std::vector<uint16_t> edited = p.program.room.Layer1;
    const std::string room = p.program.mainForm.NewMDBText1, state = p.program.mainForm.NewStateText1;
    const std::vector<uint8_t> image = fixtures::ReadFileBytes(p.image);
    fixtures::ReadOnlyFile locked(p.image);
    const size_t from = p.alerts.asked.size();
    p.alerts.answers = {shell::kAlertYes};
    flow.ask(t);
    ASSERT_GT(p.alerts.asked.size(), from);
    EXPECT_EQ(p.alerts.asked[from], 9);
    const auto boxes = t.Boxes(" Save Failed", from);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(p.alerts.asked.size(), from + 2) << "alert 9 and the one box";
    EXPECT_NE(boxes[0].find("cannot be written. To go on without saving, answer No."), std::string::npos)
        << boxes[0];
    EXPECT_EQ(p.quits, 0);
    EXPECT_EQ(p.program.mainForm.NewMDBText1, room);
    EXPECT_EQ(p.program.mainForm.NewStateText1, state);
    EXPECT_EQ(t.m->MDBCombo->currentText().toStdString(), room);
    EXPECT_EQ(p.program.room.Layer1, edited);
    EXPECT_TRUE(p.program.room.RoomChanged);
    EXPECT_EQ(fixtures::ReadFileBytes(p.image), image);
  }
}

// Ctrl+S in the level editor on the hall grown past its scroll table: the title says it shortened, and
// one box says it whole.
TEST(SaveRefusalWindow, CtrlSPastTheScrollTableSaysItInABox) {
  Demo t;
  fixtures::DemoProgram& p = t.p;
  t.m->findChild<QLineEdit*>("WidthText1")->setText("5");
  t.m->findChild<QLineEdit*>("HeightText1")->setText("4");
  p.alerts.otherwise = shell::kAlertOK;  // the other states keep their size: saved anyway
  const size_t from = p.alerts.asked.size();
  QWidget* canvas = t.m->toolWindows().LevelEditor().RoomArea->RoomLevel;
  QTest::keyClick(canvas, Qt::Key_S, Qt::ControlModifier);
  EXPECT_NE(t.LevelTitle().find("Scroll Table Has Room For 16 Of 20 Screens"), std::string::npos)
      << t.LevelTitle();
  const auto boxes = t.Boxes(" Not All Saved", from);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(
      boxes[0].find("has room for 16 of the room's 20 screens; the other 4 were not written. Point Room "
                    "Scrolls (pointer panel) at a table with room for them."),
      std::string::npos)
      << boxes[0];
  EXPECT_TRUE(t.Boxes(" Save Failed", from).empty());
  EXPECT_TRUE(t.Boxes(" Save Cancelled", from).empty());
}

// A room pick's Yes whose save leaves screens without a scroll table: the pick stops with the room on
// screen, the box says that No goes on without them, and the pick answered No loads the other room.
TEST(SaveRefusalWindow, ARoomPicksYesWhoseSaveLeavesWorkOutKeepsTheRoom) {
  Demo t;
  fixtures::DemoProgram& p = t.p;
  t.m->findChild<QLineEdit*>("WidthText1")->setText("5");
  t.m->findChild<QLineEdit*>("HeightText1")->setText("4");
  p.program.room.RoomChanged = true;
  const std::string room = p.program.mainForm.NewMDBText1;
  p.alerts.answers = {shell::kAlertYes};
  p.alerts.otherwise = shell::kAlertOK;  // the other states keep their size: saved anyway
  size_t from = p.alerts.asked.size();
  t.m->MDBCombo->setCurrentIndex(1);
  const auto boxes = t.Boxes(" Not All Saved", from);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("has room for 16 of the room's 20 screens"), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[0].find("To go on without what was not saved, answer No."), std::string::npos) << boxes[0];
  EXPECT_EQ(p.program.mainForm.NewMDBText1, room);
  EXPECT_EQ(t.m->MDBCombo->currentText().toStdString(), room);
  EXPECT_TRUE(p.program.room.RoomChanged) << "the screens left out are still unsaved";

  from = p.alerts.asked.size();
  p.alerts.answers = {shell::kAlertNo};
  t.m->MDBCombo->setCurrentIndex(1);
  ASSERT_GT(p.alerts.asked.size(), from);
  EXPECT_EQ(p.alerts.asked[from], 9);
  EXPECT_EQ(p.program.mainForm.NewMDBText1, p.RoomText(1));
}

}  // namespace
