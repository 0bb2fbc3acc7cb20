// The whole-room tools through the main window's menu items and buttons.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "app/windows/MainWindow.h"
#include "editing/RoomTileMapTools.h"
#include "fixtures/DataFiles.h"
#include "fixtures/ReadOnlyFile.h"
#include "level_editor_fixture.h"

namespace {

using editing_test::LevelEditorTest;

template <class T>
T* Find(QWidget& w, const char* name) {
  T* t = w.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(t, nullptr) << name;
  return t;
}

TEST_F(LevelEditorTest, ClearRoomTilemapFromTheToolsMenuIsOneUndoStep) {
  const auto before = program().room.Layer1;
  Find<QAction>(main(), "mnuClearTilemap")->trigger();
  EXPECT_EQ(program().room.Layer1, std::vector<uint16_t>(before.size(), 0x00FF));
  EXPECT_TRUE(program().room.RoomChanged);
  Find<QAction>(main(), "mnuUndoRedo(0)")->trigger();
  EXPECT_EQ(program().room.Layer1, before);
}

TEST_F(LevelEditorTest, DefaultTileTypesReadTheTilesetsFile) {
  const auto before = program().room.Layer1;
  // No defaults file for the tileset: nothing changes and none is made.
  Find<QAction>(main(), "mnuDefaultTableBTS")->trigger();
  EXPECT_EQ(program().room.Layer1, before);
  const auto folder = program().shell.Located.MenusFolder;
  ASSERT_FALSE(folder.empty());
  const int tileset = main().StateGraphicSetCombo1->currentIndex();
  char name[8];
  std::snprintf(name, sizeof name, "%02X.val", tileset);
  EXPECT_FALSE(std::filesystem::exists(folder / name));
  EXPECT_NE(program().shell.log.Lines.back().find("not applied"), std::string::npos);

  std::vector<char> val(4096, 0);
  for (int b = 0; b < 1024; ++b) val[b] = 0x08, val[1024 + b] = 0x33;
  std::filesystem::create_directories(folder);
  std::ofstream(folder / name, std::ios::binary).write(val.data(), 4096);
  Find<QAction>(main(), "mnuDefaultTableBTS")->trigger();
  for (size_t i = 0; i < before.size(); ++i) {
    ASSERT_EQ(program().room.Layer1[i] >> 12, 0x8) << i;
    ASSERT_EQ(program().room.Bts[i], 0x33) << i;
  }
}

TEST_F(LevelEditorTest, LayerTwoButtonsAndTheBgDataPair) {
  auto& room = program().room;
  const bool had = room.Layer2.size() > 1;
  QTest::mouseClick(Find<QPushButton>(main(), "AddRemoveLayer2(1)"), Qt::LeftButton);
  EXPECT_EQ(room.Layer2, std::vector<uint16_t>(1, 0));
  QTest::mouseClick(Find<QPushButton>(main(), "AddRemoveLayer2(0)"), Qt::LeftButton);
  EXPECT_EQ(room.Layer2, std::vector<uint16_t>(room.Layer1.size(), 0));
  EXPECT_TRUE(had || room.RoomChanged);

  auto* layer2 = Find<QCheckBox>(main(), "Layer2TypeCheck(0)");
  auto* bgData = Find<QCheckBox>(main(), "Layer2TypeCheck(1)");
  auto* edit = Find<QPushButton>(main(), "EditBGData");
  layer2->click();  // clicking the ticked box keeps it ticked
  if (!bgData->isChecked()) {
    layer2->click();
    EXPECT_TRUE(layer2->isChecked());
    EXPECT_FALSE(edit->isEnabled());
  }
  bgData->click();
  EXPECT_TRUE(bgData->isChecked());
  EXPECT_FALSE(layer2->isChecked());
  EXPECT_TRUE(edit->isEnabled());
  layer2->click();
  EXPECT_FALSE(edit->isEnabled());
}

TEST_F(LevelEditorTest, ExportRoomDataWritesBesideTheImageAndImportReadsNothing) {
  main().RevealDebugSection();
  QTest::mouseClick(Find<QPushButton>(main(), "ExportImportRoom(0)"), Qt::LeftButton);
  const auto file = editing::RoomExportPath(p.image, program().room.LoadedHeaderPc);
  ASSERT_TRUE(std::filesystem::exists(file));
  std::ifstream in(file, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  // Field by field: header, state record, layer 1 with its count, then BTS.
  const room::RoomWorkingSet& ws = program().room;
  const auto header = ws.CurrentRoomHeader.Bytes();
  const auto state = ws.CurrentStateData.Bytes();
  ASSERT_GT(bytes.size(), 39 + 3 * ws.Layer1.size());
  EXPECT_TRUE(std::equal(header.begin(), header.end(), bytes.begin()));
  EXPECT_TRUE(std::equal(state.begin(), state.end(), bytes.begin() + 11));
  EXPECT_EQ(bytes[37] | bytes[38] << 8, static_cast<int>(ws.Layer1.size()) - 1);
  for (size_t i = 0; i < ws.Layer1.size(); ++i) {
    ASSERT_EQ(bytes[39 + 2 * i] | bytes[40 + 2 * i] << 8, ws.Layer1[i]) << i;
    ASSERT_EQ(bytes[39 + 2 * ws.Layer1.size() + i], ws.Bts[i]) << i;
  }
  EXPECT_EQ(bytes, editing::RoomExportBytes(ws));

  const auto roomBefore = program().room.Layer1;
  p.dialogs->answers.push_back(QString::fromStdString(file.string()));
  QTest::mouseClick(Find<QPushButton>(main(), "ExportImportRoom(1)"), Qt::LeftButton);
  ASSERT_FALSE(p.dialogs->asked.empty());
  EXPECT_TRUE(p.dialogs->asked.back().nameFilters.join(";").contains("RTM", Qt::CaseInsensitive));
  EXPECT_EQ(program().room.Layer1, roomBefore);
  EXPECT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(program().shell.log.Lines.back(), "Import Room Data: " + file.string() +
                                                  " chosen; the command reads nothing from it, the room and the "
                                                  "image are unchanged");
}

// The export goes through the safe whole-file write: what stands at its name and is no plain writable
// file is refused, said so, and nothing is written through it or waited for; a longer file keeps its
// bytes past the export's end.
TEST_F(LevelEditorTest, ExportRoomDataRefusesWhatIsNoPlainFileAndKeepsALongerFilesTail) {
  namespace fs = std::filesystem;
  main().RevealDebugSection();
  auto* exportButton = Find<QPushButton>(main(), "ExportImportRoom(0)");
  const fs::path file = editing::RoomExportPath(p.image, program().room.LoadedHeaderPc);
  const std::vector<uint8_t> bytes = editing::RoomExportBytes(program().room);
  auto exportSays = [&](const std::string& why) {
    QTest::mouseClick(exportButton, Qt::LeftButton);
    return program().shell.log.Lines.back() == "Room data not exported: " + file.string() + " " + why;
  };

  // A FIFO: its reading end is open, so a write through it would not block but be seen here.
  ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
  const int reader = ::open(file.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_TRUE(exportSays("is not a regular file"));
  char got[16];
  EXPECT_LE(::read(reader, got, sizeof got), 0);
  ::close(reader);
  EXPECT_TRUE(fs::is_fifo(file));
  fs::remove(file);

  // A link leading nowhere, and one leading to a device.
  const fs::path elsewhere = p.dir.Path() / "elsewhere";
  for (const fs::path& to : {elsewhere / "x.RTM", fs::path("/dev/null")}) {
    SCOPED_TRACE(to.string());
    fs::create_symlink(to, file);
    EXPECT_TRUE(exportSays("is not a regular file"));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file)));
    fs::remove(file);
  }
  EXPECT_FALSE(fs::exists(elsewhere));

  // A read-only file, also for a test run as root.
  const std::vector<uint8_t> old(bytes.size() + 300, 0xEE);
  fixtures::WriteFileBytes(file, old);
  {
    fixtures::ReadOnlyFile locked(file);
    EXPECT_TRUE(exportSays("is read-only"));
  }
  EXPECT_EQ(fixtures::ReadFileBytes(file), old);

  // Writable again: the export at its start, the old tail after it.
  QTest::mouseClick(exportButton, Qt::LeftButton);
  std::vector<uint8_t> expected = bytes;
  expected.insert(expected.end(), 300, 0xEE);
  EXPECT_EQ(fixtures::ReadFileBytes(file), expected);
  EXPECT_EQ(program().shell.log.Lines.back(), "Room data exported to " + file.string());
}

}  // namespace
