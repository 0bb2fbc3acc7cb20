// Window sizes and first places on the test screen (1280 x 720): the program built as main() builds it
// on the demo image, every tool window opened from the Windows menu.
#include <gtest/gtest.h>

#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <memory>

#include "app/windows/MainWindow.h"
#include "app/windows/ToolWindowManager.h"
#include "fixtures/DemoProgram.h"
#include "shell/windows/FitTexts.h"
#include "tileset/windows/TileTable.h"

namespace {

constexpr int kTitleBar = 30;  // the offscreen screen draws no frames; a desktop's title bar is about this tall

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
  std::vector<QWidget*> opened = {&m, p.Tool(shell::kLevelEditor)};
  for (int i = shell::kTileTable; i <= shell::kTaskLog; ++i) {
    m.mnuWindows[i]->trigger();
    opened.push_back(p.Tool(i));
  }
  for (size_t a = 0; a < opened.size(); ++a) {
    QWidget* w = opened[a];
    const std::string name = w->objectName().toStdString();
    ASSERT_TRUE(w->isVisible()) << name;
    EXPECT_TRUE(available.contains(w->frameGeometry())) << name;
    // The main window sizes itself to its pages.
    if (w != &m) { EXPECT_LE(w->frameGeometry().height() + kTitleBar, available.height()) << name; }
    for (size_t b = a + 1; b < opened.size(); ++b)
      EXPECT_FALSE(opened[b]->frameGeometry().contains(w->frameGeometry()))
          << name << " under " << opened[b]->objectName().toStdString();
  }
}

// The state list on the "Room State" heading line shows each state's whole name, closed and dropped
// down: two states of one condition differ only at the end.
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
  // Still clear of the section's toggle.
  const QWidget* toggle = m.RoomMDBFrame[1]->findChild<QWidget*>("ShowHideFrame(5)");
  ASSERT_NE(toggle, nullptr);
  EXPECT_LT(list->geometry().right(), toggle->x());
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
