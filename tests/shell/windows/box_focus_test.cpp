// Where the keyboard goes after a box: back to the widget that had it when the key or click that opened
// the box came, through the real alert dialog and a real file dialog, in the program as main() builds it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "app/windows/MainWindow.h"
#include "editing/windows/LevelEditor.h"
#include "editing/windows/RoomCanvas.h"
#include "fixtures/DemoProgram.h"
#include "shell/windows/AlertDialog.h"

namespace {

// The real file dialog, as the program shows it, in place of the scripted answers.
struct RealFileDialogs : fixtures::ScriptedDialogs {
  std::optional<shell::DialogReply> Run(const shell::DialogRequest& r) override {
    asked.push_back(r);
    return shell::QtDialogProvider().Run(r);
  }
};

class BoxFocusTest : public ::testing::Test {
 protected:
  BoxFocusTest() {
    p.dialogs = std::make_shared<RealFileDialogs>();
    p.WriteFirstStartSettings();
    p.Start();
    // The alert dialog as the main window shows it: over the main window.
    real_ = std::make_unique<shell::AlertDialogPresenter>(&main());
    program().shell.alerts.Presenter = real_.get();
  }
  ~BoxFocusTest() override { program().shell.alerts.Presenter = &p.alerts; }

  app::Program& program() { return p.program; }
  shell::MainWindow& main() { return p.Main(); }
  editing::LevelEditor& editor() { return main().toolWindows().LevelEditor(); }
  editing::RoomCanvas* canvas() { return editor().RoomArea->RoomLevel; }

  // The level editor in front with the keyboard on its canvas, the cursor on a block of the room.
  void FocusCanvas() {
    editor().raise();
    editor().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor()));
    canvas()->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == canvas(); }));
    QTest::mouseMove(canvas(), QPoint(43, 43));
    QTest::mouseMove(canvas(), QPoint(40, 40));
    ASSERT_GE(program().canvas.CursorBlockIndex, 0);
  }
  void SetCursorBlock(uint16_t word, uint8_t bts) {
    const auto i = static_cast<size_t>(program().canvas.CursorBlockIndex);
    program().room.Layer1[i] = word;
    program().room.Bts[i] = bts;
  }

  using Answer = std::function<void(QWidget&)>;
  static Answer Click(const char* button) {
    return [button](QWidget& box) {
      auto* b = box.findChild<QPushButton*>(button);
      ASSERT_NE(b, nullptr) << button;
      b->click();
    };
  }
  static void Escape(QWidget& box) { QTest::keyClick(&box, Qt::Key_Escape); }

  // Answers the modal boxes in turn as each comes up, from a timer that looks for them.
  class BoxAnswers {
   public:
    explicit BoxAnswers(std::vector<Answer> answers) : answers_(std::move(answers)) {
      QObject::connect(&look_, &QTimer::timeout, [this] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !box->isVisible() || box == last_ || given_ >= answers_.size()) return;
        last_ = box;
        answers_[given_++](*box);
      });
      look_.start(5);
    }
    size_t Given() const { return given_; }

   private:
    std::vector<Answer> answers_;
    size_t given_ = 0;
    QPointer<QWidget> last_;
    QTimer look_;
  };

  // The keyboard is back on the canvas, and a key sent where it is acts on the room: Home steps the
  // zoom and picks no other room.
  void ExpectKeysOnTheCanvas() {
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == canvas(); }))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nothing");
    EXPECT_EQ(QApplication::activeWindow(), &editor());
    const QString room = main().MDBCombo->currentText();
    const int size = program().levelView.LevelTileSize;
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_Home);
    EXPECT_EQ(main().MDBCombo->currentText(), room);
    EXPECT_NE(program().levelView.LevelTileSize, size);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
  }

  fixtures::DemoProgram p;
  std::unique_ptr<shell::AlertDialogPresenter> real_;
};

TEST_F(BoxFocusTest, AMessageBoxOpenedByARoomKeyGivesTheKeyboardBackToTheCanvas) {
  FocusCanvas();
  main().WidthText1->setText("0");  // the save refuses with a lone OK
  // The box stands over the window the key came from, which the desktop then gives the keyboard back.
  QWidget* over = nullptr;
  BoxAnswers answers({[&over](QWidget& box) {
    over = box.parentWidget();
    Click("cmdOKOnly")(box);
  }});
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(answers.Given(), 1u);
  EXPECT_EQ(over, &editor());
  ExpectKeysOnTheCanvas();
}

TEST_F(BoxFocusTest, EveryAnswerToTheQuestionAtADoorGivesTheKeyboardBackToTheCanvas) {
  struct Case {
    const char* name;
    std::vector<Answer> answers;
    bool follows;         // the door is followed
    bool refused = false;  // the save refuses (its box comes second)
  };
  const Case cases[] = {
      {"Yes", {Click("cmdYesNoCancel(1)")}, true},
      {"No", {Click("cmdYesNoCancel(2)")}, true},
      {"Cancel", {Click("cmdYesNoCancel(0)")}, false},
      {"Escape", {Escape}, false},
      {"Yes, and the save refuses", {Click("cmdYesNoCancel(1)"), Click("cmdOKOnly")}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    p.windows->Main().MDBCombo->setCurrentIndex(0);
    ASSERT_EQ(program().room.LoadedHeaderPc, p.demo.Rooms[0].HeaderPc);
    FocusCanvas();
    SetCursorBlock(0x9000, 0x00);  // the hall's door
    program().room.RoomChanged = true;
    if (c.refused) main().WidthText1->setText("0");
    BoxAnswers answers(c.answers);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(answers.Given(), c.answers.size());
    EXPECT_EQ(program().room.LoadedHeaderPc, p.demo.Rooms[c.follows ? 1 : 0].HeaderPc);
    ExpectKeysOnTheCanvas();
    program().room.RoomChanged = false;
  }
}

// The keyboard goes back where the key came from, whichever window that is.
TEST_F(BoxFocusTest, TheQuestionAtAPickFromTheRoomListGivesTheKeyboardBackToTheList) {
  main().raise();
  main().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
  main().MDBCombo->setFocus(Qt::OtherFocusReason);
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == main().MDBCombo; }));
  program().room.RoomChanged = true;
  BoxAnswers answers({Click("cmdYesNoCancel(2)")});
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  ASSERT_EQ(answers.Given(), 1u);
  EXPECT_EQ(program().room.LoadedHeaderPc, p.demo.Rooms[1].HeaderPc);
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == main().MDBCombo; }));
  EXPECT_EQ(QApplication::activeWindow(), &main());
}

TEST_F(BoxFocusTest, ACancelledFileDialogGivesTheKeyboardBackToTheCanvas) {
  program().shell.Settings.EmulatorPath.reset();
  FocusCanvas();
  SetCursorBlock(0x8000, 0x00);  // no door: Ctrl+E starts the test room, which asks for the emulator
  BoxAnswers answers({Escape});
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier);
  ASSERT_EQ(answers.Given(), 1u);
  ASSERT_EQ(p.dialogs->asked.size(), 1u);
  EXPECT_EQ(p.dialogs->asked[0].title.toStdString(), "Choose Emulator");
  ExpectKeysOnTheCanvas();
}

TEST_F(BoxFocusTest, ABoxFromATimerGivesTheKeyboardBackToWhereItWas) {
  FocusCanvas();
  BoxAnswers answers({Click("cmdOKOnly")});
  QTimer::singleShot(0, [&] { program().shell.alerts.ShowNotice(" ROM Data", "The image was changed."); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return answers.Given() == 1; }));
  ExpectKeysOnTheCanvas();
}

}  // namespace
