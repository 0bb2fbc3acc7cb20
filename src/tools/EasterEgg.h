#pragma once
// The hidden animations of the room view: a creature that steers itself over the canvas, a runner that
// crosses it, and the watch of typed key sequences that starts the runner or reveals the debug section.
// The state and its steps live here; the level editor moves its pictures from it.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace tools {

struct PicturePos {
  float Left = 0, Top = 0;
};

struct HiddenAnimationState {
  // Runner: -1 while running (kept as a flag) and the tick counter of its 16 frames, 3 ticks each.
  bool RunnerActive = false;
  int16_t RunnerFrame = 0;
  // PonyImage(0)-(15), 55 x 50 pixels: frame 0 moves, the others follow it.
  std::array<PicturePos, 16> PonyImage{};
  int ShownRunnerFrame = 0;

  // Creature: mode 0-4, hunted enemy marker (255 none), ticks until its next decision.
  uint8_t HiddenCreatureState = 0;
  uint8_t HiddenCreatureTarget = 255;
  int16_t HiddenCreatureTimer = 0;
  int16_t CreatureTargetX = -100, CreatureTargetY = -100;
  float CreatureSpeedX = 0, CreatureSpeedY = 0;
  int16_t CreatureMaxSpeed = 2, CreatureMinSpeed = -2;
  int16_t CreatureFrame = 0;
  // MetroidImage1(0)-(2), 38 x 35 pixels: frame 0 moves; ShownCreatureFrame is the visible one.
  std::array<PicturePos, 3> MetroidImage1{};
  int ShownCreatureFrame = 0;

  // Key watch.
  int16_t KeyWatchWindow = 0;
  int16_t KeyWatchPosition = 0;
  int16_t KeyWatchSequence = 0;
  int16_t KeyWatchExpectedKey = 0;
  int16_t KeyWatchLastKey = 0;

  HiddenAnimationState();
};

inline constexpr int kPonyWidth = 55, kPonyHeight = 50;
inline constexpr int kCreatureWidth = 38, kCreatureHeight = 35;

// The status text of creature mode 0-4 shown in the level editor's caption.
const char* CreatureModeText(uint8_t mode);

// What the animations need of the room view, read at the moment of use.
struct EasterEggView {
  int CanvasWidth = 0, CanvasHeight = 0;
  // The first enemy marker is visible (the room shows enemies), the last index of EnemyPopulation, and
  // marker k's horizontal centre and top edge.
  std::function<bool()> EnemyMarkersShown = [] { return false; };
  std::function<int()> LastEnemyIndex = [] { return -1; };
  std::function<PicturePos(int)> EnemyMarkerCentreTop = [](int) { return PicturePos{}; };
  // Block type (high four bits of the layer-1 word) and BTS at canvas position (x, y) at the view's
  // zoom; nothing (type 0) outside the room.
  std::function<uint8_t(int x, int y)> BlockTypeAt = [](int, int) { return uint8_t{0}; };
  std::function<uint8_t(int x, int y)> BtsAt = [](int, int) { return uint8_t{0}; };
  // Key state by virtual-key code.
  std::function<bool(int vk)> KeyDown = [](int) { return false; };
  // Uniform in [0, 1).
  std::function<double()> Random;
};

// The program's source of Random: uniform in [0, 1), seeded once per run.
double UniformRandom();

// Results of a tick the window acts on.
struct EasterEggTickResult {
  bool RevealDebugSection = false;  // the first sequence was typed
  bool RunnerStarted = false;
};

// One heartbeat tick: creature animation, behaviour and movement; the key watch; the runner.
EasterEggTickResult EasterEggTick(HiddenAnimationState& s, const EasterEggView& view);

// One behaviour step: flag -1 steers to (x, y) now; flag 0 is an ordinary step.
void EasterEggCreatureBehaviour(HiddenAnimationState& s, const EasterEggView& view, float x, float y,
                                int16_t flag);
// One movement step of the creature.
void EasterEggCreatureMove(HiddenAnimationState& s, const EasterEggView& view);
// One runner step while it runs.
void EasterEggRunnerStep(HiddenAnimationState& s);
// The Q key: the next mode (4 back to 0) and its speed limits; entering modes 2 and 3 steers to the
// cursor frame's centre (cursorX, cursorY). Returns the new mode.
uint8_t EasterEggNextCreatureMode(HiddenAnimationState& s, const EasterEggView& view, float cursorX,
                                  float cursorY);
// A dropped enemy marker in mode 4: the creature goes for it for 500 ticks.
void EasterEggEnemyDropped(HiddenAnimationState& s, const EasterEggView& view, int markerIndex);
// What the end of every full room load does: the runner stops and its pictures go to Left = -50.
void StopRunner(HiddenAnimationState& s);

// The three key sequences, decoded (virtual-key codes, 0 = wait for the previous key's release).
const std::array<std::vector<int16_t>, 3>& KeySequences();

}  // namespace tools
