#pragma once
// The enemy editor as the user reaches it: the program built as main does on the demo image (with
// whatever a test planted in it first), and a right click on an enemy marker of the room shown.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <functional>
#include <vector>

#include "editing/windows/level_editor_fixture.h"
#include "fixtures/DataFiles.h"

namespace enemy_test {

class EnemyWindowTest : public ::testing::Test {
 protected:
  // Writes the planted image and starts the program on it.
  void Start() {
    EXPECT_TRUE(p.demo.Rom.Save(p.image));
    p.WriteFirstStartSettings();
    p.Start();
  }
  app::Program& program() { return p.program; }
  editing::LevelEditor& editor() { return p.Main().toolWindows().LevelEditor(); }
  std::vector<uint8_t> Image() { return fixtures::ReadFileBytes(p.image); }

  // Right-clicks enemy marker i and runs `act` on the editor once it is up; closes it if `act` did not.
  void OnEnemy(int i, std::function<void(QDialog&)> act) {
    EXPECT_TRUE(editing_test::RightClickMarker(editor(), program().levelView.LevelTileSize,
                                               program().room.Markers.EnemyBox[static_cast<size_t>(i)].Rect(),
                                               std::move(act)));
  }
  // Picks the other room and then the first again, which reads the first room anew from the image.
  void Reload() {
    for (size_t room : {size_t{1}, size_t{0}}) {
      const int i = p.Main().MDBCombo->findText(QString::fromStdString(p.RoomText(room)));
      ASSERT_GE(i, 0);
      p.Main().MDBCombo->setCurrentIndex(i);
      QApplication::processEvents();
    }
  }

  fixtures::DemoProgram p;
};

}  // namespace enemy_test
