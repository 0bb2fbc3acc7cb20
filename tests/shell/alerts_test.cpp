/*
 * Drives Alerts::ShowMessage through a presenter that answers from a script, and checks the texts,
 * bits and dialog layout that MakeAlertSpec builds. ShowMessage builds the spec and stays silent
 * when the alert's bit is in AlertSuppressMask. Otherwise it calls Present and maps the pressed
 * button to an answer. A ticked box sets bits in AlertSuppressMask and AlertYesMask, and these
 * decide what later silent calls return. A second argument of 0 shows the alert without the check
 * box, so a tick then changes neither mask.
 */
#include "shell/Alerts.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

using shell::AlertButtons;
using shell::Alerts;
using shell::AlertSpec;

// Answers alerts from a script and records what it was shown.
class ScriptedPresenter : public shell::AlertPresenter {
 public:
  // One scripted reply: the button number Present returns and whether the don't-show-again box
  // counts as ticked.
  struct Step {
    int pressed;
    bool tick;
  };
  std::deque<Step> script;
  std::vector<AlertSpec> shown;

  int Present(const AlertSpec& spec, bool& dontShowAgain) override {
    shown.push_back(spec);
    // An empty script means ShowMessage reached the presenter where the test expected silence. The
    // test then fails, and the reply is 0 with the box unticked.
    if (script.empty()) {
      ADD_FAILURE() << "alert " << spec.alertId << " shown unexpectedly";
      dontShowAgain = false;
      return 0;
    }
    Step s = script.front();
    script.pop_front();
    dontShowAgain = s.tick;
    return s.pressed;
  }
};

// Each TEST_F gets a fresh Alerts whose Presenter is this fixture's scripted one.
struct AlertsFixture : ::testing::Test {
  ScriptedPresenter presenter;
  Alerts alerts;
  void SetUp() override { alerts.Presenter = &presenter; }
};

// Each listed alert's bit is 1 shifted left by its number minus one, so alert 9 owns $100 and
// alert 31 owns $40000000.
TEST(AlertTable, TextsButtonsAndBits) {
  struct Case {
    int id;
    const char* caption;
    const char* first;
    const char* second;
    AlertButtons buttons;
  } cases[] = {
      {1, " Room Tilemap Too Large",
       "Room's tilemap takes up to much space, and could overwrite the next room.", "Save anyway?",
       AlertButtons::OKCancel},
      {7, " Corrupted ROM",
       "QX cannot open any rooms in the current ROM. It may be corrupted, or you have invalid MDB or "
       "MDB_State "
       "data files.",
       "ROM will not be opened.", AlertButtons::OKOnly},
      {9, " Save Room Changes", "All unsaved level data changes will be lost.", "Would you like to save?",
       AlertButtons::YesNoCancel},
      {13, " Scroll PLM Editor",
       "Edit the Room Scrolls for when the Scroll PLM is triggered.\r\nSave the room to keep changes.",
       "Change TileSize to exit.", AlertButtons::OKOnly},
      {14, " Invalid Scroll PLM Pointer", "Set a valid Scroll PLM Pointer before editing scroll changes.", "",
       AlertButtons::OKOnly},
      {16, " Create Area Screenshot",
       "This will create a .BMP image of the entire area using 16x16 Tilesize. The .BMP will be "
       "approximately "
       "383MB.",
       "This can take up to 20 seconds.", AlertButtons::OKCancel},
      {31, " Reset Messages", "This will reset all alert messages shown in QX.", "Do you want to continue?",
       AlertButtons::OKCancel},
  };
  for (const auto& c : cases) {
    AlertSpec s = shell::MakeAlertSpec(c.id, true);
    EXPECT_TRUE(s.known) << c.id;
    EXPECT_EQ(s.caption, c.caption) << c.id;
    EXPECT_EQ(s.firstText, c.first) << c.id;
    EXPECT_EQ(s.secondText, c.second) << c.id;
    EXPECT_EQ(s.buttons, c.buttons) << c.id;
    EXPECT_EQ(s.alertBit, 1u << (c.id - 1)) << c.id;
  }
  // Numbers 1 to 19 are all known, with or without the check box.
  for (int id = 1; id <= 19; ++id) EXPECT_TRUE(shell::MakeAlertSpec(id, false).known) << id;
}

// The third argument picks which of seven part kinds alert 4 names in its caption. The buttons and
// the second text stay the same for every kind.
TEST(AlertTable, Alert4NamesThePartKind) {
  const char* captions[] = {" CRE Tile Table Too Large", " SCE Tile Table Too Large",
                            " CRE Tilesheet Too Large", " SCE Tilesheet Too Large", " Palette Too Large",
                            " Mode 7 Tilemap Too Large",  " Mode 7 Graphics Too Large"};
  for (uint8_t kind = 0; kind < 7; ++kind) {
    AlertSpec s = shell::MakeAlertSpec(4, false, kind);
    EXPECT_EQ(s.caption, captions[kind]);
    EXPECT_EQ(s.secondText, "Save anyway?");
    EXPECT_EQ(s.buttons, AlertButtons::OKCancel);
  }
  EXPECT_EQ(shell::MakeAlertSpec(4, false, 4).firstText,
            "Tileset's palette takes up to much space, and could overwrite the next palette or other data.");
  EXPECT_EQ(
      shell::MakeAlertSpec(4, false, 1).firstText,
      "Tileset's SCE Tile Table takes up to much space, and could overwrite the next Tile Table or other "
      "data.");
}

// Numbers 20 to 32 still get their bit, for example $80000 for 20. Zero, negative numbers and
// numbers above 32 get no bit. All of them show the fallback caption, with the bit written as
// eight hex digits.
TEST(AlertTable, NumbersOutsideTheTableShowTheFallback) {
  struct Case {
    int id;
    uint32_t bit;
    const char* first;
  } cases[] = {
      {20, 0x00080000, "Unknown Alert Message index $00080000."},
      {21, 0x00100000, "Unknown Alert Message index $00100000."},
      {32, 0x80000000u, "Unknown Alert Message index $80000000."},
      {0, 0, "Unknown Alert Message index $00000000."},
      {-5, 0, "Unknown Alert Message index $00000000."},
      {33, 0, "Unknown Alert Message index $00000000."},
      {1000, 0, "Unknown Alert Message index $00000000."},
  };
  for (const auto& c : cases) {
    AlertSpec s = shell::MakeAlertSpec(c.id, true);
    EXPECT_FALSE(s.known) << c.id;
    EXPECT_EQ(s.alertBit, c.bit) << c.id;
    EXPECT_EQ(s.caption, " Unknown Alert Message") << c.id;
    EXPECT_EQ(s.firstText, c.first) << c.id;
    EXPECT_EQ(s.secondText, "Please report error to Kelvax on IRC.") << c.id;
    EXPECT_EQ(s.buttons, AlertButtons::OKOnly) << c.id;
  }
}

// A second argument of 0 shows alert 9 even though its bit is set in both masks, and shows it
// without the check box.
TEST_F(AlertsFixture, SuppressedAlertIsShownWhenSuppressionIsNotAllowed) {
  alerts.AlertSuppressMask = 0x100;
  alerts.AlertYesMask = 0x100;
  presenter.script = {{2, true}};
  EXPECT_EQ(alerts.ShowMessage(9, 0), 2);
  ASSERT_EQ(presenter.shown.size(), 1u);
  EXPECT_FALSE(presenter.shown[0].allowSuppress);
  EXPECT_FALSE(presenter.shown[0].layout.ignoreCheck.visible);
  // No check box, so a tick reported anyway changes nothing.
  EXPECT_EQ(alerts.AlertSuppressMask, 0x100u);
  EXPECT_EQ(alerts.AlertYesMask, 0x100u);
}

// A ticked OK on alert 1 sets its suppress bit but never its yes bit, so the next call returns 0
// without showing anything.
TEST_F(AlertsFixture, TickedOkOfAlert1IsSilencedButNeverRemembered) {
  presenter.script = {{1, true}};
  EXPECT_EQ(alerts.ShowMessage(1, -1), 1);
  EXPECT_EQ(alerts.AlertSuppressMask, 0x1u);
  EXPECT_EQ(alerts.AlertYesMask, 0u);
  EXPECT_EQ(alerts.ShowMessage(1, -1), 0);  // silently, no script step left
  EXPECT_EQ(presenter.shown.size(), 1u);
}

// A ticked OK on an OK/Cancel alert, or a ticked Yes, sets the yes bit, and later calls return 1.
// A ticked Cancel or No leaves the yes bit clear, and later calls return 0. A lone OK answers 0
// when shown but sets both bits, so later calls return 1. Alert 17 sets both bits and still
// answers 0 once silenced.
TEST_F(AlertsFixture, TickedAnswersAreRememberedPerButtonSet) {
  struct Case {
    int id, pressed, answer, laterAnswer;
    uint32_t suppress, yes;
  } cases[] = {
      {15, 1, 1, 1, 0x4000, 0x4000},    // OK of OK/Cancel
      {15, 0, 0, 0, 0x4000, 0},         // Cancel
      {5, 0, 0, 1, 0x10, 0x10},         // lone OK: both masks, answers 1 later
      {9, 1, 1, 1, 0x100, 0x100},       // Yes
      {9, 2, 2, 0, 0x100, 0},           // No: later answers 0
      {9, 0, 0, 0, 0x100, 0},           // Cancel
      {17, 0, 0, 0, 0x10000, 0x10000},  // bit above the low 16: silenced alert answers 0
  };
  // A new Alerts and presenter for each row, so bits set by one row cannot change the next.
  for (const auto& c : cases) {
    Alerts a;
    ScriptedPresenter p;
    a.Presenter = &p;
    p.script = {{c.pressed, true}};
    EXPECT_EQ(a.ShowMessage(c.id, -1), c.answer) << c.id << "/" << c.pressed;
    EXPECT_EQ(a.AlertSuppressMask, c.suppress) << c.id << "/" << c.pressed;
    EXPECT_EQ(a.AlertYesMask, c.yes) << c.id << "/" << c.pressed;
    EXPECT_EQ(a.ShowMessage(c.id, -1), c.laterAnswer) << c.id << "/" << c.pressed;
    EXPECT_EQ(p.shown.size(), 1u) << c.id;
  }
}

// Without a tick both masks stay zero, and every call reaches the presenter again.
TEST_F(AlertsFixture, UntickedAnswersLeaveTheMasks) {
  presenter.script = {{1, false}, {2, false}, {1, false}};
  EXPECT_EQ(alerts.ShowMessage(15, -1), 1);
  EXPECT_EQ(alerts.ShowMessage(9, -1), 2);
  EXPECT_EQ(alerts.ShowMessage(9, -1), 1);
  EXPECT_EQ(alerts.AlertSuppressMask, 0u);
  EXPECT_EQ(alerts.AlertYesMask, 0u);
}

TEST_F(AlertsFixture, AnswersOutsideTheButtonSetAreCancel) {
  // A presenter that hands back the old preset (255) or a stray value must not read as "go ahead".
  presenter.script = {{255, false}, {2, false}, {255, false}, {1, false}};
  // Alert 1 has OK/Cancel, so 255 and 2 are both outside its set. Alert 9 has Yes/No/Cancel, so
  // 255 is outside its set. All three come back as 0.
  EXPECT_EQ(alerts.ShowMessage(1, -1), 0);
  EXPECT_EQ(alerts.ShowMessage(1, -1), 0);
  EXPECT_EQ(alerts.ShowMessage(9, 0), 0);
  EXPECT_EQ(alerts.ShowMessage(5, -1), 0);  // lone OK always answers 0 when shown
}

// With no presenter, every alert that would be shown returns 0.
TEST_F(AlertsFixture, WithoutPresenterEveryShownAlertStops) {
  alerts.Presenter = nullptr;
  EXPECT_EQ(alerts.ShowMessage(1, -1), 0);
  EXPECT_EQ(alerts.ShowMessage(9, 0), 0);
}

// Unknown numbers have bit 0, so even the all-set suppress mask cannot silence them, and a ticked
// box sets no bit.
TEST_F(AlertsFixture, UnknownNumbersNeverTouchBitsOutsideTheMasks) {
  alerts.AlertSuppressMask = 0xFFFFFFFFu;  // every real bit silenced
  alerts.AlertYesMask = 0;
  presenter.script = {{1, true}, {0, true}};
  EXPECT_EQ(alerts.ShowMessage(40, -1), 0);  // bit 0: shown, not silenced
  EXPECT_EQ(alerts.ShowMessage(-1, -1), 0);
  EXPECT_EQ(presenter.shown.size(), 2u);
  EXPECT_EQ(presenter.shown[0].firstText, "Unknown Alert Message index $00000000.");
  EXPECT_EQ(alerts.AlertYesMask, 0u);
  EXPECT_EQ(alerts.AlertBit, 0u);
}

// Alert 31 is shown without the check box. Cancel (0) keeps both masks, and OK (1) clears them.
TEST_F(AlertsFixture, ResetClearsTheMasksOnlyOnOk) {
  alerts.AlertSuppressMask = 0x4010;
  alerts.AlertYesMask = 0x4010;
  presenter.script = {{0, false}, {1, false}};
  alerts.ResetAlertMessages();
  EXPECT_EQ(alerts.AlertSuppressMask, 0x4010u);
  alerts.ResetAlertMessages();
  EXPECT_EQ(alerts.AlertSuppressMask, 0u);
  EXPECT_EQ(alerts.AlertYesMask, 0u);
  ASSERT_EQ(presenter.shown.size(), 2u);
  EXPECT_EQ(presenter.shown[0].alertId, 31);
  EXPECT_FALSE(presenter.shown[0].allowSuppress);
}

// Index 7 is listed before index 2, and each line starts with a tab and a space. With two lines,
// the dialog height, the button frame and the first label all sit 225 lower than plain alert 1
// without a box.
TEST_F(AlertsFixture, Alert12ListsInvalidPointersInScreenOrder) {
  alerts.InvalidPointer[7] = true;  // Room Scrolls stands above Doors on screen
  alerts.InvalidPointer[2] = true;
  presenter.script = {{1, false}};
  EXPECT_EQ(alerts.ShowMessage(12, 0), 1);
  const AlertSpec& s = presenter.shown.at(0);
  EXPECT_EQ(s.pointerList, "\t Room Scrolls\n\t Doors\n");
  EXPECT_EQ(s.pointerLines, 2);
  EXPECT_EQ(s.layout.descLabel2.height, 390);
  const AlertSpec plain = shell::MakeAlertSpec(1, false);  // no list, no check box
  EXPECT_EQ(s.layout.dialogHeight - plain.layout.dialogHeight, 225);
  EXPECT_EQ(s.layout.cmdOKCancelFrame.top - plain.layout.cmdOKCancelFrame.top, 225);
  EXPECT_EQ(s.layout.descLabel1.top - plain.layout.descLabel1.top, 225);
}

// The base dialog is 1680 high with the check box. Without the box, the height and button tops
// lose 255 and the first label stays at 750. Alert 7 adds 165, and alert 9 without a box loses a
// further 165. Alert 14, whose second text is empty, hides descLabel1 and moves everything up by
// 330.
TEST(AlertLayout, ShiftsOfTheDialog) {
  const auto base = shell::MakeAlertSpec(1, true).layout;
  EXPECT_EQ(base.dialogHeight, 1680);
  EXPECT_TRUE(base.ignoreCheck.visible);

  const auto noBox = shell::MakeAlertSpec(1, false).layout;
  EXPECT_FALSE(noBox.ignoreCheck.visible);
  EXPECT_EQ(noBox.dialogHeight, 1680 - 255);
  EXPECT_EQ(noBox.cmdOKCancelFrame.top, 1305 - 255);
  EXPECT_EQ(noBox.descLabel1.top, 750);

  const auto grow = shell::MakeAlertSpec(7, true).layout;
  EXPECT_EQ(grow.dialogHeight, 1680 + 165);
  EXPECT_EQ(grow.cmdOKOnly.top, 1305 + 165);
  EXPECT_EQ(grow.ignoreCheck.top, 1005 + 165);

  const auto shrink = shell::MakeAlertSpec(9, false).layout;
  EXPECT_EQ(shrink.dialogHeight, 1680 - 255 - 165);
  EXPECT_EQ(shrink.cmdYesNoCancelFrame.top, 1305 - 255 - 165);
  EXPECT_TRUE(shrink.cmdYesNoCancelFrame.visible);
  EXPECT_FALSE(shrink.cmdOKOnly.visible);
  EXPECT_FALSE(shrink.cmdOKCancelFrame.visible);

  const auto oneLine = shell::MakeAlertSpec(14, true).layout;
  EXPECT_FALSE(oneLine.descLabel1.visible);
  EXPECT_EQ(oneLine.dialogHeight, 1680 - 330);
  EXPECT_EQ(oneLine.cmdOKOnly.top, 1305 - 330);
  EXPECT_EQ(oneLine.ignoreCheck.top, 1005 - 330);
}

}  // namespace
