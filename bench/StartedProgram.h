#pragma once
// The program as src/main.cpp builds it, on a demo image in a program folder of its own, started the
// way scripts/run prepares a first start (settings naming the image, its first room and the level
// editor). Shared by the *_windows benchmarks.
#include <QApplication>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include "app/Program.h"
#include "app/SettingsCommand.h"
#include "app/windows/MainWindow.h"
#include "app/windows/ProgramWindows.h"
#include "fixtures/DemoImage.h"
#include "fixtures/ScriptedAlerts.h"
#include "fixtures/TempDir.h"
#include "shell/HexText.h"

namespace bench {

struct StartedProgram {
  explicit StartedProgram(fixtures::DemoImage built) : demo(std::move(built)) { Start(); }

  fixtures::TempDir dir;
  fixtures::DemoImage demo;
  fixtures::ScriptedAlerts alerts;  // an alert while measuring is a failure, not a wait for a click
  app::Program program;
  std::unique_ptr<shell::ProgramWindows> windows;
  shell::MainWindow* window = nullptr;
  std::filesystem::path image;
  std::string error;  // empty when the program runs with the image open

 private:
  void Start() {
    std::error_code ec;
    std::filesystem::copy(std::filesystem::path(VANTO_SOURCE_DIR) / "Files", dir.Files(),
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing,
                          ec);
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
  }
};

// main of a *_windows benchmark: offscreen unless the caller names a platform (to time on a real display,
// say); the program is made once before the benchmarks run and destroyed after them.
template <class Program>
int RunWindowsBenchmarks(int argc, char** argv, std::unique_ptr<Program>& program) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  app.setQuitOnLastWindowClosed(false);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  program = std::make_unique<Program>();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  program.reset();
  return 0;
}

}  // namespace bench
