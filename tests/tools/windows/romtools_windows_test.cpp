// The ROM menu's whole-image commands and the ROM Stuff page's "ROM Data" and "Data Watcher" sections,
// through the program as main() builds it, on the demo image.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <sys/stat.h>

#include "editing/TileClipboard.h"
#include "fixtures/DemoProgram.h"
#include "platform/lunar/Lunar.h"
#include "room/Populations.h"
#include "shell/Addresses.h"
#include "fixtures/ImageLockedElsewhere.h"
#include "fixtures/RefusalOnScreen.h"
#include "shell/ImageLock.h"
#include "shell/RomFile.h"
#include "fixtures/DataFiles.h"
#include "fixtures/ReadOnlyFile.h"
#include "fixtures/ReadOnlyFolder.h"
#include "tools/RomFileTools.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

class RomToolsTest : public ::testing::Test {
 protected:
  void Start() {
    p.WriteFirstStartSettings();
    p.Start();
    ASSERT_EQ(p.program.shell.RomPath, p.image);
  }
  shell::MainWindow& main() { return p.Main(); }
  template <typename T>
  T* Child(const QString& name) {
    T* c = main().findChild<T*>(name);
    EXPECT_NE(c, nullptr) << name.toStdString();
    return c;
  }
  const std::string& LastLog() const { return p.program.shell.log.Lines.back(); }
  // Every room of the demo loads from the image as it now is.
  void ExpectRoomsLoad() {
    for (const auto& r : p.demo.Rooms) {
      SCOPED_TRACE(r.Name);
      EXPECT_TRUE(main().seams().LoadRoom(r.HeaderPc, "", 1));
      EXPECT_EQ(p.program.room.Layer1.size(), size_t{r.Width} * r.Height * 256);
    }
  }
  fixtures::DemoProgram p;
};

TEST_F(RomToolsTest, HeaderAddedAndRemovedKeepsTheRoomsAndGivesTheImageBack) {
  Start();
  const Bytes original = fixtures::ReadFileBytes(p.image);
  main().mnuAddRemoveHeader[0]->trigger();
  EXPECT_EQ(LastLog().rfind("Added Header to ", 0), 0u);
  EXPECT_EQ(p.program.shell.RomBase, 513);
  EXPECT_EQ(fixtures::ReadFileBytes(p.image).size(), original.size() + 512);
  ExpectRoomsLoad();
  main().mnuAddRemoveHeader[1]->trigger();
  EXPECT_EQ(LastLog().rfind("Removed Header from ", 0), 0u);
  EXPECT_EQ(p.program.shell.RomBase, 1);
  EXPECT_EQ(fixtures::ReadFileBytes(p.image), original);
  ExpectRoomsLoad();
}

// A header added or removed in the session leaves the room on screen as a fresh open of the image
// would: the door label shows the list's new file position, a pass that reads the room again knows it
// for the room on screen and gives its unsaved block back, and Save Room writes the block where the
// image now holds the room.
TEST(RomToolsHeader, AHeaderChangeKeepsTheRoomOnScreenTheRoomItWas) {
  for (const bool headered : {false, true}) {
    SCOPED_TRACE(headered ? "Remove Header" : "Add Header");
    fixtures::DemoProgram d;
    if (headered) {
      Bytes file(512, 0xFF);
      const Bytes image = fixtures::ReadFileBytes(d.image);
      file.insert(file.end(), image.begin(), image.end());
      fixtures::WriteFileBytes(d.image, file);
    }
    d.WriteFirstStartSettings();
    shell::MainWindow& m = d.Start();
    app::Program& program = d.program;
    ASSERT_EQ(program.shell.RomBase, headered ? 513 : 1);
    QWidget* canvas = d.Tool(shell::kLevelEditor)->findChild<QWidget*>("RoomLevel");
    editing::BeginBrush(program.clipboard, 1, 1);
    program.clipboard.Clip.ClipTiles[0] = 0x0123;
    for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent e(type, QPointF(20, 20), canvas->mapToGlobal(QPointF(20, 20)), Qt::LeftButton,
                    type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(canvas, &e);
    }
    const std::vector<uint16_t> painted = program.room.Layer1;
    ASSERT_TRUE(program.room.RoomChanged);

    m.mnuAddRemoveHeader[headered ? 1 : 0]->trigger();
    const int16_t base = program.shell.RomBase;
    ASSERT_EQ(base, headered ? 1 : 513);
    const room::RoomWorkingSet& ws = program.room;
    const uint16_t doors = ws.CurrentRoomHeader.DoorListPtr;
    const int32_t doorList = shell::PointerToPc(program.shell, static_cast<uint8_t>(doors),
                                                static_cast<uint8_t>(doors >> 8), 0x8F);
    EXPECT_EQ(ws.DoorLabel, doorList) << "the door list read at its place in the image as it now is";

    d.alerts.otherwise = shell::kAlertOK;
    m.findChild<QAction*>("mnuLevelToBitmap(1)")->trigger();
    EXPECT_EQ(ws.Layer1, painted) << "the pass did not know the room on screen";
    EXPECT_TRUE(ws.RoomChanged);

    m.mnuSaveRoom->trigger();
    EXPECT_FALSE(ws.RoomChanged);
    const room::RoomStateData& s = ws.CurrentStateData;
    const int32_t levelPc =
        shell::PointerToPc(program.shell, s.LevelDataLo(), s.LevelDataHi(), s.LevelDataBank());
    const auto level =
        lunar::DecompressToVector(fixtures::ReadFileBytes(d.image), static_cast<size_t>(base - 1 + levelPc));
    const size_t at =
        2 + 2 * static_cast<size_t>(std::find(painted.begin(), painted.end(), 0x0123) - painted.begin());
    ASSERT_LT(at + 1, level.size());
    EXPECT_EQ(level[at] | level[at + 1] << 8, 0x0123);
  }
}

TEST_F(RomToolsTest, ChecksumIsWrittenWhereTheGameReadsIt) {
  Start();
  const Bytes before = fixtures::ReadFileBytes(p.image);
  main().mnuCheckSum->trigger();
  const Bytes after = fixtures::ReadFileBytes(p.image);
  const int sum = after[0x7FDE] | (after[0x7FDF] << 8);
  const int complement = after[0x7FDC] | (after[0x7FDD] << 8);
  EXPECT_EQ(sum ^ complement, 0xFFFF);
  uint32_t expected = 0;
  for (size_t i = 0; i < before.size(); ++i) expected += before[i] * (i < 0x200000 ? 1u : 2u);
  EXPECT_EQ(sum, static_cast<int>(expected & 0xFFFF));
  char tail[16];
  std::snprintf(tail, sizeof tail, " to $%04X", sum);
  EXPECT_EQ(LastLog().substr(LastLog().size() - 9), tail);
}

TEST_F(RomToolsTest, ExpandAndTheExLoRomConversionKeepEveryRoomLoadable) {
  // The demo grown to 4 MB, so the next bank needs the conversion.
  Bytes bytes = fixtures::ReadFileBytes(p.image);
  bytes.resize(0x400000, 0xFF);
  fixtures::WriteFileBytes(p.image, bytes);
  Start();
  p.alerts.asked.clear();
  p.alerts.answers = {shell::kAlertCancel};
  main().mnuExpandRom->trigger();
  EXPECT_EQ(LastLog(), "ROM Size limit already reached - No banks added");
  EXPECT_EQ(fixtures::ReadFileBytes(p.image), bytes);

  p.alerts.answers = {shell::kAlertOK};
  main().mnuExpandRom->trigger();
  EXPECT_EQ(p.alerts.asked, (std::vector<int32_t>{10, 10}));
  EXPECT_EQ(LastLog().rfind("Added Bank $00 to ", 0), 0u);
  EXPECT_EQ(fixtures::ReadFileBytes(p.image).size(), 129u * 0x8000);
  ExpectRoomsLoad();
  // One more bank on the converted image.
  main().mnuExpandRom->trigger();
  EXPECT_EQ(LastLog().rfind("Added Bank $01 to ", 0), 0u);
  ExpectRoomsLoad();
}

// A read-only image, or a writable one in a folder that takes no new file: each whole-image command is
// refused in a message box, whole, and in the task log, naming the image or the folder, before any
// question (Expand's conversion of a 4 MB image asks one). Reset Checksum keeps the image's size, so in
// such a folder it writes its words in place. Also run as root: the guards clear the write bits, which
// the program honours, and set the immutable flag where the file system allows it.
TEST_F(RomToolsTest, AnImageOrFolderThatCannotBeWrittenIsRefusedBeforeAnyQuestion) {
  Bytes image = fixtures::ReadFileBytes(p.image);
  image.resize(0x400000, 0xFF);
  fixtures::WriteFileBytes(p.image, image);
  Start();
  fixtures::ScriptedMessageBoxes boxes;
  struct Case {
    const char* name;
    bool folderOnly;  // else the image itself is read-only
    QAction* action;
    const char* refused;  // the line's start; nullptr: written in place
  } cases[] = {{"Add Header, image", false, main().mnuAddRemoveHeader[0], "No Header added - the image "},
               {"Reset Checksum, image", false, main().mnuCheckSum, "CheckSum not reset - the image "},
               {"Expand ROM, image", false, main().mnuExpandRom, "No banks added - the image "},
               {"Add Header, folder", true, main().mnuAddRemoveHeader[0], "No Header added - the folder "},
               {"Expand ROM, folder", true, main().mnuExpandRom, "No banks added - the folder "},
               {"Reset Checksum, folder", true, main().mnuCheckSum, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::WriteFileBytes(p.image, image);
    struct stat before {};
    ASSERT_EQ(::stat(p.image.c_str(), &before), 0);
    boxes.shown.clear();
    p.alerts.asked.clear();
    p.alerts.answers = {shell::kAlertOK};
    {
      std::optional<fixtures::ReadOnlyFile> lockedImage;
      std::optional<fixtures::ReadOnlyFolder> lockedFolder;
      if (c.folderOnly)
        lockedFolder.emplace(p.image.parent_path());
      else
        lockedImage.emplace(p.image);
      c.action->trigger();
    }
    EXPECT_TRUE(p.alerts.asked.empty());
    EXPECT_EQ(p.program.shell.RomBase, 1);
    const Bytes after = fixtures::ReadFileBytes(p.image);
    if (c.refused) {
      ASSERT_EQ(boxes.shown.size(), 1u);
      EXPECT_TRUE(boxes.shown[0].text.startsWith(c.refused)) << boxes.shown[0].text.toStdString();
      const char* why = c.folderOnly ? " holding the image is read-only" : " is read-only";
      EXPECT_TRUE(fixtures::RefusalOnScreen(boxes, nullptr, why));
      EXPECT_EQ(LastLog(), boxes.shown[0].text.toStdString());
      EXPECT_EQ(after, image);
      continue;
    }
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(LastLog().rfind("Reset CheckSum from ", 0), 0u) << LastLog();
    ASSERT_EQ(after.size(), image.size());
    const int sum = after[0x7FDE] | (after[0x7FDF] << 8);
    EXPECT_EQ(sum ^ (after[0x7FDC] | (after[0x7FDD] << 8)), 0xFFFF);
    Bytes rest = after;
    std::copy(image.begin() + 0x7FDC, image.begin() + 0x7FE0, rest.begin() + 0x7FDC);
    EXPECT_EQ(rest, image);  // nothing else changed
    struct stat now {};
    ASSERT_EQ(::stat(p.image.c_str(), &now), 0);
    EXPECT_EQ(now.st_ino, before.st_ino);  // the same file, written in place
  }
}

// Another copy of the program holding the image's lock, or renaming its own rewrite of the image over
// it as the command takes the lock or while Expand's question is up: the command writes nothing and
// its box says why.
TEST_F(RomToolsTest, AWholeImageCommandKeptFromTheImageByAnotherCopySaysWhy) {
  Bytes image = fixtures::ReadFileBytes(p.image);
  image.resize(0x400000, 0xFF);  // 4 MB: Expand asks about the conversion
  fixtures::WriteFileBytes(p.image, image);
  Start();
  Bytes other = image;
  other[0x300000] ^= 0xFF;
  const fs::path rewritten = p.image.parent_path() / "rewritten.sfc";
  auto rewriteElsewhere = [&] {
    fixtures::WriteFileBytes(rewritten, other);
    ASSERT_EQ(::rename(rewritten.c_str(), p.image.c_str()), 0);
  };
  // Alert 10's answer comes after the other copy's rename.
  struct RewrittenWhileAsked : fixtures::ScriptedAlerts {
    std::function<void()> meanwhile;
    int Present(const shell::AlertSpec& spec, bool& dontShowAgain) override {
      if (meanwhile) meanwhile();
      return ScriptedAlerts::Present(spec, dontShowAgain);
    }
  } alerts;
  p.program.shell.alerts.Presenter = &alerts;
  const std::string replaced = "the image was replaced by another file since ";
  // After the lock and before the read: another program's rename, or a write that grows the file in place.
  auto growInPlace = [&] {
    std::ofstream(p.image, std::ios::binary | std::ios::app).put('\x5A');
  };
  enum class By { Lock, RenameAsLocked, RenameWhileAsked, RenameBeforeRead, GrowBeforeRead };
  struct Case {
    const char* name;
    QAction* action;
    By by;
    std::string said;
  } cases[] = {
      {"Add Header, lock held", main().mnuAddRemoveHeader[0], By::Lock,
       "No Header added - another copy of the program has been writing this image for over a second; try again "
       "once it is done; nothing was written"},
      {"Add Header, replaced as it locks", main().mnuAddRemoveHeader[0], By::RenameAsLocked,
       "No Header added - " + replaced + "Add Header began; nothing was written"},
      {"Expand ROM, replaced during its question", main().mnuExpandRom, By::RenameWhileAsked,
       "No banks added - " + replaced + "Expand ROM began; nothing was written"},
      {"Add Header, replaced before its read", main().mnuAddRemoveHeader[0], By::RenameBeforeRead,
       "No Header added - " + replaced + "Add Header began; nothing was written"},
      {"Reset Checksum, replaced before its read", main().mnuCheckSum, By::RenameBeforeRead,
       "CheckSum not reset - " + replaced + "Reset Checksum began; nothing was written"},
      {"Expand ROM, replaced before its read", main().mnuExpandRom, By::RenameBeforeRead,
       "No banks added - " + replaced + "Expand ROM began; nothing was written"},
      {"Reset Checksum, grown before its read", main().mnuCheckSum, By::GrowBeforeRead,
       "CheckSum not reset - another program changed the size or header of the image " + p.image.string() +
           " since it was opened here (4194304 bytes with no header then, 4194305 bytes with a header now); nothing "
           "was written. The unsaved edits stay on screen; opening the image again reads it as it is now and drops "
           "them."},
  };
  fixtures::ScriptedMessageBoxes boxes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::WriteFileBytes(p.image, image);
    boxes.shown.clear();
    alerts.asked.clear();
    alerts.answers = {shell::kAlertOK};
    {
      std::optional<fixtures::ImageLockedElsewhere> locked;
      if (c.by == By::Lock) locked.emplace(p.image);
      if (c.by == By::RenameAsLocked) {
        fixtures::WriteFileBytes(rewritten, other);
        shell::ImageLock::ReplaceBeforeLockForTests(rewritten);
      }
      alerts.meanwhile = c.by == By::RenameWhileAsked ? std::function<void()>(rewriteElsewhere) : nullptr;
      if (c.by == By::RenameBeforeRead) tools::BeforeLockedReadForTests() = rewriteElsewhere;
      if (c.by == By::GrowBeforeRead) tools::BeforeLockedReadForTests() = growInPlace;
      c.action->trigger();
      shell::ImageLock::ReplaceBeforeLockForTests({});
      EXPECT_FALSE(tools::BeforeLockedReadForTests()) << "the command read nothing under its lock";
      tools::BeforeLockedReadForTests() = {};
    }
    const bool asks = c.action == main().mnuExpandRom && c.by != By::Lock && c.by != By::RenameAsLocked;
    EXPECT_EQ(alerts.asked, asks ? std::vector<int32_t>{10} : std::vector<int32_t>{});
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text.toStdString(), c.said);
    EXPECT_EQ(LastLog(), c.said);
    Bytes grown = image;
    grown.push_back(0x5A);
    EXPECT_EQ(fixtures::ReadFileBytes(p.image), c.by == By::Lock ? image : c.by == By::GrowBeforeRead ? grown : other);
    EXPECT_FALSE(fs::exists(rewritten));
    EXPECT_EQ(p.program.shell.RomBase, 1);
  }
  p.program.shell.alerts.Presenter = &p.alerts;
}

// A whole-image command killed before its rename leaves its new file beside the image; the next open of
// the image removes it, and nothing of another file's.
TEST_F(RomToolsTest, AnOpenRemovesWhatAKilledRewriteOfTheImageLeft) {
  const fs::path leftover = p.image.parent_path() / ".demo.sfc.vanto-new";
  const fs::path others = p.image.parent_path() / ".other.sfc.vanto-new";
  fixtures::WriteFileBytes(leftover, Bytes(0x10000, 0xFF));
  fixtures::WriteFileBytes(others, Bytes{1});
  Start();
  EXPECT_FALSE(fs::exists(leftover));
  EXPECT_TRUE(fs::exists(others));
  main().mnuCheckSum->trigger();
  EXPECT_EQ(LastLog().rfind("Reset CheckSum from ", 0), 0u);
  EXPECT_FALSE(fs::exists(leftover));
}

TEST_F(RomToolsTest, FileCompareWritesTheReportBesideTheImageAndRestoresTheTitle) {
  Start();
  Bytes other = fixtures::ReadFileBytes(p.image);
  other[0x10] ^= 0x01;
  const fs::path otherPath = p.dir.Path() / "other.smc";
  fixtures::WriteFileBytes(otherPath, other);
  const QString title = main().windowTitle();
  // The image itself is never compared.
  p.dialogs->answers = {QString::fromStdString(p.image.string()), QString::fromStdString(otherPath.string())};
  main().mnuFileCompare->trigger();
  EXPECT_FALSE(fs::exists(p.dir.Path() / "demo" / "demo_Changes.txt"));
  main().mnuFileCompare->trigger();
  EXPECT_EQ(LastLog().rfind("ROM Compared with ", 0), 0u);
  ASSERT_FALSE(p.dialogs->asked.back().nameFilters.isEmpty());
  EXPECT_TRUE(p.dialogs->asked.back().nameFilters[0].contains("*.SMC"));
  char line[32];
  std::snprintf(line, sizeof line, "$000010: %02X %02X\r\n", other[0x10] ^ 0x01, other[0x10]);
  const Bytes report = fixtures::ReadFileBytes(p.dir.Path() / "demo" / "demo_Changes.txt");
  EXPECT_EQ(std::string(report.begin(), report.end()), std::string("Offset : #1 #2\r\n") + line);
  EXPECT_EQ(main().windowTitle(), title);
}

TEST_F(RomToolsTest, RawChunksGoOutAndComeBackAtTheTypedAddress) {
  Start();
  Child<QLineEdit>("ImportExportBinText(0)")->setText("8F8000");
  Child<QLineEdit>("ImportExportBinText(1)")->setText("0010");
  Child<QPushButton>("ImportExportBin(1)")->click();
  const fs::path chunk = p.dir.Path() / "demo" / "demo Data $8F8000 (Size $0010).bin";
  const Bytes image = fixtures::ReadFileBytes(p.image);
  EXPECT_EQ(fixtures::ReadFileBytes(chunk), Bytes(image.begin() + 0x78000, image.begin() + 0x78010));
  EXPECT_EQ(LastLog().rfind("Exported $078000 (Size $0010) to ", 0), 0u);

  Bytes changed(16, 0x5A);
  fixtures::WriteFileBytes(chunk, changed);
  Child<QLineEdit>("ImportExportBinText(0)")->setText("078000");
  p.dialogs->answers = {QString::fromStdString(chunk.string())};
  Child<QPushButton>("ImportExportBin(0)")->click();
  EXPECT_EQ(LastLog().substr(LastLog().find(" to $")), " to $078000 (Size $0010)");
  Bytes expected = image;
  std::fill(expected.begin() + 0x78000, expected.begin() + 0x78010, 0x5A);
  EXPECT_EQ(fixtures::ReadFileBytes(p.image), expected);

  // At the last bytes of the image the file does not fit and the chunk is not there: nothing is
  // written, the image keeps its size, and each refusal is shown whole as well as logged.
  std::vector<std::string> shown;
  QTimer answer;
  answer.setInterval(10);
  QObject::connect(&answer, &QTimer::timeout, [&shown] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || box->objectName() != "RomDataRefusal") return;
    shown.push_back(box->text().toStdString());
    box->accept();
  });
  answer.start();
  Child<QLineEdit>("ImportExportBinText(0)")->setText("2FFFF8");
  p.dialogs->answers = {QString::fromStdString(chunk.string())};
  Child<QPushButton>("ImportExportBin(0)")->click();
  EXPECT_NE(LastLog().find("does not fit"), std::string::npos);
  EXPECT_NE(LastLog().find(chunk.string()), std::string::npos);
  EXPECT_EQ(fixtures::ReadFileBytes(p.image), expected);
  Child<QPushButton>("ImportExportBin(1)")->click();
  EXPECT_NE(LastLog().find("runs past the end of the ROM"), std::string::npos);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1], LastLog());
}

TEST_F(RomToolsTest, TheWatcherReportsOneChangeOnceWithoutStackingBoxes) {
  Start();
  Child<QLineEdit>("ChangedDataChecker(0)")->setText("8F8000");
  Child<QLineEdit>("ChangedDataChecker(1)")->setText("02");
  const uint8_t old = fixtures::ReadFileBytes(p.image)[0x78001];
  const uint8_t now = static_cast<uint8_t>(old ^ 0x81);
  {
    auto rom = shell::RomFile::Open(p.image, 1, shell::RomFile::Mode::ReadWrite);
    ASSERT_TRUE(rom);
    rom->WriteByte(0x78001, now);
  }
  shell::Heartbeat& beat = main().toolWindows().heartbeat();
  // Not enabled: nothing is read or reported.
  for (int t = 0; t < 8; ++t) beat.Tick();
  Child<QCheckBox>("DataCheckEnabled(0)")->setChecked(true);

  std::vector<std::string> shown;
  int nested = 0;
  QObject scope;  // the answering timers die with the test
  std::function<void()> answer = [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) {
      QTimer::singleShot(5, &scope, answer);
      return;
    }
    shown.push_back(box->text().toStdString());
    // Ticks while the box is open open no second one.
    for (int t = 0; t < 8; ++t) beat.Tick();
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<QMessageBox*>(w) && w->isVisible()) ++nested;
    box->button(QMessageBox::Ok)->click();
  };
  QTimer::singleShot(0, &scope, answer);
  int reportedOn = 0;
  for (int t = 1; t <= 12 && shown.empty(); ++t) {
    beat.Tick();
    if (!shown.empty()) reportedOn = t;
  }
  EXPECT_EQ(reportedOn, 4);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(nested, 1);
  char want[64];
  std::snprintf(want, sizeof want, "Address\t\tOld\tNew\n\n$078001\t\t$%02X\t$%02X", old, now);
  EXPECT_EQ(shown[0], want);
  // It stays changed: no second report.
  QTimer::singleShot(0, &scope, answer);
  for (int t = 0; t < 12; ++t) beat.Tick();
  EXPECT_EQ(shown.size(), 1u);
}

TEST_F(RomToolsTest, AnotherImageOpenedIsWatchedFromItsOwnBytes) {
  Start();
  // A second image that differs from the first at the watched bytes.
  const fs::path other = p.image.parent_path() / "demo_copy.sfc";  // the same data files
  fs::copy_file(p.image, other);
  const uint8_t first = fixtures::ReadFileBytes(p.image)[0x78001];
  const uint8_t second = static_cast<uint8_t>(first ^ 0x5A);
  auto poke = [](const fs::path& image, uint8_t v) {
    auto rom = shell::RomFile::Open(image, 1, shell::RomFile::Mode::ReadWrite);
    ASSERT_TRUE(rom);
    rom->WriteByte(0x78001, v);
  };
  poke(other, second);
  Child<QLineEdit>("ChangedDataChecker(0)")->setText("8F8000");
  Child<QLineEdit>("ChangedDataChecker(1)")->setText("02");
  Child<QCheckBox>("DataCheckEnabled(0)")->setChecked(true);
  p.alerts.otherwise = shell::kAlertNo;  // no unsaved room to keep
  p.dialogs->answers = {QString::fromStdString(other.string())};
  main().mnuOpen->trigger();
  ASSERT_EQ(p.program.shell.RomPath, other);

  std::vector<std::string> shown;
  QObject scope;
  std::function<void()> answer = [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown.push_back(box->text().toStdString());
      box->button(QMessageBox::Ok)->click();
      return;
    }
    QTimer::singleShot(5, &scope, answer);
  };
  QTimer::singleShot(0, &scope, answer);
  shell::Heartbeat& beat = main().toolWindows().heartbeat();
  for (int t = 0; t < 12; ++t) beat.Tick();
  EXPECT_TRUE(shown.empty()) << shown.front();
  // A real change in the new image is reported against the new image's byte.
  const uint8_t now = static_cast<uint8_t>(second ^ 0x81);
  poke(other, now);
  for (int t = 0; t < 12 && shown.empty(); ++t) beat.Tick();
  ASSERT_EQ(shown.size(), 1u);
  char want[64];
  std::snprintf(want, sizeof want, "Address\t\tOld\tNew\n\n$078001\t\t$%02X\t$%02X", second, now);
  EXPECT_EQ(shown[0], want);
}

}  // namespace
