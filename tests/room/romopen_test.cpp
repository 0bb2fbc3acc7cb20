/*
 * Exercises opening an image file for the editor. ProbeRomImage accepts a file or gives one
 * refusal, and works out RomBase from the file's size. ReadRomBanks and ReadMdbList read the bank
 * bytes and the room list, and OpenRom chains them with the unsaved-changes questions and the UI
 * steps, which reach the test only through the hooks. OpenFixture records each hook call in order,
 * lets a room load succeed only at loadsAt, and routes alerts to ScriptedAlerts, which keeps the
 * numbers of the alerts asked and plays back answers. OpenLastRom, ReadLastRomPath and
 * SelectLastRoom cover reopening the previous image and room.
 */
#include "app/RomOpen.h"

#include <gtest/gtest.h>

#include <fstream>

#include "fixtures/DataFiles.h"
#include "fixtures/RomBuilder.h"
#include "fixtures/ScriptedAlerts.h"
#include "fixtures/SystemLimits.h"
#include "fixtures/TempDir.h"
#include "shell/Addresses.h"

namespace {

using fixtures::RomBuilder;
using fixtures::TempDir;
using room::OpenOutcome;
using room::RomRefusal;

using fixtures::ScriptedAlerts;

std::filesystem::path WriteText(const TempDir& dir, const std::string& rel, const std::string& text) {
  return dir.Write(rel, std::string_view(text));
}

// A program with its folder, alerts and a set of recording hooks.
struct OpenFixture {
  TempDir dir;
  ScriptedAlerts alerts;
  app::Program program;
  room::RomOpenHooks hooks;
  std::vector<std::string> calls;
  std::vector<std::string> roomList;
  int loadsAt = 0;  // room list index whose load succeeds; -1 none
  // Indexes passed to selectRoom, in call order.
  std::vector<int> tried;
  // Arguments of the last EnableRoomControls call; empty while it has not been called.
  std::optional<std::pair<bool, bool>> enabled;
  // What saveWarningTicked answers, which decides whether unsaved changes are asked about.
  bool ticked = false;

  OpenFixture() {
    // Pointing the program folder at the temporary folder makes each Files/... path resolve inside
    // it.
    program.shell.ProgramFolder = dir.Path();
    program.shell.alerts.Presenter = &alerts;
    hooks.saveWarningTicked = [this] { return ticked; };
    hooks.showRoomListText = [this](const std::string& t) { calls.push_back("list text " + t); };
    hooks.showRoomLevel = [this](bool on) { calls.push_back(on ? "show RoomLevel" : "hide RoomLevel"); };
    hooks.fillRoomList = [this](const std::vector<std::string>& l) {
      roomList = l;
      calls.push_back("room list");
    };
    hooks.LoadAreaNames = [this] { calls.push_back("LoadAreaNames"); };
    hooks.LoadLevelKeyTable = [this] { calls.push_back("LoadLevelKeyTable"); };
    hooks.LoadMusicLists = [this] { calls.push_back("LoadMusicLists"); };
    hooks.MakeCustomPaletteList = [this] { calls.push_back("MakeCustomPaletteList"); };
    hooks.LoadFX1Types = [this] {
      // The path is read when the hook runs, so the expected call text shows Fx1EntriesPath was
      // located before LoadFX1Types.
      calls.push_back("LoadFX1Types " + program.shell.Located.Fx1EntriesPath.string());
    };
    hooks.DrawSlopePalette = [this] { calls.push_back("DrawSlopePalette"); };
    hooks.fillTilesetLists = [this](const std::vector<std::string>& items, bool cre, bool editor) {
      calls.push_back("tilesets " + std::to_string(items.size()) + (cre ? " cre" : "") +
                      (editor ? " editor" : ""));
    };
    hooks.mapPalettesNotLoaded = [this] { calls.push_back("map palettes"); };
    hooks.selectRoom = [this](int i) {
      // Every index is recorded whether or not its load works; only loadsAt succeeds, so -1 makes
      // all fail.
      tried.push_back(i);
      return i == loadsAt;
    };
    hooks.EnableRoomControls = [this](bool e, bool r) { enabled = {e, r}; };
  }

  std::filesystem::path Rom(const RomBuilder& b, const std::string& name = "game.sfc") {
    return b.SaveIn(dir, name);
  }
  // The program's own room list; an override under Files/Custom is tested separately.
  void Mdb(const std::string& text) { WriteText(dir, "Files/Data/mdb.txt", text); }
};

// RomBase is 1 plus the bytes beyond a whole image: a 512-byte header gives 513 and 256 trailing
// bytes give 257. Region bytes 0 and 1 pass, 2 and 0x80 are refused with or without a header, and
// a 0x20000-byte image is too short.
TEST(ProbeRomImage, HeaderSizeAndRefusals) {
  TempDir dir;
  struct Case {
    const char* name;
    size_t size;
    bool header;
    size_t trailer;
    uint8_t region;
    RomRefusal refusal;
    int16_t romBase;
  } cases[] = {
      {"plain.sfc", fixtures::kLoRomSize, false, 0, 0, RomRefusal::None, 1},
      {"header.smc", fixtures::kLoRomSize, true, 0, 1, RomRefusal::None, 513},
      {"trailer.sfc", fixtures::kLoRomSize, false, 256, 0, RomRefusal::None, 257},
      {"exlorom.sfc", fixtures::kExLoRomSize, false, 0, 0, RomRefusal::None, 1},
      {"pal.sfc", fixtures::kLoRomSize, false, 0, 2, RomRefusal::PalRegion, 1},
      {"pal_hdr.sfc", fixtures::kLoRomSize, true, 0, 0x80, RomRefusal::PalRegion, 513},
      {"short.sfc", 0x20000, false, 0, 0, RomRefusal::TooShort, 1},
  };
  for (const auto& c : cases) {
    RomBuilder b(c.size, c.header);
    b.SetRegion(c.region);
    auto bytes = b.FileBytes();
    // Trailing bytes go after any header and the image.
    bytes.resize(bytes.size() + c.trailer, 0xEE);
    const auto path = dir.Write(c.name, std::span<const uint8_t>(bytes));
    const auto p = room::ProbeRomImage(path);
    EXPECT_EQ(p.refusal, c.refusal) << c.name;
    EXPECT_EQ(p.RomBase, c.romBase) << c.name;
  }
  // Non-images are told apart: no file, a folder, and an empty file, which is left in place.
  EXPECT_EQ(room::ProbeRomImage(dir / "missing.sfc").refusal, RomRefusal::NotAFile);
  EXPECT_EQ(room::ProbeRomImage(dir.Files()).refusal, RomRefusal::NotRegular);
  const auto empty = dir.Write("empty.sfc", std::string_view());
  EXPECT_EQ(room::ProbeRomImage(empty).refusal, RomRefusal::Empty);
  EXPECT_TRUE(std::filesystem::exists(empty));
  // An image that cannot be opened (here: no handle left, which stops root too) is unreadable.
  const auto image = RomBuilder().SaveIn(dir, "unopened.sfc");
  RomRefusal unopened;
  {
    // Only while this guard lives are no file handles free.
    fixtures::NoFreeFileHandles none;
    unopened = room::ProbeRomImage(image).refusal;
  }
  EXPECT_EQ(unopened, RomRefusal::Unreadable);
  // The same image probes cleanly once handles are back, so the refusal came from the failed open
  // alone.
  EXPECT_EQ(room::ProbeRomImage(image).refusal, RomRefusal::None);
}

// The three cases take the scroll bank from a fixed value, from the relocated byte, and from the
// code byte itself, chosen by the code byte. Each runs with and without a header, so the reads
// must go through RomBase.
TEST(ReadRomBanks, FeatureFlagsAndTheThreeBanks) {
  TempDir dir;
  struct Case {
    uint8_t code, relocated, bank;
  } cases[] = {{0xB9, 0x55, 0x8F}, {0x20, 0xA1, 0xA1}, {0xA3, 0x00, 0xA3}};
  for (bool header : {false, true}) {
    for (const auto& c : cases) {
      RomBuilder b(fixtures::kLoRomSize, header);
      b.SetFeatureFlags(0x05).SetPlmSetBank(0x8E).SetScrollPlmBank(0x8D).SetScrollBankCode(c.code,
                                                                                           c.relocated);
      auto rom = shell::RomFile::Open(b.SaveIn(dir), b.RomBase());
      ASSERT_TRUE(rom);
      const auto info = room::ReadRomBanks(*rom);
      EXPECT_EQ(info.RomFeatureFlags, 0x05);
      EXPECT_EQ(info.PlmSetBank, 0x8E);
      EXPECT_EQ(info.ScrollPlmBank, 0x8D);
      EXPECT_EQ(info.ScrollBank, c.bank) << std::hex << int(c.code);
    }
  }
}

// A line starting with ' is a comment and a blank line is skipped, neither counted; after the
// first space the rest is a name. Here only five-hex-digit addresses are kept: four digits,
// non-hex text and a space inside the address each count one skipped line.
TEST(ReadMdbList, CommentsLineEndsAndBadLines) {
  TempDir dir;
  struct Case {
    const char* text;
    std::vector<std::string> entries;
    int skipped;
  } cases[] = {
      {"'rooms\r\n791F8 Landing Site\r\n792B3\r\n", {"791F8", "792B3"}, 0},
      {"'rooms\n791F8 Landing Site\n792B3\n", {"791F8", "792B3"}, 0},
      {"791F8\r\n792B3", {"791F8", "792B3"}, 0},  // last line without its end
      {"791F8\n\n'x\r\n", {"791F8"}, 0},
      {"'only comments\r\n'more\r\n", {}, 0},
      {"791F\r\nZZZZZ name\r\n79 1F8\r\n7A000\r\n", {"7A000"}, 3},
      {"", {}, 0},
  };
  for (const auto& c : cases) {
    const auto p = WriteText(dir, "mdb.txt", c.text);
    const auto list = room::ReadMdbList(p);
    // An existing file is readable even when it is empty or all comments.
    EXPECT_TRUE(list.readable);
    EXPECT_EQ(list.entries, c.entries) << c.text;
    EXPECT_EQ(list.skipped, c.skipped) << c.text;
  }
  EXPECT_FALSE(room::ReadMdbList(dir / "missing.txt").readable);
}

// loadsAt 1 makes the first room fail and the second load, so selection stops at the first room
// that loads. The image's bytes are compared before and after: this open leaves the file
// unchanged. ScrollBank 0xA1 is the relocated byte, as in the matching ReadRomBanks case.
TEST(OpenRom, OpensInOrderAndWritesNothing) {
  for (bool header : {false, true}) {
    OpenFixture fx;
    fx.Mdb(fixtures::MdbTxt({0x791F8, 0x792B3, 0x7965B}, header));  // CR LF once, LF once
    RomBuilder b(fixtures::kLoRomSize, header);
    b.SetFeatureFlags(0x01).SetScrollBankCode(0x20, 0xA1);
    const auto path = fx.Rom(b);
    const auto before = fixtures::ReadFileBytes(path);
    fx.loadsAt = 1;
    EXPECT_EQ(room::OpenRom(fx.program, path, fx.hooks), OpenOutcome::Opened);
    EXPECT_EQ(fixtures::ReadFileBytes(path), before);
    EXPECT_EQ(fx.program.shell.RomPath, path);
    // RomBase is 513 with a header and 1 without.
    EXPECT_EQ(fx.program.shell.RomBase, header ? 513 : 1);
    EXPECT_EQ(fx.program.romInfo.ScrollBank, 0xA1);
    EXPECT_EQ(fx.roomList, (std::vector<std::string>{"791F8", "792B3", "7965B"}));
    EXPECT_EQ(fx.tried, (std::vector<int>{0, 1}));
    // Room controls end with the first flag on and the second off; a failed open swaps them.
    EXPECT_EQ(fx.enabled, std::make_pair(true, false));
    EXPECT_FALSE(fx.program.shell.IsLoadingForm);
    EXPECT_TRUE(fx.alerts.asked.empty());
    const auto fxPath = (fx.dir.Files() / "Data" / "fx1_entries.txt").string();
    // The hooks in the order OpenRom must call them: the room level is hidden first and shown only
    // after the lists and palettes are ready.
    const std::vector<std::string> want{
        "hide RoomLevel",         "room list",        "LoadAreaNames",
        "LoadLevelKeyTable",      "LoadMusicLists",   "MakeCustomPaletteList",
        "LoadFX1Types " + fxPath, "DrawSlopePalette", "tilesets 29 cre editor",
        "map palettes",           "show RoomLevel"};
    EXPECT_EQ(fx.calls, want);
    ASSERT_FALSE(fx.program.shell.log.Lines.empty());
    EXPECT_EQ(fx.program.shell.log.Lines.back().rfind("Opened ", 0), 0u);
  }
}

TEST(OpenRom, ExLoRomImage) {
  OpenFixture fx;
  fx.Mdb("7A000\r\n");
  const auto path = fx.Rom(RomBuilder::ExLoRom());
  EXPECT_EQ(room::OpenRom(fx.program, path, fx.hooks), OpenOutcome::Opened);
  EXPECT_EQ(fx.program.shell.RomBase, 1);
  // The ExLoROM image has no header, so RomBase stays 1, and its larger size is recognised.
  EXPECT_TRUE(shell::IsLargeRom(fx.program.shell));
}

TEST(OpenRom, NoRoomLoadsDropsTheImage) {
  // A list of comments only and a list whose rooms all fail to load end the same way.
  for (const char* mdb : {"'comments only\r\n", "791F8\r\n792B3\r\n"}) {
    OpenFixture fx;
    fx.Mdb(mdb);
    fx.loadsAt = -1;
    EXPECT_EQ(room::OpenRom(fx.program, fx.Rom(RomBuilder()), fx.hooks), OpenOutcome::NoRoom);
    // Alert 7 is asked once, the controls switch to the no-room state, and the path is cleared,
    // dropping the image.
    EXPECT_EQ(fx.alerts.asked, std::vector<int>{7});
    EXPECT_EQ(fx.enabled, std::make_pair(false, true));
    EXPECT_TRUE(fx.program.shell.RomPath.empty());
  }
  // A missing room list: an empty list and a task-log line, then the same.
  OpenFixture fx;
  EXPECT_EQ(room::OpenRom(fx.program, fx.Rom(RomBuilder()), fx.hooks), OpenOutcome::NoRoom);
  EXPECT_TRUE(fx.roomList.empty());
  ASSERT_GE(fx.program.shell.log.Lines.size(), 2u);
  EXPECT_EQ(fx.program.shell.log.Lines[0].rfind("Room list not found: ", 0), 0u);
}

// After a good open RoomChanged and the ticked warning are set, yet no case asks about unsaved
// changes: unusable paths are turned away before that question. Each case leaves the path, room
// list, flag and hooks as they were.
TEST(OpenRom, UnusableImagesChangeNothing) {
  OpenFixture fx;
  fx.Mdb("791F8\r\n");
  const auto first = fx.Rom(RomBuilder(), "first.sfc");
  ASSERT_EQ(room::OpenRom(fx.program, first, fx.hooks), OpenOutcome::Opened);
  const auto info = fx.program.romInfo;
  fx.calls.clear();
  fx.enabled.reset();
  fx.program.room.RoomChanged = true;
  fx.ticked = true;
  struct Case {
    std::filesystem::path path;
    OpenOutcome outcome;
    std::vector<int> alerts;
  } cases[] = {
      {fx.Rom(RomBuilder().SetRegion(2), "pal.sfc"), OpenOutcome::Refused, {11}},
      {fx.Rom(RomBuilder(0x10000), "short.sfc"), OpenOutcome::Refused, {7}},
      {fx.dir / "nothing.sfc", OpenOutcome::NothingChosen, {}},
      {fx.dir.Files(), OpenOutcome::NothingChosen, {0}},  // a folder: a box says it was not opened
      {std::filesystem::path(), OpenOutcome::NothingChosen, {}},
  };
  for (const auto& c : cases) {
    fx.alerts.asked.clear();
    EXPECT_EQ(room::OpenRom(fx.program, c.path, fx.hooks), c.outcome) << c.path;
    EXPECT_EQ(fx.alerts.asked, c.alerts) << c.path;
    EXPECT_EQ(fx.program.shell.RomPath, first);
    EXPECT_EQ(fx.program.romInfo.RoomList, info.RoomList);
    EXPECT_TRUE(fx.program.room.RoomChanged);
    EXPECT_TRUE(fx.calls.empty());
    EXPECT_FALSE(fx.enabled);
  }
}

// Alert 9 is the first question and 8 the second. Answer 0 to either abandons and 2 moves on, with
// 2 to the second opening and clearing RoomChanged; 1 to the first goes through saveRoom and
// abandons when it fails. With the warning unticked nothing is asked and the flag stays set.
TEST(OpenRom, UnsavedChangesQuestions) {
  struct Case {
    bool ticked;
    std::vector<int> answers;
    bool saveWorks;
    OpenOutcome outcome;
    std::vector<int> asked;
    bool roomChangedAfter;
  } cases[] = {
      {false, {}, true, OpenOutcome::Opened, {}, true},
      {true, {0}, true, OpenOutcome::Abandoned, {9}, true},
      {true, {2, 0}, true, OpenOutcome::Abandoned, {9, 8}, true},
      {true, {2, 2}, true, OpenOutcome::Opened, {9, 8}, false},
      {true, {1, 2}, true, OpenOutcome::Opened, {9, 8}, false},
      {true, {1}, false, OpenOutcome::Abandoned, {9}, true},  // a refused save keeps the changes
  };
  for (const auto& c : cases) {
    OpenFixture fx;
    fx.Mdb("791F8\r\n");
    fx.ticked = c.ticked;
    fx.program.room.RoomChanged = true;
    fx.program.areaMap.MapModified = true;
    fx.program.mainForm.NewMDBText1 = "79804";
    fx.alerts.answers.assign(c.answers.begin(), c.answers.end());
    int saves = 0;
    // Counts calls and returns whether the save works in this case.
    fx.hooks.saveRoom = [&] { return ++saves, c.saveWorks; };
    const auto old = fx.program.shell.RomPath;
    EXPECT_EQ(room::OpenRom(fx.program, fx.Rom(RomBuilder()), fx.hooks), c.outcome);
    EXPECT_EQ(fx.alerts.asked, c.asked);
    EXPECT_EQ(fx.program.room.RoomChanged, c.roomChangedAfter);
    if (c.outcome == OpenOutcome::Abandoned) {
      // An abandoned open only restores the room list text from NewMDBText1, keeps the old path
      // and leaves MDBComboTag at 0.
      EXPECT_EQ(fx.calls, std::vector<std::string>{"list text 79804"});
      EXPECT_EQ(fx.program.shell.RomPath, old);
      EXPECT_EQ(fx.program.mainForm.MDBComboTag, 0);
    }
  }
}

// An image named my_hack_v2.sfc gives the base name "my", so its room list comes from
// Files/Custom/my/Data; a file the override folder lacks, such as level_entries.txt, still comes
// from Files/Data.
TEST(OpenRom, OverrideFolderChosenByRomName) {
  OpenFixture fx;
  fx.Mdb("791F8\r\n");
  WriteText(fx.dir, "Files/Custom/my/Data/mdb.txt", "7A000\n7B000\n");
  fx.loadsAt = 0;
  ASSERT_EQ(room::OpenRom(fx.program, fx.Rom(RomBuilder(), "my_hack_v2.sfc"), fx.hooks), OpenOutcome::Opened);
  EXPECT_EQ(fx.roomList, (std::vector<std::string>{"7A000", "7B000"}));
  EXPECT_EQ(fx.program.shell.RomBaseName, "my");
  EXPECT_EQ(fx.program.shell.Located.MdbTxtPath, fx.dir.Files() / "Custom" / "my" / "Data" / "mdb.txt");
  EXPECT_EQ(fx.program.shell.Located.LevelEntriesPath, fx.dir.Files() / "Data" / "level_entries.txt");
  // Another image name uses the program's own copy.
  ASSERT_EQ(room::OpenRom(fx.program, fx.Rom(RomBuilder(), "game.sfc"), fx.hooks), OpenOutcome::Opened);
  EXPECT_EQ(fx.roomList, std::vector<std::string>{"791F8"});
}

// The third argument is Escape held: it refuses to reopen, as a missing file does, before any hook
// runs. A reopen loads no room and selects tileset 0. It skips the room-level, slope and
// map-palette steps and both tileset flags that OpenRom uses.
TEST(OpenLastRom, ReopensWithoutLoadingARoom) {
  OpenFixture fx;
  fx.Mdb("791F8\r\n");
  const auto path = fx.Rom(RomBuilder());
  EXPECT_FALSE(room::OpenLastRom(fx.program, path, true, fx.hooks));  // Escape held
  EXPECT_FALSE(room::OpenLastRom(fx.program, fx.dir / "gone.sfc", false, fx.hooks));
  EXPECT_TRUE(fx.calls.empty());
  int tileset = -1;
  fx.hooks.selectTileset = [&](int i) { tileset = i; };
  EXPECT_TRUE(room::OpenLastRom(fx.program, path, false, fx.hooks));
  EXPECT_TRUE(fx.tried.empty());
  EXPECT_EQ(tileset, 0);
  EXPECT_EQ(fx.enabled, std::make_pair(true, false));
  EXPECT_EQ(fx.program.shell.log.Lines.back().rfind("Opened previous ROM ", 0), 0u);
  const std::vector<std::string> want{
      "room list",
      "LoadAreaNames",
      "LoadLevelKeyTable",
      "LoadMusicLists",
      "MakeCustomPaletteList",
      "LoadFX1Types " + (fx.dir.Files() / "Data" / "fx1_entries.txt").string(),
      "tilesets 29"};
  EXPECT_EQ(fx.calls, want);
  // A refused region keeps the image open so far.
  EXPECT_FALSE(room::OpenLastRom(fx.program, fx.Rom(RomBuilder().SetRegion(3), "pal.sfc"), false, fx.hooks));
  // Alert 11 is asked and RomPath still names the image opened before.
  EXPECT_EQ(fx.alerts.asked, std::vector<int>{11});
  EXPECT_EQ(fx.program.shell.RomPath, path);
}

// Bytes 1-2 hold, little-endian, the 0-based position of value A, 150 here. There a kind byte, a
// zero byte and a two-byte length come before the path's characters.
TEST(ReadLastRomPath, StoredValueA) {
  TempDir dir;
  const std::string rom = "/roms/game.sfc";
  std::vector<uint8_t> ini(150, 0);
  ini[1] = 150;  // value A starts at position 151
  ini.insert(ini.end(), {8, 0, static_cast<uint8_t>(rom.size()), 0});
  ini.insert(ini.end(), rom.begin(), rom.end());
  EXPECT_EQ(room::ReadLastRomPath(dir.Write("a.ini", std::span<const uint8_t>(ini))), rom);
  auto truncated = ini;
  truncated.resize(ini.size() - 3);
  // Three bytes short, the path no longer fills its stated length, and nothing is returned.
  EXPECT_TRUE(room::ReadLastRomPath(dir.Write("b.ini", std::span<const uint8_t>(truncated))).empty());
  auto none = ini;
  none[150] = 0;  // kind 0: no value
  EXPECT_TRUE(room::ReadLastRomPath(dir.Write("c.ini", std::span<const uint8_t>(none))).empty());
  auto badPos = ini;
  // Position 0x7FF0 lies past the file's end.
  badPos[1] = 0xF0, badPos[2] = 0x7F;
  EXPECT_TRUE(room::ReadLastRomPath(dir.Write("d.ini", std::span<const uint8_t>(badPos))).empty());
  EXPECT_TRUE(room::ReadLastRomPath(dir / "missing.ini").empty());
}

// The stored text is looked up in RoomList and its room tried first; if that fails every entry is
// tried from the first, stopping at the first load that works. When all fail alert 7 is asked and
// the result is -1.
TEST(SelectLastRoom, StoredRoomAndFallbacks) {
  struct Case {
    std::string last;
    int loadsAt;
    std::vector<int> tried;
    int result;
    std::vector<int> alerts;
  } cases[] = {
      {"792B3", 1, {1}, 1, {}},
      {"792B3", 0, {1, 0}, 0, {}},  // stored room fails: every entry from the first
      {"7A000", 2, {0}, -1, {}},    // not listed: the first entry, result not looked at further
      {"     ", 0, {}, -1, {}},     // nothing stored
      {"792B3", -1, {1, 0, 1, 2}, -1, {7}},
  };
  for (const auto& c : cases) {
    OpenFixture fx;
    fx.program.romInfo.RoomList = {"791F8", "792B3", "7965B"};
    fx.program.shell.LastMdbText = c.last;
    fx.loadsAt = c.loadsAt;
    EXPECT_EQ(room::SelectLastRoom(fx.program, -1, fx.hooks), c.result) << c.last;
    EXPECT_EQ(fx.tried, c.tried) << c.last;
    EXPECT_EQ(fx.alerts.asked, c.alerts) << c.last;
  }
}

}  // namespace
