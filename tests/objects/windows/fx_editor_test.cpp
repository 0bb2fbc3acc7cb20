// The FX editor as main() builds the program on the demo image: entries added and removed with "+" and
// "--", written with "Save FX Data" where the pointer panel's FX box points, read again on the next
// state load; a list that grows past the one read asks first; the level editor's liquid line and the
// editor's base height agree; the entry of the door picked or followed is chosen.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>

#include "app/windows/PointerPanelWindows.h"
#include "editing/windows/level_editor_fixture.h"
#include "fixtures/ReadOnlyFile.h"
#include "fixtures/RefusalOnScreen.h"
#include "objects/windows/FX1Editor1.h"
#include "room/PointerPanel.h"
#include "shell/HexText.h"

namespace {

constexpr int64_t kListPc = 0x19100;  // $83:9100, the demo states' FX list
constexpr uint16_t kHallToStoreDoor = 0x9000, kStoreToHallDoor = 0x900C;

std::vector<uint8_t> EntryBytes(uint16_t door, uint16_t baseY, uint8_t type = 0x02) {
  objects::FX1Entry e{.Door = door, .LiquidBaseY = baseY, .LiquidTargetY = 0xFFFF, .FxType = type};
  std::array<uint8_t, 16> raw{};
  e.Write(raw);
  return {raw.begin(), raw.end()};
}

class FxEditorTest : public ::testing::Test {
 protected:
  // The list: an entry for each of the demo's two doors, then the one for any door; after it lies a
  // record of something else.
  void SetUp() override {
    std::vector<uint8_t> list;
    for (const auto& e : {EntryBytes(kStoreToHallDoor, 0x50), EntryBytes(kHallToStoreDoor, 0x40),
                          EntryBytes(0x0000, 0x60)})
      list.insert(list.end(), e.begin(), e.end());
    list.insert(list.end(), 16, 0x5A);
    p.demo.Rom.WritePc(kListPc, list);
    Plant(p.demo.Rom);
    ASSERT_TRUE(fixtures::WriteDemo(p.demo, p.dir.Path(), p.image));
    p.WriteFirstStartSettings();
    p.Start();
    p.Main().mnuWindows[shell::kFxEditor]->trigger();
    fx = static_cast<objects::FX1Editor1*>(p.Tool(shell::kFxEditor));
    ASSERT_TRUE(fx && fx->isVisible());
  }
  virtual void Plant(fixtures::RomBuilder&) {}

  template <class W>
  W* Child(const QString& name) {
    auto* w = fx->findChild<W*>(name);
    EXPECT_TRUE(w) << name.toStdString();
    return w;
  }
  QComboBox* Doors() { return Child<QComboBox>("FXDoorCombo"); }
  QLineEdit* Box(const char* name) { return Child<QLineEdit>(name); }
  QPushButton* Button(const char* name) { return Child<QPushButton>(name); }
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int i = 0; i < Doors()->count(); ++i) rows.push_back(Doors()->itemText(i).toStdString());
    return rows;
  }
  void Choose(int row) {
    Doors()->setCurrentIndex(row);
    emit Doors()->activated(row);
  }
  std::vector<uint8_t> Image() {
    std::ifstream in(p.image, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::vector<uint8_t> ListBytes(size_t n) {
    const auto image = Image();
    return {image.begin() + kListPc, image.begin() + kListPc + static_cast<std::ptrdiff_t>(n)};
  }
  // Clicks "Save FX Data". A question about the list's size, when one comes, gets `answer`; returns
  // whether it came.
  bool Save(QMessageBox::StandardButton answer = QMessageBox::Cancel) {
    bool asked = false;
    QTimer::singleShot(0, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box || !box->isVisible() || box->objectName() != objects::FX1Editor1::kGrowQuestionName) continue;
        asked = true;
        box->button(answer)->click();
      }
    });
    Button("CmdSaveLoadFX(0)")->click();
    QApplication::processEvents();
    return asked;
  }
  // The state list picks state `i` again, which reads the FX list anew.
  void LoadState(int i) {
    auto* states = p.Main().TestCodeList1;
    states->setCurrentIndex(i);
    emit states->activated(i);
  }

  fixtures::DemoProgram p;
  objects::FX1Editor1* fx = nullptr;
};

TEST_F(FxEditorTest, AddRemoveSaveAndReloadRoundTrip) {
  // The hall was picked from the list: the entry for any door is shown.
  ASSERT_EQ(Rows(), (std::vector<std::string>{"$900C", "$9000", "$0000"}));
  EXPECT_EQ(Doors()->currentIndex(), 2);
  EXPECT_FALSE(Button("cmdRemoveFXDoor")->isEnabled());

  // "+" with a new door inserts a copy of the shown entry before it.
  Box("FXDoorSelect")->setText("1234");
  EXPECT_FALSE(Button("cmdAddFXDoor")->isEnabled());
  Box("FXDoorSelect")->clear();
  QTest::keyClicks(Box("FXDoorSelect"), "8a00");
  EXPECT_EQ(Box("FXDoorSelect")->text(), "8A00");
  Box("FXDoorSelect")->setText("8000");
  ASSERT_TRUE(Button("cmdAddFXDoor")->isEnabled());
  Button("cmdAddFXDoor")->click();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"$900C", "$9000", "$8000", "$0000"}));
  EXPECT_EQ(Doors()->currentIndex(), 2);
  EXPECT_EQ(fx->FXLiquidOption(0)->text(), "0060");
  EXPECT_TRUE(Button("cmdRemoveFXDoor")->isEnabled());
  fx->FXLiquidOption(0)->setText("0070");
  fx->FXLiquidOption(1)->setText("0080");
  fx->FXLiquidOption(2)->setText("0002");

  // One entry longer than read: the save asks, and OK writes all four entries.
  EXPECT_TRUE(Save(QMessageBox::Ok));
  const auto written = ListBytes(64);
  EXPECT_EQ(std::vector<uint8_t>(written.begin() + 32, written.begin() + 40),
            (std::vector<uint8_t>{0x00, 0x80, 0x70, 0x00, 0x80, 0x00, 0x02, 0x00}));
  EXPECT_EQ(std::vector<uint8_t>(written.begin() + 48, written.end()), EntryBytes(0x0000, 0x60));

  // The next state load reads the list as saved.
  LoadState(0);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"$900C", "$9000", "$8000", "$0000"}));
  Choose(2);
  EXPECT_EQ(fx->FXLiquidOption(0)->text(), "0070");
  EXPECT_EQ(fx->FXLiquidOption(2)->text(), "0002");
  EXPECT_TRUE(fx->FXLiquidOption(2)->isEnabled());

  // "Reload FX Data" drops an edit of the boxes.
  fx->FXLiquidOption(0)->setText("0111");
  Button("CmdSaveLoadFX(1)")->click();
  EXPECT_EQ(fx->FXLiquidOption(0)->text(), "0070");

  // "--" takes the entry out; the shorter list fits without a question and reads back without it.
  Button("cmdRemoveFXDoor")->click();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"$900C", "$9000", "$0000"}));
  EXPECT_EQ(Doors()->currentIndex(), 2);
  EXPECT_FALSE(Button("cmdRemoveFXDoor")->isEnabled());
  EXPECT_FALSE(Save());
  LoadState(1);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"$900C", "$9000", "$0000"}));
  EXPECT_EQ(fx->FXLiquidOption(0)->text(), "0060");
}

TEST_F(FxEditorTest, AListGrowingOverTheNextRecordAsksAndCancelChangesNothing) {
  Box("FXDoorSelect")->setText("8000");
  Button("cmdAddFXDoor")->click();
  fx->FXLiquidOption(0)->setText("0099");
  const auto before = Image();
  EXPECT_TRUE(Save(QMessageBox::Cancel));
  EXPECT_EQ(Image(), before);
  EXPECT_EQ(fx->windowTitle(), " FX Editor - Save Cancelled");
  // The record after the list is still there; pressing OK the next time writes over it.
  EXPECT_EQ(ListBytes(64).back(), 0x5A);
  EXPECT_TRUE(Save(QMessageBox::Ok));
  EXPECT_EQ(ListBytes(64).back(), 0x00);
}

TEST_F(FxEditorTest, TheFxBoxMustPointIntoBank83) {
  QLineEdit* box = p.Main().PointerPanel().PointerText1[room::kFxBox];
  ASSERT_EQ(box->text(), "9100");
  const auto before = Image();
  for (const char* text : {"0012", "", "7FFF", "FFF8"}) {
    SCOPED_TRACE(text);
    box->setText(text);
    fixtures::ScriptedMessageBoxes boxes;  // a refusal the title bar cuts is told in a box too
    EXPECT_FALSE(Save());
    EXPECT_EQ(Image(), before);
    EXPECT_NE(fx->windowTitle().toStdString().find(" Save Cancelled - "), std::string::npos);
  }
  // Another pointer inside the bank: the whole list lands outside the list read, so it asks.
  box->setText("9200");
  EXPECT_TRUE(Save(QMessageBox::Ok));
  EXPECT_EQ(Image()[0x19200 + 32 + 2], 0x60);
}

// Each refusal of "Save FX Data" gives its own reason, whole: in the title when the title bar holds it,
// else in a message box too, and in the task log. Nothing is written.
TEST_F(FxEditorTest, EachRefusalSaysItsOwnReasonWhole) {
  QLineEdit* box = p.Main().PointerPanel().PointerText1[room::kFxBox];
  const std::filesystem::path away = p.image.string() + ".away";
  std::unique_ptr<fixtures::ReadOnlyFile> locked;
  const struct {
    const char* name;
    const char* fxBox;
    std::function<void()> before, after;
    std::string reason;
  } cases[] = {
      {"the list past bank $83", "FFF8", [] {}, [] {}, "Save Cancelled - FX List Runs Past Bank $83"},
      {"the image cannot be read", "9100", [&] { std::filesystem::rename(p.image, away); },
       [&] { std::filesystem::rename(away, p.image); }, "Save Cancelled - The ROM Could Not Be Read"},
      {"the image is read-only", "9100", [&] { locked = std::make_unique<fixtures::ReadOnlyFile>(p.image); },
       [&] { locked.reset(); }, "Save Failed - ROM Not Written: the image " + p.image.string() + " is read-only"},
      {"the image ends inside the list", "9100",
       [&] { std::filesystem::resize_file(p.image, static_cast<uintmax_t>(p.program.shell.RomBase - 1 + kListPc + 20)); },
       [] {}, "Save Cancelled - FX List Runs Past The End Of The ROM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    box->setText(c.fxBox);
    c.before();
    const auto image = Image();
    fixtures::ScriptedMessageBoxes boxes;
    Button("CmdSaveLoadFX(0)")->click();
    QApplication::processEvents();
    EXPECT_EQ(Image(), image);
    c.after();
    const QString reason = QString::fromStdString(c.reason);
    EXPECT_EQ(fx->windowTitle(), QString(" FX Editor - ") + reason);
    EXPECT_TRUE(fixtures::RefusalOnScreen(boxes, fx, reason));
    ASSERT_FALSE(p.program.shell.log.Lines.empty());
    EXPECT_EQ(p.program.shell.log.Lines.back(), "FX Editor - " + c.reason);
  }
}

TEST_F(FxEditorTest, TheLiquidLineAndTheBaseHeightAgreeAfterADrag) {
  editing::LevelEditor& editor = p.Main().toolWindows().LevelEditor();
  editing::RoomCanvas* canvas = editor.RoomArea->RoomLevel;
  const int t = p.program.levelView.LevelTileSize;
  const QPoint from = editing_test::ShowCanvasPoint(editor, t, QPointF(40.0 * t / 16, 0x60 * t / 16));
  const QPoint to = from + QPoint(0, 3 * t);
  QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
  QApplication::sendEvent(canvas, &shift);
  editing_test::SendCanvasMouse(canvas, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton,
                                Qt::ShiftModifier);
  editing_test::SendCanvasMouse(canvas, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
  editing_test::SendCanvasMouse(canvas, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton,
                                Qt::ShiftModifier);
  const int surface = (to.y() + canvas->CanvasOrigin().y()) * 16 / t;
  ASSERT_EQ(surface, 0x60 + 3 * 16);
  EXPECT_EQ(fx->FXLiquidOption(0)->text().toStdString(), shell::HexPad(static_cast<uint16_t>(surface), 4));
  EXPECT_EQ(p.program.objects.fx.CurrentFX1BaseY(), surface);

  // Saved and read again on the next state load, the entry and the line stand at the dragged height.
  EXPECT_FALSE(Save());
  EXPECT_EQ(Image()[kListPc + 32 + 2], surface);
  LoadState(0);
  EXPECT_EQ(fx->FXLiquidOption(0)->text().toStdString(), shell::HexPad(static_cast<uint16_t>(surface), 4));
  auto* bar = canvas->findChild<QFrame*>("Layer3Picture1");
  ASSERT_TRUE(bar);
  EXPECT_EQ(canvas->CanvasRectOf(bar).top(), surface * t / 16);
}

TEST_F(FxEditorTest, TheEntryOfTheDoorPickedOrFollowedIsChosen) {
  editing::LevelEditor& editor = p.Main().toolWindows().LevelEditor();
  editing::RoomCanvas* canvas = editor.RoomArea->RoomLevel;
  // A key on a block that is door 0 of the room on screen.
  auto onDoor0 = [&](Qt::Key key) {
    QTest::mouseMove(canvas, QPoint(43, 43));
    QTest::mouseMove(canvas, QPoint(40, 40));
    const size_t block = static_cast<size_t>(p.program.canvas.CursorBlockIndex);
    p.program.room.Layer1[block] = 0x9000;
    p.program.room.Bts[block] = 0x00;
    QTest::keyClick(canvas, key, Qt::ControlModifier);
  };
  onDoor0(Qt::Key_E);  // the hall into the store
  ASSERT_EQ(p.program.room.LoadedHeaderPc, p.demo.Rooms[1].HeaderPc);
  EXPECT_EQ(Doors()->currentText(), "$9000");
  onDoor0(Qt::Key_E);  // and back into the hall
  ASSERT_EQ(p.program.room.LoadedHeaderPc, p.demo.Rooms[0].HeaderPc);
  EXPECT_EQ(Doors()->currentText(), "$900C");
  EXPECT_EQ(fx->FXLiquidOption(0)->text(), "0050");
  // The door followed counts for that load only.
  EXPECT_EQ(p.program.canvas.EntryDoorPc, 0);
  LoadState(0);
  EXPECT_EQ(Doors()->currentText(), "$0000");

  // Ctrl+L picks the hall's door into the store: the store picked from the room list then opens on
  // that door's entry, and so does every load until a door is followed (unsaved changes are dropped).
  onDoor0(Qt::Key_L);
  EXPECT_EQ(p.program.room.LoadedHeaderPc, p.demo.Rooms[0].HeaderPc);
  p.alerts.otherwise = shell::kAlertNo;
  p.Main().MDBCombo->setCurrentIndex(1);
  ASSERT_EQ(p.program.room.LoadedHeaderPc, p.demo.Rooms[1].HeaderPc);
  EXPECT_EQ(Doors()->currentText(), "$9000");
  EXPECT_EQ(Box("FXDoorSelect")->text(), "9000");
  LoadState(0);
  EXPECT_EQ(Doors()->currentText(), "$9000");
}

// The fields of one entry with fx1_entries.txt present.
class FxEditorFieldsTest : public FxEditorTest {
 protected:
  void Plant(fixtures::RomBuilder& rom) override {
    // The entry for any door: type $32, which the file names only as "unknown", blending B past its
    // list, flags and a palette blend whose three colours lie in the blend table.
    rom.WritePc(kListPc + 32, {0x00, 0x00, 0x60, 0x00, 0xFF, 0xFF, 0x05, 0x00, 0x03, 0x32, 0x04, 0x06, 0x81,
                               0x10, 0x03, 0x0C});
    rom.WritePc(0x4AA0E, {0x1F, 0x00, 0xE0, 0x03, 0x00, 0x7C});  // red, green, blue
    std::string text;
    for (int r = 0; r < 23; ++r) text += "Type " + shell::HexPad(static_cast<uint8_t>(2 * r), 2) + "\r\n";
    text += "30 - Extra\r\n\r\nA0\r\nA2\r\nA4\r\n\r\nB0\r\nB2\r\n";
    const auto data = p.dir.Path() / "Files" / "Custom" / "demo" / "Data";
    std::filesystem::create_directories(data);
    std::ofstream(data / "fx1_entries.txt", std::ios::binary) << text;
  }
};

TEST_F(FxEditorFieldsTest, EveryFieldShowsAndSavesBack) {
  auto* types = Child<QComboBox>("FXTypeCombo");
  EXPECT_EQ(types->currentText(), "32 - Unknown");
  EXPECT_EQ(Child<QComboBox>("FXABCombo(0)")->currentIndex(), 2);
  EXPECT_EQ(Child<QComboBox>("FXABCombo(1)")->currentIndex(), 1);  // $06 is past the list: its last row
  // The target $FFFF: the liquid does not move, speed and delay show 0.
  EXPECT_EQ(fx->FXLiquidOption(2)->text(), "0000");
  EXPECT_EQ(fx->FXLiquidOption(3)->text(), "00");
  EXPECT_FALSE(fx->FXLiquidOption(3)->isEnabled());
  auto ticked = [&](const char* kind) {
    std::string bits;
    for (int i = 0; i < 8; ++i)
      bits += Child<QCheckBox>(QStringLiteral("%1(%2)").arg(kind).arg(i))->isChecked() ? '1' : '0';
    return bits;
  };
  EXPECT_EQ(ticked("LiquidCheck"), "10000001");  // Small Tide, Flowing Left
  EXPECT_EQ(ticked("AnimatedCheck"), "00000011");
  EXPECT_EQ(ticked("PaletteCheck"), "00010000");
  // The blend preview: black, then the three colours of blend $0C.
  auto colour = [&](int i) {
    return Child<QLabel>(QStringLiteral("FX1ColorLabel(%1)").arg(i))->palette().color(QPalette::Window);
  };
  EXPECT_EQ(colour(0), QColor(Qt::black));
  EXPECT_EQ(colour(1), QColor(248, 0, 0));
  EXPECT_EQ(colour(2), QColor(0, 248, 0));
  EXPECT_EQ(colour(3), QColor(0, 0, 248));

  // The page buttons switch the option pages.
  auto* pages = Child<QWidget>("FXFrameOption(0)")->parentWidget();
  auto* stack = qobject_cast<QStackedWidget*>(pages);
  ASSERT_TRUE(stack);
  Child<QToolButton>("FX1Page(1)")->click();
  EXPECT_EQ(stack->currentWidget()->objectName(), "FXFrameOption(1)");
  Child<QToolButton>("FX1Page(0)")->click();
  EXPECT_EQ(stack->currentWidget()->objectName(), "FXFrameOption(0)");

  // Saved unchanged: the unknown type is kept, blending B becomes its last row's value, the still
  // liquid saves speed and delay 0; a flag ticked goes into its byte.
  Child<QCheckBox>("LiquidCheck(1)")->click();
  EXPECT_FALSE(Save());
  const auto list = ListBytes(48);
  EXPECT_EQ(std::vector<uint8_t>(list.begin() + 32, list.end()),
            (std::vector<uint8_t>{0x00, 0x00, 0x60, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x32, 0x04, 0x02, 0xC1,
                                  0x10, 0x03, 0x0C}));
  // A named type saves as twice its row.
  types->setCurrentIndex(3);
  EXPECT_FALSE(Save());
  EXPECT_EQ(Image()[kListPc + 32 + 9], 0x06);
}

TEST(FxEditorHeartbeat, AMissingNamesFileLeavesTheHeartbeatRunning) {
  fixtures::DemoProgram p;  // its data folder has no fx1_entries.txt
  p.WriteFirstStartSettings();
  p.Start();
  p.Main().mnuWindows[shell::kFxEditor]->trigger();
  QWidget* fx = p.Tool(shell::kFxEditor);
  ASSERT_TRUE(fx);
  // The entry's type still shows, as a type the names do not know.
  EXPECT_EQ(fx->findChild<QComboBox*>("FXTypeCombo")->currentText(), "00 - Unknown");
  EXPECT_FALSE(p.program.shell.IsLoadingForm);
  auto* states = p.Main().TestCodeList1;
  states->setCurrentIndex(0);
  emit states->activated(0);
  EXPECT_FALSE(p.program.shell.IsLoadingForm);
  EXPECT_EQ(fx->windowTitle(), " FX Editor");
}

}  // namespace
