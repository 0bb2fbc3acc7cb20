// Files from outside that the program cannot use, met through its windows built as src/main.cpp builds
// them: an empty image, empty override data files, and a folder, a FIFO or an oversized file where a
// data file should be. Each is left where it is, said in the task log, and costs nothing already open.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QComboBox>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "app/windows/MainWindow.h"
#include "app/windows/RomOpenController.h"
#include "app/windows/RoomLoadWindows.h"
#include "app/windows/ToolWindowManager.h"
#include "editing/windows/ClipboardSection.h"
#include "fixtures/DataFiles.h"
#include "fixtures/DemoImage.h"
#include "fixtures/ScriptedAlerts.h"
#include "fixtures/ScriptedDialogs.h"
#include "fixtures/TempDir.h"
#include "shell/FileHelpers.h"
#include "shell/Settings.h"

namespace fs = std::filesystem;

namespace {


// The program folder with the demo image and its data files in Files/Data, the program's own copies.
struct Folder {
  fixtures::TempDir dir;
  fixtures::DemoImage demo = fixtures::BuildDemoImage();
  fs::path image = dir.Path() / "roms" / "demo.sfc";

  Folder() {
    fs::create_directories(image.parent_path());
    EXPECT_TRUE(demo.Rom.Save(image));
    for (const auto& [name, text] : demo.DataFiles()) dir.Write(fs::path("Files/Data") / name, text);
    dir.Write("Files/Data/fx1_entries.txt", std::string_view("None\r\nLava\r\n\r\nA0\r\n\r\nB0\r\n"));
    dir.Write("Files/Data/music_names.txt", std::string_view("00 = None\r\n05 = Title\r\n"));
  }
};

// The windows as src/main.cpp makes them, started; only the dialogs and alerts are scripted.
struct Editor {
  fixtures::ScriptedAlerts alerts;
  std::shared_ptr<fixtures::ScriptedDialogs> dialogs = std::make_shared<fixtures::ScriptedDialogs>();
  app::Program program;
  std::unique_ptr<shell::MainWindow> window;
  std::unique_ptr<room::RomOpenController> romOpen;
  std::unique_ptr<editing::ClipboardSection> clipboard;

  explicit Editor(const fs::path& programFolder) {
    program.shell.ProgramFolder = programFolder;
    program.shell.alerts.Presenter = &alerts;
    window = std::make_unique<shell::MainWindow>(program);
    window->QuitApplication = [] {};
    window->seams().IsEscapeHeld = [] { return false; };
    romOpen = std::make_unique<room::RomOpenController>(*window, dialogs);
    romOpen->CurrentStateTileset = [this] { return program.room.CurrentStateData.Tileset; };
    romOpen->ShowRoomLevel = [this](bool on) { window->RoomLoad().Hooks().ShowRoomLevel(on); };
    clipboard = std::make_unique<editing::ClipboardSection>(*window, romOpen->Dialogs());
    window->RunStartup();
    window->toolWindows().SystemTimer1->stop();  // no heartbeat between the steps of a test
  }
  void Open(const fs::path& image) {
    dialogs->answers.push_back(QString::fromStdString(image.string()));
    window->mnuOpen->trigger();
  }
  bool Logged(std::string_view part) const {
    for (const auto& line : program.shell.log.Lines)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  std::string Log() const {
    std::string all;
    for (const auto& line : program.shell.log.Lines) all += line + "\n";
    return all;
  }
};

// Should a reader open the FIFO, it would wait for a writer for ever: after a while this opens the
// other end and closes it, so the reader meets an end of file and the test fails instead of hanging.
class FifoWatch {
 public:
  explicit FifoWatch(fs::path fifo) : fifo_(std::move(fifo)), thread_([this] { Run(); }) {}
  ~FifoWatch() {
    {
      std::lock_guard lock(m_);
      done_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  bool Released() const { return released_; }

 private:
  void Run() {
    std::unique_lock lock(m_);
    while (!cv_.wait_for(lock, std::chrono::seconds(10), [this] { return done_; })) {
      const int fd = ::open(fifo_.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        released_ = true;
        ::close(fd);
      }
    }
  }
  fs::path fifo_;
  std::mutex m_;
  std::condition_variable cv_;
  bool done_ = false;
  std::atomic<bool> released_{false};
  std::thread thread_;
};

TEST(EmptyImage, OpenRomAndTheReopenLeaveItAndSayWhy) {
  Folder f;
  const fs::path empty = f.dir.Write("roms/empty.sfc", std::string_view());
  {
    Editor e(f.dir.Path());
    e.Open(f.image);
    ASSERT_EQ(e.program.shell.RomPath, f.image);
    const int rooms = e.window->MDBCombo->count();
    const std::string room = e.program.mainForm.NewMDBText1;
    const auto before = fixtures::ReadFileBytes(f.image);

    e.Open(empty);
    EXPECT_TRUE(fs::exists(empty));
    EXPECT_EQ(fs::file_size(empty), 0u);
    EXPECT_EQ(e.program.shell.RomPath, f.image);  // the open image stays, and its room
    EXPECT_EQ(e.window->MDBCombo->count(), rooms);
    EXPECT_EQ(e.program.mainForm.NewMDBText1, room);
    EXPECT_TRUE(e.window->MDBCombo->isEnabled());
    EXPECT_EQ(e.alerts.asked, std::vector<int32_t>{0});  // a box says why, not only the task log
    EXPECT_TRUE(e.Logged("Not opened, the file is empty: ")) << e.Log();
    EXPECT_EQ(fixtures::ReadFileBytes(f.image), before);
  }
  // The settings name the empty file as the last image: the start-up reopen leaves it too.
  shell::SettingsData settings;
  settings.RomPath = empty.string();
  ASSERT_TRUE(
      shell::WriteSettingsFile(shell::SettingsFile(f.dir.Path()), shell::BuildSettingsBytes(settings)));
  Editor e(f.dir.Path());
  EXPECT_TRUE(fs::exists(empty));
  EXPECT_TRUE(e.program.shell.RomPath.empty());
  EXPECT_FALSE(e.program.shell.ReopenedLastRom);
  EXPECT_FALSE(e.window->MDBCombo->isEnabled());
  EXPECT_TRUE(e.alerts.asked.empty());
  EXPECT_TRUE(e.Logged("Not opened, the file is empty: ")) << e.Log();
}

TEST(EmptyOverrideDataFiles, AreSkippedAndKept) {
  Folder f;
  const fs::path custom = f.dir.CustomFolder("demo") / "Data";
  for (const char* name : {"mdb.txt", "mdb_state.txt", "level_entries.txt", "music_names.txt"})
    f.dir.Write(fs::relative(custom / name, f.dir.Path()), std::string_view());
  Editor e(f.dir.Path());
  e.Open(f.image);
  ASSERT_EQ(e.program.shell.RomPath, f.image);
  EXPECT_EQ(e.window->MDBCombo->count(), static_cast<int>(f.demo.Rooms.size()));
  EXPECT_EQ(e.window->RoomLoad().LastOutcome(), room::LoadRoomOutcome::Loaded);
  EXPECT_EQ(e.program.shell.Located.MdbTxtPath, f.dir.DataFolder() / "mdb.txt");
  EXPECT_EQ(e.program.shell.Located.MdbStatePath, f.dir.DataFolder() / "mdb_state.txt");
  ASSERT_GE(e.window->MusicTrack1->count(), 2);  // the shipped song names
  EXPECT_EQ(e.window->MusicTrack1->itemText(1), "05 = Title");
  for (const char* name : {"mdb.txt", "mdb_state.txt", "level_entries.txt", "music_names.txt"}) {
    EXPECT_TRUE(fs::exists(custom / name)) << name;
    EXPECT_EQ(fs::file_size(custom / name), 0u) << name;
  }
  EXPECT_TRUE(e.alerts.asked.empty());
}

enum class Bad { Folder, Fifo, Oversized };

// Puts the bad thing in the file's place.
void MakeBad(const fs::path& path, Bad kind) {
  fs::remove(path);
  switch (kind) {
    case Bad::Folder:
      fs::create_directories(path / "inside");
      break;
    case Bad::Fifo:
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
      break;
    case Bad::Oversized: {
      // A sparse file: large to the readers, nothing on the disk.
      { std::ofstream(path, std::ios::binary) << "' a data file that has grown far beyond any real one\r\n"; }
      fs::resize_file(path, shell::kTextFileMaxBytes + 1);
      break;
    }
  }
}

const char* KindName(Bad kind) {
  return kind == Bad::Folder ? "folder" : kind == Bad::Fifo ? "FIFO" : "oversized file";
}

// Each data file is met where the program reads it: mdb.txt and the FX and song names when an image is
// opened, mdb_state.txt and plm_offset.txt when a room is loaded, level_entries.txt when the room is saved.
// The editor had the demo open on its first room; afterwards it still runs with that image, the image's bytes
// are unchanged, and the log names the file and what is wrong with it.
TEST(BadDataFiles, AFolderAFifoOrAnOversizedFileIsReportedAndLosesNothing) {
  enum class Step { Reopen, NextRoom, SaveRoom };
  struct Case {
    const char* file;
    Step step;
    const char* logged;
    bool goesOn;  // the image is opened again, or the room loaded, all the same
  } cases[] = {
      {"Data/mdb.txt", Step::Reopen, "Room list not read: ", false},
      {"Data/fx1_entries.txt", Step::Reopen, "FX type names not read: ", true},
      {"Data/music_names.txt", Step::Reopen, "Song names not read: ", true},
      {"Data/mdb_state.txt", Step::NextRoom, "State list not read: ", false},
      {"PLM/plm_offset.txt", Step::NextRoom, "PLM offsets not read: ", true},
      {"Data/level_entries.txt", Step::SaveRoom, "Level data list not read: ", false},
  };
  for (const Case& c : cases) {
    for (Bad kind : {Bad::Folder, Bad::Fifo, Bad::Oversized}) {
      SCOPED_TRACE(std::string(c.file) + " as a " + KindName(kind));
      Folder f;
      Editor e(f.dir.Path());
      e.Open(f.image);
      ASSERT_EQ(e.window->RoomLoad().LastOutcome(), room::LoadRoomOutcome::Loaded);
      ASSERT_GE(e.window->MDBCombo->count(), 2);
      const std::string firstRoom = e.program.mainForm.NewMDBText1;
      const auto layer1 = e.program.room.Layer1;
      const auto before = fixtures::ReadFileBytes(f.image);
      e.alerts.asked.clear();

      const fs::path file = f.dir.Files() / c.file;
      MakeBad(file, kind);
      {
        FifoWatch watch(file);
        if (c.step == Step::Reopen) {
          e.Open(f.image);
        } else if (c.step == Step::NextRoom) {
          e.window->MDBCombo->setCurrentIndex(1);
        } else {
          e.window->mnuSaveRoom->trigger();
        }
        EXPECT_FALSE(kind == Bad::Fifo && watch.Released()) << "a reader opened the FIFO";
      }
      EXPECT_TRUE(e.Logged(std::string(c.logged))) << e.Log();
      const std::string why = kind == Bad::Oversized ? "is larger than 4 MB" : "is not a regular file";
      EXPECT_TRUE(e.Logged(why)) << e.Log();
      EXPECT_EQ(e.program.shell.RomPath, f.image);
      EXPECT_TRUE(e.window->MDBCombo->isEnabled());
      EXPECT_EQ(fixtures::ReadFileBytes(f.image), before);
      if (c.step == Step::Reopen) {
        // Refused before anything changed (alert 7), or opened anew on its first room.
        EXPECT_EQ(e.alerts.asked, c.goesOn ? std::vector<int32_t>{} : std::vector<int32_t>{7});
        EXPECT_EQ(e.window->RoomLoad().LastOutcome(), room::LoadRoomOutcome::Loaded);
        EXPECT_EQ(e.program.mainForm.NewMDBText1, firstRoom);
      } else if (c.step == Step::SaveRoom) {
        // The space is not known: the save asks (alert 1) before it writes over what follows.
        EXPECT_EQ(e.alerts.asked, std::vector<int32_t>{1});
        EXPECT_EQ(e.program.mainForm.NewMDBText1, firstRoom);
      } else if (c.goesOn) {
        EXPECT_EQ(e.window->RoomLoad().LastOutcome(), room::LoadRoomOutcome::Loaded);
        EXPECT_NE(e.program.mainForm.NewMDBText1, firstRoom);
        EXPECT_TRUE(e.alerts.asked.empty());
      } else {
        // The room on screen stays, with the state list it was loaded with.
        EXPECT_EQ(e.window->RoomLoad().LastOutcome(), room::LoadRoomOutcome::StateFileBad);
        EXPECT_EQ(e.program.mainForm.NewMDBText1, firstRoom);
        EXPECT_EQ(e.program.room.Layer1, layer1);
        EXPECT_FALSE(e.program.room.MDBStates.Empty());
      }
      EXPECT_TRUE(fs::exists(fs::symlink_status(file))) << "the file is left where it was";
    }
  }
}

}  // namespace
