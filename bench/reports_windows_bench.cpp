// The ROM-wide passes as the user starts them, over an image of the game's size (256 rooms, every
// third with a second state): the real main window and tool windows (built as the program builds
// them, offscreen unless QT_QPA_PLATFORM names another platform), the image opened at start-up, then
// a click on "Export Room Details" or "Show All Indexes" until its file is written and the user's room
// is back. Counters: rooms and states visited by the last pass (from the report's lines).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "app/Program.h"
#include "app/SettingsCommand.h"
#include "app/windows/MainWindow.h"
#include "app/windows/ProgramWindows.h"
#include "fixtures/ManyRooms.h"
#include "fixtures/ScriptedAlerts.h"
#include "fixtures/TempDir.h"
#include "shell/HexText.h"

namespace {

namespace fs = std::filesystem;

struct RunningProgram {
  fixtures::TempDir dir;
  fixtures::DemoImage demo = fixtures::BuildManyRoomDemo();
  fixtures::ScriptedAlerts alerts;  // an alert during a pass is a failure, not a wait for a click
  app::Program program;
  std::unique_ptr<shell::ProgramWindows> windows;
  shell::MainWindow* window = nullptr;
  fs::path image;
  std::string error;

  RunningProgram() {
    std::error_code ec;
    fs::copy(fs::path(VANTO_SOURCE_DIR) / "Files", dir.Files(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    image = dir.Path() / "demo.sfc";
    if (ec || !fixtures::WriteDemo(demo, dir.Path(), image)) {
      error = "cannot write the program folder";
      return;
    }
    const std::string ini = (dir.Files() / "VANTO.ini").string(), rom = image.string();
    const std::string room = shell::HexPad(static_cast<uint32_t>(demo.Rooms[0].HeaderPc), 5);
    const char* args[] = {"vanto",       "--write-settings", ini.c_str(), "--last-rom",    rom.c_str(),
                          "--last-room", room.c_str(),       "--level-editor"};
    std::ostringstream err;
    if (shell::RunSettingsCommand(8, args, err) != 0) {
      error = "settings not written: " + err.str();
      return;
    }
    program.shell.ProgramFolder = dir.Path();
    program.shell.alerts.Presenter = &alerts;
    windows = std::make_unique<shell::ProgramWindows>(program);
    window = &windows->Main();
    windows->RunStartup();
    QApplication::processEvents();
    if (program.shell.RomPath.empty()) error = "the image was not opened at start-up";
    else if (program.romInfo.RoomList.size() != demo.Rooms.size()) error = "not every room is listed";
  }
};

std::unique_ptr<RunningProgram> gProgram;

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void Pass(benchmark::State& state, const char* button, const fs::path& file) {
  RunningProgram& p = *gProgram;
  if (!p.error.empty()) {
    state.SkipWithError(p.error.c_str());
    return;
  }
  auto* b = p.window->findChild<QPushButton*>(button);
  if (b == nullptr) {
    state.SkipWithError("no such button");
    return;
  }
  for (auto _ : state) b->click();
  const std::string text = ReadText(file);
  if (text.empty()) state.SkipWithError("nothing was written");
  else if (text.find("could not be read") != std::string::npos) state.SkipWithError("a room did not load");
  else if (!p.alerts.asked.empty()) state.SkipWithError("an alert was shown");
  else if (p.program.room.LoadedHeaderPc != p.demo.Rooms[0].HeaderPc) state.SkipWithError("the room is not back");
  state.counters["rooms"] = static_cast<double>(p.program.romInfo.RoomList.size());
  state.counters["file_lines"] = static_cast<double>(std::count(text.begin(), text.end(), '\n'));
}

void BM_RoomDetailsReport(benchmark::State& state) {
  Pass(state, "cmdScanRooms", fs::path(gProgram->image.string() + "_Room_Details.txt"));
}
BENCHMARK(BM_RoomDetailsReport)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ShowAllDoorIndexes(benchmark::State& state) {
  Pass(state, "FindIndex(1)", gProgram->image.parent_path() / "demo_Door Index.txt");
}
BENCHMARK(BM_ShowAllDoorIndexes)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  gProgram = std::make_unique<RunningProgram>();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  gProgram.reset();
  return 0;
}
