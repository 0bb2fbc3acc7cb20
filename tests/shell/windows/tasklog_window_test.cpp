// The task log, About box and level editor size windows, offscreen by object names: the log's menu
// on its list and file, the size entries sizing the level editor (and the custom dialog's OK and
// Cancel), and the About box with its links.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>

#include "app/windows/LevelSizeMenu.h"
#include "app/windows/MainWindow.h"
#include "app/windows/ToolWindowManager.h"
#include "editing/windows/LevelEditor.h"
#include "editing/windows/RoomCanvas.h"
#include "fixtures/TempDir.h"
#include "shell/windows/AboutQX.h"
#include "shell/windows/LevelSizeForm1.h"
#include "shell/windows/VantoLogEdit1.h"

namespace fs = std::filesystem;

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
  fixtures::TempDir dir;
  app::Program program;
  CancelAlerts alerts;
  std::unique_ptr<MainWindow> window;

  explicit Rig(const SettingsData* stored = nullptr) {
    program.shell.ProgramFolder = dir.Path();
    if (stored) WriteSettingsFile(SettingsFile(dir.Path()), BuildSettingsBytes(*stored));
    program.shell.alerts.Presenter = &alerts;
    window = std::make_unique<MainWindow>(program);
    window->toolWindows().SystemTimer1->stop();  // ticks are driven by hand
    window->QuitApplication = [] {};
    window->RunStartup();
  }
  VantoLogEdit1& Log() {
    window->seams().OpenWindows(kTaskLog, 0);
    return window->toolWindows().TaskLog();
  }
  QAction* Item(QWidget* w, const char* name) { return w->findChild<QAction*>(name); }
  editing::RoomCanvasArea& Area() {
    auto* editor = window->toolWindows().Window(kLevelEditor);
    return *editor->findChild<editing::RoomCanvasArea*>("RoomCanvasArea");
  }
  QSize RoomArea() { return {Area().MapHScroll1->width(), Area().MapVScroll1->height()}; }
};

std::vector<std::string> ListLines(QWidget& log) {
  auto* list = log.findChild<QListWidget*>("LogList");
  std::vector<std::string> lines;
  for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text().toStdString());
  return lines;
}

// Runs `act` on the modal dialog once it is up; the dialog is closed afterwards whatever happened.
void WhenModal(std::function<void(QWidget&)> act) {
  QTimer::singleShot(0, [act] {
    QWidget* w = QApplication::activeModalWidget();
    ASSERT_NE(w, nullptr);
    act(*w);
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->done(0);
  });
}

void FillSizeDialog(const char* width, const char* height, int button) {
  WhenModal([=](QWidget& d) {
    EXPECT_EQ(d.objectName(), "LevelSizeForm1");
    d.findChild<QLineEdit*>("WidthText1")->setText(width);
    d.findChild<QLineEdit*>("HeightText1")->setText(height);
    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdOKCancel(%1)").arg(button)),
                      Qt::LeftButton);
  });
}

TEST(TaskLogWindow, MenuClearsSavesAndLoadsTheList) {
  Rig r;
  TaskLog& log = r.program.shell.log;
  log.LogLine("A");
  log.LogLine("B");
  log.LogLine("C");
  VantoLogEdit1& w = r.Log();
  EXPECT_EQ(w.windowTitle().toStdString(), " Task Log");
  EXPECT_EQ(ListLines(w), log.Lines);

  // Clear Line: nothing without a selection, the selected line with one.
  r.Item(&w, "mnuClearLine")->trigger();
  EXPECT_EQ(ListLines(w).size(), 3u);
  w.LogList->setCurrentRow(1);
  r.Item(&w, "mnuClearLine")->trigger();
  EXPECT_EQ(log.Lines, (std::vector<std::string>{"A", "C"}));
  EXPECT_EQ(ListLines(w), log.Lines);

  // Save, clear, load: the same lines come back, from the file written with CR LF.
  r.Item(&w, "mnuSaveLoadLog(0)")->trigger();
  const fs::path file = r.dir / "Files/temp/QXlog.txt";
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(bytes, "A\r\nC\r\n");
  r.Item(&w, "mnuClearLog")->trigger();
  EXPECT_TRUE(ListLines(w).empty());
  log.LogLine("X");
  r.Item(&w, "mnuSaveLoadLog(1)")->trigger();
  EXPECT_EQ(ListLines(w), (std::vector<std::string>{"A", "C"}));
}

TEST(TaskLogWindow, LoadWithoutAFileKeepsTheListAndAFailedSaveIsReported) {
  Rig r;
  r.program.shell.log.LogLine("kept");
  VantoLogEdit1& w = r.Log();
  fs::remove_all(r.dir.TempFolder());
  r.Item(&w, "mnuSaveLoadLog(1)")->trigger();
  EXPECT_EQ(ListLines(w), (std::vector<std::string>{"kept"}));
  EXPECT_TRUE(fs::is_regular_file(r.dir / "Files/temp/QXlog.txt"));

  // A folder in the file's place: the save fails and the log says so.
  fs::remove(r.dir / "Files/temp/QXlog.txt");
  fs::create_directories(r.dir / "Files/temp/QXlog.txt");
  r.Item(&w, "mnuSaveLoadLog(0)")->trigger();
  ASSERT_EQ(ListLines(w).size(), 2u);
  EXPECT_EQ(ListLines(w)[1].rfind("Task Log Not Saved", 0), 0u);
}

// The room area at most as high as the test screen (1280 x 720) leaves room for: a title bar and the bar.
int MostRoomHeight(Rig& r) {
  constexpr int kTitleBar = 30;
  return r.window->screen()->availableGeometry().height() - kTitleBar - r.Area().BarThickness();
}

TEST(LevelSizeWindow, PresetsSizeTheRoomAreaAndPlaceTheBars) {
  Rig r;
  MainWindow& m = *r.window;
  EXPECT_EQ(r.RoomArea(), QSize(512, 256));  // entry 0 from start-up
  EXPECT_EQ(m.mnuLevelSize[4]->text(), "Custom");
  struct Case {
    int index;
    QSize area;
  };
  // "4x3" is higher than the screen: its room area shrinks to fit, the entry is ticked all the same.
  for (const Case& c : {Case{1, {768, 512}}, Case{2, {1024, MostRoomHeight(r)}}, Case{0, {512, 256}}}) {
    m.mnuLevelSize[c.index]->trigger();
    EXPECT_EQ(r.RoomArea(), c.area) << c.index;
    EXPECT_EQ(r.Area().MapHScroll1->y(), c.area.height());
    EXPECT_EQ(r.Area().MapVScroll1->x(), c.area.width());
    EXPECT_EQ(r.Area().MapClicker->pos(), QPoint(c.area.width(), c.area.height()));
    for (int i : {0, 1, 2, 4}) EXPECT_EQ(m.mnuLevelSize[i]->isChecked(), i == c.index);
  }
}

TEST(LevelSizeWindow, CustomSizeThroughTheDialog) {
  Rig r;
  MainWindow& m = *r.window;
  SettingsData& s = r.program.shell.Settings;
  m.mnuLevelSize[1]->trigger();

  // Cancel: neither the level editor nor the ticks change.
  FillSizeDialog("5", "5", 1);
  m.mnuLevelSize[4]->trigger();
  EXPECT_EQ(r.RoomArea(), QSize(768, 512));
  EXPECT_TRUE(m.mnuLevelSize[1]->isChecked());
  EXPECT_FALSE(m.mnuLevelSize[4]->isChecked());
  EXPECT_EQ(m.mnuLevelSize[4]->text(), "Custom");

  // OK with a height that is no digit: nothing stored, as for Cancel.
  s.CustomLevelWidth = 2;
  s.CustomLevelHeight = 2;
  FillSizeDialog("4", "x", 0);
  m.mnuLevelSize[4]->trigger();
  EXPECT_EQ(s.CustomLevelWidth, 2);
  EXPECT_EQ(s.CustomLevelHeight, 2);
  EXPECT_TRUE(m.mnuLevelSize[1]->isChecked());

  // OK with 3 x 2: the "3x2" geometry, with the custom entry ticked and named.
  FillSizeDialog("3", "2", 0);
  m.mnuLevelSize[4]->trigger();
  EXPECT_EQ(s.CustomLevelWidth, 3);
  EXPECT_EQ(s.CustomLevelHeight, 2);
  EXPECT_EQ(r.RoomArea(), QSize(768, 512));
  EXPECT_TRUE(m.mnuLevelSize[4]->isChecked());
  EXPECT_FALSE(m.mnuLevelSize[1]->isChecked());
  EXPECT_EQ(m.mnuLevelSize[4]->text(), "Custom (3x2)");
  // The settings file keeps the choice.
  m.seams().SaveSettings();
  const SettingsData stored = ReadSettingsFile(SettingsFile(r.dir.Path()));
  EXPECT_EQ(stored.LevelSizeIndex, 4);
  EXPECT_EQ(stored.CustomLevelWidth, 3);
  EXPECT_EQ(stored.CustomLevelHeight, 2);
  m.mnuLevelSize[0]->trigger();
  EXPECT_EQ(m.mnuLevelSize[4]->text(), "Custom");
}

TEST(LevelSizeWindow, DialogShowsStoredSidesWithinLimitsAndWidthTakesDigitsOnly) {
  int16_t w = 0, h = 12;
  LevelSizeForm1 form(w, h);
  EXPECT_EQ(form.windowTitle(), " Level Editor Size");
  auto* width = form.findChild<QLineEdit*>("WidthText1");
  auto* height = form.findChild<QLineEdit*>("HeightText1");
  EXPECT_EQ(width->text(), "1");
  EXPECT_EQ(height->text(), "9");
  width->clear();
  QTest::keyClicks(width, "a.7");
  EXPECT_EQ(width->text(), "7");
  QTest::mouseClick(form.findChild<QPushButton*>("cmdOKCancel(0)"), Qt::LeftButton);
  EXPECT_EQ(form.result(), 63);
  EXPECT_EQ(w, 7);
  EXPECT_EQ(h, 9);
}

TEST(LevelSizeWindow, StoredCustomSizeIsClampedAtStartUp) {
  SettingsData d;
  d.LevelSizeIndex = 4;
  d.CustomLevelWidth = 0;
  d.CustomLevelHeight = 12;
  Rig r(&d);  // no dialog may come up here: it would wait for ever
  EXPECT_EQ(r.program.shell.Settings.CustomLevelWidth, 1);
  EXPECT_EQ(r.program.shell.Settings.CustomLevelHeight, 9);
  EXPECT_EQ(r.RoomArea(), QSize(256, MostRoomHeight(r)));  // 9 screens high do not fit the screen
  EXPECT_TRUE(r.window->mnuLevelSize[4]->isChecked());
  EXPECT_EQ(r.window->mnuLevelSize[4]->text(), "Custom (1x9)");
}

TEST(AboutBox, ShowsTheProgramAndOpensOnlyWebAddresses) {
  Rig r;
  MainWindow& m = *r.window;
  QStringList opened;
  bool shown = false;
  WhenModal([&](QWidget& w) {
    shown = true;
    auto& box = static_cast<AboutQX&>(w);
    EXPECT_EQ(box.objectName(), "AboutQX");
    EXPECT_EQ(box.windowTitle(), " About VANTO QX");
    EXPECT_EQ(box.pos(), m.pos() + QPoint(22, 85));
    auto* title = box.findChild<QLabel*>("TitleLabel");
    EXPECT_EQ(title->text(), "VANTO QX");
    EXPECT_TRUE(title->font().bold());
    EXPECT_EQ(box.findChild<QLabel*>("VersionLabel")->text(), "Version 3.0.00  OFFLINE");
    // Every line whole, inside the box, at this desktop's font.
    for (QLabel* l : box.findChildren<QLabel*>()) {
      if (l->text().isEmpty()) continue;
      EXPECT_GE(l->width(), l->sizeHint().width()) << l->text().toStdString();
      EXPECT_GE(l->height(), l->sizeHint().height()) << l->text().toStdString();
      EXPECT_TRUE(box.rect().contains(l->geometry())) << l->text().toStdString();
    }
    auto* link = box.findChild<QLabel*>("LinkLabel(0)");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor);
    box.OpenLink = [&](const QString& a) {
      opened << a;
      return true;
    };
    QTest::mouseClick(link, Qt::LeftButton);
    // A label whose text is no web address opens nothing.
    link->setText("/usr/bin/xterm");
    QTest::mouseClick(link, Qt::LeftButton);
  });
  m.mnuAbout->trigger();
  EXPECT_TRUE(shown);
  ASSERT_EQ(opened.size(), 1);
  EXPECT_TRUE(opened[0].startsWith("https://"));
  EXPECT_EQ(m.findChild<AboutQX*>(), nullptr);  // destroyed when closed

  for (const char* bad :
       {"file:///bin/sh", "/usr/bin/xterm", "javascript:alert(1)", "http://", "ftp://x.org", ""})
    EXPECT_FALSE(AboutQX::IsWebAddress(bad)) << bad;
  for (const char* good : {"https://example.org", "http://example.org/a?b=c"})
    EXPECT_TRUE(AboutQX::IsWebAddress(good)) << good;
}

}  // namespace
}  // namespace shell
