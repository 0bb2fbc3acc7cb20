// The tool-window manager and the heartbeat with the real windows, offscreen: closing hides and
// unticks, reopening brings the same window back ticked, hotkeys through real key events, the level
// editor's title, and a dialog opened inside a tick.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include "app/windows/MainWindow.h"
#include "app/windows/ToolWindowManager.h"
#include "editing/windows/LevelEditor.h"
#include "shell/windows/VantoLogEdit1.h"
#include "tables/windows/MapEditor1.h"
#include "tileset/windows/TileTable.h"

namespace shell {
namespace {

class CancelAlerts : public AlertPresenter {
 public:
  int Present(const AlertSpec&, bool& dontShowAgain) override {
    dontShowAgain = false;
    return kAlertCancel;
  }
};

struct Rig {
  app::Program program;
  CancelAlerts alerts;
  std::unique_ptr<MainWindow> window;

  explicit Rig(bool withImage = true) {
    program.shell.alerts.Presenter = &alerts;
    window = std::make_unique<MainWindow>(program);
    manager().SystemTimer1->stop();  // ticks are driven by hand
    window->RunStartup();
    if (withImage) {
      program.shell.RomPath = "/nonexistent/game.sfc";
      window->EnableRoomControls(true, false);
    }
  }
  ToolWindowManager& manager() { return window->toolWindows(); }
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) manager().SystemTimer1_Timer();
  }
  // Puts the main window in front, as the user's window.
  bool Activate(QWidget* w) {
    w->show();
    w->raise();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
  }
};

TEST(ToolWindowManager, ClosingHidesUnticksAndReopeningBringsTheSameWindowBack) {
  Rig r;
  MainWindow& m = *r.window;
  ToolWindowManager& tw = r.manager();
  // The FX editor's slot takes any window; a plain one shows that closing it only hides it too.
  tw.SetFactory(kFxEditor, [&m]() -> QWidget* {
    auto* w = new QWidget(&m, Qt::Tool);
    w->setObjectName("FX1Editor1");
    w->setWindowTitle(" FX Editor");
    return w;
  });
  for (int i = 0; i < kToolWindowCount; ++i) {
    SCOPED_TRACE(i);
    m.seams().OpenWindows(static_cast<int16_t>(i), 0);
    QWidget* w = tw.Window(i);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), ToolWindowTable()[i].name);
    EXPECT_EQ(w->windowTitle().toStdString().substr(0, 9),
              std::string(ToolWindowTable()[i].title).substr(0, 9));
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(m.mnuWindows[i]->isChecked());

    EXPECT_FALSE(w->close());  // the close box: the unload is cancelled
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(m.mnuWindows[i]->isChecked());

    m.mnuWindows[i]->trigger();  // the Windows menu shows it again
    EXPECT_EQ(tw.Window(i), w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(m.mnuWindows[i]->isChecked());
    m.mnuWindows[i]->trigger();  // and hides it
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(m.mnuWindows[i]->isChecked());
  }
  // The task log's visible twin in the Help menu follows it.
  m.mnuLog->trigger();
  EXPECT_TRUE(tw.TaskLog().isVisible());
  EXPECT_TRUE(m.mnuLog->isChecked());
  EXPECT_TRUE(m.mnuWindows[kTaskLog]->isChecked());
  tw.TaskLog().close();
  EXPECT_FALSE(m.mnuLog->isChecked());
  EXPECT_FALSE(m.mnuWindows[kTaskLog]->isChecked());
}

TEST(ToolWindowManager, WithoutABuilderTheFxEditorIsNeitherShownNorTicked) {
  Rig r;
  r.window->seams().OpenWindows(kFxEditor, 0);
  EXPECT_EQ(r.manager().Window(kFxEditor), nullptr);
  EXPECT_FALSE(r.window->mnuWindows[kFxEditor]->isChecked());
}

TEST(ToolWindowManager, AlwaysOnTopAndDisablingReachEveryWindow) {
  Rig r;
  MainWindow& m = *r.window;
  m.mnuAlwaysOnTop->setChecked(true);
  m.seams().OpenWindows(kTileTable, 0);
  QWidget* table = r.manager().Window(kTileTable);
  EXPECT_TRUE(table->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(m.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(table->isVisible());  // changing the flag did not leave it hidden

  m.seams().DisableForms("");
  EXPECT_FALSE(m.isEnabled());
  EXPECT_FALSE(table->isEnabled());
  m.seams().EnableForms("TileTable");
  EXPECT_TRUE(table->isEnabled());
  EXPECT_FALSE(m.isEnabled());
  m.seams().EnableForms("");
  EXPECT_TRUE(m.isEnabled());

  m.seams().SetAlwaysOnTop("TileTable", false);
  EXPECT_FALSE(table->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(m.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST(HeartbeatWindows, HotkeysWithAndWithoutAnImage) {
  for (bool withImage : {false, true}) {
    SCOPED_TRACE(withImage);
    Rig r(withImage);
    MainWindow& m = *r.window;
    ASSERT_TRUE(r.Activate(&m));
    bool layer1Clicked = false;
    QObject::connect(m.mnuLayer1, &QAction::triggered, [&] { layer1Clicked = true; });

    QTest::keyPress(&m, Qt::Key_F1);
    r.Tick(3);
    QTest::keyRelease(&m, Qt::Key_F1);
    EXPECT_EQ(layer1Clicked, withImage);

    // Ctrl is held while the tick looks at the keys.
    QTest::keyPress(&m, Qt::Key_F3, Qt::ControlModifier);
    r.Tick();
    QTest::keyRelease(&m, Qt::Key_F3, Qt::ControlModifier);
    EXPECT_EQ(r.manager().Exists(kMapEditor) && m.MapEditor1().isVisible(), withImage);
    EXPECT_EQ(m.mnuWindows[kMapEditor]->isChecked(), withImage);

    // Ctrl+F2 needs no image.
    QTest::keyPress(&m, Qt::Key_F2, Qt::ControlModifier);
    r.Tick();
    QTest::keyRelease(&m, Qt::Key_F2, Qt::ControlModifier);
    EXPECT_TRUE(m.TileTable().isVisible());
    EXPECT_TRUE(m.mnuWindows[kTileTable]->isChecked());

    // A quick Ctrl+F2, both keys up again before the tick, is Ctrl+F2 too: it hides the tile table.
    bool layer2Clicked = false;
    QObject::connect(m.mnuLayer2, &QAction::triggered, [&] { layer2Clicked = true; });
    ASSERT_TRUE(r.Activate(&m));
    r.Tick();  // sees F2 up after the last press
    QTest::keyPress(&m, Qt::Key_Control);
    QTest::keyPress(&m, Qt::Key_F2, Qt::ControlModifier);
    QTest::keyRelease(&m, Qt::Key_F2, Qt::ControlModifier);
    QTest::keyRelease(&m, Qt::Key_Control);
    r.Tick();
    EXPECT_FALSE(layer2Clicked);
    EXPECT_FALSE(m.TileTable().isVisible());
    EXPECT_FALSE(m.mnuWindows[kTileTable]->isChecked());
  }
}

TEST(HeartbeatWindows, MapEditorHotkeyTogglesAndBringsTheMainWindowBack) {
  Rig r;
  MainWindow& m = *r.window;
  ASSERT_TRUE(r.Activate(&m));
  auto press = [&](QWidget* front) {
    QTest::keyPress(front, Qt::Key_F3, Qt::ControlModifier);
    r.Tick();
    QTest::keyRelease(front, Qt::Key_F3, Qt::ControlModifier);
    r.Tick();
  };
  press(&m);
  ASSERT_TRUE(m.MapEditor1().isVisible());
  ASSERT_TRUE(r.Activate(&m.MapEditor1()));  // the keys reach the map editor now
  press(&m.MapEditor1());
  EXPECT_FALSE(m.MapEditor1().isVisible());
  EXPECT_FALSE(m.mnuWindows[kMapEditor]->isChecked());
  EXPECT_TRUE(QTest::qWaitForWindowActive(&m));
}

TEST(HeartbeatWindows, NothingActsWhileNoWindowOfTheProgramIsInFront) {
  Rig r;
  MainWindow& m = *r.window;
  // Another program's window in front (here a window with a title that is not one of ours).
  QWidget other;
  other.setWindowTitle("Terminal");
  ASSERT_TRUE(r.Activate(&other));
  bool clicked = false;
  QObject::connect(m.mnuLayer2, &QAction::triggered, [&] { clicked = true; });
  QTest::keyPress(&other, Qt::Key_F2);
  r.Tick(3);
  QTest::keyRelease(&other, Qt::Key_F2);
  QTest::keyPress(&other, Qt::Key_F2, Qt::ControlModifier);
  r.Tick(3);
  QTest::keyRelease(&other, Qt::Key_F2, Qt::ControlModifier);
  EXPECT_FALSE(clicked);
  EXPECT_FALSE(m.mnuWindows[kTileTable]->isChecked());
}

TEST(HeartbeatWindows, LevelEditorShowsTheCoreTitleAndGetsItBackAfterAMessage) {
  Rig r;
  ToolWindowState& s = r.program.toolWindows;
  editing::LevelEditor& editor = r.manager().LevelEditor();
  EXPECT_EQ(editor.windowTitle(), " Level Editor");

  r.window->mnuShowRoomSize->setChecked(true);
  r.window->seams().GetLevelDataSizeText = [](int16_t) { return std::string("1234 / 2000"); };
  s.LevelCaption = s.CaptionBase + "       Saved Door - $791F8 BTS $00";
  r.window->seams().UpdateRoomSizeCaption(-1);
  r.Tick();
  EXPECT_EQ(editor.windowTitle().toStdString(),
            " Level Editor    Room Size = 1234 / 2000         Saved Door - $791F8 BTS $00");
  r.Tick(500);
  EXPECT_EQ(editor.windowTitle().toStdString(), " Level Editor    Room Size = 1234 / 2000  ");
  EXPECT_EQ(editor.windowTitle().size(), 13 + 29);
}

TEST(HeartbeatWindows, TaskLogShowsTheLogLines) {
  Rig r;
  std::vector<std::string> lines = {"Saved Room $791F8", "Opened ROM"};
  r.window->seams().TaskLogLines = [&lines] { return &lines; };
  r.window->seams().OpenWindows(kTaskLog, 0);
  r.Tick();
  QListWidget* list = r.manager().TaskLog().findChild<QListWidget*>("LogList");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(1)->text(), "Opened ROM");
  lines.push_back("Saved Room $7A2A3");
  r.Tick();
  EXPECT_EQ(list->count(), 3);
  lines.clear();
  r.Tick();
  EXPECT_EQ(list->count(), 0);
}

TEST(HeartbeatWindows, ADialogOpenedInsideATickDoesNotLetTheTimerReenter) {
  Rig r;
  int entered = 0;
  int enteredDuringDialog = 0;
  bool inDialog = false;
  r.window->seams().EasterEggTick = [&] {
    ++entered;
    if (inDialog) ++enteredDuringDialog;
    if (entered != 1) return;
    QDialog dialog(r.window.get());
    QTimer::singleShot(200, &dialog, &QDialog::accept);
    inDialog = true;
    dialog.exec();  // the heartbeat keeps firing in here
    inDialog = false;
  };
  r.manager().SystemTimer1->start();
  // Ticks go on after the dialog.
  EXPECT_TRUE(QTest::qWaitFor([&] { return entered > 2 && !inDialog; }, 10000));
  r.manager().SystemTimer1->stop();
  EXPECT_EQ(enteredDuringDialog, 0);
}

TEST(HeartbeatWindows, HoveringTheMainWindowsFramesActivatesItWithoutFocusingAControl) {
  Rig r;
  MainWindow& m = *r.window;
  m.mnuAutoFocus->setChecked(true);
  ASSERT_TRUE(r.Activate(&m));
  QWidget* frame = m.findChild<QWidget*>("TileFrame(1)");
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->hasMouseTracking());
  QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(frame, &move);
  EXPECT_EQ(r.program.toolWindows.HoverForm, kMainWindowName);
  EXPECT_EQ(r.program.toolWindows.HoverControl, " ");
  r.Tick();  // the main window is in front: the blank control matches nothing, and nothing fails
  EXPECT_EQ(r.program.toolWindows.HoverCount, 0);
}

TEST(HeartbeatWindows, ScrollTimerStopsAfterItsFirstTickAndThenRunsAtFifteen) {
  Rig r;
  QTimer* t = r.manager().ScrollTimer1;
  EXPECT_EQ(t->objectName(), "ScrollTimer1");
  EXPECT_EQ(t->interval(), 10);
  EXPECT_FALSE(t->isActive());
  t->start();
  EXPECT_TRUE(QTest::qWaitFor([t] { return !t->isActive(); }, 2000));
  EXPECT_EQ(t->interval(), 15);
  EXPECT_EQ(r.manager().SystemTimer1->interval(), kHeartbeatIntervalMs);
}

}  // namespace
}  // namespace shell
