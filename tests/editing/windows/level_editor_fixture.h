#pragma once
// The program on the demo image after the script's first start: the level editor open on its first
// room, for tests that act on the room canvas.
#include <gtest/gtest.h>

#include "editing/windows/LevelEditor.h"
#include "editing/windows/RoomCanvas.h"
#include "fixtures/DemoProgram.h"

namespace editing_test {

class LevelEditorTest : public ::testing::Test {
 protected:
  LevelEditorTest() {
    p.WriteFirstStartSettings();
    p.Start();
  }
  app::Program& program() { return p.program; }
  shell::MainWindow& main() { return p.Main(); }
  editing::LevelEditor& editor() { return main().toolWindows().LevelEditor(); }
  editing::RoomCanvas* canvas() { return editor().RoomArea->RoomLevel; }

  fixtures::DemoProgram p;
};

}  // namespace editing_test
