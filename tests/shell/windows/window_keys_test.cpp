// Tab and Shift+Escape as a user types them: real key events through the windows of the program built
// as main() builds it on the demo image, read by the heartbeat on its ticks.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <vector>

#include "app/windows/MainWindow.h"
#include "app/windows/ToolWindowManager.h"
#include "fixtures/DemoProgram.h"

namespace {

// The windows in Tab's order: the main window, then tool windows 0-6.
QWidget* CycleWindow(fixtures::DemoProgram& p, int i) {
  return i == 0 ? static_cast<QWidget*>(&p.Main()) : p.Tool(i - 1);
}

bool Activate(QWidget* w) {
  w->raise();
  w->activateWindow();
  return QTest::qWaitForWindowActive(w);
}

// Heartbeat ticks until `done` holds (the key is read on a tick, the window comes to the front later).
bool TickUntil(shell::ToolWindowManager& tools, const std::function<bool()>& done) {
  return QTest::qWaitFor([&] {
    tools.SystemTimer1_Timer();
    return done();
  });
}

struct TabCase {
  const char* what;
  int from;                // index in Tab's order
  std::vector<int> shown;  // tool windows shown besides the level editor
  int expected;
  const char* box = nullptr;  // a box of `from` that has the keyboard when Tab is pressed
};

// From every window the Tab moves the keyboard along its controls and brings the next shown window to
// the front, wrapping to the main window.
TEST(TabKey, BringsTheNextShownWindowToTheFrontFromEveryWindow) {
  fixtures::DemoProgram p;
  p.WriteFirstStartSettings();
  shell::MainWindow& m = p.Start();
  shell::ToolWindowManager& tools = m.toolWindows();
  const std::vector<int> all = {shell::kTileTable,     shell::kMapEditor,     shell::kFxEditor,
                                shell::kTilesetEditor, shell::kPaletteEditor, shell::kTaskLog};
  std::vector<TabCase> cases = {
      {"palette editor, task log hidden", 1 + shell::kPaletteEditor, {shell::kFxEditor, shell::kPaletteEditor}, 0},
      {"FX editor, tileset editor hidden", 1 + shell::kFxEditor, {shell::kFxEditor, shell::kPaletteEditor},
       1 + shell::kPaletteEditor, "FXDoorSelect"},
  };
  for (int i = 0; i < 8; ++i) cases.push_back({"every window shown", i, all, (i + 1) % 8});
  for (const TabCase& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " from " + std::to_string(c.from));
    for (int t : all) {
      const bool wanted = std::find(c.shown.begin(), c.shown.end(), t) != c.shown.end();
      if (m.mnuWindows[t]->isChecked() != wanted) tools.core().OpenWindows(static_cast<int16_t>(t), 0);
      ASSERT_EQ(p.Tool(t)->isVisible(), wanted);
    }
    QWidget* from = CycleWindow(p, c.from);
    // Windows just shown may still be taking the front: wait until `from` keeps it.
    ASSERT_TRUE(QTest::qWaitFor([&] {
      if (!Activate(from)) return false;
      QCoreApplication::processEvents();
      return QApplication::activeWindow() == from;
    }));
    if (c.box) {
      auto* box = from->findChild<QLineEdit*>(c.box);
      ASSERT_NE(box, nullptr);
      box->setFocus();
      ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }));
    }
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(from->windowHandle(), Qt::Key_Tab);
    // The Tab was also the window's own: from a box it moved the keyboard along.
    if (c.box) { EXPECT_NE(QApplication::focusWidget(), focused); }
    QWidget* expected = CycleWindow(p, c.expected);
    EXPECT_TRUE(TickUntil(tools, [&] { return QApplication::activeWindow() == expected; }))
        << "in front: " << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "");
    // One press, one step: later ticks leave it there.
    for (int i = 0; i < 3; ++i) tools.SystemTimer1_Timer();
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), expected);
  }
}

// Escape closes a dialog; its release goes elsewhere (the dialog is gone). Shift pressed later is no
// Shift+Escape, while Shift held with Escape pressed in a window still moves every window.
TEST(ShiftEscapeKeys, AnEscapeThatClosedADialogIsUpWhenShiftComes) {
  fixtures::DemoProgram p;
  p.WriteFirstStartSettings();
  shell::MainWindow& m = p.Start();
  shell::ToolWindowManager& tools = m.toolWindows();
  m.mnuWindows[shell::kPaletteEditor]->trigger();
  QWidget* palette = p.Tool(shell::kPaletteEditor);
  ASSERT_TRUE(palette->isVisible());
  ASSERT_TRUE(Activate(&m));
  const QPoint mainAt = m.pos(), paletteAt = palette->pos();
  ASSERT_NE(paletteAt, QPoint(16, 16));

  bool closed = false;
  QObject scope;
  std::function<void()> escape = [&] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!d || !d->isVisible() || !d->windowHandle()) {
      QTimer::singleShot(5, &scope, escape);
      return;
    }
    QTest::keyPress(d->windowHandle(), Qt::Key_Escape);  // closes it; no release follows here
    closed = !d->isVisible();
    if (!closed) d->reject();
  };
  QTimer::singleShot(0, &scope, escape);
  m.mnuAbout->trigger();
  ASSERT_TRUE(closed);
  ASSERT_TRUE(Activate(&m));

  QTest::keyPress(m.windowHandle(), Qt::Key_Shift);
  for (int i = 0; i < 5; ++i) tools.SystemTimer1_Timer();
  QCoreApplication::processEvents();
  EXPECT_EQ(m.pos(), mainAt);
  EXPECT_EQ(palette->pos(), paletteAt);

  // Escape really held with Shift: the windows move.
  QTest::keyPress(m.windowHandle(), Qt::Key_Escape, Qt::ShiftModifier);
  tools.SystemTimer1_Timer();
  QTest::keyRelease(m.windowHandle(), Qt::Key_Escape, Qt::ShiftModifier);
  QTest::keyRelease(m.windowHandle(), Qt::Key_Shift);
  EXPECT_TRUE(QTest::qWaitFor([&] { return palette->pos() == QPoint(16, 16); }));
  // Moved there as by the user: a new level editor size leaves it there.
  m.mnuLevelSize[0]->trigger();
  EXPECT_EQ(palette->pos(), QPoint(16, 16));
}

}  // namespace
