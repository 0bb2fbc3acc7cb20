#pragma once
// The hidden creature and runner over the room canvas: their pictures (Files/images/creature.gif, three
// 38 x 35 frames side by side, and runner.gif, sixteen 55 x 50 frames), drawn where the hidden
// animations' state puts them, and the canvas events that reach the creature.
#include <QImage>
#include <QRect>
#include <QRegion>

class QPainter;

namespace app {
struct Program;
}

namespace tools {

class HiddenAnimationLayer {
 public:
  explicit HiddenAnimationLayer(app::Program& program);

  // Draws the creature's shown frame and, while it runs, the runner's, over a canvas whose view
  // starts at `origin` (canvas pixels).
  void Paint(QPainter& painter, QPoint origin);
  // After a heartbeat tick: where the pictures were and are now, in canvas pixels, so only that is
  // drawn again. Empty when nothing moved.
  QRegion Moved();

  // A pointer move over the canvas: one behaviour step with flag 0.
  void PointerMoved(double x, double y);
  // The left release of enemy marker `index` (before the marker takes its new place): in hunting mode
  // the creature goes for it.
  void EnemyMarkerReleased(int index);

  // Where the pictures stand now, in canvas pixels; the runner's is empty while it does not run.
  QRect CreatureRect() const;
  QRect RunnerRect() const;

 private:
  void LoadPictures();

  app::Program& program_;
  bool loaded_ = false;
  QImage creature_, runner_;
  QRect lastCreature_, lastRunner_;
};

}  // namespace tools
