// A room switch as the user makes it: the real main window and tool windows (built as the program
// builds them, offscreen unless QT_QPA_PLATFORM names another platform), the demo image opened at
// start-up from a settings file written by the program's own writer, every tool window of the Windows
// menu open, then a pick in the room list up to the level editor's canvas painted. The demo's hall has
// 6 screens; its store room 1.
//
// Counters (milliseconds a switch): pick_ms = the room list's handler (the load and everything it
// shows), events_ms = the event loop's turn after it (the paints of every shown window, the canvas
// among them). BM_HallSwitchSteps splits them: load_* the load's steps as the room list's handler runs
// them (load_core is what is left: records, state list, level data), paint_* each window's paint.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <type_traits>

#include "StartedProgram.h"
#include "app/Program.h"
#include "app/SettingsCommand.h"
#include "app/windows/MainWindow.h"
#include "app/windows/ProgramWindows.h"
#include "app/windows/RomOpenController.h"
#include "app/windows/RoomLoadWindows.h"
#include "editing/windows/ClipboardSection.h"
#include "fixtures/DemoImage.h"
#include "fixtures/ScriptedAlerts.h"
#include "fixtures/TempDir.h"
#include "shell/HexText.h"
#include "shell/ToolWindows.h"

namespace {

using Times = std::map<std::string, double>;  // milliseconds by step

double Ms(qint64 ns) { return static_cast<double>(ns) / 1e6; }

// Counts the paints of one widget.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// Times each window's repaint (the update request a top-level window gets from the event loop).
class WindowPaintTimer : public QObject {
 public:
  Times* into = nullptr;
  bool eventFilter(QObject* o, QEvent* e) override {
    auto* w = qobject_cast<QWidget*>(o);
    if (e->type() != QEvent::UpdateRequest || w == nullptr || !w->isWindow()) return false;
    QElapsedTimer t;
    t.start();
    static_cast<QObject*>(w)->event(e);  // what the event loop would do next, timed
    (*into)["paint_" + w->objectName().toStdString()] += Ms(t.nsecsElapsed());
    return true;
  }
};

// Wraps a step of the load so its time adds up under `name`.
template <class R, class... A>
void TimeStep(std::function<R(A...)>& step, const std::string& name, Times& into) {
  if (!step) return;
  step = [inner = step, key = "load_" + name, &into](A... args) -> R {
    QElapsedTimer t;
    t.start();
    if constexpr (std::is_void_v<R>) {
      inner(args...);
      into[key] += Ms(t.nsecsElapsed());
    } else {
      R r = inner(args...);
      into[key] += Ms(t.nsecsElapsed());
      return r;
    }
  };
}

// The program on the demo image, with every tool window open and the room canvas's paints counted.
struct RunningProgram : bench::StartedProgram {
  QWidget* canvas = nullptr;
  PaintCounter canvasPaints;

  RunningProgram() : StartedProgram(fixtures::BuildDemoImage()) {
    if (!error.empty()) return;
    for (int i = 0; i <= shell::kPaletteEditor; ++i) {
      if (!window->mnuWindows[i]->isChecked()) window->mnuWindows[i]->trigger();
      if (!window->mnuWindows[i]->isChecked()) error = "a tool window did not open";
    }
    QApplication::processEvents();
    canvas = window->findChild<QWidget*>("RoomLevel");
    if (canvas == nullptr) {
      error = "no room canvas";
      return;
    }
    canvas->installEventFilter(&canvasPaints);
  }

  ~RunningProgram() {
    if (canvas) canvas->removeEventFilter(&canvasPaints);
  }

  int RoomIndex(size_t demoRoom) const {
    const auto text = shell::HexPad(static_cast<uint32_t>(demo.Rooms[demoRoom].HeaderPc), 5);
    return window->MDBCombo->findText(QString::fromStdString(text));
  }
};

// Built in main, after the application and before the benchmarks; gone before the application is.
std::unique_ptr<RunningProgram> gProgram;

// Switches to demo room `to` from `from` in the room list, only the switch to `to` timed.
// With `steps`, the load's steps and each window's paint are timed too.
void Switch(benchmark::State& state, size_t from, size_t to, Times* steps = nullptr) {
  RunningProgram& p = *gProgram;
  if (!p.error.empty()) {
    state.SkipWithError(p.error.c_str());
    return;
  }
  QComboBox* list = p.window->MDBCombo;
  const int fromIndex = p.RoomIndex(from), toIndex = p.RoomIndex(to);
  if (fromIndex < 0 || toIndex < 0) {
    state.SkipWithError("a demo room is not in the room list");
    return;
  }
  double pickMs = 0, eventsMs = 0;
  int unpainted = 0;
  Times total;
  for (auto _ : state) {
    state.PauseTiming();
    list->setCurrentIndex(fromIndex);
    QApplication::processEvents();
    p.canvasPaints.paints = 0;
    if (steps) steps->clear();  // the untimed switch's
    state.ResumeTiming();

    QElapsedTimer t;
    t.start();
    list->setCurrentIndex(toIndex);
    const qint64 picked = t.nsecsElapsed();
    QApplication::processEvents();
    const qint64 done = t.nsecsElapsed();

    if (steps) {
      for (auto& [k, v] : *steps) total[k] += v;
    }
    pickMs += Ms(picked);
    eventsMs += Ms(done - picked);
    if (p.canvasPaints.paints == 0) ++unpainted;
  }
  if (p.program.room.LoadedHeaderPc != p.demo.Rooms[to].HeaderPc) {
    state.SkipWithError("the room was not loaded");
  } else if (unpainted > 0) {
    state.SkipWithError("the canvas was not painted after a switch");
  } else if (!p.alerts.asked.empty()) {
    state.SkipWithError("an alert was shown");
  }
  const double n = static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["pick_ms"] = pickMs / n;
  state.counters["events_ms"] = eventsMs / n;
  state.counters["blocks"] = static_cast<double>(p.program.room.Layer1.size());
  if (steps) {
    double loadSteps = 0;
    for (auto& [k, v] : total) {
      state.counters[k] = v / n;
      if (k.rfind("load_", 0) == 0) loadSteps += v;
    }
    state.counters["load_core"] = (pickMs - loadSteps) / n;
  }
}

// The 6-screen hall, from the store room.
void BM_SwitchToHall(benchmark::State& state) { Switch(state, 1, 0); }
BENCHMARK(BM_SwitchToHall)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The 1-screen store room, from the hall.
void BM_SwitchToStore(benchmark::State& state) { Switch(state, 0, 1); }
BENCHMARK(BM_SwitchToStore)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The hall's switch by steps.
void BM_HallSwitchSteps(benchmark::State& state) {
  if (!gProgram->error.empty()) {
    state.SkipWithError(gProgram->error.c_str());
    return;
  }
  Times steps;
  room::LoadRoomHooks& hooks = gProgram->window->RoomLoad().Hooks();
  const room::LoadRoomHooks kept = hooks;
  TimeStep(hooks.ShowStateList, "ShowStateList", steps);
  TimeStep(hooks.ShowRoomStateTypes, "ShowRoomStateTypes", steps);
  TimeStep(hooks.ShowHeaderBoxes, "ShowHeaderBoxes", steps);
  TimeStep(hooks.SelectTileset, "SelectTileset", steps);
  TimeStep(hooks.SelectCreSet, "SelectCreSet", steps);
  TimeStep(hooks.StateGraphicSetCombo1_Click, "StateGraphicSetCombo1_Click", steps);
  TimeStep(hooks.SetLevelEditorCaption, "SetLevelEditorCaption", steps);
  TimeStep(hooks.SetMode7View, "SetMode7View", steps);
  TimeStep(hooks.ShowRoomLevel, "ShowRoomLevel", steps);
  TimeStep(hooks.SetRoomViewSize, "SetRoomViewSize", steps);
  TimeStep(hooks.DrawRoomLevel, "DrawRoomLevel", steps);
  TimeStep(hooks.LoadEnemyPopulation, "LoadEnemyPopulation", steps);
  TimeStep(hooks.LoadPLMPopulation, "LoadPLMPopulation", steps);
  TimeStep(hooks.UpdateRoomSizeCaption, "UpdateRoomSizeCaption", steps);
  TimeStep(hooks.DisableUndoRedo, "DisableUndoRedo", steps);
  TimeStep(hooks.ShowMusic, "ShowMusic", steps);
  TimeStep(hooks.ShowLayer2, "ShowLayer2", steps);
  TimeStep(hooks.ReloadFX1Data, "ReloadFX1Data", steps);
  TimeStep(hooks.ReloadRoomPointers, "ReloadRoomPointers", steps);
  TimeStep(hooks.LoadRoomHeaderAndDoors, "LoadRoomHeaderAndDoors", steps);
  TimeStep(hooks.LoadMap_Click, "LoadMap_Click", steps);
  TimeStep(hooks.StopRunner, "StopRunner", steps);
  WindowPaintTimer paints;
  paints.into = &steps;
  qApp->installEventFilter(&paints);
  Switch(state, 1, 0, &steps);
  qApp->removeEventFilter(&paints);
  hooks = kept;
}
BENCHMARK(BM_HallSwitchSteps)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) { return bench::RunWindowsBenchmarks(argc, argv, gProgram); }
