#pragma once
// The demo hall's door through the door editor, as the user reaches it: the cursor on the door block,
// Ctrl+D, a value typed in the flags box, Save.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "editing/windows/level_editor_fixture.h"
#include "fixtures/DemoProgram.h"
#include "objects/windows/DoorForm1.h"

namespace room_test {

// The block under the room view's cursor once it stands on block (column, row).
inline int32_t HoverBlock(fixtures::DemoProgram& p, int column, int row) {
  editing::LevelEditor& editor = p.Main().toolWindows().LevelEditor();
  QWidget* canvas = editor.RoomArea->RoomLevel;
  const int t = p.program.levelView.LevelTileSize;
  const QPoint at = editing_test::ShowCanvasPoint(editor, t, QPointF(column * t + t / 2.0, row * t + t / 2.0));
  QTest::mouseMove(canvas, at + QPoint(3, 3));
  QTest::mouseMove(canvas, at);
  return p.program.canvas.CursorBlockIndex;
}

// The hall's door (Ctrl+D on it): `flags` typed, then Save; `act` runs with the dialog still open after
// the save. False when no door editor opened.
inline bool SaveHallDoorInEditor(fixtures::DemoProgram& p, const QString& flags,
                                 const std::function<void(objects::DoorForm1&)>& act = {}) {
  HoverBlock(p, 47, 24);
  bool opened = false;
  QTimer::singleShot(0, [&] {
    auto* form = qobject_cast<objects::DoorForm1*>(QApplication::activeModalWidget());
    if (!form) return;
    opened = true;
    auto* box = form->findChild<QLineEdit*>("DoorProp1(1)");
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, flags);
    form->findChild<QPushButton*>("cmdSaveDoors")->click();
    if (act) act(*form);
    if (form->isVisible()) form->close();
  });
  QTest::keyClick(p.Main().toolWindows().LevelEditor().RoomArea->RoomLevel, Qt::Key_D, Qt::ControlModifier);
  QApplication::processEvents();
  return opened;
}

}  // namespace room_test
