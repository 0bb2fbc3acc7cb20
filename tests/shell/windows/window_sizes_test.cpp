// Window sizes and first places on the test screen (1280 x 720, one test also on 1600 x 1000): the program built as main() builds it
// on the demo image, every tool window opened from the Windows menu.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <memory>
#include <optional>

#include "app/windows/MainWindow.h"
#include "app/windows/ToolWindowManager.h"
#include "editing/windows/LevelEditor.h"
#include "editing/windows/RoomCanvas.h"
#include "fixtures/DemoProgram.h"
#include "shell/windows/FitTexts.h"
#include "shell/Settings.h"
#include "shell/windows/WindowPlacement.h"
#include "tileset/windows/TileTable.h"

namespace {

constexpr int kTitleBar = 30;  // the offscreen screen draws no frames; a desktop's title bar is about this tall

// The main window's menu bar and page tabs, on the screen.
QRect MenusAndTabs(const shell::MainWindow& m) {
  const QWidget* tabs = m.PageOption[0];
  const int bottom = tabs->mapToGlobal(QPoint(0, tabs->height())).y();
  return QRect(m.frameGeometry().topLeft(), QPoint(m.frameGeometry().right(), bottom));
}

TEST(WindowSizes, TheTileTableIsItsDesignedSizeAroundItsPicture) {
  fixtures::DemoProgram p;
  p.WriteFirstStartSettings();
  shell::MainWindow& m = p.Start();
  m.mnuWindows[shell::kTileTable]->trigger();
  auto& table = static_cast<tileset::TileTable&>(*p.Tool(shell::kTileTable));
  ASSERT_TRUE(table.isVisible());
  EXPECT_EQ(table.MenuPictureView->size(), QSize(512, 256));
  // The bars right beside the picture and the window's edge right past them: no empty half.
  EXPECT_EQ(table.PictureVScroll->x(), 512);
  EXPECT_EQ(table.PictureHScroll->y(), 256);
  EXPECT_LE(table.height() - (table.PictureHScroll->geometry().bottom() + 1), 12) << table.height();
  EXPECT_LE(table.width() - (table.PictureVScroll->geometry().right() + 1), 16) << table.width();
}

// Opened one after another, every tool window stays inside the screen with room for its title bar, and none
// lies wholly under one opened after it.
TEST(WindowSizes, EveryToolWindowFitsTheScreenAndNoneIsWhollyHiddenByALaterOne) {
  fixtures::DemoProgram p;
  p.WriteFirstStartSettings();
  shell::MainWindow& m = p.Start();
  const QRect available = m.screen()->availableGeometry();
  // The level editor, sized for the room, beside the main window.
  QWidget* level = p.Tool(shell::kLevelEditor);
  EXPECT_FALSE(level->frameGeometry().intersects(m.frameGeometry()));
  std::vector<QWidget*> opened = {&m, level};
  for (int i = shell::kTileTable; i <= shell::kTaskLog; ++i) {
    m.mnuWindows[i]->trigger();
    opened.push_back(p.Tool(i));
  }
  for (size_t a = 0; a < opened.size(); ++a) {
    QWidget* w = opened[a];
    const std::string name = w->objectName().toStdString();
    ASSERT_TRUE(w->isVisible()) << name;
    EXPECT_TRUE(available.contains(w->frameGeometry())) << name;
    // The main window sizes itself to its pages; the others leave room for a desktop's title bar.
    if (w != &m) {
      EXPECT_LE(w->geometry().height() + kTitleBar, available.height()) << name;
    }
    // Where the screen holds a window beside the main window, its first place leaves the main window's
    // menus and tabs in view.
    if (w != &m && m.frameGeometry().width() + w->frameGeometry().width() <= available.width()) {
      EXPECT_FALSE(w->frameGeometry().intersects(MenusAndTabs(m))) << name;
    }
    for (size_t b = a + 1; b < opened.size(); ++b)
      EXPECT_FALSE(opened[b]->frameGeometry().contains(w->frameGeometry()))
          << name << " under " << opened[b]->objectName().toStdString();
  }
}

// The middles of a window's buttons and its menu bar's menus, whole, in its view: what must stay in view
// for a click. Check boxes and option buttons are left out.
std::vector<std::pair<std::string, QRect>> ButtonsOf(const QWidget& w) {
  std::vector<std::pair<std::string, QRect>> found;
  auto keep = [&](const QWidget& c, const QRect& part, const std::string& name, bool whole) {
    const QRect at = QRect(c.mapToGlobal(part.topLeft()), part.size()).intersected(w.geometry());
    const QRect middle =
        whole ? at : at.adjusted(at.width() / 4, at.height() / 4, -at.width() / 4, -at.height() / 4);
    if (!middle.isEmpty()) found.push_back({name, middle});
  };
  for (const QWidget* c : w.findChildren<QWidget*>()) {
    if (!c->isVisibleTo(&w)) continue;
    if (const auto* bar = qobject_cast<const QMenuBar*>(c)) {
      for (QAction* a : bar->actions()) keep(*c, bar->actionGeometry(a), a->text().toStdString(), true);
    } else if (qobject_cast<const QAbstractButton*>(c) && !qobject_cast<const QCheckBox*>(c) &&
               !qobject_cast<const QRadioButton*>(c)) {
      keep(*c, c->rect(), c->objectName().toStdString(), false);
    }
  }
  return found;
}

// Every tool window opened in turn (what Ctrl+F2 to Ctrl+F7 run) after a first start: none covers the
// main window, whose controls stay under every tool window, nor a button or menu of one opened before
// it; a window made smaller than it wants reaches every control by its bars.
std::vector<QWidget*> OpenEveryToolWindow(fixtures::DemoProgram& p, shell::MainWindow& m) {
  const QRect available = m.screen()->availableGeometry();
  std::vector<QWidget*> opened = {p.Tool(shell::kLevelEditor)};
  for (int i = shell::kTileTable; i <= shell::kTaskLog; ++i) {
    m.mnuWindows[i]->trigger();
    QWidget* w = p.Tool(i);
    EXPECT_TRUE(w && w->isVisible()) << i;
    if (w) opened.push_back(w);
  }
  for (size_t later = 0; later < opened.size(); ++later) {
    const QWidget& w = *opened[later];
    const std::string name = w.objectName().toStdString();
    const QRect f = w.frameGeometry();
    EXPECT_TRUE(available.contains(f)) << name;
    EXPECT_FALSE(f.intersects(m.frameGeometry())) << name;
    // The level editor's room (its bars and their corner button included) is what windows go over.
    for (size_t earlier = 1; earlier < later; ++earlier)
      for (const auto& [button, at] : ButtonsOf(*opened[earlier]))
        EXPECT_FALSE(f.intersects(at)) << name << " over " << opened[earlier]->objectName().toStdString() << "'s "
                                       << button;
    // Smaller than it wants: its controls scroll, the bars reaching all of them.
    const auto* area = w.findChild<QScrollArea*>(w.objectName() + "Scroll");
    if (!area) {
      for (const auto& [button, at] : ButtonsOf(w)) EXPECT_TRUE(w.geometry().contains(at)) << name << "'s " << button;
      continue;
    }
    const QScrollBar* across = area->horizontalScrollBar();
    const QScrollBar* down = area->verticalScrollBar();
    // The bars show once the area has been laid out at its new size.
    auto reaches = [&] {
      const QSize hidden = area->widget()->size() - area->viewport()->size();
      return across->maximum() >= hidden.width() && down->maximum() >= hidden.height() &&
             (hidden.width() <= 0 || across->isVisible()) && (hidden.height() <= 0 || down->isVisible());
    };
    EXPECT_TRUE(QTest::qWaitFor(reaches, 2000)) << name << " " << area->viewport()->width() << "x"
                                                << area->viewport()->height();
    EXPECT_GE(w.width(), w.minimumWidth()) << name;
    EXPECT_GE(w.height(), w.minimumHeight()) << name;
  }
  return opened;
}

// A first start on a screen too small for every tool window beside the main window and the room
// (1280 x 720): every window keeps clear of the main window and of the buttons and menus shown before
// it, the main window's menus, room list and tabs above all; a window with no whole place clear of them
// scrolls in the space between them.
TEST(WindowPlaces, OnASmallScreenNoWindowCoversTheMainWindowOrAnotherWindowsButtons) {
  fixtures::DemoProgram p;
  p.WriteFirstStartSettings();
  shell::MainWindow& m = p.Start();
  ASSERT_EQ(m.screen()->availableGeometry().size(), QSize(1280, 720));
  ASSERT_TRUE(MenusAndTabs(m).contains(m.MDBCombo->mapToGlobal(QPoint(0, 0))));
  OpenEveryToolWindow(p, m);
  // The tileset editor is wider than the space beside the main window: it scrolls there.
  QWidget* tileset = p.Tool(shell::kTilesetEditor);
  EXPECT_NE(tileset->findChild<QScrollArea*>("TilesetEditorScroll"), nullptr);
  EXPECT_LT(tileset->width(), tileset->maximumWidth());
}

// On a 1600 x 1000 screen (this test runs its program again on one) the windows whose places kept
// clear of the main window and of the buttons before keep those places; the others move only as far as
// the rule asks.
TEST(WindowPlaces, OnALargerScreenWindowsKeepTheirPlacesWhereTheyCoverNoButton) {
  if (QGuiApplication::primaryScreen()->availableGeometry().size() != QSize(1600, 1000)) {
    ASSERT_FALSE(qEnvironmentVariableIsSet("VANTO_TEST_SCREEN"));
    QProcess again;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VANTO_TEST_SCREEN", "1600x1000");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    again.setProcessEnvironment(env);
    again.setProcessChannelMode(QProcess::MergedChannels);
    again.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=WindowPlaces.OnALargerScreenWindowsKeepTheirPlacesWhereTheyCoverNoButton"});
    const bool ended = again.waitForFinished(120000);
    if (!ended) again.kill();
    ASSERT_TRUE(ended);
    const std::string out = again.readAll().toStdString();
    EXPECT_EQ(again.exitCode(), 0) << out;
    EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out;
    return;
  }
  fixtures::DemoProgram p;
  p.WriteFirstStartSettings();
  shell::MainWindow& m = p.Start();
  OpenEveryToolWindow(p, m);
  // The level editor beside the main window, the tile table whole below it: below the level editor's
  // frame as a desktop draws it (its title bar 30 pixels, not the offscreen two), and the map editor
  // beside the tile table, smaller (it scrolls) to leave the FX editor its place right of the room.
  const std::vector<std::pair<int, QPoint>> kept = {
      {shell::kLevelEditor, {310, 0}}, {shell::kTileTable, {310, 559}}, {shell::kMapEditor, {862, 559}}};
  for (const auto& [index, at] : kept)
    EXPECT_EQ(p.Tool(index)->frameGeometry().topLeft(), at) << p.Tool(index)->objectName().toStdString();
  for (int index : {shell::kLevelEditor, shell::kTileTable})
    EXPECT_FALSE(p.Tool(index)->findChild<QScrollArea*>(p.Tool(index)->objectName() + "Scroll"));
}

// Started on a small room or a large one, the level editor has the size of the entry the menu ticks,
// one that shows the first room whole and no smaller than the smallest; a pick of another room, larger
// or smaller, and of another state keep it.
TEST(WindowSizes, TheLevelEditorKeepsItsEntrysSizeFromRoomToRoom) {
  struct Case {
    const char* what;
    size_t first, next;
    int entry;
    QSize area;
  };
  for (const Case& c : {Case{"started on the 1 x 1 room", 1, 0, 0, {512, 256}},
                        Case{"started on the 3 x 2 room", 0, 1, 1, {768, 512}}}) {
    SCOPED_TRACE(c.what);
    fixtures::DemoProgram p;
    p.WriteFirstStartSettings(c.first);
    shell::MainWindow& m = p.Start();
    auto& level = static_cast<editing::LevelEditor&>(*p.Tool(shell::kLevelEditor));
    ASSERT_TRUE(level.isVisible());
    EXPECT_TRUE(m.mnuLevelSize[c.entry]->isChecked());
    editing::RoomCanvasArea& area = *level.RoomArea;
    const auto shows = [&] { return QSize(area.MapHScroll1->width(), area.MapVScroll1->height()); };
    EXPECT_EQ(shows(), c.area);
    const QSize size = level.size();
    m.MDBCombo->setCurrentIndex(static_cast<int>(c.next));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.MDBCombo->currentText().toStdString() == p.RoomText(c.next); }));
    EXPECT_EQ(level.size(), size);
    EXPECT_EQ(shows(), c.area);
    m.MDBCombo->setCurrentIndex(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.MDBCombo->currentText().toStdString() == p.RoomText(0); }));
    ASSERT_GE(m.TestCodeList1->count(), 2);
    m.TestCodeList1->setCurrentIndex(1);
    EXPECT_EQ(level.size(), size);
    EXPECT_EQ(shows(), c.area);
    EXPECT_TRUE(m.mnuLevelSize[c.entry]->isChecked());
  }
}

// The state list on the "Room State" heading line shows each state's whole name, closed and dropped
// down: two states of one condition differ only at the end. It keeps to its line, also once Qt has
// sized it to its contents (which it does shortly after each fill) and with a name longer than the line.
TEST(WindowSizes, TheStateListShowsWholeStateNames) {
  fixtures::DemoProgram p;
  p.WriteFirstStartSettings();
  shell::MainWindow& m = p.Start();
  m.PageOption[1]->click();
  QComboBox* list = m.TestCodeList1;
  ASSERT_GE(list->count(), 2);
  EXPECT_NE(list->itemText(0).indexOf("E612"), -1) << list->itemText(0).toStdString();
  EXPECT_GE(list->width(), list->sizeHint().width());  // the longest name's need
  const QFontMetrics fm(list->font());
  for (int i = 0; i < list->count(); ++i)
    EXPECT_GE(list->view()->minimumWidth(), fm.horizontalAdvance(list->itemText(i))) << list->itemText(i).toStdString();
  const QWidget* toggle = m.RoomMDBFrame[1]->findChild<QWidget*>("ShowHideFrame(5)");
  ASSERT_NE(toggle, nullptr);
  const int width = list->width();
  // A data file may name a state at any length.
  list->addItem(QString("E629 A state whose name from a data file runs on and on and on 1"));
  for (const char* when : {"as laid out", "sized to its contents"}) {
    SCOPED_TRACE(when);
    if (std::string(when) == "sized to its contents") list->adjustSize();  // what Qt does after a fill
    EXPECT_EQ(list->width(), width);
    // Clear of the section's toggle, its arrow inside the main window.
    EXPECT_LT(list->geometry().right(), toggle->x());
    const QRect inMain(list->mapTo(&m, QPoint(0, 0)), list->size());
    EXPECT_TRUE(m.rect().contains(inMain)) << inMain.right() << " " << m.width();
    EXPECT_TRUE(list->isVisibleTo(&m));
  }
  // Another room's states fill it anew: the same place.
  m.MDBCombo->setCurrentIndex(1);
  ASSERT_TRUE(QTest::qWaitFor([&] { return m.MDBCombo->currentText().toStdString() == p.RoomText(1); }));
  list->adjustSize();
  EXPECT_EQ(list->width(), width);
  EXPECT_LT(list->geometry().right(), toggle->x());
}

// The level editor at a size higher than the screen (the custom 4 x 3 screens the start-up settings
// choose for a large room) shrinks its room area to the screen: the window fits, the bars and the
// corner button stay inside it, the bars still reach the whole room, and the menu keeps its tick and
// caption. Its automatic place stays beside the main window; from a stored place it moves onto the
// screen as far as it needs, only its height (which the screen cannot hold) shrinking.
TEST(WindowSizes, TheLevelEditorShrinksToTheScreenAndItsBarsReachTheWholeRoom) {
  struct Case {
    const char* what;
    std::optional<QPoint> stored;
  };
  for (const Case& c : {Case{"automatic place", std::nullopt}, Case{"stored place", QPoint(400, 50)}}) {
    SCOPED_TRACE(c.what);
    fixtures::DemoProgram p;
    p.WriteFirstStartSettings();
    shell::SettingsData d = shell::ReadSettingsFile(p.SettingsPath());
    d.LevelSizeIndex = shell::kLevelSizeCustom;
    d.CustomLevelWidth = 4;
    d.CustomLevelHeight = 3;
    d.LevelTileSizeIndex = 2;  // 32 pixels a block: the room (3 x 2 screens) is larger than the view
    if (c.stored) {
      d.WindowLeft[1 + shell::kLevelEditor] = c.stored->x() * 15;
      d.WindowTop[1 + shell::kLevelEditor] = c.stored->y() * 15;
    }
    ASSERT_TRUE(shell::WriteSettingsFile(p.SettingsPath(), shell::BuildSettingsBytes(d)));
    shell::MainWindow& m = p.Start();
    auto& level = static_cast<editing::LevelEditor&>(*p.Tool(shell::kLevelEditor));
    ASSERT_TRUE(level.isVisible());
    const QRect available = m.screen()->availableGeometry();
    EXPECT_TRUE(available.contains(level.frameGeometry()));
    EXPECT_LE(level.geometry().height() + kTitleBar, available.height());
    // A stored place the window at this size does not fit whole on the screen is replaced by its
    // automatic place beside the main window, and the task log says so.
    EXPECT_FALSE(level.frameGeometry().intersects(m.frameGeometry()));
    if (c.stored) {
      const auto& lines = p.program.shell.log.Lines;
      EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Level Editor:", 0) == 0; }));
    }
    EXPECT_EQ(level.ChosenRoomArea(), QSize(1024, 768));
    editing::RoomCanvasArea& area = *level.RoomArea;
    EXPECT_LT(area.MapVScroll1->height(), 768);
    for (QWidget* part : {static_cast<QWidget*>(area.MapHScroll1), static_cast<QWidget*>(area.MapVScroll1),
                          static_cast<QWidget*>(area.MapClicker)}) {
      EXPECT_TRUE(level.rect().contains(QRect(part->mapTo(&level, QPoint(0, 0)), part->size())))
          << part->objectName().toStdString();
    }
    EXPECT_TRUE(m.mnuLevelSize[shell::kLevelSizeCustom]->isChecked());
    EXPECT_EQ(m.mnuLevelSize[shell::kLevelSizeCustom]->text().toStdString(), "Custom (4x3)");

    // The corner button scrolls to the room's far corner: its last block is in view.
    QTest::mouseClick(area.MapClicker, Qt::LeftButton);
    EXPECT_EQ(area.MapHScroll1->value(), area.MapHScroll1->maximum());
    EXPECT_EQ(area.MapVScroll1->value(), area.MapVScroll1->maximum());
    editing::RoomCanvas& canvas = *area.RoomLevel;
    ASSERT_GT(canvas.CanvasWidth(), canvas.width());
    ASSERT_GT(canvas.CanvasHeight(), canvas.height());
    const QPoint origin = canvas.CanvasOrigin();
    EXPECT_EQ(origin.x() + canvas.width(), canvas.CanvasWidth());
    EXPECT_EQ(origin.y() + canvas.height(), canvas.CanvasHeight());
  }
}

// A window whose controls need more than the screen keeps them at their places in a scroll area and is
// made no larger than the screen, resizable up to what they need.
TEST(WindowSizes, AWindowLargerThanTheScreenScrolls) {
  QWidget owner;
  struct Case {
    const char* what;
    std::unique_ptr<QWidget> window;
    QWidget* holder;
  };
  std::vector<Case> cases;
  {
    auto w = std::make_unique<QWidget>(&owner, Qt::Window);
    cases.push_back({"controls placed in the window", std::move(w), nullptr});
    cases.back().holder = cases.back().window.get();
  }
  {
    auto main = std::make_unique<QMainWindow>(&owner);
    auto* central = new QWidget;
    main->setCentralWidget(central);
    cases.push_back({"controls placed in a main window's centre", std::move(main), central});
  }
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    QWidget& w = *c.window;
    w.setObjectName("Large");
    w.setWindowTitle(" Large");
    w.setFixedSize(1500, 900);
    c.holder->resize(1500, 900);
    auto* far = new QPushButton("Far corner", c.holder);
    far->setObjectName("Far");
    far->setGeometry(1380, 860, 100, 24);
    auto* label = new QLabel("A label", c.holder);
    label->setGeometry(10, 10, 80, 20);
    shell::FitWindow(w);
    const QSize screen = w.screen()->availableGeometry().size();
    EXPECT_LE(w.width(), screen.width());
    EXPECT_LE(w.height() + kTitleBar, screen.height());
    EXPECT_NE(w.minimumSize(), w.maximumSize());
    auto* area = w.findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    ASSERT_NE(area->widget(), nullptr);
    EXPECT_GE(area->widget()->width(), 1490);
    EXPECT_GE(area->widget()->height(), 890);
    EXPECT_EQ(w.findChild<QPushButton*>("Far"), far);
    EXPECT_EQ(far->geometry(), QRect(1380, 860, 100, 24));
    EXPECT_EQ(far->window(), &w);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    area->ensureWidgetVisible(far);
    EXPECT_TRUE(area->viewport()->rect().contains(QRect(far->mapTo(area->viewport(), QPoint(0, 0)), far->size())));
    const QSize shown = w.size();
    w.hide();
    w.show();  // a second show changes nothing
    EXPECT_EQ(w.size(), shown);
    w.hide();
  }
}

}  // namespace
