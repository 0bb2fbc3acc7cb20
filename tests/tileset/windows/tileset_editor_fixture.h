#pragma once
// The tileset editor as the user reaches it: the program built as main does, on the demo image, with the
// editor window shown.
#include <QApplication>
#include <QString>

#include "editing/windows/level_editor_fixture.h"
#include "tileset/windows/TilesetEditor.h"

namespace tileset_test {

class TilesetEditorTest : public editing_test::LevelEditorTest {
 protected:
  TilesetEditorTest() {
    editorWindow().show();
    QApplication::processEvents();
  }
  tileset::TilesetEditor& editorWindow() { return main().TilesetEditor(); }
  template <class T>
  T* Child(const QString& name) {
    T* w = editorWindow().findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
  }
};

}  // namespace tileset_test
