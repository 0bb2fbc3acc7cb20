/*
 * Runs the room view's hidden animations, one heartbeat at a time, through EasterEggTick. Each
 * tick advances the creature's visible frame, lets EasterEggCreatureBehaviour choose a target for
 * the current mode and EasterEggCreatureMove steer toward it, and runs KeyWatch over the key
 * sequences; a completed sequence reveals the debug section or launches the runner, which
 * EasterEggRunnerStep slides left. All state lives in HiddenAnimationState, and the room is read
 * only through the EasterEggView callbacks. EasterEggNextCreatureMode, EasterEggEnemyDropped and
 * StopRunner are the window's entry points for the mode key, marker drops and room loads.
 */
#include "tools/EasterEgg.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace tools {

double UniformRandom() {
  // One engine, seeded from random_device on the first call, serves every later call.
  static std::mt19937 engine{std::random_device{}()};
  return std::uniform_real_distribution<double>(0.0, 1.0)(engine);
}

namespace {

double Rnd(const EasterEggView& view) {
  // A view that supplies Random replaces the shared engine.
  return view.Random ? view.Random() : UniformRandom();
}

int16_t IntOf(double v) {
  // Uses floor rather than truncation, so -0.5 becomes -1.
  return static_cast<int16_t>(std::floor(v));
}

// The sequences are kept scrambled so that they cannot be read from the program's text. They use no
// hex digit (the room view types BTS values with those) and not Q (the creature's key).
constexpr int16_t kKey = 0x3C;
constexpr std::array<int16_t, 6> kSequence1 = {'S' ^ kKey, 'N' ^ kKey, 'O' ^ kKey, 0 ^ kKey, 'O' ^ kKey, 'P' ^ kKey};
constexpr std::array<int16_t, 4> kSequence2 = {'T' ^ kKey, 'R' ^ kKey, 'O' ^ kKey, 'T' ^ kKey};
constexpr std::array<int16_t, 4> kSequence3 = {'H' ^ kKey, 'U' ^ kKey, 'S' ^ kKey, 'H' ^ kKey};

// Each stored entry is XORed with kKey; XORing again restores the virtual-key code. A 0 entry
// means waiting for the previous key to be released.
template <size_t N>
std::vector<int16_t> Decode(const std::array<int16_t, N>& encoded) {
  std::vector<int16_t> keys;
  for (int16_t k : encoded) keys.push_back(static_cast<int16_t>(k ^ kKey));
  return keys;
}

void SetLimits(HiddenAnimationState& s, int16_t limit) {
  s.CreatureMaxSpeed = limit;
  s.CreatureMinSpeed = static_cast<int16_t>(-limit);
}

void RandomTarget(HiddenAnimationState& s, const EasterEggView& view) {
  // Each coordinate is a floored uniform position on the canvas, from 0 to the width or height
  // minus 1.
  s.CreatureTargetX = IntOf(Rnd(view) * view.CanvasWidth);
  s.CreatureTargetY = IntOf(Rnd(view) * view.CanvasHeight);
}

// Each tick adds 0.15 toward the target while under the limit, plus 0.1 while still moving the
// other way. Reversing from -2 therefore takes 8 ticks at 0.25 each. Speed can pass the limit by
// up to 0.15, for example from 1.95 to 2.1. A centre equal to the target takes the decelerating
// branch.
void Steer(float& speed, int centre, int target, const HiddenAnimationState& s) {
  if (centre < target) {
    if (speed < s.CreatureMaxSpeed) speed += 0.15f;
    if (speed < 0) speed += 0.1f;
  } else {
    if (speed > s.CreatureMinSpeed) speed -= 0.15f;
    if (speed > 0) speed -= 0.1f;
  }
}

bool Passable(uint8_t type, bool vertical) {
  // Types 0, 3-7 and 13 are passable in both directions; type 2 only vertically.
  return type == 0 || (type >= 3 && type <= 7) || type == 13 || (vertical && type == 2);
}

// Returns true when a sequence was completed, with its number.
int KeyWatch(HiddenAnimationState& s, const EasterEggView& view) {
  const auto& sequences = KeySequences();
  // While no window is open, the first key of any sequence opens a 100-tick window for that
  // sequence.
  if (s.KeyWatchWindow <= 0) {
    for (int q = 0; q < 3; ++q) {
      if (view.KeyDown(sequences[q][0])) {
        s.KeyWatchWindow = 100;
        s.KeyWatchPosition = 1;
        s.KeyWatchSequence = static_cast<int16_t>(q + 1);
        s.KeyWatchLastKey = sequences[q][0];
        return 0;
      }
    }
    s.KeyWatchPosition = 0;
    s.KeyWatchLastKey = 0;
    return 0;
  }
  // Every tick without progress uses up the window, so 100 idle ticks end the watch.
  s.KeyWatchWindow -= 1;
  const auto& seq = sequences[static_cast<size_t>(std::clamp<int>(s.KeyWatchSequence, 1, 3) - 1)];
  const auto pos = static_cast<size_t>(std::max<int16_t>(s.KeyWatchPosition, 0));
  s.KeyWatchExpectedKey = pos < seq.size() ? seq[pos] : 0;
  // Codes 48-90 cover the digit and letter keys. Any of them held, other than the expected key or
  // the one still held from the last step, aborts the sequence.
  for (int vk = 48; vk <= 90; ++vk) {
    if (vk != s.KeyWatchExpectedKey && vk != s.KeyWatchLastKey && view.KeyDown(vk)) {
      s.KeyWatchWindow = 0;
      s.KeyWatchPosition = 0;
      return 0;
    }
  }
  if (s.KeyWatchExpectedKey != 0 && view.KeyDown(s.KeyWatchExpectedKey)) {
    s.KeyWatchPosition += 1;
    s.KeyWatchWindow = 100;
    s.KeyWatchLastKey = s.KeyWatchExpectedKey;
  } else if (s.KeyWatchExpectedKey == 0 && !view.KeyDown(s.KeyWatchLastKey)) {
    s.KeyWatchPosition += 1;
    s.KeyWatchWindow = 100;
  }
  // A completed sequence returns its 1-based number and closes the window.
  if (static_cast<size_t>(s.KeyWatchPosition) >= seq.size()) {
    s.KeyWatchWindow = 0;
    s.KeyWatchPosition = 0;
    return s.KeyWatchSequence;
  }
  return 0;
}

}  // namespace

HiddenAnimationState::HiddenAnimationState() {
  // The runner's pictures start at Top -50 and the creature's at (-100, -100), outside the canvas.
  for (auto& p : PonyImage) p = {0, -50};
  for (auto& p : MetroidImage1) p = {-100, -100};
}

const char* CreatureModeText(uint8_t mode) {
  switch (mode) {
    case 1:
      return "Metroid Lurking";
    case 2:
      return "Metroid Mousing";
    case 3:
      return "Metroid Mousing (Collision Detection)";
    case 4:
      return "Metroid Hunting";
    default:
      return "Metroid Away";
  }
}

// Decoded once, on the first call.
const std::array<std::vector<int16_t>, 3>& KeySequences() {
  static const std::array<std::vector<int16_t>, 3> sequences = {Decode(kSequence1), Decode(kSequence2),
                                                                Decode(kSequence3)};
  return sequences;
}

void EasterEggCreatureBehaviour(HiddenAnimationState& s, const EasterEggView& view, float x, float y,
                                int16_t flag) {
  if (s.HiddenCreatureTimer > 0) s.HiddenCreatureTimer -= 1;
  // Flag -1 sets the target directly and skips the mode's own choice. The timer is still counted
  // down first.
  if (flag == -1) {
    s.CreatureTargetX = IntOf(x);
    s.CreatureTargetY = IntOf(y);
    return;
  }
  switch (s.HiddenCreatureState) {
    case 1:
      if (s.HiddenCreatureTimer == 0) {
        RandomTarget(s, view);
        // A new wander target every 250-999 ticks.
        s.HiddenCreatureTimer = static_cast<int16_t>(IntOf(Rnd(view) * 750) + 250);
      }
      break;
    case 2:
    case 3:
      // EasterEggTick passes flag 0, so in modes 2 and 3 the target changes only through flag -1
      // calls.
      if (flag != 0) {
        s.CreatureTargetX = IntOf(x);
        s.CreatureTargetY = IntOf(y);
      }
      break;
    case 4: {
      if (s.HiddenCreatureTimer != 0) break;
      const int last = view.LastEnemyIndex();
      if (view.EnemyMarkersShown() && last >= 0) {
        auto pick = [&] {
          // Every marker of the population is a candidate, marker 0 too.
          return static_cast<uint8_t>(std::clamp<int>(IntOf(Rnd(view) * (last + 1)), 0, last));
        };
        if (s.HiddenCreatureTarget == 255) {
          s.HiddenCreatureTarget = pick();
          SetLimits(s, 2);
        } else if (IntOf(Rnd(view) + Rnd(view)) != 0) {
          s.HiddenCreatureTarget = pick();
        } else {
          s.HiddenCreatureTarget = 255;
          SetLimits(s, 1);
        }
      } else {
        s.HiddenCreatureTarget = 255;
      }
      if (s.HiddenCreatureTarget == 255) {
        RandomTarget(s, view);
        // Wandering lasts 150-399 ticks and hunting a marker 300-699.
        s.HiddenCreatureTimer = static_cast<int16_t>(IntOf(Rnd(view) * 250) + 150);
      } else {
        const PicturePos m = view.EnemyMarkerCentreTop(s.HiddenCreatureTarget);
        s.CreatureTargetX = IntOf(m.Left);
        s.CreatureTargetY = IntOf(m.Top);
        s.HiddenCreatureTimer = static_cast<int16_t>(IntOf(Rnd(view) * 400) + 300);
      }
      break;
    }
    default:
      // In mode 0 the target is (-100, -100), so the creature drifts off the canvas.
      s.CreatureTargetX = -100;
      s.CreatureTargetY = -100;
      break;
  }
}

void EasterEggCreatureMove(HiddenAnimationState& s, const EasterEggView& view) {
  PicturePos& f = s.MetroidImage1[0];
  // The centre is Left + 19 and Top + 17, using integer halves of 38 and 35.
  const int cx = static_cast<int>(std::floor(f.Left + kCreatureWidth / 2));
  const int cy = static_cast<int>(std::floor(f.Top + kCreatureHeight / 2));
  Steer(s.CreatureSpeedX, cx, s.CreatureTargetX, s);
  Steer(s.CreatureSpeedY, cy, s.CreatureTargetY, s);
  if (s.HiddenCreatureState == 3) {
    const int w2 = kCreatureWidth / 2, h2 = kCreatureHeight / 2;
    // The horizontal probe looks ahead of the next position: Left + 29 when moving right, Left + 9
    // when moving left, at height Top + 19.
    const int dx = s.CreatureSpeedX > 0 ? w2 + 10 : s.CreatureSpeedX < 0 ? w2 - 10 : 0;
    const int hx = static_cast<int>(std::lround(f.Left + dx + s.CreatureSpeedX));
    const int hy = static_cast<int>(std::lround(f.Top + h2 + 2));
    const uint8_t ht = view.BlockTypeAt(hx, hy);
    // A type-2 block ahead turns horizontal motion into vertical: BTS $80 or more gives +1.5,
    // anything lower gives -1.5.
    if (ht == 2) {
      s.CreatureSpeedY = view.BtsAt(hx, hy) >= 0x80 ? 1.5f : -1.5f;
    } else if (!Passable(ht, false)) {
      s.CreatureSpeedX = 0;
    }
    if (s.CreatureSpeedY != 0) {
      // The vertical probe is at the centre column: Top + 27 when moving down, Top + 7 when moving
      // up, plus the speed.
      const int dy = s.CreatureSpeedY > 0 ? h2 + 10 : h2 - 10;
      const int vx = static_cast<int>(std::lround(f.Left + w2));
      const int vy = static_cast<int>(std::lround(f.Top + dy + s.CreatureSpeedY));
      if (!Passable(view.BlockTypeAt(vx, vy), true)) s.CreatureSpeedY = 0;
    }
  }
  f.Left += s.CreatureSpeedX;
  f.Top += s.CreatureSpeedY;
  // Frames 1 and 2 copy frame 0 so that every visible frame is in the same place.
  s.MetroidImage1[1] = f;
  s.MetroidImage1[2] = f;
}

void EasterEggRunnerStep(HiddenAnimationState& s) {
  if (!s.RunnerActive) return;
  PicturePos& lead = s.PonyImage[0];
  lead.Left -= 1.5f;
  // The runner stops once Left passes below -50, but this tick's step still finishes.
  if (lead.Left < -50) s.RunnerActive = false;
  // Ticks 0-47 map to frames 0-15, three ticks each.
  s.ShownRunnerFrame = s.RunnerFrame / 3;
  for (auto& p : s.PonyImage) p = lead;
  s.RunnerFrame = static_cast<int16_t>((s.RunnerFrame + 1) % 48);
}

EasterEggTickResult EasterEggTick(HiddenAnimationState& s, const EasterEggView& view) {
  EasterEggTickResult r;
  // The frame changes on an 80-tick cycle: 0 at tick 0, 1 at 20, 2 at 40, and 1 again at 60.
  switch (s.CreatureFrame) {
    case 0:
      s.ShownCreatureFrame = 0;
      break;
    case 20:
    case 60:
      s.ShownCreatureFrame = 1;
      break;
    case 40:
      s.ShownCreatureFrame = 2;
      break;
    default:
      break;
  }
  s.CreatureFrame = static_cast<int16_t>((s.CreatureFrame + 1) % 80);
  EasterEggCreatureBehaviour(s, view, 0, 0, 0);
  EasterEggCreatureMove(s, view);

  const int done = KeyWatch(s, view);
  if (done == 1) r.RevealDebugSection = true;
  if (done == 2) {
    s.PonyImage[0].Left = static_cast<float>(view.CanvasWidth + 20);
    // Top is floor(Rnd * H - 80) + 40. With H = 480 it falls in -40 to 439.
    s.PonyImage[0].Top = static_cast<float>(IntOf(Rnd(view) * view.CanvasHeight - 80) + 40);
    s.RunnerActive = true;
    r.RunnerStarted = true;
  }
  EasterEggRunnerStep(s);
  return r;
}

uint8_t EasterEggNextCreatureMode(HiddenAnimationState& s, const EasterEggView& view, float cursorX,
                                  float cursorY) {
  s.HiddenCreatureState = static_cast<uint8_t>(s.HiddenCreatureState >= 4 ? 0 : s.HiddenCreatureState + 1);
  // The speed limit is 2 in mode 0, 1 in mode 1, and 3 in modes 2-4.
  static constexpr std::array<int16_t, 5> kLimits = {2, 1, 3, 3, 3};
  SetLimits(s, kLimits[s.HiddenCreatureState]);
  if (s.HiddenCreatureState == 2 || s.HiddenCreatureState == 3) {
    EasterEggCreatureBehaviour(s, view, cursorX, cursorY, -1);
  }
  return s.HiddenCreatureState;
}

void EasterEggEnemyDropped(HiddenAnimationState& s, const EasterEggView& view, int markerIndex) {
  if (s.HiddenCreatureState != 4) return;
  s.HiddenCreatureTimer = 500;
  // 255 means no target, so the index is clamped to 0-254.
  s.HiddenCreatureTarget = static_cast<uint8_t>(std::clamp(markerIndex, 0, 254));
  const PicturePos m = view.EnemyMarkerCentreTop(markerIndex);
  EasterEggCreatureBehaviour(s, view, m.Left, m.Top, -1);
}

void StopRunner(HiddenAnimationState& s) {
  s.RunnerActive = false;
  // Only Left is reset; Top keeps its value.
  for (auto& p : s.PonyImage) p.Left = -50;
}

}  // namespace tools
