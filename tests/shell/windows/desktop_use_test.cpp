// The program on a desktop as a new user meets it, built as main() builds it on the demo image: where
// tool windows first open, typing that stays in its window, the data watcher across images,
// the wheel over the room, and every text of every window at the desktop's font.
#include <gtest/gtest.h>

#include <array>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <optional>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "app/windows/MainWindow.h"
#include "app/windows/ToolWindowManager.h"
#include "editing/windows/LevelEditor.h"
#include "editing/windows/RoomCanvas.h"
#include "editing/windows/level_editor_fixture.h"
#include "fixtures/DemoProgram.h"
#include "fixtures/ScriptedMessageBoxes.h"
#include "fixtures/TextsFit.h"
#include "shell/RomFile.h"
#include "shell/windows/AlertDialog.h"
#include "shell/windows/FitTexts.h"
#include "tileset/Mode7Scenes.h"
#include "tileset/windows/Mode7Editor.h"
#include "tileset/windows/TileTable.h"
#include "shell/windows/WindowPlacement.h"

namespace {

TEST(WindowPlaces, TheLevelEditorsSpaceIsTheScreenAtItsPlaceOrBesideTheMainWindow) {
  const QRect screen(0, 0, 1280, 720);
  const QSize least(537, 303);
  struct Case {
    const char* what;
    bool placed;
    QRect main;
    QRect expected;
  };
  const std::vector<Case> cases = {
      {"no place: right of the main window", false, {0, 0, 316, 694}, {324, 0, 956, 720}},
      {"no place: left of a main window on the right", false, {900, 0, 316, 694}, {0, 0, 892, 720}},
      {"no place, no room beside the main window: the screen", false, {0, 0, 1000, 694}, screen},
      // Moved onto the screen as far as its size needs, rather than made smaller.
      {"a place of its own: the screen", true, {0, 0, 316, 694}, screen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(shell::LevelEditorSpace(screen, c.placed, c.main, least), c.expected);
  }
}

TEST(WindowPlaces, FirstStartOpensEveryToolWindowWhereTheRoomStaysVisible) {
  fixtures::DemoProgram p;
  p.WriteFirstStartSettings();
  shell::MainWindow& m = p.Start();
  QWidget* level = p.Tool(shell::kLevelEditor);
  ASSERT_TRUE(level->isVisible());
  const QRect available = m.screen()->availableGeometry();
  std::vector<QRect> shown;
  for (int i = shell::kTileTable; i <= shell::kPaletteEditor; ++i) {
    m.mnuWindows[i]->trigger();
    QWidget* w = p.Tool(i);
    ASSERT_TRUE(w->isVisible()) << i;
    const QRect f = w->frameGeometry();
    const std::string name = w->objectName().toStdString();
    EXPECT_TRUE(available.contains(f.topLeft())) << name;
    EXPECT_LE(f.top() + 20, available.bottom()) << name;
    // Clear of the main window, whose controls stay under every tool window.
    EXPECT_FALSE(f.intersects(m.frameGeometry())) << name;
    shown.push_back(f);
  }
  // Not cascaded: no two share their top left corner.
  for (size_t a = 0; a < shown.size(); ++a)
    for (size_t b = a + 1; b < shown.size(); ++b) EXPECT_NE(shown[a].topLeft(), shown[b].topLeft()) << a << " " << b;
}

// A start whose last image was renamed away leaves the main window alone; Open ROM of the renamed file
// then shows the level editor with the room, as a start on that image does.
TEST(WindowPlaces, OpenRomAfterAStartWhoseImageIsGoneShowsTheLevelEditor) {
  fixtures::DemoProgram p;
  p.WriteFirstStartSettings();
  const std::filesystem::path renamed = p.image.parent_path() / "demo_renamed.sfc";  // the demo's data folder
  std::filesystem::rename(p.image, renamed);
  shell::MainWindow& m = p.Start();
  ASSERT_TRUE(p.program.shell.RomPath.empty());
  EXPECT_FALSE(p.Tool(shell::kLevelEditor) && p.Tool(shell::kLevelEditor)->isVisible());

  p.dialogs->answers.push_back(QString::fromStdString(renamed.string()));
  m.mnuOpen->trigger();
  ASSERT_EQ(p.program.shell.RomPath, renamed);
  QWidget* level = p.Tool(shell::kLevelEditor);
  ASSERT_NE(level, nullptr);
  EXPECT_TRUE(level->isVisible());
  EXPECT_TRUE(m.mnuWindows[shell::kLevelEditor]->isChecked());
  EXPECT_TRUE(level->findChild<QWidget*>("RoomLevel")->isVisible());
  EXPECT_FALSE(p.program.room.Layer1.empty());
}

// Brings `w` to the front with the keyboard, as a click on its title bar does.
bool Activate(QWidget* w) {
  w->raise();
  w->activateWindow();
  return QTest::qWaitForWindowActive(w);
}

TEST(Typing, AWindowTheMouseOnlyPassedOverDoesNotTakeTheKeyboardFromTyping) {
  fixtures::DemoProgram p;
  p.WriteFirstStartSettings();
  shell::MainWindow& m = p.Start();
  shell::ToolWindowManager& tools = m.toolWindows();
  for (int i : {shell::kFxEditor, shell::kTilesetEditor, shell::kPaletteEditor}) m.mnuWindows[i]->trigger();
  QWidget* fx = p.Tool(shell::kFxEditor);
  ASSERT_TRUE(Activate(fx));
  auto* door = fx->findChild<QLineEdit*>("FXDoorSelect");
  ASSERT_NE(door, nullptr);
  door->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return door->hasFocus(); }));
  door->selectAll();
  QTest::keyClicks(door, "8000");
  EXPECT_EQ(door->text().toStdString(), "8000");

  // With auto focus on, a window the mouse only passed over does not take the keyboard from typing.
  m.mnuAutoFocus->setChecked(true);
  p.program.toolWindows.HoverForm = shell::kMainWindowName;
  p.program.toolWindows.HoverControl = " ";
  p.program.toolWindows.HoverCount = 1;
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_0);
  for (int i = 0; i < 20; ++i) tools.SystemTimer1_Timer();
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::activeWindow(), fx);
}

void Wheel(QWidget* over, int notches, Qt::KeyboardModifiers mods) {
  const QPointF at(over->width() / 2.0, over->height() / 2.0);
  QWheelEvent e(at, over->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton, mods,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(over, &e);
}

TEST(RoomWheel, TheWheelScrollsTheRoomDownAndWithShiftAcross) {
  fixtures::DemoProgram p;
  p.WriteFirstStartSettings();
  shell::MainWindow& m = p.Start();
  m.mnuLevelTileSize[3]->trigger();  // 48 pixels a block: the room is larger than the view
  editing::RoomCanvasArea& area = *m.toolWindows().LevelEditor().RoomArea;
  ASSERT_GT(area.MapVScroll1->maximum(), 0);
  ASSERT_GT(area.MapHScroll1->maximum(), 0);
  const int step = QApplication::wheelScrollLines();
  Wheel(area.RoomLevel, 1, Qt::NoModifier);
  EXPECT_EQ(area.MapVScroll1->value(), std::min(step, area.MapVScroll1->maximum()));
  EXPECT_EQ(area.MapHScroll1->value(), 0);
  EXPECT_EQ(area.RoomLevel->ScrollRow(), area.MapVScroll1->value());
  Wheel(area.RoomLevel, 1, Qt::ShiftModifier);
  EXPECT_EQ(area.MapHScroll1->value(), std::min(step, area.MapHScroll1->maximum()));
  Wheel(area.RoomLevel, -5, Qt::NoModifier);  // back up, no further than the top
  EXPECT_EQ(area.MapVScroll1->value(), 0);
}

// Runs `open`; once a modal dialog is up, checks its texts and ends it.
void ExpectModalFits(const std::string& what, const std::function<void()>& open) {
  QObject scope;  // the polling timer dies with the check
  bool seen = false;
  std::function<void()> look = [&] {
    auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!d) {
      QTimer::singleShot(5, &scope, look);
      return;
    }
    seen = true;
    fixtures::ExpectWindowFits(*d, what);
    d->done(QDialog::Rejected);
  };
  QTimer::singleShot(0, &scope, look);
  open();
  EXPECT_TRUE(seen) << what;
}

TEST(TextsFit, PagesStackedAtOnePlaceGrowTogether) {
  QWidget holder;
  holder.resize(120, 30);
  std::array<QFrame*, 2> pages{};
  const char* texts[] = {" A text far too long for the place the design gave it", "Short"};
  for (int i = 0; i < 2; ++i) {
    pages[i] = new QFrame(&holder);
    pages[i]->setGeometry(10, 4, 60, 20);
    auto* label = new QLabel(texts[i], pages[i]);
    label->setGeometry(0, 0, 60, 20);
  }
  shell::GrowToFit(holder);
  EXPECT_EQ(pages[0]->geometry(), pages[1]->geometry());
  EXPECT_GE(pages[1]->width(), pages[0]->findChild<QLabel*>()->sizeHint().width());
}

TEST(TextsFit, AGroupBoxPlacedByHandGrowsToItsControlsAndHeading) {
  QWidget holder;
  holder.resize(200, 100);
  auto* box = new QGroupBox("A heading longer than the box the design gave it", &holder);
  box->setGeometry(8, 4, 80, 60);
  auto* label = new QLabel("A label far too long for its place", box);
  label->setGeometry(8, 20, 50, 20);
  auto* after = new QPushButton("Next", &holder);
  after->setGeometry(92, 4, 60, 22);
  const QSize holds = shell::GrowToFit(holder);
  EXPECT_GE(label->width(), label->sizeHint().width());
  EXPECT_TRUE(box->rect().contains(label->geometry()));
  EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(box->title()));
  EXPECT_GT(after->x(), box->geometry().right());  // its neighbour moved along
  EXPECT_GE(holds.width(), after->geometry().right() + 1);
}

// A message box whose text is one long line wraps it and keeps its buttons inside (a button row made as
// wide as the unwrapped line once reached past the box's edge and hid its OK), also under a title
// longer than the box may grow.
TEST(TextsFit, AMessageBoxThatWrapsItsTextKeepsItsButtonsInside) {
  QObject owner;
  shell::FitEveryWindowOnShow(owner);
  QWidget parent;
  const QString image = "/home/someone/" + QString("a folder with a long name/").repeated(3) + "image.sfc";
  const QString text = "CRE Table Not Saved: the image " + image + " is read-only SCE Table Not Saved: the image " +
                       image + " is read-only";
  for (const QString& title : {QString("Tileset Editor"), QString("A title longer than any box ").repeated(6)}) {
    SCOPED_TRACE(title.toStdString());
    fixtures::ScriptedMessageBoxes boxes;
    int inside = 0;
    boxes.inspect = [&](QMessageBox& box) {
      for (QAbstractButton* b : box.buttons())
        inside += b->isVisible() && box.rect().contains(QRect(b->mapTo(&box, QPoint(0, 0)), b->size()));
    };
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, &parent);
    box.exec();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(inside, 1);
  }
}

// A message box naming a path of many short folders (a place to break after every "/" and "-") is as
// wide as the path and draws it on one line, wherever the text's wrap puts it; a copy of its text has the
// path as it is.
TEST(TextsFit, AMessageBoxDrawsAPathOnOneLine) {
  QObject owner;
  shell::FitEveryWindowOnShow(owner);
  QWidget parent;
  for (const QString& path : {QString("/tmp/a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q/r/s/gui-user/t/u/v/w/x/y/z/demo.sfc"),
                             QString("/tmp/look81/demo.sfc")}) {
    SCOPED_TRACE(path.toStdString());
    const QString text = "Save refused: the image " + path +
                         " was changed by another program since it was opened here, so nothing of the room was "
                         "written, and the edits stay on screen.";
    fixtures::ScriptedMessageBoxes boxes;
    bool whole = false, wide = false;
    boxes.inspect = [&](QMessageBox& box) {
      auto* label = box.findChild<QLabel*>("qt_msgbox_label");
      ASSERT_NE(label, nullptr);
      // Wherever the box's own width puts the path on a line, it stays whole.
      whole = true;
      for (int w = label->fontMetrics().horizontalAdvance(path) + 2; w <= label->width(); w += 3)
        whole = whole && fixtures::DrawsWhole(*label, path, w);
      wide = label->width() >= label->fontMetrics().horizontalAdvance(path);
      EXPECT_EQ(fixtures::Plain(box.text()), text);
      // The text selected and copied with Ctrl+C has the path as it is, without the marks that keep it
      // on one line.
      QGuiApplication::clipboard()->clear();
      label->setFocus();
      label->setSelection(0, static_cast<int>(label->text().size()));
      QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
      const QString copied = QGuiApplication::clipboard()->text();
      EXPECT_EQ(copied, text);
    };
    QMessageBox box(QMessageBox::Warning, " Save Failed", text, QMessageBox::Ok, &parent);
    box.exec();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(whole);
    EXPECT_TRUE(wide);
  }
}

TEST(TextsFit, EveryWindowTheProgramBuildsShowsItsWholeTextsAndTitle) {
  fixtures::DemoProgram p;
  p.WriteFirstStartSettings();
  shell::MainWindow& m = p.Start();
  for (int i = 0; i <= shell::kPaletteEditor; ++i)
    if (!m.mnuWindows[i]->isChecked()) m.mnuWindows[i]->trigger();
  m.mnuLog->trigger();
  for (int i = 0; i < shell::kToolWindowCount; ++i) {
    QWidget* w = p.Tool(i);
    ASSERT_TRUE(w && w->isVisible()) << i;
    fixtures::ExpectWindowFits(*w, "");
  }
  fixtures::ExpectWindowFits(m, "");
  if (auto* page = p.Tool(shell::kFxEditor)->findChild<QAbstractButton*>("FX1Page(1)")) {
    page->click();
    fixtures::ExpectWindowFits(*p.Tool(shell::kFxEditor), "on its second page");
  }
  // Every page of the main window with every section open, the hidden debug section shown.
  m.RevealDebugSection();
  for (int page = 0; page < 3; ++page) {
    m.PageOption[page]->click();
    for (QPushButton* t : m.findChildren<QPushButton*>())
      if (t->objectName().startsWith("ShowHide") && t->isChecked()) t->click();
    fixtures::ExpectWindowFits(m, "on page " + m.PageOption[page]->text().toStdString());
  }
  // The debug section's answers: the door count, and Save Raw refused past the image's end.
  ExpectModalFits("door count", [&m] { m.findChild<QPushButton*>("DebugCommand(3)")->click(); });
  m.findChild<QLineEdit*>("RawRoomAddress")->setText("FFFFFF");
  ExpectModalFits("Save Raw refused", [&m] { m.findChild<QPushButton*>("DebugCommand(0)")->click(); });
  // The palette editor in each palette form, the level editor in the scroll editor's zoom.
  for (QAction* a : m.mnuPaletteType) {
    a->trigger();
    fixtures::ExpectWindowFits(*p.Tool(shell::kPaletteEditor), a->text().toStdString());
  }
  m.mnuLevelTileSize[5]->trigger();
  fixtures::ExpectWindowFits(*p.Tool(shell::kLevelEditor), "in the scroll editor's zoom");
  m.mnuLevelTileSize[0]->trigger();

  // The dialogs, each opened as the user opens it.
  for (QAction* a : {m.mnuMode7Editor, m.mnuMessageEditor, m.mnuSaveEditor, m.mnuTestRoomProperties, m.mnuAbout,
                     m.mnuLevelSize[4]})
    ExpectModalFits(a->text().toStdString(), [a] { a->trigger(); });
  m.Layer2TypeCheck[1]->setChecked(true);
  ExpectModalFits("Edit BG Data", [&m] { m.EditBGData->click(); });
  ExpectModalFits("tile defaults", [&m] { m.TileTable().MenuPicture1_DblClick(); });
  editing::LevelEditor& level = m.toolWindows().LevelEditor();
  const int tile = p.program.levelView.LevelTileSize;
  const auto& markers = p.program.room.Markers;
  EXPECT_TRUE(editing_test::RightClickMarker(level, tile, markers.EnemyBox[0].Rect(), [](QDialog& d) {
    for (const char* pages : {"EnemyExtraPage(%1)", "EnemyAIPage(%1)"}) {
      for (int i = 0; i < 4; ++i) {
        auto* page = d.findChild<QAbstractButton*>(QString(pages).arg(i));
        if (!page) continue;
        page->click();
        fixtures::ExpectWindowFits(d, "enemy editor on " + page->text().toStdString());
      }
    }
  }));
  EXPECT_TRUE(editing_test::RightClickMarker(level, tile, markers.PLMBox[0].Rect(),
                                             [](QDialog& d) { fixtures::ExpectWindowFits(d, "PLM editor"); }));
  // The door editor: Ctrl+D over the hall's door (column 47, row 24).
  const QPoint door = editing_test::ShowCanvasPoint(level, tile, QPointF(47 * tile + tile / 2.0, 24 * tile + tile / 2.0));
  editing::RoomCanvas* canvas = level.RoomArea->RoomLevel;
  QTest::mouseMove(canvas, door + QPoint(3, 3));  // Qt sends no move to where the pointer already is
  QTest::mouseMove(canvas, door);
  ExpectModalFits("door editor", [canvas] { QTest::keyClick(canvas, Qt::Key_D, Qt::ControlModifier); });

  // Every alert, with and without "Don't show this again".
  for (int id = 1; id <= 32; ++id) {
    for (bool suppress : {false, true}) {
      shell::MsgboxForm form(shell::MakeAlertSpec(id, suppress), false, &m);
      form.show();
      fixtures::ExpectWindowFits(form, "alert " + std::to_string(id));
    }
  }
}

void Press(QWidget* w, QPoint at, Qt::MouseButton button) {
  for (auto type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), button,
                  type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
}

TEST(DemoImage, ANewUsersFirstEditsSave) {
  fixtures::DemoProgram p;
  p.WriteFirstStartSettings();
  shell::MainWindow& m = p.Start();
  p.alerts.otherwise = shell::kAlertCancel;  // a "does not fit" question would keep the edit unsaved

  // A few blocks painted over the room, then Save Room: no question, written.
  auto* canvas = p.Tool(shell::kLevelEditor)->findChild<QWidget*>("RoomLevel");
  ASSERT_NE(canvas, nullptr);
  for (QPoint at : {QPoint(20, 20), QPoint(90, 40), QPoint(150, 90), QPoint(60, 130), QPoint(200, 30)})
    Press(canvas, at, Qt::LeftButton);
  ASSERT_TRUE(p.program.room.RoomChanged);
  m.mnuSaveRoom->trigger();
  EXPECT_TRUE(p.alerts.asked.empty());
  EXPECT_FALSE(p.program.room.RoomChanged);

  // Two tiles painted into the title scene save, and the ship's scene after it stays as it was.
  auto scene = [&p](int i) {
    auto rom = shell::RomFile::Open(p.program.shell.RomPath, p.program.shell.RomBase);
    return rom ? tileset::ReadCompressed(*rom, tileset::kMode7Scenes[static_cast<size_t>(i)].TilemapPc).Bytes
               : std::vector<uint8_t>();
  };
  const std::vector<uint8_t> ship = scene(1);
  std::vector<uint8_t> painted;
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* e = qobject_cast<tileset::Mode7Editor*>(QApplication::activeModalWidget());
    if (!e) return;
    seen = true;
    Press(e->Mode7GFX, QPoint(3 + 8 * 5, 3 + 8 * 2), Qt::LeftButton);
    Press(e->Mode7Picture, QPoint(20, 9), Qt::LeftButton);
    Press(e->Mode7Picture, QPoint(180, 200), Qt::LeftButton);
    QTest::mouseClick(e->SaveMode7, Qt::LeftButton);
    EXPECT_NE(e->windowTitle().indexOf("Tilemap Saved"), -1) << e->windowTitle().toStdString();
    painted = e->SceneTilemap();
    e->reject();
  });
  m.mnuMode7Editor->trigger();
  ASSERT_TRUE(seen);
  EXPECT_TRUE(p.alerts.asked.empty());
  EXPECT_EQ(scene(0), painted);
  EXPECT_EQ(scene(1), ship);
}

}  // namespace
