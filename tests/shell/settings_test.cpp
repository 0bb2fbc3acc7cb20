// The settings file's bytes, its reader's distrust of what it reads, and the one-go write.
#include "shell/Settings.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace shell {
namespace {

// Bytes at the file's 1-based positions, as the layout table numbers them.
struct Expected {
  std::vector<uint8_t> bytes;
  explicit Expected(size_t size) : bytes(size, 0) {}
  void At(size_t pos, std::initializer_list<uint8_t> v) {
    size_t i = pos - 1;
    for (uint8_t b : v) bytes.at(i++) = b;
  }
  void Text(size_t pos, std::string_view s) {
    for (size_t i = 0; i < s.size(); ++i) bytes.at(pos - 1 + i) = static_cast<uint8_t>(s[i]);
  }
};

SettingsData KnownOptions() {
  SettingsData d;
  d.WindowOpen = {true, false, true, false, false, true, true};
  d.SectionCollapsed[1] = true;
  d.SectionCollapsed[13] = true;
  d.WindowLeft[0] = 1500;  // main window at 100, 200 pixels
  d.WindowTop[0] = 3000;
  d.WindowLeft[3] = -15;
  d.WindowTop[7] = 0x01020304;
  d.LevelSizeIndex = 4;
  d.CustomLevelWidth = 7;
  d.CustomLevelHeight = 3;
  d.LevelTileSizeIndex = 5;
  d.TableTileSizeIndex = 1;
  d.MapTileSizeIndex = 1;
  d.BrightnessIndex = 2;
  d.DoSnap = true;
  d.EnableMode7 = true;
  d.AlwaysOnTop = true;
  d.PaletteTypeIndex = 1;
  d.FullMapSetting = 1;
  d.QuickBtsSlotWord = {0x030A, 0};
  d.ShowRoomSize = true;
  d.DefaultPlmId = static_cast<int16_t>(0xC842);
  d.DefaultEnemySpecies = static_cast<int16_t>(0xCEBF);
  d.SaveWarning = true;
  d.AlertSuppressMask = 0x00000101;
  d.AlertYesMask = 0x80000001;
  d.LastMdbText = "791F8";
  d.RomPath = "/r/sm.sfc0";  // ten characters
  return d;
}

TEST(SettingsBytes, GoldenForAKnownSetOfOptions) {
  Expected e(170);
  e.At(2, {150, 0});  // path A at 151
  e.At(4, {164, 0});  // B, C, D follow, each a bare kind word
  e.At(6, {166, 0});
  e.At(8, {168, 0});
  e.At(10, {1, 0, 1, 0, 0, 1, 1, 0});       // window flags, element 7 always 0
  e.At(18 + 1, {1});                        // section 1
  e.At(18 + 13, {1});                       // section 13; 14 and 15 stay 0
  e.At(34, {0xDC, 0x05, 0, 0});             // Left[0] = 1500
  e.At(34 + 12, {0xF1, 0xFF, 0xFF, 0xFF});  // Left[3] = -15
  e.At(66, {0xB8, 0x0B, 0, 0});             // Top[0] = 3000
  e.At(66 + 28, {4, 3, 2, 1});              // Top[7]
  e.At(98, {4, 7, 0, 3, 0});                // custom size 7 x 3
  e.At(103, {5, 1, 1, 2});                  // level tile, table tile, map tile, brightness
  e.At(107, {255, 0, 255, 0, 255, 0});      // snap, possessors, Mode 7, auto focus, on top, auto save
  e.At(113, {1, 1});                        // palette type, Full Map
  e.At(115, {0x0A, 0x03, 0, 0});            // quick slots
  e.At(119, {0, 255});                      // scroll PLMs, room size
  e.At(121, {0x42, 0xC8, 0xBF, 0xCE});      // default PLM, default enemy
  e.At(137, {255});                         // check unsaved changes
  e.At(138, {0x01, 0x01, 0, 0});
  e.At(142, {0x01, 0, 0, 0x80});
  e.Text(146, "791F8");
  e.At(151, {8, 0, 10, 0});
  e.Text(155, "/r/sm.sfc0");
  // 165-170: B, C and D as kind 0.
  EXPECT_EQ(BuildSettingsBytes(KnownOptions()), e.bytes);
}

TEST(SettingsBytes, FirstStartDefaultsAndStoredPaths) {
  SettingsData d;
  d.EmulatorPath = "/usr/bin/snes9x";
  d.SrmFolder = "";  // chosen, but empty: still a text
  const auto bytes = BuildSettingsBytes(d);
  Expected e(179);
  e.At(2, {150, 0});
  e.At(4, {154, 0});        // A: kind and length only
  e.At(6, {173, 0});        // B: kind, length, 15 bytes
  e.At(8, {175, 0});        // C: kind 0
  e.At(137, {255});         // "Check Unsaved Changes" starts ticked
  e.At(151, {8, 0, 0, 0});  // no image open: an empty text
  e.At(155, {8, 0, 15, 0});
  e.Text(159, "/usr/bin/snes9x");
  e.At(176, {8, 0, 0, 0});
  EXPECT_EQ(bytes, e.bytes);
  EXPECT_EQ(ParseSettingsBytes(bytes), d);
}

// Every field set apart from its default and from its neighbours, twice with the flags swapped, so a
// field written to or read from its neighbour's place cannot round-trip.
TEST(SettingsBytes, EveryOptionRoundTrips) {
  for (bool flip : {false, true}) {
    SettingsData d;
    for (int i = 0; i < kSettingsToolWindows; ++i) d.WindowOpen[i] = (i % 2 == 0) != flip;
    for (int i = 0; i < kSettingsSections; ++i) d.SectionCollapsed[i] = (i % 3 == 0) != flip;
    for (int i = 0; i < 8; ++i) {
      d.WindowLeft[i] = 15 * (i + 1) * (flip ? -1 : 1);
      d.WindowTop[i] = 1000000 + i;
    }
    d.LevelSizeIndex = flip ? 2 : 4;
    d.CustomLevelWidth = 9;
    d.CustomLevelHeight = -2;
    d.LevelTileSizeIndex = flip ? 3 : 5;
    d.TableTileSizeIndex = 1;
    d.MapTileSizeIndex = 1;
    d.BrightnessIndex = flip ? 1 : 2;
    d.PaletteTypeIndex = flip ? 2 : 1;
    d.DoSnap = !flip;
    d.MovePossessors = flip;
    d.EnableMode7 = !flip;
    d.AutoFocus = flip;
    d.AlwaysOnTop = !flip;
    d.SaveSettings = flip;
    d.ShowPLMScrolls = !flip;
    d.ShowRoomSize = flip;
    d.SaveWarning = !flip;
    d.FullMapSetting = 1;
    d.QuickBtsSlotWord = {static_cast<int16_t>(0x03CA), 0x0105};
    d.DefaultPlmId = 0x1234;
    d.DefaultEnemySpecies = -3;
    d.AlertSuppressMask = 0xFFFF0001;
    d.AlertYesMask = 0x00010002;
    d.LastMdbText = flip ? "7A2  " : "7A5ED";
    d.RomPath = "/home/user/roms/é game.sfc";
    d.EmulatorPath = "/opt/emu";
    d.AssemblerPath = "/opt/asm";
    d.SrmFolder = "/home/user/saves";
    EXPECT_EQ(ParseSettingsBytes(BuildSettingsBytes(d)), d) << "flip " << flip;
  }
}

TEST(SettingsBytes, OverlongPathsAreNotStored) {
  SettingsData d;
  d.RomPath = std::string(kSettingsMaxPathBytes + 1, 'a');
  d.EmulatorPath = std::string(kSettingsMaxPathBytes + 1, 'b');
  d.SrmFolder = std::string(kSettingsMaxPathBytes, 'c');
  const SettingsData back = ParseSettingsBytes(BuildSettingsBytes(d));
  EXPECT_EQ(back.RomPath, "");
  EXPECT_FALSE(back.EmulatorPath);
  EXPECT_EQ(back.SrmFolder, d.SrmFolder);
}

TEST(SettingsRead, NoFileOrAnEmptyOneGivesTheFirstStartValues) {
  EXPECT_EQ(ParseSettingsBytes({}), SettingsData{});
  EXPECT_TRUE(SettingsData{}.SaveWarning);  // no edit is dropped without a question
  // A file that stores every option unticked keeps that choice.
  const std::vector<uint8_t> zeros(150, 0);
  SettingsData unticked;
  unticked.SaveWarning = false;
  EXPECT_EQ(ParseSettingsBytes(zeros), unticked);
}

TEST(SettingsRead, ValuesOutsideTheirMenusKeepTheDefaults) {
  struct Case {
    size_t pos;
    uint8_t value;
    uint8_t SettingsData::*field;
    uint8_t expected;
  };
  const Case cases[] = {
      {98, 9, &SettingsData::LevelSizeIndex, 4},  // above the custom entry: the custom entry
      {98, 255, &SettingsData::LevelSizeIndex, 4},
      {98, 3, &SettingsData::LevelSizeIndex, 0},  // the hidden separator
      {98, 2, &SettingsData::LevelSizeIndex, 2},
      {103, 4, &SettingsData::LevelTileSizeIndex, 0},  // the separator
      {103, 6, &SettingsData::LevelTileSizeIndex, 0},
      {103, 5, &SettingsData::LevelTileSizeIndex, 5},
      {104, 2, &SettingsData::TableTileSizeIndex, 0},
      {105, 7, &SettingsData::MapTileSizeIndex, 0},
      {106, 3, &SettingsData::BrightnessIndex, 0},
      {106, 255, &SettingsData::BrightnessIndex, 0},
      {113, 3, &SettingsData::PaletteTypeIndex, 0},
      {114, 2, &SettingsData::FullMapSetting, 0},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = BuildSettingsBytes({});
    bytes[c.pos - 1] = c.value;
    EXPECT_EQ(ParseSettingsBytes(bytes).*(c.field), c.expected) << "position " << c.pos << " = " << +c.value;
  }
}

TEST(SettingsRead, FlagBytes) {
  std::vector<uint8_t> bytes = BuildSettingsBytes({});
  bytes[107 - 1] = 1;   // snap: ticked when not 0
  bytes[111 - 1] = 1;   // always on top: only 255 runs its handler
  bytes[120 - 1] = 7;   // room size likewise
  bytes[10 - 1] = 255;  // a window flag is 1 or nothing
  bytes[11 - 1] = 1;
  bytes[18 - 1] = 2;  // a section flag likewise
  bytes[19 - 1] = 1;
  const SettingsData d = ParseSettingsBytes(bytes);
  EXPECT_TRUE(d.DoSnap);
  EXPECT_FALSE(d.AlwaysOnTop);
  EXPECT_FALSE(d.ShowRoomSize);
  EXPECT_FALSE(d.WindowOpen[0]);
  EXPECT_TRUE(d.WindowOpen[1]);
  EXPECT_FALSE(d.SectionCollapsed[0]);
  EXPECT_TRUE(d.SectionCollapsed[1]);
}

TEST(SettingsRead, LastRoomTextMustBePrintable) {
  std::vector<uint8_t> bytes = BuildSettingsBytes({});
  const uint8_t garbage[] = {'7', 0, '1', 'F', '8'};
  std::copy(std::begin(garbage), std::end(garbage), bytes.begin() + 145);
  EXPECT_EQ(ParseSettingsBytes(bytes).LastMdbText, "");
  SettingsData d;
  d.LastMdbText = "7A2";  // padded with blanks to five
  EXPECT_EQ(ParseSettingsBytes(BuildSettingsBytes(d)).LastMdbText, "7A2  ");
}

TEST(SettingsRead, AnOlderLongerFileLoadsTheSameValues) {
  SettingsData d = KnownOptions();
  d.EmulatorPath = "/emu";
  std::vector<uint8_t> bytes = BuildSettingsBytes(d);
  const std::vector<uint8_t> exact = bytes;
  // What a longer path written earlier leaves behind after value D.
  for (char c : std::string_view("kind\x08\x00 and some older path text"))
    bytes.push_back(static_cast<uint8_t>(c));
  EXPECT_EQ(ParseSettingsBytes(bytes), ParseSettingsBytes(exact));
  EXPECT_EQ(ParseSettingsBytes(bytes), d);
}

TEST(SettingsRead, TruncatedFilesKeepWhatIsWholeAndDefaultTheRest) {
  SettingsData d = KnownOptions();
  d.EmulatorPath = "/emu";
  d.SrmFolder = "/srm";
  const std::vector<uint8_t> full = BuildSettingsBytes(d);
  for (size_t n = 0; n < full.size(); ++n) {
    const SettingsData got = ParseSettingsBytes(std::span(full).first(n));
    // A field is kept only when all of its bytes are there.
    EXPECT_EQ(got.LevelSizeIndex, n >= 98 ? d.LevelSizeIndex : 0) << n;
    EXPECT_EQ(got.WindowTop[7], n >= 97 ? d.WindowTop[7] : 0) << n;
    EXPECT_EQ(got.AlertYesMask, n >= 145 ? d.AlertYesMask : 0u) << n;
    EXPECT_EQ(got.LastMdbText, n >= 150 ? d.LastMdbText : "") << n;
    EXPECT_EQ(got.RomPath, n >= 164 ? d.RomPath : "") << n;  // a text cut short is no text
    EXPECT_EQ(got.EmulatorPath, n >= 172 ? d.EmulatorPath : std::nullopt) << n;
    EXPECT_FALSE(got.SrmFolder) << n;  // D ends at the last byte
  }
  EXPECT_EQ(ParseSettingsBytes(full), d);
}

TEST(SettingsRead, StoredPositionsLengthsAndKindsAreChecked) {
  SettingsData d;
  d.RomPath = "/a.sfc";
  d.EmulatorPath = "/emu";
  const std::vector<uint8_t> good = BuildSettingsBytes(d);
  auto with = [&](size_t pos, std::initializer_list<uint8_t> v) {
    std::vector<uint8_t> b = good;
    size_t i = pos - 1;
    for (uint8_t x : v) b[i++] = x;
    return ParseSettingsBytes(b);
  };
  EXPECT_EQ(with(2, {0xFF, 0x7F}).RomPath, "");    // position past the end
  EXPECT_EQ(with(2, {0x00, 0x80}).RomPath, "");    // negative position
  EXPECT_EQ(with(2, {1, 0}).RomPath, "");          // 1 and below: not stored
  EXPECT_EQ(with(151, {9, 0}).RomPath, "");        // unknown kind
  EXPECT_EQ(with(151, {0, 0}).RomPath, "");        // kind 0: no value
  EXPECT_EQ(with(153, {0xFF, 0xFF}).RomPath, "");  // length past the end
  EXPECT_EQ(with(153, {5, 0}).RomPath, "/a.sf");   // a shorter length is just a shorter text
  // B pointing at A reads A's text there: readers go by the stored positions only.
  EXPECT_EQ(with(4, {150, 0}).EmulatorPath, "/a.sfc");
  EXPECT_EQ(with(4, {0, 0}).EmulatorPath, std::nullopt);
  // A position one byte short of a kind word.
  const uint8_t last = static_cast<uint8_t>(good.size() - 1);
  EXPECT_EQ(with(4, {last, 0}).EmulatorPath, std::nullopt);
}

TEST(SettingsRead, RandomAndMutatedFilesNeverLeaveTheMenus) {
  std::mt19937 rng(1234);
  SettingsData known = KnownOptions();
  known.EmulatorPath = "/emu";
  const std::vector<uint8_t> base = BuildSettingsBytes(known);
  for (int round = 0; round < 3000; ++round) {
    std::vector<uint8_t> bytes;
    if (round % 2 == 0) {
      bytes.resize(rng() % 400);
      for (auto& b : bytes) b = static_cast<uint8_t>(rng());
    } else {
      bytes = base;
      for (int k = 0; k < 1 + static_cast<int>(rng() % 8); ++k)
        bytes[rng() % bytes.size()] = static_cast<uint8_t>(rng());
      bytes.resize(rng() % (bytes.size() + 40), static_cast<uint8_t>(rng()));
    }
    const SettingsData d = ParseSettingsBytes(bytes);
    EXPECT_TRUE(d.LevelSizeIndex <= 4 && d.LevelSizeIndex != 3);
    EXPECT_TRUE(d.LevelTileSizeIndex <= 5 && d.LevelTileSizeIndex != 4);
    EXPECT_LE(d.TableTileSizeIndex, 1);
    EXPECT_LE(d.MapTileSizeIndex, 1);
    EXPECT_LE(d.BrightnessIndex, 2);
    EXPECT_LE(d.PaletteTypeIndex, 2);
    EXPECT_LE(d.FullMapSetting, 1);
    EXPECT_TRUE(d.LastMdbText.empty() || d.LastMdbText.size() == 5);
    EXPECT_LE(d.RomPath.size(), bytes.size());
    // What was read writes and reads back the same.
    EXPECT_EQ(ParseSettingsBytes(BuildSettingsBytes(d)), d);
  }
}

TEST(SettingsRead, OnlyBytesThatDecodeAreASettingsFile) {
  SettingsData d = KnownOptions();
  d.EmulatorPath = "/emu";
  d.SrmFolder = "/srm";
  const std::vector<uint8_t> good = BuildSettingsBytes(d);
  ASSERT_FALSE(SettingsBytesProblem(good));
  auto with = [&](size_t pos, std::initializer_list<uint8_t> v) {
    std::vector<uint8_t> b = good;
    size_t i = pos - 1;
    for (uint8_t x : v) b[i++] = x;
    return b;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool taken;
  };
  std::vector<uint8_t> longer = good;
  longer.insert(longer.end(), {8, 0, 40, 0, 'x'});  // an older, longer file's tail
  const Case cases[] = {
      {"as written", good, true},
      {"empty", {}, true},
      {"a tail after value D", longer, true},
      {"a first start's values", BuildSettingsBytes(SettingsData{}), true},
      {"cut inside the fixed fields", std::vector<uint8_t>(good.begin(), good.begin() + 149), false},
      {"cut inside value D", std::vector<uint8_t>(good.begin(), good.end() - 1), false},
      {"a window flag of 2", with(11, {2}), false},
      {"a section flag of 255", with(20, {255}), false},
      {"an option flag of 1", with(107, {1}), false},
      {"Check Unsaved Changes of 7", with(137, {7}), false},
      {"Full Map of 2", with(114, {2}), false},
      {"value A not after the fixed fields", with(2, {151, 0}), false},
      {"value B pointing back at A", with(4, {150, 0}), false},
      {"an unknown kind", with(165, {9, 0}), false},
      {"a length past the end", with(153, {0xFF, 0x7F}), false},
  };
  for (const Case& c : cases) EXPECT_EQ(!SettingsBytesProblem(c.bytes), c.taken) << c.what;
}

TEST(SettingsFile, ForeignFilesAreNeitherTakenNorWrittenOver) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const fs::path file = SettingsFile(fs::path(dir.path().toStdString()));
  fs::create_directories(file.parent_path());
  std::mt19937 rng(64);
  for (size_t size : {size_t{1000}, kSettingsMaxFileBytes}) {
    std::vector<uint8_t> random(size);
    for (auto& b : random) b = static_cast<uint8_t>(rng());
    { std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(random.data()), random.size()); }
    std::string problem;
    EXPECT_EQ(ReadSettingsFile(file, &problem), SettingsData{}) << size;
    EXPECT_NE(problem.find("is not a settings file ("), std::string::npos) << problem;
    EXPECT_NE(problem.find("the defaults are used and the file is left as it is"), std::string::npos) << problem;
    EXPECT_FALSE(WriteSettingsFile(file, BuildSettingsBytes(KnownOptions()))) << size;
    std::ifstream in(file, std::ios::binary);
    const std::vector<uint8_t> after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(after, random) << size;
  }
}

TEST(SettingsFile, WrittenInOneGoAndReadBack) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const fs::path program = dir.path().toStdString();
  const fs::path file = SettingsFile(program);
  EXPECT_EQ(file, program / "Files" / "VANTO.ini");

  // No file yet: the first start's values, and reading makes no file.
  EXPECT_EQ(ReadSettingsFile(file), SettingsData{});
  EXPECT_FALSE(fs::exists(file));
  EXPECT_EQ(ReadLastRomPath(file), "");

  SettingsData d = KnownOptions();
  d.EmulatorPath = std::string(300, 'e');
  ASSERT_TRUE(WriteSettingsFile(file, BuildSettingsBytes(d)));  // creates Files/
  EXPECT_EQ(ReadSettingsFile(file), d);
  EXPECT_EQ(ReadLastRomPath(file), d.RomPath);

  // A file larger than the format (70,000 random bytes) is something else: not read, the defaults
  // used with the reason for the task log, and never written over.
  {
    std::vector<uint8_t> big(70000);
    std::mt19937 rng(3);
    for (auto& b : big) b = static_cast<uint8_t>(rng());
    fs::remove(file);
    { std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(big.data()), big.size()); }
    std::string problem;
    EXPECT_EQ(ReadSettingsFile(file, &problem), SettingsData{});
    EXPECT_NE(problem.find("Settings not read:"), std::string::npos) << problem;
    EXPECT_NE(problem.find("is larger than 32166 bytes; the defaults are used and the file is left as it is"),
              std::string::npos) << problem;
    EXPECT_EQ(ReadLastRomPath(file), "");
    EXPECT_FALSE(WriteSettingsFile(file, BuildSettingsBytes(d)));
    EXPECT_EQ(fs::file_size(file), 70000u);
    problem.clear();
    ReadSettingsFile(dir.path().toStdString() + "/none.ini", &problem);  // a missing file is no problem
    EXPECT_EQ(problem, "");
    fs::remove(file);
    ASSERT_TRUE(WriteSettingsFile(file, BuildSettingsBytes(d)));
    // The largest file the format writes is still read.
    SettingsData longest = d;
    const std::string path(kSettingsMaxPathBytes, 'p');
    longest.RomPath = path;
    longest.EmulatorPath = longest.AssemblerPath = longest.SrmFolder = path;
    ASSERT_EQ(BuildSettingsBytes(longest).size(), kSettingsMaxFileBytes);
    ASSERT_TRUE(WriteSettingsFile(file, BuildSettingsBytes(longest)));
    EXPECT_EQ(ReadSettingsFile(file), longest);
  }

  // A shorter file replaces the longer one whole, and nothing is left beside it.
  SettingsData shorter;
  ASSERT_TRUE(WriteSettingsFile(file, BuildSettingsBytes(shorter)));
  EXPECT_EQ(fs::file_size(file), BuildSettingsBytes(shorter).size());
  EXPECT_EQ(ReadSettingsFile(file), shorter);
  int entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(file.parent_path())) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(SettingsFile, DamagedOrUnusableFilesGiveDefaults) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const fs::path program = dir.path().toStdString();
  const fs::path file = SettingsFile(program);
  fs::create_directories(file);  // a folder where the file should be
  EXPECT_EQ(ReadSettingsFile(file), SettingsData{});
  EXPECT_FALSE(WriteSettingsFile(file, BuildSettingsBytes({})));
  fs::remove(file);

  {
    std::ofstream out(file, std::ios::binary);
    out << "not a settings file";
  }
  const SettingsData d = ReadSettingsFile(file);
  EXPECT_EQ(d.RomPath, "");
  EXPECT_EQ(d.LevelSizeIndex, 0);

  // Without a program folder there is no settings file at all.
  EXPECT_TRUE(SettingsFile("").empty());
  EXPECT_FALSE(WriteSettingsFile("", BuildSettingsBytes({})));
  EXPECT_EQ(ReadSettingsFile(""), SettingsData{});
}

TEST(QuickBtsSlots, TagsAndWords) {
  EXPECT_EQ(QuickBtsSlotWordFromTag("No"), 0);
  EXPECT_EQ(QuickBtsSlotWordFromTag("0A  No"), 0);
  EXPECT_EQ(QuickBtsSlotWordFromTag("0A  03"), 0x030A);
  EXPECT_EQ(QuickBtsSlotWordFromTag("c5  01"), 0x01C5);
  EXPECT_EQ(QuickBtsSlotWordFromTag("zz  03"), 0);
  EXPECT_EQ(QuickBtsSlotWordFromTag(""), 0);
  EXPECT_EQ(QuickBtsSlotTag(0), "No");
  EXPECT_EQ(QuickBtsSlotTag(0x030A), "0A  03");
  EXPECT_EQ(QuickBtsSlotTag(static_cast<int16_t>(0xFFC5)), "C5  FF");
  for (int16_t w : {int16_t{0x030A}, int16_t{0x0105}, int16_t{-1}}) {
    EXPECT_EQ(QuickBtsSlotWordFromTag(QuickBtsSlotTag(w)), w);
  }
}

}  // namespace
}  // namespace shell
