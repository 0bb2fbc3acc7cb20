// Start-up order, the room list's choice and exit, driven headless through a recording host.
#include "app/Startup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "fixtures/ScriptedAlerts.h"
#include "shell/HexText.h"

namespace shell {
namespace {

using Log = std::vector<std::string>;

using fixtures::ScriptedAlerts;

// Stands in for the main window: every call it gets is appended to the shared log so a test can
// compare the exact sequence, and the two checkbox queries are answered from its public fields.
class FakeHost : public MainFormHost {
 public:
  explicit FakeHost(Log& log) : log_(log) {}
  bool saveWarning = true;
  // Indexed by window number; at() throws std::out_of_range for any index outside 0..6, so a bad
  // index fails the test instead of reading past the array.
  std::array<bool, 7> ticked{};
  // The fixture's LoadRoom copies stateListText into NewStateText1, which is why RoomPickTest
  // expects "Default" after a load.
  std::string roomListText, stateListText = "Default";
  // Must be set before SetRoomListText is called, because that call dereferences it; Fixture's
  // constructor sets it.
  app::Program* program = nullptr;

  bool IsSaveWarningTicked() override { return saveWarning; }
  bool IsWindowsEntryTicked(int i) override { return ticked.at(static_cast<size_t>(i)); }
  void LoadSpecialPicker(const std::filesystem::path& p) override {
    log_.push_back("LoadSpecialPicker " + p.filename().string());
  }
  void EnableHelpMenu() override { log_.push_back("EnableHelpMenu"); }
  void ShowMainWindow() override { log_.push_back("ShowMainWindow"); }
  void HideDebugSection() override { log_.push_back("HideDebugSection"); }
  void SetRoomListText(const std::string& t) override {
    roomListText = t;
    // Logging MDBComboTag beside the text lets a test check that the list was written while its
    // guard tag was raised, e.g. "SetRoomListText 791F8 tag 1".
    log_.push_back("SetRoomListText " + t + " tag " + std::to_string(program->mainForm.MDBComboTag));
  }

 private:
  Log& log_;
};

// One program wired to recording seams, the fake host and scripted alerts; the bool fields decide
// what each seam reports. Declaration order matters: host takes log by reference, so log must be
// constructed first.
struct Fixture {
  Log log;
  app::Program program;
  Seams seams;
  FakeHost host{log};
  ScriptedAlerts alerts;
  bool reopens = true;
  bool roomSaves = true, mapSaves = true;
  bool roomLoads = true;
  std::function<void()> duringLoad;  // what else the load does

  Fixture() {
    host.program = &program;
    program.shell.alerts.Presenter = &alerts;
    program.shell.ProgramFolder = "/opt/vanto";
    // MainFormLoad runs from inside LoadSettings, so the logged IsLoadingForm is its value while
    // settings are read; "loading=1" shows Main raises the flag before this point.
    seams.LoadSettings = [this] {
      log.push_back("LoadSettings loading=" + std::to_string(program.shell.IsLoadingForm));
      MainFormLoad(program, seams, host);  // its first use of the main window
    };
    seams.SaveSettings = [this] {
      log.push_back("SaveSettings loading=" + std::to_string(program.shell.IsLoadingForm));
    };
    // Logs ReopenedLastRom as it stands on entry; the start-up tests expect "reopened=1" even when
    // reopens is false, so the flag is raised before the call and must be cleared after a false
    // return.
    seams.mnuOpenLast_Click = [this] {
      log.push_back("mnuOpenLast_Click reopened=" + std::to_string(program.shell.ReopenedLastRom));
      return reopens;
    };
    seams.DrawSlopePalette = [this](int16_t b, int16_t f) {
      log.push_back("DrawSlopePalette " + std::to_string(b) + " " + std::to_string(f));
    };
    seams.ResetSavedDoors = [this] { log.push_back("ResetSavedDoors"); };
    seams.PrepareLevelEditor = [this] { log.push_back("PrepareLevelEditor"); };
    seams.OpenWindows = [this](int16_t i, int16_t f) {
      log.push_back("OpenWindows " + std::to_string(i) + " " + std::to_string(f));
    };
    // pc is logged in decimal: "7A2A3" read as hex is 7*65536 + 10*4096 + 2*256 + 10*16 + 3 =
    // 500387, the number RoomPickTest searches for.
    seams.LoadRoom = [this](int32_t pc, const std::string& state, int16_t occ) {
      log.push_back("LoadRoom " + std::to_string(pc) + " '" + state + "' " + std::to_string(occ) +
                    " stateTag " + std::to_string(program.mainForm.TestCodeList1Tag));
      // As the loader does: a room loaded names itself and its state as the ones on screen, and takes the
      // view asked for and ends the scroll-PLM mode.
      const auto view = std::exchange(program.shell.NextLoadView, std::nullopt);
      // Runs before success is judged, so a test can change state as a real load would, such as
      // the level caption.
      if (duringLoad) duringLoad();
      // Only a load that returns true without RoomLoadFailed set moves the view, leaves scroll-PLM
      // mode and names the room on screen; the failed-read case returns true yet leaves
      // NewMDBText1 empty.
      if (roomLoads && !program.shell.RoomLoadFailed) {
        if (view)
          std::tie(program.shell.ViewScrollX, program.shell.ViewScrollY) = std::tie((*view)[0], (*view)[1]);
        program.shell.ScrollPlmMode = false;
        // Width 5 turns 500387 back into "7A2A3", the text RoomPickTest expects on screen after a
        // load.
        program.mainForm.NewMDBText1 = shell::HexPad(static_cast<uint32_t>(pc), 5);
        program.mainForm.NewStateText1 = host.stateListText;
      }
      return roomLoads;
    };
    seams.mnuSaveRoom_Click = [this] {
      log.push_back("SaveRoom");
      // RoomChanged is cleared only when the save succeeds, so a refused save leaves the room
      // marked changed, as the shutdown and pick cases expect.
      if (roomSaves) program.room.RoomChanged = false;
      return roomSaves;
    };
    // The Yes answer runs a copy of the same recording lambda, so both routes log "SaveRoom" and
    // honour roomSaves.
    seams.SaveRoomAnswered = seams.mnuSaveRoom_Click;  // the questions' Yes
    seams.SaveMap_Click = [this] {
      log.push_back("SaveMap");
      if (mapSaves) program.areaMap.MapModified = false;
      return mapSaves;
    };
    seams.GraphicSetCombo1_Click = [this] { log.push_back("GraphicSetCombo1_Click"); };
  }
};

// The expected log fixes the whole start-up order: settings first, then the reopen, then palette,
// picker, doors, editor, help menu, showing the window and hiding the debug section, and only then
// the ticked tool windows in ascending index, each opened with -1 as its second argument.
TEST(Startup, OrderWithLastRom) {
  Fixture f;
  f.host.ticked = {true, false, true, false, false, true, true};  // the task log entry is ticked too
  Main(f.program, f.seams, f.host);
  const Log expected = {
      "LoadSettings loading=1", "mnuOpenLast_Click reopened=1",
      "DrawSlopePalette 0 -1",  "LoadSpecialPicker bts_special.gif",
      "ResetSavedDoors",        "PrepareLevelEditor",
      "EnableHelpMenu",         "ShowMainWindow",
      "HideDebugSection",       "OpenWindows 0 -1",
      "OpenWindows 2 -1",
      "OpenWindows 5 -1",  // never the task log
  };
  EXPECT_EQ(f.log, expected);
  EXPECT_TRUE(f.program.shell.ReopenedLastRom);
  EXPECT_TRUE(f.program.shell.CheckLevelSize);
  EXPECT_FALSE(f.program.shell.IsLoadingForm);
  EXPECT_EQ(f.program.shell.LevelCaptionAge, 280);
  EXPECT_EQ(f.program.room.Layer2.size(), 1u);
}

// Two runs. In the first, the reopen reports failure: its log line still shows the flag raised
// during the call, but afterwards it must be false, and the help menu is still enabled exactly
// once. In the second, Escape held skips the reopen entirely.
TEST(Startup, WithoutLastRomOrWithEscapeHeld) {
  {
    Fixture f;
    f.reopens = false;  // none stored, or the file is gone
    Main(f.program, f.seams, f.host);
    EXPECT_FALSE(f.program.shell.ReopenedLastRom);
    EXPECT_EQ(f.log.at(1), "mnuOpenLast_Click reopened=1");
    EXPECT_EQ(std::count(f.log.begin(), f.log.end(), "EnableHelpMenu"), 1);
    EXPECT_FALSE(f.program.shell.IsLoadingForm);
  }
  {
    Fixture f;
    f.seams.IsEscapeHeld = [] { return true; };
    Main(f.program, f.seams, f.host);
    EXPECT_FALSE(f.program.shell.ReopenedLastRom);
    // rfind with position 0 can only match at the start, so this is a starts-with test.
    for (const auto& line : f.log) EXPECT_EQ(line.rfind("mnuOpenLast_Click", 0), std::string::npos);
    EXPECT_TRUE(f.program.shell.CheckLevelSize);  // the rest of the Load handler still runs
  }
}

// Picking a room: the questions, what is saved, whether the room is loaded and what the list shows.
struct PickCase {
  const char* name;
  // ticked is the save-warning option; roomChanged and mapModified are the unsaved flags before
  // the pick.
  bool ticked, roomChanged, mapModified;
  // Fed to the scripted alerts in order, one per question asked.
  std::vector<int> answers;
  bool roomSaves, mapSaves;
  RoomPick expected;
  // Alert ids expected: 9 is asked when the room is changed and 8 when the map is modified, the
  // room's always first when both are.
  std::vector<int32_t> asked;
  bool roomChangedAfter, mapModifiedAfter;
};

class RoomPickTest : public ::testing::TestWithParam<PickCase> {};

// Every case starts with room 791F8 on screen, scrolled to x 5 with scroll-PLM mode on, and picks
// 7A2A3.
TEST_P(RoomPickTest, Road) {
  const PickCase& c = GetParam();
  Fixture f;
  f.host.saveWarning = c.ticked;
  f.roomSaves = c.roomSaves;
  f.mapSaves = c.mapSaves;
  f.alerts.answers.assign(c.answers.begin(), c.answers.end());
  f.program.room.RoomChanged = c.roomChanged;
  f.program.areaMap.MapModified = c.mapModified;
  f.program.mainForm.NewMDBText1 = "791F8";
  f.program.shell.LastMdbText = "791F8";
  f.program.shell.ViewScrollX = 5;
  f.program.shell.ScrollPlmMode = true;

  EXPECT_EQ(MDBCombo_Click(f.program, f.seams, f.host, "7A2A3"), c.expected);
  EXPECT_EQ(f.alerts.asked, c.asked);
  EXPECT_EQ(f.program.room.RoomChanged, c.roomChangedAfter);
  EXPECT_EQ(f.program.areaMap.MapModified, c.mapModifiedAfter);
  // A room picked is shown from its top left; a pick that loads nothing changes nothing on screen.
  EXPECT_EQ(f.program.shell.ViewScrollX, c.expected == RoomPick::Loaded ? 0 : 5);
  EXPECT_EQ(f.program.shell.ScrollPlmMode, c.expected != RoomPick::Loaded);
  EXPECT_FALSE(f.program.shell.NextLoadView);
  // The guard tag must be back to 0 after every pick, kept or loaded, or later user picks would be
  // ignored.
  EXPECT_EQ(f.program.mainForm.MDBComboTag, 0);
  const bool loaded = std::find_if(f.log.begin(), f.log.end(), [](const std::string& l) {
                        return l.rfind("LoadRoom", 0) == 0;
                      }) != f.log.end();
  if (c.expected == RoomPick::Loaded) {
    EXPECT_TRUE(loaded);
    // The exact load call: pc 500387, an empty state name, 1 as the third argument, with
    // TestCodeList1Tag raised to 1 while it runs.
    EXPECT_NE(std::find(f.log.begin(), f.log.end(), "LoadRoom 500387 '' 1 stateTag 1"), f.log.end());
    EXPECT_EQ(f.program.mainForm.NewMDBText1, "7A2A3");
    EXPECT_EQ(f.program.mainForm.NewStateText1, "Default");
    EXPECT_EQ(f.program.shell.LastMdbText, "7A2A3");
    EXPECT_EQ(f.log.back(), "GraphicSetCombo1_Click");
  } else {
    EXPECT_FALSE(loaded);
    // The previous room is shown again, set under the list's guard.
    EXPECT_EQ(f.log.back(), "SetRoomListText 791F8 tag 1");
    EXPECT_EQ(f.program.mainForm.NewMDBText1, "791F8");
    EXPECT_EQ(f.program.shell.LastMdbText, "791F8");
  }
}

// Case names become test names. A No clears its flag only when the pick goes on to load: RoomNo
// ends with RoomChanged false, RoomNoMapCancel keeps it true. A refused room save stops before the
// map question, and with the option off nothing is asked and both flags survive the load.
INSTANTIATE_TEST_SUITE_P(
    Answers, RoomPickTest,
    ::testing::Values(
        PickCase{"NothingUnsaved", true, false, false, {}, true, true, RoomPick::Loaded, {}, false, false},
        PickCase{"RoomYes", true, true, false, {kAlertYes}, true, true, RoomPick::Loaded, {9}, false, false},
        PickCase{"RoomNo", true, true, false, {kAlertNo}, true, true, RoomPick::Loaded, {9}, false, false},
        PickCase{
            "RoomCancel", true, true, false, {kAlertCancel}, true, true, RoomPick::Kept, {9}, true, false},
        PickCase{"RoomYesSaveRefused",
                 true,
                 true,
                 true,
                 {kAlertYes},
                 false,
                 true,
                 RoomPick::Kept,
                 {9},
                 true,
                 true},
        PickCase{"MapYes", true, false, true, {kAlertYes}, true, true, RoomPick::Loaded, {8}, false, false},
        PickCase{"MapNo", true, false, true, {kAlertNo}, true, true, RoomPick::Loaded, {8}, false, false},
        PickCase{
            "MapCancel", true, false, true, {kAlertCancel}, true, true, RoomPick::Kept, {8}, false, true},
        PickCase{"MapYesSaveRefused",
                 true,
                 false,
                 true,
                 {kAlertYes},
                 true,
                 false,
                 RoomPick::Kept,
                 {8},
                 false,
                 true},
        PickCase{"BothNoRoomFirst",
                 true,
                 true,
                 true,
                 {kAlertNo, kAlertNo},
                 true,
                 true,
                 RoomPick::Loaded,
                 {9, 8},
                 false,
                 false},
        PickCase{"RoomNoMapCancel",
                 true,
                 true,
                 true,
                 {kAlertNo, kAlertCancel},
                 true,
                 true,
                 RoomPick::Kept,
                 {9, 8},
                 true,
                 true},
        PickCase{"OptionOffKeepsFlags", false, true, true, {}, true, true, RoomPick::Loaded, {}, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The level editor's message about the room on screen goes with a new room loaded, not before: a pick
// that loads nothing leaves it, and a message the new room's load sets stays.
TEST(RoomPick, TheMessageInTheLevelEditorsTitleGoesWithTheRoomItWasAbout) {
  // after is the caption expected once the pick is done.
  struct Case {
    const char* name;
    bool loads;
    const char* loadSets;  // the load's own message, or none
    const char* after;
  } cases[] = {{"loaded", true, nullptr, "Base Size "},
               {"not loaded", false, nullptr, "Base Size    Saved"},
               {"loaded with its own message", true, "   Layer 1 Forced", "Base Size    Layer 1 Forced"}};
  // Each case gets a fresh Fixture; SCOPED_TRACE names the failing case. Trace: the caption starts
  // as "Base Size    Saved"; a load without its own message resets it to CaptionBase +
  // RoomSizeCaption, "Base Size ", while a pick that loads nothing keeps the old text.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture f;
    f.roomLoads = c.loads;
    ToolWindowState& t = f.program.toolWindows;
    t.CaptionBase = "Base ";
    t.RoomSizeCaption = "Size ";
    t.LevelCaption = "Base Size    Saved";
    if (c.loadSets)
      f.duringLoad = [&t, &c] { t.LevelCaption = t.CaptionBase + t.RoomSizeCaption + c.loadSets; };
    MDBCombo_Click(f.program, f.seams, f.host, "7A2A3");
    EXPECT_EQ(t.LevelCaption, c.after);
  }
}

TEST(RoomPick, TagGuardAndFailedLoads) {
  {
    Fixture f;
    // The raised tag is the same guard the handler holds around its own SetRoomListText, and a
    // pick arriving under it returns Ignored without touching anything.
    f.program.mainForm.MDBComboTag = 1;
    f.program.shell.ViewScrollX = 3;
    EXPECT_EQ(MDBCombo_Click(f.program, f.seams, f.host, "7A2A3"), RoomPick::Ignored);
    EXPECT_TRUE(f.log.empty());
    EXPECT_EQ(f.program.shell.ViewScrollX, 3);
  }
  {
    Fixture f;  // a door being followed says where the view goes
    f.program.shell.FollowingDoor = true;
    f.program.shell.ViewScrollX = 3;
    f.program.shell.ViewScrollY = 4;
    // A requested view replaces the usual reset to the top left.
    f.program.shell.NextLoadView = std::array<int32_t, 2>{9, 8};
    EXPECT_EQ(MDBCombo_Click(f.program, f.seams, f.host, "7A2A3"), RoomPick::Loaded);
    EXPECT_EQ(f.program.shell.ViewScrollX, 9);
    EXPECT_EQ(f.program.shell.ViewScrollY, 8);
  }
  {
    Fixture f;  // the loader loaded nothing: the room shown is still the old one
    f.roomLoads = false;
    f.program.mainForm.NewMDBText1 = "791F8";
    EXPECT_EQ(MDBCombo_Click(f.program, f.seams, f.host, "7A2A3"), RoomPick::NotLoaded);
    EXPECT_EQ(f.program.mainForm.NewMDBText1, "791F8");
    EXPECT_EQ(f.program.mainForm.TestCodeList1Tag, 0);
    ASSERT_GE(f.log.size(), 2u);
    // LoadRoom is second to last: after a failed load only the list reset follows.
    EXPECT_EQ(f.log[f.log.size() - 2].rfind("LoadRoom", 0), 0u);
    // The room list goes back to the room on screen, under its guard.
    EXPECT_EQ(f.log.back(), "SetRoomListText 791F8 tag 1");
    EXPECT_EQ(f.program.mainForm.MDBComboTag, 0);
  }
  {
    Fixture f;  // a start-up load that could not read the room
    // The loader reports success but marks the read as failed; the pick must still count as
    // NotLoaded.
    f.seams.LoadRoom = [&f](int32_t, const std::string&, int16_t) {
      f.program.shell.RoomLoadFailed = true;
      return true;
    };
    EXPECT_EQ(MDBCombo_Click(f.program, f.seams, f.host, "7A2A3"), RoomPick::NotLoaded);
    EXPECT_TRUE(f.program.mainForm.NewMDBText1.empty());
  }
  {
    Fixture f;  // text that is no room address loads nothing
    // "7A2G3" holds a non-hex digit and the empty string holds none, so neither reaches LoadRoom.
    EXPECT_EQ(MDBCombo_Click(f.program, f.seams, f.host, "7A2G3"), RoomPick::NotLoaded);
    EXPECT_EQ(MDBCombo_Click(f.program, f.seams, f.host, ""), RoomPick::NotLoaded);
    // Nothing loaded; the list only goes back to the room on screen.
    EXPECT_TRUE(std::all_of(f.log.begin(), f.log.end(),
                            [](const std::string& l) { return l.rfind("SetRoomListText", 0) == 0; }));
  }
  {
    Fixture f;  // LastMdbText is five characters, left-aligned
    // A four-digit address still loads, and LastMdbText is padded on the right to five characters.
    EXPECT_EQ(MDBCombo_Click(f.program, f.seams, f.host, "91F8"), RoomPick::Loaded);
    EXPECT_EQ(f.program.shell.LastMdbText, "91F8 ");
  }
}

// A per-test directory under the system temp path, named with a random_device number so parallel
// runs don't share it.
class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() / ("vanto_startup_" + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a cleanup failure from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void Touch(const std::filesystem::path& p) {
  // The temporary stream creates or truncates the file with one byte and closes at the end of the
  // statement, so the file exists before the next line.
  std::ofstream(p) << "x";
}

TEST(Shutdown, CancelKeepsRunningWithNothingSavedOrCleared) {
  // Cancel at the room question (9), or at the map question (8) after No to the room; either way
  // the unload returns true and the program keeps running.
  for (int cancelAt : {9, 8}) {
    TempDir dir;
    Fixture f;
    f.program.shell.RomPath = dir.path() / "game.sfc";
    Touch(dir.path() / "game.sfc.bin");
    f.program.room.RoomChanged = true;
    f.program.areaMap.MapModified = true;
    f.alerts.answers =
        cancelAt == 9 ? std::deque<int>{kAlertCancel} : std::deque<int>{kAlertNo, kAlertCancel};
    EXPECT_TRUE(MainFormUnload(f.program, f.seams, f.host)) << cancelAt;
    EXPECT_TRUE(f.log.empty());  // no save, no settings write
    EXPECT_TRUE(f.program.room.RoomChanged);
    EXPECT_TRUE(f.program.areaMap.MapModified);
    EXPECT_FALSE(f.program.shell.IsLoadingForm);
    // The file beside the image survives a cancelled exit.
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "game.sfc.bin"));
  }
}

// A Yes whose save is refused also keeps running: only SaveRoom is logged, with no settings write,
// and RoomChanged stays true.
TEST(Shutdown, RefusedSaveKeepsRunning) {
  Fixture f;
  f.roomSaves = false;  // e.g. the dimension alerts refused the save
  f.program.room.RoomChanged = true;
  f.alerts.answers = {kAlertYes};
  EXPECT_TRUE(MainFormUnload(f.program, f.seams, f.host));
  EXPECT_TRUE(f.program.room.RoomChanged);
  EXPECT_EQ(f.log, Log{"SaveRoom"});
}

// No to both questions lets the exit go on, and false is returned.
TEST(Shutdown, NoToBothExitsAfterTheSteps) {
  TempDir dir;
  Fixture f;
  f.program.shell.RomPath = dir.path() / "game.sfc";
  Touch(dir.path() / "game.sfc");
  Touch(dir.path() / "game.sfc.bin");
  f.program.room.RoomChanged = true;
  f.program.areaMap.MapModified = true;
  f.alerts.answers = {kAlertNo, kAlertNo};
  EXPECT_FALSE(MainFormUnload(f.program, f.seams, f.host));
  EXPECT_EQ(f.alerts.asked, (std::vector<int32_t>{9, 8}));
  EXPECT_EQ(f.log, Log{"SaveSettings loading=1"});  // nothing saved, the heartbeat stopped first
  // Answering No clears RoomChanged even though nothing was saved.
  EXPECT_FALSE(f.program.room.RoomChanged);
  // The loader makes no file beside the image, so a user's file of that name stays.
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "game.sfc.bin"));
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "game.sfc"));
}

TEST(Shutdown, YesSavesThenExits) {
  Fixture f;
  f.program.room.RoomChanged = true;
  f.program.areaMap.MapModified = true;
  f.alerts.answers = {kAlertYes, kAlertYes};
  EXPECT_FALSE(MainFormUnload(f.program, f.seams, f.host));
  EXPECT_EQ(f.log, (Log{"SaveRoom", "SaveMap", "SaveSettings loading=1"}));
}

// The working directory moves into the temp dir so that a ".bin" built from an empty RomPath would
// point at the file made here; the test checks it stays. EXPECT failures don't abort, so the
// directory is still restored at the end.
TEST(Shutdown, OptionOffAsksNothingAndNoImageDeletesNothing) {
  TempDir dir;
  const auto old = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  Touch(dir.path() / ".bin");
  Fixture f;
  f.host.saveWarning = false;
  f.program.room.RoomChanged = true;
  EXPECT_FALSE(MainFormUnload(f.program, f.seams, f.host));
  EXPECT_TRUE(f.alerts.asked.empty());
  EXPECT_TRUE(std::filesystem::exists(dir.path() / ".bin"));
  std::filesystem::current_path(old);
}

}  // namespace
}  // namespace shell
