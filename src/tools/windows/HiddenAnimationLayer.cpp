/*
 * Draws the hidden creature and runner over the room canvas from the hidden animations' state in
 * program_.tools.EasterEgg, and tracks the canvas area each tick must repaint. Both frame strips
 * are loaded once, on the first Paint. Positions come from the state's first picture entry,
 * rounded to pixels. Pointer and marker events are handed to the behaviour functions together with
 * a RoomEasterEggView built fresh for each call.
 */
#include "tools/windows/HiddenAnimationLayer.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "app/Program.h"
#include "shell/DataLocator.h"
#include "shell/RuntimeFolders.h"
#include "tools/EasterEgg.h"
#include "tools/EasterEggRoom.h"

namespace tools {

namespace {

// The name is matched case-insensitively in the images folder. For the runner, a strip must
// measure 16 * 55 = 880 by 50 pixels.
QImage LoadStrip(const app::Program& p, const char* name, int frameWidth, int frameHeight, int frames) {
  const std::filesystem::path folder = shell::RuntimeFolderPath(p.shell, shell::RuntimeFolder::Images);
  QImage image(QString::fromStdString(shell::FindCaseInsensitive(folder, name).string()));
  // A missing or damaged picture draws nothing rather than a wrong frame.
  if (image.width() != frameWidth * frames || image.height() != frameHeight) return {};
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QRect At(const PicturePos& pos, int width, int height) {
  // lround rounds halves away from zero: 10.5 becomes 11.
  return {static_cast<int>(std::lround(pos.Left)), static_cast<int>(std::lround(pos.Top)), width, height};
}

}  // namespace

HiddenAnimationLayer::HiddenAnimationLayer(app::Program& program) : program_(program) {}

void HiddenAnimationLayer::LoadPictures() {
  if (loaded_) return;
  // The flag is set before loading, so a failed load is never retried. The null images then make
  // Paint skip that picture.
  loaded_ = true;
  creature_ = LoadStrip(program_, "creature.gif", kCreatureWidth, kCreatureHeight, 3);
  runner_ = LoadStrip(program_, "runner.gif", kPonyWidth, kPonyHeight, 16);
}

QRect HiddenAnimationLayer::CreatureRect() const {
  return At(program_.tools.EasterEgg.MetroidImage1[0], kCreatureWidth, kCreatureHeight);
}

QRect HiddenAnimationLayer::RunnerRect() const {
  const HiddenAnimationState& s = program_.tools.EasterEgg;
  if (!s.RunnerActive) return {};
  return At(s.PonyImage[0], kPonyWidth, kPonyHeight);
}

void HiddenAnimationLayer::Paint(QPainter& painter, QPoint origin) {
  LoadPictures();
  const HiddenAnimationState& s = program_.tools.EasterEgg;
  if (!creature_.isNull()) {
    // Clamping keeps the source rectangle inside the strip. Frame 2 reads from x = 2 * 38 = 76.
    const int frame = std::clamp(s.ShownCreatureFrame, 0, 2);
    painter.drawImage(CreatureRect().translated(-origin),
                      creature_, QRect(frame * kCreatureWidth, 0, kCreatureWidth, kCreatureHeight));
  }
  const QRect runner = RunnerRect();
  // The runner's rectangle is empty while it does not run, so nothing is drawn then.
  if (!runner_.isNull() && !runner.isEmpty()) {
    const int frame = std::clamp(s.ShownRunnerFrame, 0, 15);
    painter.drawImage(runner.translated(-origin), runner_, QRect(frame * kPonyWidth, 0, kPonyWidth, kPonyHeight));
  }
}

QRegion HiddenAnimationLayer::Moved() {
  const QRect creature = CreatureRect(), runner = RunnerRect();
  QRegion dirty;
  // The creature's frame may change in place, so its rectangle is drawn again on every tick.
  dirty += lastCreature_;
  dirty += creature;
  // When the runner stops, its rectangle turns empty, so the old area is still marked dirty and
  // cleared.
  if (runner != lastRunner_) {
    dirty += lastRunner_;
    dirty += runner;
  }
  // Kept for the next tick's comparison. Before the first call both are empty rectangles, which
  // add nothing.
  lastCreature_ = creature;
  lastRunner_ = runner;
  return dirty;
}

void HiddenAnimationLayer::PointerMoved(double x, double y) {
  // Pointer coordinates are passed as floats, with 0 as the last argument.
  EasterEggCreatureBehaviour(program_.tools.EasterEgg, RoomEasterEggView(program_.levelView, program_.room, program_.keys),
                             static_cast<float>(x), static_cast<float>(y), 0);
}

void HiddenAnimationLayer::EnemyMarkerReleased(int index) {
  EasterEggEnemyDropped(program_.tools.EasterEgg, RoomEasterEggView(program_.levelView, program_.room, program_.keys),
                        index);
}

}  // namespace tools
