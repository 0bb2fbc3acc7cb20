#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "fixtures/TextsFit.h"
#include "shell/windows/AlertDialog.h"
#include "shell/windows/FitTexts.h"

namespace {

using fixtures::Plain;
using shell::MsgboxForm;

QPushButton* Button(MsgboxForm& f, const char* name) {
  return f.findChild<QPushButton*>(name);
}

// The spec of the last alert shown, answered at once.
struct Capture : shell::AlertPresenter {
  shell::AlertSpec spec;
  int Present(const shell::AlertSpec& s, bool&) override {
    spec = s;
    return 0;
  }
};

bool Shown(MsgboxForm& f, const char* name) {
  QWidget* w = f.findChild<QWidget*>(name);
  return w && w->isVisibleTo(&f);
}

TEST(MsgboxForm, ShowsTheAlertsTextsAndOneButtonGroup) {
  MsgboxForm f(shell::MakeAlertSpec(9, false));
  EXPECT_EQ(f.objectName(), "MsgboxForm");
  EXPECT_EQ(f.windowTitle(), " Save Room Changes");
  EXPECT_EQ(f.findChild<QLabel*>("DescLabel(0)")->text(), "All unsaved level data changes will be lost.");
  EXPECT_EQ(f.findChild<QLabel*>("DescLabel(1)")->text(), "Would you like to save?");
  EXPECT_TRUE(Shown(f, "cmdYesNoCancelFrame"));
  EXPECT_FALSE(Shown(f, "cmdOKCancelFrame"));
  EXPECT_FALSE(Shown(f, "cmdOKOnly"));
  EXPECT_FALSE(Shown(f, "IgnoreCheck"));  // asked without suppression
  EXPECT_EQ(Button(f, "cmdYesNoCancel(1)")->text(), "Yes");
  EXPECT_EQ(Button(f, "cmdYesNoCancel(2)")->text(), "No");
  EXPECT_EQ(Button(f, "cmdYesNoCancel(0)")->text(), "Cancel");

  MsgboxForm g(shell::MakeAlertSpec(15, true));
  EXPECT_TRUE(Shown(g, "IgnoreCheck"));
  EXPECT_EQ(g.findChild<QCheckBox*>("IgnoreCheck")->text(), "Don't show this again");
  EXPECT_TRUE(Shown(g, "cmdOKCancelFrame"));
  EXPECT_EQ(Button(g, "cmdOKCancel(1)")->text(), "OK");
  EXPECT_EQ(Button(g, "cmdOKCancel(0)")->text(), "Cancel");

  MsgboxForm h(shell::MakeAlertSpec(14, true));
  EXPECT_FALSE(Shown(h, "DescLabel(1)"));
  EXPECT_TRUE(Shown(h, "cmdOKOnly"));
  EXPECT_EQ(Button(h, "cmdOKOnly")->text(), "OK");

  MsgboxForm u(shell::MakeAlertSpec(20, true));
  EXPECT_EQ(u.windowTitle(), " Unknown Alert Message");
  EXPECT_EQ(u.findChild<QLabel*>("DescLabel(0)")->text(), "Unknown Alert Message index $00080000.");
  EXPECT_TRUE(Shown(u, "cmdOKOnly"));
}

TEST(MsgboxForm, EachButtonAnswersItsValue) {
  struct Case {
    int id;
    const char* button;
    int answer;
  } cases[] = {
      {5, "cmdOKOnly", 0},         {15, "cmdOKCancel(1)", 1},   {15, "cmdOKCancel(0)", 0},
      {9, "cmdYesNoCancel(1)", 1}, {9, "cmdYesNoCancel(2)", 2}, {9, "cmdYesNoCancel(0)", 0},
  };
  for (const auto& c : cases) {
    for (bool tick : {false, true}) {
      MsgboxForm f(shell::MakeAlertSpec(c.id, true));
      f.show();
      f.findChild<QCheckBox*>("IgnoreCheck")->setChecked(tick);
      QTest::mouseClick(Button(f, c.button), Qt::LeftButton);
      EXPECT_EQ(f.Answer(), c.answer) << c.button;
      EXPECT_EQ(f.DontShowAgain(), tick) << c.button;
      EXPECT_EQ(f.result(), QDialog::Accepted) << c.button;
      EXPECT_FALSE(f.isVisible()) << c.button;
    }
  }
}

// Enter presses the affirmative button of the group shown, which also has the focus; the grown-list
// questions, whose OK writes over the next list, press Cancel.
TEST(MsgboxForm, EnterPressesTheDefaultButton) {
  const struct {
    int id;
    const char* button;
    int answer;
  } cases[] = {{5, "cmdOKOnly", 0},
               {15, "cmdOKCancel(1)", 1},
               {9, "cmdYesNoCancel(1)", 1},
               {1, "cmdOKCancel(1)", 1},
               {shell::kAlertEnemyListTooLarge, "cmdOKCancel(0)", 0},
               {shell::kAlertPlmListTooLarge, "cmdOKCancel(0)", 0}};
  for (const auto& [id, button, answer] : cases) {
    MsgboxForm f(shell::MakeAlertSpec(id, true));
    f.show();
    EXPECT_TRUE(Button(f, button)->isDefault()) << id;
    EXPECT_EQ(f.focusWidget(), Button(f, button)) << id;
    for (QPushButton* other : f.findChildren<QPushButton*>()) {
      if (other == Button(f, button)) continue;
      EXPECT_FALSE(other->isDefault()) << id << " " << other->objectName().toStdString();
    }
    QTest::keyClick(&f, Qt::Key_Return);
    EXPECT_EQ(f.result(), QDialog::Accepted) << id;
    EXPECT_EQ(f.Answer(), answer) << id;
    EXPECT_FALSE(f.isVisible()) << id;
  }
}

// The program's own questions ask before OK writes over data (another program's save, a room's
// other states): Enter answers Cancel.
TEST(MsgboxForm, EnterAnswersCancelToTheProgramsOwnQuestions) {
  Capture capture;
  shell::Alerts alerts;
  alerts.Presenter = &capture;
  for (const char* caption : {" Changed Elsewhere", " Room Shrinks", " Other States Keep Their Size"}) {
    alerts.ShowQuestion(caption, "Saving now writes over it.", "Save anyway?");
    MsgboxForm f(capture.spec);
    f.show();
    EXPECT_TRUE(Button(f, "cmdOKCancel(0)")->isDefault()) << caption;
    EXPECT_FALSE(Button(f, "cmdOKCancel(1)")->isDefault()) << caption;
    QTest::keyClick(&f, Qt::Key_Return);
    EXPECT_EQ(f.Answer(), shell::kAlertCancel) << caption;
  }
}

// At this desktop's font every text shows whole, inside the dialog, and no two shown controls overlap.
TEST(MsgboxForm, TextsWrapWithoutOverlapping) {
  std::array<bool, shell::kPointerLabelCount> invalid{};
  invalid.fill(true);
  for (int id = 1; id <= 32; ++id) {
    for (bool allow : {false, true}) {
      MsgboxForm f(shell::MakeAlertSpec(id, allow, 0, invalid));
      std::vector<QWidget*> shown;
      for (const char* name : {"DescLabel(0)", "DescLabel(1)", "DescLabel(2)", "IgnoreCheck", "cmdOKOnly",
                               "cmdOKCancelFrame", "cmdYesNoCancelFrame"}) {
        QWidget* w = f.findChild<QWidget*>(name);
        if (!w->isVisibleTo(&f)) continue;
        if (auto* l = qobject_cast<QLabel*>(w); l && l->text().isEmpty()) continue;
        shown.push_back(w);
        EXPECT_TRUE(f.rect().contains(w->geometry())) << id << " " << name;
        if (auto* l = qobject_cast<QLabel*>(w)) {
          EXPECT_GE(l->height(), l->heightForWidth(l->width())) << id << " " << name;
        }
      }
      for (size_t a = 0; a < shown.size(); ++a)
        for (size_t b = a + 1; b < shown.size(); ++b)
          EXPECT_FALSE(shown[a]->geometry().intersects(shown[b]->geometry()))
              << id << " " << shown[a]->objectName().toStdString() << " over "
              << shown[b]->objectName().toStdString();
    }
  }
}

// A notice naming a long path shows all of it: no line of the text is wider than its label, and the
// label is tall enough for every line.
TEST(MsgboxForm, ALongPathInANoticeIsShownWhole) {
  const std::string path = "/work/main/build/Files/temp/54feb606e771fe09_20261217_061510.vanto-journal-never-applied";
  const std::string cases[] = {"The save's journal is set aside, never to be applied, as " + path + ".",
                               "No separator: " + std::string(120, 'x') + " ends here."};
  for (const std::string& text : cases) {
    shell::AlertSpec spec = shell::MakeAlertSpec(7, false);
    spec.alertId = 0;
    spec.firstText = text;
    spec.secondText.clear();
    MsgboxForm f(spec);
    auto* label = f.findChild<QLabel*>("DescLabel(0)");
    ASSERT_NE(label, nullptr);
    const QRect drawn = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 10000), Qt::TextWordWrap,
                                                          label->text());
    EXPECT_LE(drawn.width(), label->width()) << text;
    EXPECT_GE(label->height(), drawn.height()) << text;
    EXPECT_EQ(Plain(label->text()).toStdString(), text) << "nothing is dropped";
  }
}

// A notice of the program's own is as wide as its longest path (within the screen), so a path stands on
// one line; one longer than the screen breaks only after a "/". Numbered alerts keep their width.
TEST(MsgboxForm, ANoticeIsAsWideAsItsLongestPathWithinTheScreen) {
  Capture capture;
  shell::Alerts alerts;
  alerts.Presenter = &capture;
  const int screen = QGuiApplication::primaryScreen()->availableGeometry().width();
  std::string huge;
  while (int(huge.size()) * 4 < screen * 2) huge += "/folder_of_many_names";
  // A path of many short folders offers the line breaker a place after every "/" and "-": it stands on
  // one line all the same, also where it is narrower than the dialog's own width.
  const struct {
    std::string path;
    bool fits;
  } cases[] = {{"/work/main/build/Files/temp/54feb606e771fe09_20261217_061510.vanto-journal-never-applied", true},
               {"/tmp/a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q/r/s/gui-user/t/u/v/w/x/y/z/demo.sfc", true},
               {"/tmp/look81/demo.sfc", true},
               {huge + "/image.sfc", false}};
  for (const auto& c : cases) {
    alerts.ShowNotice(" Last Save Not Undone", "The save's journal is set aside, never to be applied, as " + c.path +
                                                   ". The image " + c.path + " is kept as it is now.");
    MsgboxForm f(capture.spec);
    auto* label = f.findChild<QLabel*>("DescLabel(0)");
    const int pathWidth = label->fontMetrics().horizontalAdvance(QString::fromStdString(c.path + "."));
    EXPECT_LE(f.width(), screen);
    EXPECT_GE(f.width(), 2805 / 15);
    if (c.path.size() > 30) {
      EXPECT_GT(f.width(), 2805 / 15);
    }
    if (c.fits) {
      EXPECT_GE(label->width(), pathWidth);
      EXPECT_FALSE(label->text().contains(QChar(0x200B))) << "the path is not broken";
      EXPECT_TRUE(fixtures::DrawsWhole(*label, QString::fromStdString(c.path)))
          << c.path << " drawn as: " << fixtures::DrawnLines(*label).join(" | ").toStdString();
    }
    const QString text = label->text();
    for (qsizetype i = text.indexOf(QChar(0x200B)); i >= 0; i = text.indexOf(QChar(0x200B), i + 1))
      EXPECT_EQ(text[i - 1], u'/') << "a path breaks only after a /";
    const QRect drawn = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 100000), Qt::TextWordWrap, text);
    EXPECT_LE(drawn.width(), label->width());
    EXPECT_GE(label->height(), drawn.height());
    EXPECT_TRUE(f.rect().contains(f.findChild<QWidget*>("cmdOKOnly")->geometry()));
  }
  MsgboxForm numbered(shell::MakeAlertSpec(7, false));
  EXPECT_EQ(numbered.width(), 2805 / 15);
}

// A notice's width beside its design's: a paragraph without a path takes lines of a reading width, as a
// notice naming a path does; a long title widens the text with the dialog, so that the text does not
// wrap at half the dialog's width; a short notice keeps the design's width. Ctrl+C copies the caption,
// the text as it reads (a path without the marks that keep it on one line) and the button.
TEST(MsgboxForm, ANoticeTakesAReadingWidthItsTitleAndCopiesItsTextAsItReads) {
  Capture capture;
  shell::Alerts alerts;
  alerts.Presenter = &capture;
  const std::string paragraph =
      "Save Room refused: bit 2 of the byte at PC 0 says the level pointers are scrambled, but the state records "
      "of the rooms read as plain pointers, so a save would write this room's level data over another room's. "
      "Nothing was written.";
  const std::string path = "/tmp/a/b/c/d/e/f/g/h/i/j/k/l/m/n/o/p/q/r/s/gui-user/t/u/v/w/x/y/z/demo.sfc";
  const struct {
    const char* caption;
    std::string text;
  } cases[] = {{" Save Room", paragraph},
               {" Level Data Of Another Size", "Room 791F8: the level data holds 300 of the room's 320 blocks."},
               {" Saved", "Saved."},
               {" Save Failed", "The image " + path + " is read-only."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    alerts.ShowNotice(c.caption, c.text);
    MsgboxForm f(capture.spec);
    auto* label = f.findChild<QLabel*>("DescLabel(0)");
    const QFontMetrics metrics = label->fontMetrics();
    const int whole = metrics.horizontalAdvance(QString::fromStdString(c.text));
    if (c.text == paragraph) {
      EXPECT_GE(label->width(), std::min(whole, 60 * metrics.averageCharWidth()));
    } else if (c.text.size() < 10) {
      EXPECT_EQ(f.width(), 2805 / 15);
    } else {
      EXPECT_GE(label->width() + 2 * label->x(), shell::TitleNeed(f)) << "the text as wide as the title";
    }
    EXPECT_LE(f.width(), QGuiApplication::primaryScreen()->availableGeometry().width());

    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&f, Qt::Key_C, Qt::ControlModifier);
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains(QString::fromStdString(c.text))) << copied.toStdString();
    EXPECT_TRUE(copied.contains(QString::fromStdString(c.caption)));
    EXPECT_TRUE(copied.contains("OK"));
    EXPECT_FALSE(copied.contains(QChar(0x200B)) || copied.contains(QChar(0x2060))) << "no invisible marks";
  }
}

TEST(MsgboxForm, CloseBoxAnswersCancelAndRemembersNothing) {
  for (int id : {1, 9, 5}) {
    MsgboxForm f(shell::MakeAlertSpec(id, true));
    f.show();
    f.findChild<QCheckBox*>("IgnoreCheck")->setChecked(true);
    f.close();
    EXPECT_EQ(f.Answer(), 0) << id;
    EXPECT_FALSE(f.DontShowAgain()) << id;
  }
}

TEST(MsgboxForm, Alert12ListsTheInvalidPointers) {
  std::array<bool, shell::kPointerLabelCount> invalid{};
  invalid[0] = invalid[9] = true;
  MsgboxForm f(shell::MakeAlertSpec(12, false, 0, invalid));
  auto* list = f.findChild<QLabel*>("DescLabel(2)");
  EXPECT_TRUE(list->isVisibleTo(&f));
  EXPECT_EQ(list->text(), "\t Level Data\n\t Enemy Set\n");
  // Two lines at least as the design gives them (195 twips each), and the whole list at this font.
  EXPECT_GE(list->height(), 390 / 15);
  EXPECT_GE(list->height(), list->heightForWidth(list->width()));
  MsgboxForm plain(shell::MakeAlertSpec(1, false));
  EXPECT_GE(f.height() - plain.height(), 15);  // 225 twips
}

// The whole road: ShowMessage -> presenter -> modal dialog -> masks.
TEST(AlertDialogPresenter, ModalDialogFeedsTheMasks) {
  shell::AlertDialogPresenter presenter;
  shell::Alerts alerts;
  alerts.Presenter = &presenter;
  QTimer::singleShot(0, [] {
    auto* f = qobject_cast<MsgboxForm*>(QApplication::activeModalWidget());
    ASSERT_NE(f, nullptr);
    f->findChild<QCheckBox*>("IgnoreCheck")->setChecked(true);
    f->findChild<QPushButton*>("cmdOKCancel(1)")->click();
  });
  EXPECT_EQ(alerts.ShowMessage(15, -1), 1);
  EXPECT_EQ(alerts.AlertSuppressMask, 0x4000u);
  EXPECT_EQ(alerts.AlertYesMask, 0x4000u);
  EXPECT_EQ(alerts.ShowMessage(15, -1), 1);  // silently

  QTimer::singleShot(0, [] {
    auto* f = qobject_cast<MsgboxForm*>(QApplication::activeModalWidget());
    ASSERT_NE(f, nullptr);
    f->close();
  });
  EXPECT_EQ(alerts.ShowMessage(1, -1), 0);
  EXPECT_EQ(alerts.AlertSuppressMask, 0x4000u);
}

}  // namespace
