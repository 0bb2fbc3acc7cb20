// The test room through the program as main() builds it: Ctrl+E on the demo image's level editor
// with a stand-in emulator that records what it was given, and the "SRM Settings" dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

#include "app/windows/RoomOnScreenWiring.h"
#include "editing/TileClipboard.h"
#include "editing/windows/level_editor_fixture.h"
#include "objects/windows/FX1Editor1.h"
#include "room/DoorRecord.h"
#include "shell/Addresses.h"
#include "shell/RomFile.h"
#include "shell/HexText.h"
#include "shell/ImageWriteBatch.h"
#include "tools/TestRoomLaunch.h"
#include "tools/TestRoomSave.h"
#include "tools/TestRoomSettings.h"
#include "tools/windows/TestRoomLauncher.h"
#include "tileset/windows/TilesetEditor.h"
#include "fixtures/DataFiles.h"
#include "fixtures/OtherCopy.h"
#include "fixtures/ReadOnlyFile.h"

namespace {

namespace fs = std::filesystem;

uint16_t WordAt(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

class TestRoomTest : public editing_test::LevelEditorTest {
 protected:
  TestRoomTest() {
    const fs::path shipped = fs::path(VANTO_BUILD_FILES) / "testroom";
    for (const char* name : {"QuickPlay.bin", "QuickPlay.srm", "QuickPlay.ini"})
      fs::copy_file(shipped / name, Testroom() / name, fs::copy_options::overwrite_existing);
    record_ = p.dir.Path() / "emulator-args.txt";
    qputenv("VANTO_STUB_RECORD", QByteArray::fromStdString(record_.string()));
    program().shell.Settings.EmulatorPath = std::string(VANTO_EMULATOR_STUB);
    saves_ = p.dir.Path() / "saves";
    fs::create_directories(saves_);
    program().shell.Settings.SrmFolder = saves_.string();
  }
  fs::path Testroom() const { return p.dir.Path() / "Files" / "testroom"; }
  fs::path Copy() const { return p.dir.Path() / "Files" / "temp" / "QuickPlay.SFC"; }
  // Puts the cursor over the canvas pixel (x, y) on a plain block and returns its index.
  int32_t Hover(int x, int y) {
    QTest::mouseMove(canvas(), QPoint(x + 3, y + 3));
    QTest::mouseMove(canvas(), QPoint(x, y));
    const int32_t i = program().canvas.CursorBlockIndex;
    program().room.Layer1[static_cast<size_t>(i)] = 0x0000;
    return i;
  }
  std::vector<std::string> EmulatorArgs() {
    EXPECT_TRUE(QTest::qWaitFor([this] { return fs::exists(record_); }, 20000)) << "the emulator was not started";
    std::ifstream in(record_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Ctrl+E that asks and tells nothing: the emulator starts on the copy, which holds the room with its
  // edit, and the image still holds `image`.
  void LaunchAsksNothing(const std::vector<uint8_t>& image);
  bool Logged(const std::string& part) {
    for (const auto& l : program().shell.log.Lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  fs::path record_, saves_;
};

TEST_F(TestRoomTest, CtrlEStartsTheEmulatorOnAPatchedCopyAndLeavesTheImageAndTheEditsAlone) {
  const int32_t block = Hover(40, 40);
  // An unsaved edit of the room, as a user's paint leaves it.
  const size_t edited = static_cast<size_t>(block) + 1;
  program().room.Layer1[edited] = 0x8123;
  program().room.RoomChanged = true;
  const std::vector<uint16_t> layer1 = program().room.Layer1;
  const std::vector<uint8_t> imageBefore = fixtures::ReadFileBytes(p.image);
  // The settings as "SRM Settings" saves them: Morph Ball, invulnerable, events 0 and 9.
  tools::TestRoomSettings settings = tools::ReadTestRoomSettings(program().shell.Located.QuickPlayIniPath);
  settings.Fields[tools::kFieldEquippedItems] = 0x0004;
  settings.Fields[tools::kFieldInvulnerable] = 1;
  settings.Events = {0, 9};
  ASSERT_TRUE(tools::WriteTestRoomSettings(program().shell.Located.QuickPlayIniPath, settings));

  QTest::keyClick(canvas(), Qt::Key_E, Qt::ControlModifier);
  const std::vector<std::string> args = EmulatorArgs();
  ASSERT_EQ(args, std::vector<std::string>{Copy().string()});  // the copy alone, one argument

  // The user's image and the room's unsaved state are as they were.
  EXPECT_EQ(fixtures::ReadFileBytes(p.image), imageBefore);
  EXPECT_TRUE(program().room.RoomChanged);
  EXPECT_EQ(program().room.Layer1, layer1);
  EXPECT_EQ(program().shell.RomPath, p.image);

  const std::vector<uint8_t> copy = fixtures::ReadFileBytes(Copy());
  ASSERT_EQ(copy.size(), imageBefore.size());
  // The room with its edit went into the copy: the level data of the state on screen (the default
  // one, listed last) differs from the image's.
  const auto level = static_cast<size_t>(p.demo.Rooms[0].LevelDataPcs.back());
  EXPECT_FALSE(std::equal(copy.begin() + level, copy.begin() + level + 0x200, imageBefore.begin() + level));

  EXPECT_EQ(copy[0x102C3], 0x80);
  EXPECT_EQ(copy[0x102C4], 0x1E);
  EXPECT_EQ(copy[0x10366], 0x6B);
  EXPECT_EQ(WordAt(copy, 0x9154), 0xEAEA);
  const std::vector<uint8_t> bin = fixtures::ReadFileBytes(Testroom() / "QuickPlay.bin");
  EXPECT_TRUE(std::equal(bin.begin(), bin.begin() + 0x62, copy.begin() + 0x59A22));
  const int perRow = 16 * p.demo.Rooms[0].Width;
  const int bx = block % perRow, by = block / perRow;
  EXPECT_EQ(WordAt(copy, 0x59A85), (bx % 16) * 16);
  EXPECT_EQ(static_cast<int16_t>(WordAt(copy, 0x59A8B)), (by % 16) * 16 - 8);
  EXPECT_EQ(WordAt(copy, 0x59ACB), p.demo.Rooms[0].HeaderPc & 0xFFFF);
  EXPECT_EQ(copy[0x59AD1], bx / 16);
  EXPECT_EQ(copy[0x59AD2], by / 16);
  // The door the game loads the room through leads into it.
  const uint16_t door = WordAt(copy, 0x59AD4);
  const int32_t doorPc = shell::PointerToPc(door & 0xFF, door >> 8, 0x83, false);
  const auto record = room::DoorRecord::Read(std::span<const uint8_t>(copy).subspan(static_cast<size_t>(doorPc), 12));
  EXPECT_EQ(record.DestRoom, shell::PcToSnes(static_cast<uint32_t>(p.demo.Rooms[0].HeaderPc)) & 0xFFFF);

  // The save file, in the program's temp folder and the emulator's save folder, with valid checksums.
  const std::vector<uint8_t> srm = fixtures::ReadFileBytes(p.dir.Path() / "Files" / "temp" / "QuickPlay.SRM");
  ASSERT_EQ(srm.size(), tools::kSaveRamSize);
  EXPECT_EQ(fixtures::ReadFileBytes(saves_ / "QuickPlay.SRM"), srm);
  EXPECT_EQ(WordAt(srm, 0), tools::SlotChecksum(srm));
  EXPECT_EQ(WordAt(srm, 0x1FF8), tools::SlotChecksum(srm) ^ 0xFFFF);
  EXPECT_EQ(WordAt(srm, 0x10), 0x0004);
  EXPECT_EQ(srm[0x70] & 1, 1);
  EXPECT_EQ(srm[0x71] & 2, 2);
  for (size_t pc : {0x85DF1, 0x86889, 0x86AEA, 0x875F3}) EXPECT_EQ(copy[pc], 0xA9) << pc;
  EXPECT_EQ(copy[0x11ECA], imageBefore[0x11ECA]);  // the maps are not revealed
}

// This copy's own Add Header, then Ctrl+E: the save into the copy is checked against the copy as it
// was made, headered as the image now is, and goes in.
TEST_F(TestRoomTest, AfterThisCopysOwnAddHeaderTheSaveIntoTheCopyGoesIn) {
  main().mnuAddRemoveHeader[0]->trigger();
  ASSERT_EQ(program().shell.RomBase, 513);
  const int32_t block = Hover(40, 40);
  program().room.Layer1[static_cast<size_t>(block) + 1] = 0x8123;
  program().room.RoomChanged = true;
  const std::vector<uint8_t> image = fixtures::ReadFileBytes(p.image);
  QTest::keyClick(canvas(), Qt::Key_E, Qt::ControlModifier);
  ASSERT_EQ(EmulatorArgs().size(), 1u);
  const std::vector<uint8_t> copy = fixtures::ReadFileBytes(Copy());
  ASSERT_EQ(copy.size(), image.size());
  const auto level = 512 + static_cast<size_t>(p.demo.Rooms[0].LevelDataPcs.back());
  EXPECT_FALSE(std::equal(copy.begin() + level, copy.begin() + level + 0x200, image.begin() + level));
  EXPECT_EQ(fixtures::ReadFileBytes(p.image), image);
  EXPECT_FALSE(Logged("another program changed"));
}

// The save into the copy works from a copy of the room on screen: an FX field typed, a tileset colour
// changed, a scroll value and a block painted, none of them saved, go into the copy, and afterwards
// every window shows them as before, the image is untouched, and each window's own save writes them.
TEST_F(TestRoomTest, TheSaveIntoTheCopyLeavesEveryUnsavedValueOnScreenForItsOwnSave) {
  constexpr int64_t kFxBaseYPc = 0x19100 + 2;  // the demo's FX entry for any door, $83:9100
  {
    auto rom = shell::RomFile::Open(p.image, program().shell.RomBase, shell::RomFile::Mode::ReadWrite);
    ASSERT_TRUE(rom && rom->WriteWord(kFxBaseYPc, 0x01B0) && rom->Flush());
  }
  main().mnuWindows[shell::kFxEditor]->trigger();
  emit main().TestCodeList1->activated(main().TestCodeList1->currentIndex());  // the state read again
  auto* fx = static_cast<objects::FX1Editor1*>(p.Tool(shell::kFxEditor));
  ASSERT_TRUE(fx);
  ASSERT_EQ(fx->FXLiquidOption(0)->text(), "01B0");
  fx->FXLiquidOption(0)->setText("01B8");

  tileset::TilesetEditor& tiles = main().TilesetEditor();
  tiles.show();
  QWidget* palette = tiles.findChild<QWidget*>("Palette1");
  ASSERT_TRUE(palette);
  const QPoint colour5(12 * 5 + 3, 3);
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(colour5), palette->mapToGlobal(QPointF(colour5)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(palette, &press);
  tiles.findChild<QLineEdit*>("PaletteHex")->setText("123456");
  ASSERT_EQ(program().tileset.Sheets.EditPalette[5], 0x103858u);

  // A block painted with the brush, then a scroll value clicked in the scroll editor's zoom.
  editing::BeginBrush(program().clipboard, 1, 1);
  program().clipboard.Clip.ClipTiles[0] = 0x0123;
  editing_test::SendCanvasMouse(canvas(), QEvent::MouseButtonPress, QPoint(20, 20), Qt::LeftButton,
                                Qt::LeftButton);
  editing_test::SendCanvasMouse(canvas(), QEvent::MouseButtonRelease, QPoint(20, 20), Qt::LeftButton,
                                Qt::NoButton);
  ASSERT_TRUE(program().room.RoomChanged);
  main().mnuLevelTileSize[5]->trigger();
  QApplication::processEvents();
  const QPoint scroll = editing_test::ShowCanvasPoint(editor(), 8, QPointF(128 + 70, 40));
  editing_test::SendCanvasMouse(canvas(), QEvent::MouseButtonPress, scroll, Qt::LeftButton, Qt::LeftButton);
  editing_test::SendCanvasMouse(canvas(), QEvent::MouseButtonRelease, scroll, Qt::LeftButton, Qt::NoButton);
  ASSERT_EQ(program().room.ScrollData.Screens[1], 2);
  main().mnuLevelTileSize[0]->trigger();
  QApplication::processEvents();

  Hover(40, 40);
  const std::vector<uint8_t> image = fixtures::ReadFileBytes(p.image);
  const room::RoomWindowValues windows = room::TakeRoomWindowValues(main());
  const room::RoomWorkingSet& ws = program().room;
  const std::vector<uint16_t> layer1 = ws.Layer1;
  const QString caption = editor().windowTitle();
  const std::string state = program().mainForm.NewStateText1;
  QTest::keyClick(canvas(), Qt::Key_E, Qt::ControlModifier);
  ASSERT_EQ(EmulatorArgs().size(), 1u);

  const std::vector<uint8_t> copy = fixtures::ReadFileBytes(Copy());
  ASSERT_EQ(copy.size(), image.size());
  const auto level = static_cast<size_t>(p.demo.Rooms[0].LevelDataPcs.back());
  EXPECT_FALSE(std::equal(copy.begin() + level, copy.begin() + level + 0x200, image.begin() + level));
  EXPECT_EQ(copy[static_cast<size_t>(ws.ScrollDataPc) + 1], 2) << "the scroll value went into the copy";
  EXPECT_EQ(fixtures::ReadFileBytes(p.image), image);

  EXPECT_EQ(fx->FXLiquidOption(0)->text(), "01B8");
  EXPECT_EQ(tiles.findChild<QLineEdit*>("PaletteHex")->text(), "103858");
  EXPECT_EQ(program().tileset.Sheets.EditPalette[5], 0x103858u);
  EXPECT_TRUE(room::TakeRoomWindowValues(main()) == windows);
  EXPECT_EQ(ws.Layer1, layer1);
  EXPECT_EQ(ws.ScrollData.Screens[1], 2);
  EXPECT_TRUE(ws.RoomChanged);
  EXPECT_EQ(program().mainForm.NewStateText1, state);
  EXPECT_EQ(editor().windowTitle(), caption);

  // Each window's own save writes what the user left in it.
  fx->findChild<QPushButton*>("CmdSaveLoadFX(0)")->click();
  EXPECT_EQ(WordAt(fixtures::ReadFileBytes(p.image), kFxBaseYPc), 0x01B8);
  p.alerts.otherwise = shell::kAlertOK;
  main().mnuSaveRoom->trigger();
  const std::vector<uint8_t> saved = fixtures::ReadFileBytes(p.image);
  EXPECT_EQ(saved[static_cast<size_t>(ws.ScrollDataPc) + 1], 2);
  EXPECT_FALSE(std::equal(saved.begin() + level, saved.begin() + level + 0x200, image.begin() + level));
  EXPECT_FALSE(ws.RoomChanged);
  tiles.findChild<QPushButton*>("PaletteSave1")->click();
  QApplication::processEvents();
  EXPECT_EQ(program().tileset.Sheets.DisplayPalette[5], 0x103858u) << "read again from the image";
}

TEST_F(TestRoomTest, ARoomNoDoorLeadsIntoStartsThroughADoorOfTheCopyMadeToLeadThere) {
  // Every door into the hall is pointed elsewhere, as in a new room that is not linked yet.
  const int32_t hall = p.demo.Rooms[0].HeaderPc;
  const std::vector<int32_t> rooms = {hall, p.demo.Rooms[1].HeaderPc};
  {
    auto rom = shell::RomFile::Open(p.image, program().shell.RomBase, shell::RomFile::Mode::ReadWrite);
    ASSERT_TRUE(rom);
    for (int guard = 0; guard < 16; ++guard) {
      const auto in = tools::FindDoorInto(*rom, hall, rooms, false);
      if (!in) break;
      ASSERT_TRUE(rom->WriteWord(shell::PointerToPc(*in & 0xFF, *in >> 8, 0x83, false), 0xFFFF));
    }
    ASSERT_FALSE(tools::FindDoorInto(*rom, hall, rooms, false));
  }
  const std::vector<uint8_t> imageBefore = fixtures::ReadFileBytes(p.image);
  const int32_t firstDoorPc = program().room.DoorPc[0];
  ASSERT_GT(program().room.RoomDoorCount, 0);
  Hover(40, 40);

  QTest::keyClick(canvas(), Qt::Key_E, Qt::ControlModifier);
  ASSERT_EQ(EmulatorArgs().size(), 1u);
  EXPECT_EQ(fixtures::ReadFileBytes(p.image), imageBefore);

  // The first record of the hall's own door list leads into the hall in the copy, and the block
  // starts through it; the rest of the record is as it was.
  const std::vector<uint8_t> copy = fixtures::ReadFileBytes(Copy());
  const uint16_t door = WordAt(copy, 0x59AD4);
  const int32_t doorPc = shell::PointerToPc(door & 0xFF, door >> 8, 0x83, false);
  EXPECT_EQ(doorPc, firstDoorPc);
  auto record = [](const std::vector<uint8_t>& b, int32_t pc) {
    return room::DoorRecord::Read(std::span<const uint8_t>(b).subspan(static_cast<size_t>(pc), 12));
  };
  room::DoorRecord expected = record(imageBefore, doorPc);
  expected.DestRoom = static_cast<uint16_t>(shell::PcToSnes(static_cast<uint32_t>(hall)) & 0xFFFF);
  expected.Flags = 0;
  expected.DoorAsm = 0;
  EXPECT_EQ(record(copy, doorPc), expected);
  EXPECT_TRUE(Logged("the door record at $83:" + shell::HexPad(door, 4) + " (PC $" +
                     shell::HexPad(static_cast<uint32_t>(doorPc), 6) + ") now leads into it"));
}

// The copy in Files/temp holds the room with its unsaved edit and the start patch.
void ExpectRoomInCopy(const fs::path& copyPath, const std::vector<uint8_t>& image, size_t levelPc) {
  const std::vector<uint8_t> copy = fixtures::ReadFileBytes(copyPath);
  ASSERT_EQ(copy.size(), image.size());
  EXPECT_FALSE(std::equal(copy.begin() + levelPc, copy.begin() + levelPc + 0x200, image.begin() + levelPc));
  EXPECT_EQ(copy[0x102C3], 0x80);
  EXPECT_EQ(copy[0x10366], 0x6B);
}

void TestRoomTest::LaunchAsksNothing(const std::vector<uint8_t>& image) {
  p.alerts.texts.clear();
  QTest::keyClick(canvas(), Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(EmulatorArgs(), std::vector<std::string>{Copy().string()});
  EXPECT_TRUE(p.alerts.texts.empty()) << p.alerts.texts.front();
  EXPECT_FALSE(Logged("was not saved into the copy"));
  ExpectRoomInCopy(Copy(), image, static_cast<size_t>(p.demo.Rooms[0].LevelDataPcs.back()));
  EXPECT_EQ(fixtures::ReadFileBytes(p.image), image);
}

// A read-only image is only read: its copy is the program's own to write, so the room goes into it and
// the emulator starts; the copy left behind is writable, so a later launch, from a writable image, can
// replace it.
TEST_F(TestRoomTest, AReadOnlyImageStartsTheRoomAndLeavesACopyALaterLaunchCanReplace) {
  const int32_t block = Hover(40, 40);
  program().room.Layer1[static_cast<size_t>(block) + 1] = 0x8123;
  program().room.RoomChanged = true;
  const std::vector<uint8_t> image = fixtures::ReadFileBytes(p.image);
  const auto level = static_cast<size_t>(p.demo.Rooms[0].LevelDataPcs.back());
  {
    const fixtures::ReadOnlyFile locked(p.image);
    QTest::keyClick(canvas(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(EmulatorArgs(), std::vector<std::string>{Copy().string()});
  }
  EXPECT_FALSE(Logged("Test room not started"));
  EXPECT_FALSE(Logged("was not saved into the copy"));
  ExpectRoomInCopy(Copy(), image, level);
  EXPECT_NE(fs::status(Copy()).permissions() & fs::perms::owner_write, fs::perms::none);
  EXPECT_EQ(fixtures::ReadFileBytes(p.image), image);
  EXPECT_TRUE(program().room.RoomChanged);

  fs::remove(record_);
  QTest::keyClick(canvas(), Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(EmulatorArgs(), std::vector<std::string>{Copy().string()});
  EXPECT_FALSE(Logged("Test room not started"));
  ExpectRoomInCopy(Copy(), image, level);
  EXPECT_EQ(fixtures::ReadFileBytes(p.image), image);
}

// A save into the copy killed part-way leaves its journal in Files/temp. Nothing ever opens the copy to
// apply it, so the next launch removes it with the old copy: the room's edits go into the new copy, and
// no save is refused.
TEST_F(TestRoomTest, AJournalOfAKilledSaveIntoTheCopyDoesNotStopTheNextLaunch) {
  const int32_t block = Hover(40, 40);
  program().room.Layer1[static_cast<size_t>(block) + 1] = 0x8123;
  program().room.RoomChanged = true;
  const std::vector<uint8_t> image = fixtures::ReadFileBytes(p.image);
  const fs::path journal = shell::JournalPathFor(Copy(), p.dir.TempFolder());
  for (int point = 1; point <= 40 && !fs::exists(journal); ++point) {
    fs::copy_file(p.image, Copy(), fs::copy_options::overwrite_existing);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      shell::ImageWriteBatch::CutAtForTests(point, shell::ImageWriteBatch::CutKind::Kill);
      (void)tools::SaveRoomInto(main(), Copy());
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    if (WIFEXITED(status)) break;  // the save ran whole before this cut
  }
  ASSERT_TRUE(fs::exists(journal)) << "no cut of the save into the copy left its journal";

  LaunchAsksNothing(image);
  EXPECT_FALSE(fs::exists(journal));
}

// Another copy of the program (a forked process, from this one's state) saves the room on screen; then
// this copy's Ctrl+E with an edit of its own asks nothing: the save into the copy writes the copy, never
// the image, so it neither compares the room's kept read with the image nor renews it. The image keeps
// the other save, and this copy's own Save Room still asks about it.
TEST_F(TestRoomTest, AfterAnotherCopysSaveOfTheRoomTheLaunchAsksNothingAndLeavesTheImage) {
  ASSERT_TRUE(fixtures::OtherCopy([&] {
    p.Paint(0x0155);
    main().mnuSaveRoom->trigger();
    return !program().room.RoomChanged;
  })) << "the other copy's save did not go in";
  const std::vector<uint8_t> image = fixtures::ReadFileBytes(p.image);

  p.Paint(0x0177);
  Hover(40, 40);
  LaunchAsksNothing(image);
  EXPECT_TRUE(program().room.RoomChanged);

  // Cancel to the question: nothing written, the edit kept.
  main().mnuSaveRoom->trigger();
  EXPECT_EQ(std::count(p.alerts.captions.begin(), p.alerts.captions.end(), fixtures::kChangedElsewhere), 1);
  EXPECT_EQ(fixtures::ReadFileBytes(p.image), image);
  EXPECT_TRUE(program().room.RoomChanged);
}

// A Save RAM path of 3 characters or fewer is no emulator's folder: even one that exists and takes
// files ("/" for root, "." the working folder) gets no save file.
TEST_F(TestRoomTest, AShortSaveRamPathGetsNoSaveFile) {
  for (const char* folder : {"/", ".", ""}) {
    SCOPED_TRACE(folder);
    const fs::path target = fs::absolute(fs::path(*folder ? folder : ".")) / "QuickPlay.SRM";
    const bool thereBefore = fs::exists(target);
    program().shell.Settings.SrmFolder = std::string(folder);
    fs::remove(record_);
    Hover(40, 40);
    QTest::keyClick(canvas(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(EmulatorArgs().size(), 1u);
    EXPECT_TRUE(fs::exists(p.dir.Path() / "Files" / "temp" / "QuickPlay.SRM"));
    if (thereBefore) continue;
    EXPECT_FALSE(fs::exists(target)) << target;
    std::error_code ec;
    fs::remove(target, ec);
  }
}

// An alert that throws out of the save into the copy: RomPath is the image again afterwards, so the next
// Save Room writes the image, not the copy, and the image is untouched.
TEST_F(TestRoomTest, ASaveIntoTheCopyThatThrowsPutsRomPathBack) {
  struct ThrowingAlerts : shell::AlertPresenter {
    int Present(const shell::AlertSpec&, bool&) override { throw std::runtime_error("alert"); }
  } throwing;
  const auto before = fixtures::ReadFileBytes(p.image);
  const std::filesystem::path copy = p.dir.Path() / "copy.sfc";
  std::filesystem::copy_file(p.image, copy);
  main().WidthText1->setText("00");  // no room is 0 screens wide: the save asks
  program().shell.alerts.Presenter = &throwing;
  EXPECT_THROW(tools::SaveRoomInto(main(), copy), std::runtime_error);
  program().shell.alerts.Presenter = &p.alerts;
  EXPECT_EQ(program().shell.RomPath, p.image);
  EXPECT_TRUE(program().shell.CheckLevelSize);
  EXPECT_EQ(fixtures::ReadFileBytes(p.image), before);
}

TEST_F(TestRoomTest, NoChangeMusicPlaysSongOneInTheCopyAndAnotherPlayIndexIsKept) {
  QComboBox* music = main().MusicControl1;
  ASSERT_GT(music->count(), 6);
  const std::vector<uint8_t> image = fixtures::ReadFileBytes(p.image);
  const auto record = program().room.CurrentStateData.Bytes();
  const auto found = std::search(image.begin(), image.end(), record.begin(), record.end());
  ASSERT_NE(found, image.end());
  const auto trackAt = static_cast<size_t>(found - image.begin()) + 5;  // the record's play index
  for (int index : {0, 3}) {
    SCOPED_TRACE(index);
    fs::remove(record_);
    music->setCurrentIndex(index);
    Hover(40, 40);
    QTest::keyClick(canvas(), Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(EmulatorArgs().size(), 1u);
    EXPECT_EQ(fixtures::ReadFileBytes(Copy())[trackAt], index == 0 ? 0x05 : 0x03);
    EXPECT_EQ(music->currentIndex(), index);
    EXPECT_EQ(fixtures::ReadFileBytes(p.image), image);
  }
}

TEST_F(TestRoomTest, WithoutAnEmulatorItIsAskedForAndACancelWritesNothing) {
  program().shell.Settings.EmulatorPath.reset();
  Hover(40, 40);
  QTest::keyClick(canvas(), Qt::Key_E, Qt::ControlModifier);
  ASSERT_EQ(p.dialogs->asked.size(), 1u);
  EXPECT_EQ(p.dialogs->asked[0].title.toStdString(), "Choose Emulator");
  EXPECT_TRUE(p.dialogs->asked[0].programOnly);
  EXPECT_FALSE(fs::exists(Copy()));
  EXPECT_FALSE(fs::exists(saves_ / "QuickPlay.SRM"));

  // A save folder that is not there is skipped; the launch goes on.
  const fs::path missing = p.dir.Path() / "no-such-folder";
  program().shell.Settings.SrmFolder = missing.string();
  p.dialogs->answers.push_back(QString::fromStdString(VANTO_EMULATOR_STUB));
  QTest::keyClick(canvas(), Qt::Key_E, Qt::ControlModifier);
  EXPECT_EQ(EmulatorArgs().size(), 1u);
  EXPECT_EQ(program().shell.Settings.EmulatorPath, std::string(VANTO_EMULATOR_STUB));
  EXPECT_FALSE(fs::exists(missing));
}

TEST_F(TestRoomTest, AShortTemplateOrAMissingBlockIsReportedAndNothingStarts) {
  struct Case {
    const char* name;
    std::function<void()> spoil;
    const char* message;
  } cases[] = {
      {"short template", [&] { std::ofstream(program().shell.Located.QuickPlaySrmPath, std::ios::binary) << "tiny"; },
       "fewer than the 8192"},
      {"no block", [&] { fs::remove(program().shell.Located.QuickPlayBinPath); }, "QuickPlay.bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.spoil();
    Hover(40, 40);
    QTest::keyClick(canvas(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(Logged("Test room not started")) << c.name;
    EXPECT_TRUE(Logged(c.message)) << c.name;
    // The title holds only "Test Room Not Started": the reason is said whole in one box.
    ASSERT_FALSE(p.alerts.captions.empty());
    EXPECT_EQ(p.alerts.captions.back(), " Test Room Not Started");
    EXPECT_NE(p.alerts.texts.back().find(c.message), std::string::npos) << p.alerts.texts.back();
    EXPECT_FALSE(fs::exists(Copy()));
    EXPECT_FALSE(fs::exists(record_));
  }
}

// The hall grown past its scroll table: the save into the copy leaves screens out, which the launch
// says in its one box, whether it starts the emulator or is refused after the save.
TEST_F(TestRoomTest, WhatTheSaveIntoTheCopyLeftOutIsSaidInTheLaunchsOneBox) {
  auto boxes = [this](size_t from, const std::string& caption) {
    std::vector<std::string> out;
    for (size_t i = from; i < p.alerts.asked.size(); ++i)
      if (p.alerts.asked[i] == 0 && p.alerts.captions[i] == caption) out.push_back(p.alerts.texts[i]);
    return out;
  };
  const std::string leftOut = "has room for 16 of the room's 20 screens";
  Hover(40, 40);
  main().findChild<QLineEdit*>("WidthText1")->setText("5");
  main().findChild<QLineEdit*>("HeightText1")->setText("4");
  size_t from = p.alerts.asked.size();
  QTest::keyClick(canvas(), Qt::Key_E, Qt::ControlModifier);
  ASSERT_EQ(EmulatorArgs().size(), 1u);
  auto said = boxes(from, " Test Room");
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("The room was saved into the test copy in part: "), std::string::npos) << said[0];
  EXPECT_NE(said[0].find(leftOut), std::string::npos) << said[0];
  EXPECT_EQ(p.alerts.asked.size(), from + 1) << "one box for the launch";

  // An emulator that will not start: its refusal and what the save left out, in one box.
  fs::remove(record_);
  const fs::path notProgram = p.dir.Path() / "not-a-program.txt";
  std::ofstream(notProgram) << "text";
  program().shell.Settings.EmulatorPath = notProgram.string();
  from = p.alerts.asked.size();
  QTest::keyClick(canvas(), Qt::Key_E, Qt::ControlModifier);
  said = boxes(from, " Test Room Not Started");
  ASSERT_EQ(said.size(), 1u);
  EXPECT_NE(said[0].find("could not be started"), std::string::npos) << said[0];
  EXPECT_NE(said[0].find(leftOut), std::string::npos) << said[0];
  EXPECT_EQ(p.alerts.asked.size(), from + 1) << "one box for the launch";
}

// A launch in the scroll-PLM mode: the save into the copy writes nothing of the room there, which the
// launch's one box says: the copy holds the room as the image has it.
TEST_F(TestRoomTest, ALaunchInTheScrollPlmModeSaysTheCopyHoldsTheRoomAsTheImageHasIt) {
  program().room.Layer1[static_cast<size_t>(Hover(40, 40)) + 1] = 0x8123;
  program().room.RoomChanged = true;
  editor().RoomArea->SetLevelTileSize(5, true);
  ASSERT_TRUE(program().shell.ScrollPlmMode);
  Hover(40, 40);
  const size_t from = p.alerts.asked.size();
  QTest::keyClick(canvas(), Qt::Key_E, Qt::ControlModifier);
  ASSERT_EQ(EmulatorArgs().size(), 1u);
  ASSERT_EQ(p.alerts.asked.size(), from + 1) << "one box for the launch";
  EXPECT_EQ(p.alerts.captions[from], " Test Room");
  EXPECT_EQ(p.alerts.texts[from],
            "The room was not saved into the test copy: the room's changes are not saved while the scroll-PLM "
            "mode is on. The copy holds the room as the image has it.");
  EXPECT_TRUE(program().room.RoomChanged);
}

// The dialog of "SRM Settings", acted on while it is open.
class TestRoomSettingsDialogTest : public TestRoomTest {
 protected:
  template <class T>
  T* Child(QWidget* d, const QString& name) {
    T* w = d->findChild<T*>(name);
    EXPECT_TRUE(w) << name.toStdString();
    return w;
  }
  void Type(QLineEdit* box, const QString& text) {
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
  }
};

TEST_F(TestRoomSettingsDialogTest, BoxesFollowTheBitsAndSaveWritesTheWholeFile) {
  const fs::path ini = program().shell.Located.QuickPlayIniPath;
  tools::TestRoomSettings before = tools::ReadTestRoomSettings(ini);
  for (size_t f = 10; f <= 14; ++f) before.Fields[f] = static_cast<int16_t>(f * 100);  // not shown
  // Values no four-digit box could show go back as they were read.
  before.Fields[2] = 12000;
  before.Fields[8] = -5;
  ASSERT_TRUE(tools::WriteTestRoomSettings(ini, before));

  bool acted = false;
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_TRUE(d);
    acted = true;
    EXPECT_EQ(d->objectName().toStdString(), "QuickPlay1");
    EXPECT_EQ(d->windowTitle().toStdString(), "QuickPlay Settings");
    EXPECT_EQ(Child<QLineEdit>(d, "SRMVariable(0)")->text().toStdString(), "0099");
    EXPECT_EQ(Child<QLineEdit>(d, "SRMVariable(2)")->text().toStdString(), "12000");
    EXPECT_EQ(Child<QLineEdit>(d, "SRMVariable(8)")->text().toStdString(), "-0005");
    Type(Child<QLineEdit>(d, "SRMVariable(1)"), "150");

    Child<QPushButton>(d, "ItemPage(1)")->click();
    QLineEdit* equipped = Child<QLineEdit>(d, "SRMVariable(15)");
    Child<QCheckBox>(d, "ItemsCheck(0)")->click();  // Morph Ball
    EXPECT_EQ(equipped->text().toStdString(), "0004");
    Child<QCheckBox>(d, "ItemsCheck(2)")->click();  // Bombs
    EXPECT_EQ(equipped->text().toStdString(), "1004");
    Child<QCheckBox>(d, "ItemsCheck(0)")->click();
    EXPECT_EQ(equipped->text().toStdString(), "1000");
    Type(equipped, "800");
    for (int k = 0; k <= 10; ++k) EXPECT_FALSE(Child<QCheckBox>(d, QStringLiteral("ItemsCheck(%1)").arg(k))->isChecked()) << k;
    QTest::keyClicks(equipped, "0");
    for (int k = 0; k <= 10; ++k)
      EXPECT_EQ(Child<QCheckBox>(d, QStringLiteral("ItemsCheck(%1)").arg(k))->isChecked(), k == 5) << k;  // X-Ray
    // The collected page is a field of its own.
    EXPECT_FALSE(Child<QCheckBox>(d, "ItemsCheck(16)")->isChecked());

    Child<QPushButton>(d, "MainPage(1)")->click();
    QLineEdit* event = Child<QLineEdit>(d, "EventValue");
    auto* list = Child<QComboBox>(d, "EventList");
    auto* add = Child<QPushButton>(d, "EventSetting(0)");
    Type(event, "12");
    add->click();
    EXPECT_EQ(list->currentText().toStdString(), "$0012");
    Type(event, "0012");
    add->click();
    for (const char* outside : {"3000", "8000"}) {  // no bit in the save slot for them
      Type(event, outside);
      add->click();
      EXPECT_NE(d->windowTitle().indexOf(QStringLiteral("$") + outside), -1) << d->windowTitle().toStdString();
    }
    EXPECT_EQ(list->count(), 2);
    Type(event, "2FDF");  // the last event with a bit
    add->click();
    EXPECT_EQ(d->windowTitle().toStdString(), "QuickPlay Settings");
    EXPECT_EQ(list->count(), 3);
    Child<QCheckBox>(d, "SRMVariableCheck(1)")->click();
    Child<QPushButton>(d, "SaveSRM")->click();
  });
  main().mnuTestRoomProperties->trigger();
  ASSERT_TRUE(acted);

  const tools::TestRoomSettings after = tools::ReadTestRoomSettings(ini);
  EXPECT_EQ(static_cast<uint16_t>(after.Fields[15]), 0x8000);
  EXPECT_EQ(after.Fields[0], 99);
  EXPECT_EQ(after.Fields[1], 150);
  EXPECT_EQ(after.Fields[2], 12000);
  EXPECT_EQ(after.Fields[8], -5);
  EXPECT_EQ(after.Fields[20], 1);
  EXPECT_EQ(after.Events, (std::vector<int16_t>{0, 0x12, 0x2FDF}));
  for (size_t f = 10; f <= 14; ++f) EXPECT_EQ(after.Fields[f], before.Fields[f]) << f;
}

// Enter in a box, on either page of both frames, leaves the pages as they are and presses no button.
TEST_F(TestRoomSettingsDialogTest, EnterInABoxChangesNoPageAndPressesNothing) {
  const fs::path ini = program().shell.Located.QuickPlayIniPath;
  const std::vector<uint8_t> before = fixtures::ReadFileBytes(ini);
  bool acted = false;
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_TRUE(d);
    acted = true;
    int pressed = 0;
    for (QPushButton* b : d->findChildren<QPushButton*>()) {
      QObject::connect(b, &QPushButton::clicked, d, [&pressed] { ++pressed; });
      EXPECT_FALSE(b->isDefault()) << b->objectName().toStdString();
    }
    struct Case {
      const char* mainPage;
      const char* itemPage;
      const char* box;
      const char* frame;  // a page that stays shown
    };
    const Case cases[] = {{"MainPage(0)", "ItemPage(0)", "SRMVariable(0)", "MainFrame(0)"},
                          {"MainPage(1)", "ItemPage(0)", "EventValue", "MainFrame(1)"},
                          {"MainPage(1)", "ItemPage(3)", "SRMVariable(17)", "SettingsFrame(3)"},
                          {"MainPage(0)", "ItemPage(1)", "SRMVariable(3)", "SettingsFrame(1)"}};
    auto* list = Child<QComboBox>(d, "EventList");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.box);
      Child<QPushButton>(d, c.mainPage)->click();
      Child<QPushButton>(d, c.itemPage)->click();
      pressed = 0;
      const int events = list->count();
      QLineEdit* box = Child<QLineEdit>(d, c.box);
      Type(box, "12");
      box->setFocus();
      for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) QTest::keyClick(box, key);
      EXPECT_EQ(pressed, 0);
      EXPECT_TRUE(Child<QWidget>(d, c.frame)->isVisible());
      EXPECT_TRUE(Child<QPushButton>(d, c.mainPage)->isChecked());
      EXPECT_TRUE(Child<QPushButton>(d, c.itemPage)->isChecked());
      EXPECT_EQ(list->count(), events);
      EXPECT_TRUE(d->isVisible());
    }
    Child<QPushButton>(d, "CancelSRM")->click();
  });
  main().mnuTestRoomProperties->trigger();
  ASSERT_TRUE(acted);
  EXPECT_EQ(fixtures::ReadFileBytes(ini), before);
}

TEST_F(TestRoomSettingsDialogTest, RemovingEventsAndCancelWritesNothing) {
  const fs::path ini = program().shell.Located.QuickPlayIniPath;
  const std::vector<uint8_t> before = fixtures::ReadFileBytes(ini);
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_TRUE(d);
    Child<QCheckBox>(d, "SRMVariableCheck(0)")->click();
    // Removing the last event leaves the list empty and disabled.
    Child<QPushButton>(d, "MainPage(1)")->click();
    auto* list = Child<QComboBox>(d, "EventList");
    ASSERT_EQ(list->count(), 1);
    Child<QPushButton>(d, "EventSetting(1)")->click();
    EXPECT_EQ(list->count(), 0);
    EXPECT_FALSE(list->isEnabled());
    Child<QPushButton>(d, "CancelSRM")->click();
  });
  main().mnuTestRoomProperties->trigger();
  EXPECT_EQ(fixtures::ReadFileBytes(ini), before);
}

}  // namespace
