// A save that is refused, or leaves some of the user's work out, says why in one box besides the level
// editor's title, which a narrow window cuts; a refusal an alert or the user's own Cancel has just
// explained keeps its title alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/RoomSaver.h"
#include "app/ScrollPlmEdit.h"
#include "fixtures/ReadOnlyFile.h"
#include "roomsaver_fixture.h"

namespace {

using room::SaveRoomOutcome;
using savetest::RoomImageSpec;
using savetest::SavedRoomFixture;

// The program's own boxes (alert 0) under `caption`.
std::vector<std::string> BoxesUnder(const fixtures::ScriptedAlerts& a, const std::string& caption) {
  std::vector<std::string> out;
  for (size_t i = 0; i < a.asked.size(); ++i)
    if (a.asked[i] == 0 && a.captions[i] == caption) out.push_back(a.texts[i]);
  return out;
}

// Every box a save shows (questions, alert 0 too, have captions of their own).
size_t Boxes(const fixtures::ScriptedAlerts& a) {
  size_t n = 0;
  for (const char* c : {" Save Cancelled", " Save Failed", " Not All Saved", " Save Room"})
    n += BoxesUnder(a, c).size();
  return n;
}

struct Case {
  const char* name;
  RoomImageSpec spec;
  std::function<void(SavedRoomFixture&, room::SaveRoomForm&)> setup;
  const char* state;    // the state loaded
  bool saved;           // the save went on (Ok)
  const char* title;    // in the level editor's title
  const char* caption;  // of the one box
  const char* box;      // in the box's text
};

TEST(SaveRefusalBox, EachTitleOnlyRefusalShowsOneBoxWithTheWholeReason) {
  const Case cases[] = {
      {"scroll table too small",
       {.neighbourScrollTable = true},
       [](SavedRoomFixture& f, room::SaveRoomForm& form) {
         f.alerts.otherwise = shell::kAlertOK;  // the other state keeps its size: saved anyway
         form.WidthText1 = std::string("3");
       },
       "E5E6 Default 1",
       true,
       "Scroll Table Has Room For 2 Of 3 Screens",
       " Not All Saved",
       "has room for 2 of the room's 3 screens; the other one was not written. Point Room Scrolls"},
      {"condition of another entry length",
       {},
       [](SavedRoomFixture&, room::SaveRoomForm& form) { form.RoomStatesCombo = 0xE640; },
       "E612 Event Set 1",
       true,
       "Condition Not Changed - $E640 Has Another Entry Length",
       " Not All Saved",
       " State $E612: the condition was not changed to $E640, whose entries are 4 bytes long, not 5"},
      {"Mode 7 data of a tileset with no graphics pointer",
       {},
       [](SavedRoomFixture&, room::SaveRoomForm& form) {
         form.Mode7 = true;
         form.StateGraphicSetCombo1 = 0xC8;  // past the tileset table
       },
       "E5E6 Default 1",
       false,
       "Mode 7 Data Not Saved.   Its Tileset Has No Graphics Pointer",
       " Not All Saved",
       "The Mode 7 data was not saved: its tileset has no graphics pointer in the tileset table. The rest of "
       "the "
       "room was saved."},
      {"PLM list past its bank",
       {},
       [](SavedRoomFixture& f, room::SaveRoomForm&) { f.program.room.PLMLabel = 0x7FFF0; },
       "E5E6 Default 1",
       false,
       "Save Cancelled - PLM List Past Its Bank",
       " Save Cancelled",
       "with 3 entries would run past the end of its bank or of the image; nothing was written"},
      {"records stale after a patch",
       {},
       [](SavedRoomFixture& f, room::SaveRoomForm&) { f.program.room.SaveRefusedUntilReopen = true; },
       "E5E6 Default 1",
       false,
       "Save Cancelled - Reopen the ROM",
       " Save Cancelled",
       "open the image again first"},
      {"image gone",
       {},
       [](SavedRoomFixture& f, room::SaveRoomForm&) { std::filesystem::remove(f.romPath); },
       "E5E6 Default 1",
       false,
       "Save Cancelled - The ROM Could Not Be Read",
       " Save Failed",
       "is gone; nothing was written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SavedRoomFixture f(c.spec);
    ASSERT_TRUE(f.Load(c.state));
    f.program.room.RoomChanged = true;
    auto form = room::FormFromWorkingSet(f.program);
    c.setup(f, form);
    const auto r = room::SaveRoomCommand(f.program, form, {});
    EXPECT_EQ(r.Ok(), c.saved) << static_cast<int>(r.Outcome);
    EXPECT_NE(f.program.toolWindows.LevelCaption.find(c.title), std::string::npos)
        << f.program.toolWindows.LevelCaption;
    const auto boxes = BoxesUnder(f.alerts, c.caption);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Boxes(f.alerts), 1u) << "one box for the save";
    EXPECT_NE(boxes[0].find(c.box), std::string::npos) << boxes[0];
    EXPECT_EQ(boxes[0].find("  "), std::string::npos) << "single-spaced: " << boxes[0];
    // The box is the result's, shown where the save ended: a caller that shows its own gets it unshown.
    SavedRoomFixture again(c.spec);
    ASSERT_TRUE(again.Load(c.state));
    auto form2 = room::FormFromWorkingSet(again.program);
    c.setup(again, form2);
    const auto quiet = room::SaveRoomCommand(again.program, form2, {}, room::SaveAsker::Caller);
    EXPECT_EQ(Boxes(again.alerts), 0u);
    EXPECT_EQ(quiet.BoxCaption, c.caption);
    EXPECT_NE(quiet.BoxText.find(c.box), std::string::npos) << quiet.BoxText;
  }
}

TEST(SaveRefusalBox, RefusalsAnAlertOrTheUsersCancelExplainedShowNoBox) {
  const struct {
    const char* name;
    std::function<void(SavedRoomFixture&, room::SaveRoomForm&)> setup;
    std::vector<int32_t> asked;
    const char* title;
  } cases[] = {
      {"width 0",
       [](SavedRoomFixture&, room::SaveRoomForm& form) { form.WidthText1 = std::string("0"); },
       {3},
       "Save Cancelled - Invalid Room Dimensions"},
      {"too many screens",
       [](SavedRoomFixture&, room::SaveRoomForm& form) {
         form.WidthText1 = std::string("8");
         form.HeightText1 = std::string("7");
       },
       {2},
       "Save Cancelled - Too Many Screens"},
      {"shrink declined",
       [](SavedRoomFixture&, room::SaveRoomForm& form) { form.WidthText1 = std::string("1"); },
       {0},
       "Save Cancelled - The Room Would Lose"},
      {"level data larger than its space, Cancel",
       [](SavedRoomFixture& f, room::SaveRoomForm&) { f.WriteLevelEntries(f.CompressedSizeNow() - 10); },
       {1},
       "Room Level Data Not Saved."},
      {"state not in the room",
       [](SavedRoomFixture& f, room::SaveRoomForm&) {
         f.program.mainForm.NewStateText1 = "E612 Event Set 2";
       },
       {6},
       "State Not Found - Only The Header And Populations Saved"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SavedRoomFixture f;
    ASSERT_TRUE(f.Load());
    f.program.room.RoomChanged = true;
    auto form = room::FormFromWorkingSet(f.program);
    c.setup(f, form);
    room::SaveRoomCommand(f.program, form, {});
    EXPECT_EQ(f.alerts.asked, c.asked);
    EXPECT_EQ(Boxes(f.alerts), 0u);
    EXPECT_NE(f.program.toolWindows.LevelCaption.find(c.title), std::string::npos)
        << f.program.toolWindows.LevelCaption;
  }
}

// The Yes of an unsaved-changes question on an image that cannot be written: the one box says so and
// that No goes on without saving; Save Room itself says only why.
TEST(SaveRefusalBox, AQuestionsYesOnAnImageThatCannotBeWrittenSaysThatNoGoesOn) {
  for (auto asker : {room::SaveAsker::SaveRoom, room::SaveAsker::Question}) {
    const bool question = asker == room::SaveAsker::Question;
    SCOPED_TRACE(question ? "question" : "Save Room");
    SavedRoomFixture f;
    ASSERT_TRUE(f.Load());
    f.program.room.Layer1[3] = 0x0456;
    f.program.room.RoomChanged = true;
    const auto before = f.FileBytes();
    room::SaveRoomResult r;
    {
      fixtures::ReadOnlyFile locked(f.romPath);
      r = room::SaveRoomCommand(f.program, room::FormFromWorkingSet(f.program), {}, asker);
    }
    EXPECT_EQ(r.Outcome, SaveRoomOutcome::WriteFailed);
    EXPECT_EQ(f.FileBytes(), before);
    EXPECT_TRUE(f.program.room.RoomChanged);
    const auto boxes = BoxesUnder(f.alerts, " Save Failed");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(Boxes(f.alerts), 1u);
    EXPECT_NE(
        boxes[0].find("The ROM Could Not Be Written: the image " + f.romPath.string() + " is read-only"),
        std::string::npos)
        << boxes[0];
    const std::string go = " is read-only. The image cannot be written. To go on without saving, answer No.";
    EXPECT_EQ(boxes[0].find(go) != std::string::npos, question) << boxes[0];
  }
}

// Save Room in the scroll-PLM mode saves only the scroll changes: with no change list of the room on
// screen open, the title and one box say so.
TEST(SaveRefusalBox, ScrollChangesWithoutAnOpenListSayItInABox) {
  SavedRoomFixture f;
  ASSERT_TRUE(f.Load());
  f.program.shell.ScrollPlmMode = true;
  EXPECT_EQ(app::SaveScrollPLMChanges(f.program), app::ScrollPlmSaveOutcome::NoList);
  EXPECT_NE(f.program.toolWindows.LevelCaption.find("Scroll Changes Not Saved    No Change List Open"),
            std::string::npos);
  const auto boxes = BoxesUnder(f.alerts, " Scroll Changes Not Saved");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("no change list of the room and state on screen is open"), std::string::npos)
      << boxes[0];
  EXPECT_EQ(f.alerts.asked.size(), 1u);
}

}  // namespace
