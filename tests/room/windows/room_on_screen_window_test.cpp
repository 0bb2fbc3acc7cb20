// One room on screen, through the program as main() builds it on the demo image: whatever a question
// about unsaved work is answered, and whatever the save run from it does (refused at alert 1, a resize
// with a grown list declined, a resize while another state is shown, a save that finishes), the lists,
// NewMDBText1/NewStateText1 and the working set name one room and state, and the next Save Room writes
// only that room's and state's records.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "app/RoomLoader.h"
#include "app/ScrollPlmEdit.h"
#include "app/StateSelection.h"
#include "app/windows/MainWindow.h"
#include "app/windows/RoomOnScreenWiring.h"
#include "app/windows/ToolWindowManager.h"
#include "editing/windows/LevelEditor.h"
#include "editing/windows/RoomCanvas.h"
#include "editing/windows/level_editor_fixture.h"
#include "platform/lunar/Lunar.h"
#include "shell/HeaderFields.h"
#include "editing/TileClipboard.h"
#include "fixtures/DataFiles.h"
#include "fixtures/DemoProgram.h"
#include "room_on_screen_fixture.h"
#include "room/StateWalk.h"
#include "shell/Addresses.h"
#include "shell/Alerts.h"
#include "shell/RomFile.h"

namespace {

using room_on_screen_test::kAlertCorruptedRoomHeader;
using room_on_screen_test::OnScreen;

// Where the question comes from.
struct Flow {
  const char* name;
  // Asks the question (the alerts already scripted); the room and state a finished save leads to.
  std::function<void(OnScreen&)> act;
  bool closes;  // a finished save ends the program
};

const Flow kFlows[] = {
    {"a room pick", [](OnScreen& t) { t.m->MDBCombo->setCurrentIndex(1); }, false},
    {"a state pick",
     [](OnScreen& t) {
       const int other = t.m->TestCodeList1->currentIndex() == 0 ? 1 : 0;
       t.PickState(other);
     },
     false},
    {"Ctrl+E through a door",
     [](OnScreen& t) {
       QWidget* canvas = t.Canvas();
       QTest::mouseMove(canvas, QPoint(43, 43));
       QTest::mouseMove(canvas, QPoint(40, 40));
       const auto block = static_cast<size_t>(t.program().canvas.CursorBlockIndex);
       t.program().room.Layer1[block] = 0x9000;  // a door block, BTS 0: the door into the store
       t.program().room.Bts[block] = 0;
       QTest::keyClick(canvas, Qt::Key_E, Qt::ControlModifier);
     },
     false},
    {"Open ROM",
     [](OnScreen& t) {
       t.p.dialogs->answers.push_back(QString::fromStdString(t.p.image.string()));
       t.m->mnuOpen->trigger();
     },
     false},
    {"closing the main window", [](OnScreen& t) { t.m->close(); }, true},
};

TEST(RoomOnScreen, EveryAnswerLeavesOneRoomAndStateAndTheNextSaveWritesOnlyThem) {
  enum class Save { RefusedAtAlert1, ResizedListDeclined, ResizedInAnotherState, Finished };
  const struct {
    const char* name;
    Save save;
  } answers[] = {{"Yes, then Cancel at alert 1", Save::RefusedAtAlert1},
                 {"Yes, a resize, then Cancel at the grown list", Save::ResizedListDeclined},
                 {"Yes, a resize while the event state is shown", Save::ResizedInAnotherState},
                 {"Yes, a save that finishes", Save::Finished}};
  for (const Flow& flow : kFlows) {
    for (const auto& answer : answers) {
      SCOPED_TRACE(std::string(flow.name) + ": " + answer.name);
      OnScreen t;
      const int32_t hall = t.p.demo.Rooms[0].HeaderPc, store = t.p.demo.Rooms[1].HeaderPc;
      ASSERT_EQ(t.ws().LoadedHeaderPc, hall);
      if (answer.save == Save::ResizedInAnotherState) t.ShowState("E612");
      const std::string shownState = t.ws().LoadedStateCode;
      const int otherState = t.StateIndex(shownState == "E612" ? "E5E6" : "E612");
      const uint16_t height = t.ws().CurrentRoomHeader.Height;
      t.Paint();
      bool finishes = false;
      switch (answer.save) {
        case Save::RefusedAtAlert1:
          t.LevelEntries(16);
          t.p.alerts.answers = {shell::kAlertYes, shell::kAlertCancel};
          break;
        case Save::ResizedListDeclined:
          t.m->HeightText1->setText(QString::number(height + 1));
          t.m->EnemyPLMScroll1[0]->setValue(t.m->EnemyPLMScroll1[0]->value() + 1);
          // Yes, OK to the other state keeping its size, Cancel to the grown list.
          t.p.alerts.answers = {shell::kAlertYes, shell::kAlertOK, shell::kAlertCancel};
          break;
        case Save::ResizedInAnotherState:
          t.m->HeightText1->setText(QString::number(height + 1));
          t.p.alerts.answers = {shell::kAlertYes, shell::kAlertOK};
          finishes = true;
          break;
        case Save::Finished:
          t.p.alerts.answers = {shell::kAlertYes};
          finishes = true;
          break;
      }
      t.p.alerts.otherwise = shell::kAlertOK;  // notices, such as a state of another size
      const bool statePick = std::string(flow.name) == "a state pick";
      const std::string pickedState = statePick ? t.m->TestCodeList1->itemText(otherState).left(4).toStdString()
                                                : std::string("E5E6");
      flow.act(t);
      ASSERT_FALSE(t.p.alerts.asked.empty());
      EXPECT_EQ(t.p.alerts.asked.front(), 9) << "the unsaved-changes question";
      if (flow.closes && finishes) {
        EXPECT_EQ(t.p.quits, 1) << "the save finished, so the program ends";
        EXPECT_FALSE(t.Asked(kAlertCorruptedRoomHeader));
        continue;
      }
      EXPECT_EQ(t.p.quits, 0);
      const bool declined = answer.save == Save::ResizedListDeclined;
      t.ExpectOneRoomAndState(declined ? std::optional<int>(height + 1) : std::nullopt);
      if (finishes) {
        const bool intoStore = !statePick && std::string(flow.name) != "Open ROM";
        EXPECT_EQ(t.ws().LoadedHeaderPc, intoStore ? store : hall) << "the pick goes on";
        EXPECT_EQ(t.ws().LoadedStateCode, pickedState);
        EXPECT_FALSE(t.ws().RoomChanged);
      } else {
        EXPECT_EQ(t.ws().LoadedHeaderPc, hall) << "the Yes counts as Cancel";
        EXPECT_EQ(t.ws().LoadedStateCode, shownState);
        EXPECT_TRUE(t.ws().RoomChanged);
        if (declined) {
          EXPECT_EQ(t.ws().CurrentRoomHeader.Height, height) << "nothing saved, not the new size either";
        }
      }
      t.ExpectASaveWritesOnlyTheRoomOnScreen();
      t.ExpectOneRoomAndState();
    }
  }
}

// A save from a state pick's question that changes the shown state's condition code: the rebuilt list
// names that state by its new code, and the pick still loads the entry picked.
TEST(RoomOnScreen, AStatePickAfterASaveThatChangedTheStatesCode) {
  for (const bool finishes : {true, false}) {
    SCOPED_TRACE(finishes ? "the save finishes" : "Cancel at alert 1");
    OnScreen t;
    t.ShowState("E612");
    const int boss = t.m->RoomStatesCombo->findText("E629", Qt::MatchEndsWith);
    ASSERT_GE(boss, 0);
    t.m->RoomStatesCombo->setCurrentIndex(boss);
    t.Paint();
    if (!finishes) t.LevelEntries(16);
    t.p.alerts.answers = {shell::kAlertYes, shell::kAlertCancel};
    t.PickState(t.StateIndex("E5E6"));
    t.ExpectOneRoomAndState();
    if (finishes) {
      EXPECT_EQ(t.ws().LoadedStateCode, "E5E6") << "the entry picked, under the rebuilt list";
      EXPECT_EQ(t.m->TestCodeList1->itemText(0).left(4), "E629");
    } else {
      EXPECT_EQ(t.ws().LoadedStateCode, "E629") << "the state on screen, under its new code";
      EXPECT_EQ(t.p.program.mainForm.NewStateText1.substr(0, 4), "E629");
      EXPECT_TRUE(t.ws().RoomChanged);
    }
    t.ExpectASaveWritesOnlyTheRoomOnScreen();
    t.ExpectOneRoomAndState();
  }
}

}  // namespace

namespace {

// The hall's first PLM, in both states, a scroll PLM whose change list lies at $8F:9700.
void PlaceScrollPlm(OnScreen& t) {
  std::vector<uint8_t> image = fixtures::ReadFileBytes(t.p.image);
  const std::vector<uint8_t> list = {0x04, 0x02, 0x01, 0x00, 0x80};
  std::copy(list.begin(), list.end(), image.begin() + 0x79700);
  for (size_t pc : {size_t{0x79600}, size_t{0x79640}}) {
    image[pc] = 0x03;
    image[pc + 1] = 0xB7;
    image[pc + 4] = 0x00;
    image[pc + 5] = 0x97;
  }
  fixtures::WriteFileBytes(t.p.image, image);
}

}  // namespace

// Every question's Yes in the scroll-PLM mode with a room edit unsaved: the save writes the change
// list only, so one box says that the room's other changes are not saved and that No goes on; the
// command stops with the room and its edit on screen. Asked again and answered No, it goes on.
TEST(RoomOnScreen, EveryYesInTheScrollPlmModeSaysWhatIsNotSavedAndNoGoesOn) {
  for (const Flow& flow : kFlows) {
    SCOPED_TRACE(flow.name);
    OnScreen t({}, PlaceScrollPlm);
    const int32_t hall = t.p.demo.Rooms[0].HeaderPc;
    t.Paint();
    ASSERT_TRUE(app::BeginScrollPlmEdit(t.program(), 0));
    t.m->toolWindows().LevelEditor().RoomArea->SetLevelTileSize(5, true);
    ASSERT_TRUE(t.program().shell.ScrollPlmMode);
    t.p.alerts.answers = {shell::kAlertYes};
    t.p.alerts.otherwise = shell::kAlertOK;
    size_t from = t.p.alerts.asked.size();
    flow.act(t);
    ASSERT_GT(t.p.alerts.asked.size(), from);
    EXPECT_EQ(t.p.alerts.asked[from], 9);
    ASSERT_EQ(t.p.alerts.asked.size(), from + 2) << "alert 9 and the one box";
    EXPECT_EQ(t.p.alerts.captions[from + 1], " Save Room");
    const std::string& box = t.p.alerts.texts[from + 1];
    EXPECT_NE(box.find("Only the scroll PLM's change list is saved while the scroll-PLM mode is on: the room's "
                       "other changes are not saved."),
              std::string::npos)
        << box;
    EXPECT_TRUE(box.ends_with(" To go on without them, answer No.")) << box;
    EXPECT_NE(t.m->toolWindows().LevelEditor().windowTitle().toStdString().find("Scroll Changes Saved"),
              std::string::npos);
    EXPECT_EQ(t.p.quits, 0);
    EXPECT_EQ(t.ws().LoadedHeaderPc, hall);
    EXPECT_TRUE(t.ws().RoomChanged) << "the edit is still unsaved";
    EXPECT_TRUE(t.program().shell.ScrollPlmMode);

    from = t.p.alerts.asked.size();
    t.p.alerts.answers = {shell::kAlertNo};
    flow.act(t);
    ASSERT_GT(t.p.alerts.asked.size(), from);
    EXPECT_EQ(t.p.alerts.asked[from], 9);
    if (flow.closes) {
      EXPECT_EQ(t.p.quits, 1) << "No ends the program";
      continue;
    }
    EXPECT_FALSE(t.ws().RoomChanged) << "No went on without the edit";
    EXPECT_FALSE(t.program().shell.ScrollPlmMode);
    t.ExpectOneRoomAndState();
  }
}
