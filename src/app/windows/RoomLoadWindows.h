#pragma once
// The room load as the main window runs it: the real LoadRoom behind the window's LoadRoom seam, and
// the hooks that show its result in the main window's lists and boxes. Hooks of windows built
// elsewhere (the level editor's canvas, markers and caption, the pointer panel, the door list) start
// empty; their owners assign them through Hooks().
#include <cstdint>
#include <string>

#include "app/RoomLoader.h"

namespace shell {
class MainWindow;
}

namespace room {

class RoomLoadWindows {
 public:
  explicit RoomLoadWindows(shell::MainWindow& main);

  LoadRoomHooks& Hooks() { return hooks_; }

  // The seam's form: true when the room was read (a full load or a pass's early exit).
  bool LoadRoom(int32_t pc, const std::string& stateText, int16_t occurrence);
  LoadRoomOutcome LastOutcome() const { return last_; }

 private:
  void ShowStateList();
  void ShowHeaderBoxes(const RoomHeaderBoxes& b);
  void SelectTileset(int index);
  void SelectCreSet(int index);

  shell::MainWindow& main_;
  LoadRoomHooks hooks_;
  LoadRoomOutcome last_ = LoadRoomOutcome::NoImage;
};

}  // namespace room
