// The PLM editor as the user reaches it: a right click on a PLM marker of the real level editor on the
// demo image, whose PLM types have instruction lists in bank $84.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>
#include <memory>

#include "../../editing/windows/level_editor_fixture.h"
#include "app/windows/MainWindow.h"
#include "fixtures/ReadOnlyFile.h"
#include "fixtures/RefusalOnScreen.h"
#include "list_scroll_check.h"
#include "objects/PlmKinds.h"
#include "objects/windows/PLMForm.h"
#include "room/PlmOffsets.h"
#include "shell/FileHelpers.h"
#include "shell/Addresses.h"
#include "shell/HexText.h"
#include "shell/RomFile.h"
#include "tables/windows/SaveEditor.h"

namespace {

namespace fs = std::filesystem;

constexpr int kDoorPlm = 0, kMissilePlm = 1;  // the hall's grey door and missile tank

// Typed key by key, characters beyond ASCII too.
void TypeText(QWidget* w, const QString& text) {
  for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

std::vector<uint8_t> ImageBytes(const fs::path& p) {
  const auto f = shell::ReadFileBounded(p, 64u << 20);
  return std::vector<uint8_t>(f.bytes.begin(), f.bytes.end());
}

class PlmFormTest : public editing_test::LevelEditorTest {
 protected:
  PlmFormTest() {
    folder = program().shell.Located.PlmFolder;
    fs::create_directories(folder);
    for (const char* name : {"C842.gif", "EEDB.gif", "B633.gif"}) Picture(folder / name, Qt::green);
    Picture(folder / "EED7.gif", Qt::blue);
    Picture(folder / "unknown.gif", Qt::red);
  }
  static void Picture(const fs::path& p, QColor c) {
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(c);
    ASSERT_TRUE(img.save(QString::fromStdString(p.string()), "PNG"));  // decoded by content, not name
  }
  // Right-clicks PLM marker i; `act` runs on the editor while it is open and must close it.
  bool OpenOn(int i, std::function<void(objects::PLMForm&)> act) {
    return editing_test::RightClickMarker(editor(), program().levelView.LevelTileSize,
                                          program().room.Markers.PLMBox[static_cast<size_t>(i)].Rect(),
                                          [act](QDialog& d) {
                                            if (auto* form = qobject_cast<objects::PLMForm*>(&d)) act(*form);
                                          });
  }
  template <class T>
  static T* Find(QWidget& d, const char* name) {
    T* w = d.findChild<T*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  static int ShownFrame(QWidget& d) {
    int shown = -1;
    for (int k = 0; k < 6; ++k) {
      auto* f = d.findChild<QGroupBox*>(QStringLiteral("PLMTypeFrame(%1)").arg(k));
      if (f && !f->isHidden() && f->isEnabled()) {
        EXPECT_EQ(shown, -1) << "two kind frames shown";
        shown = k;
      }
    }
    return shown;
  }
  fs::path folder;
};

// The expansion kind of the missile tank: its value patched in the type's list and nowhere else; Cancel
// then keeps the population entry, and the room's image has only that byte changed.
TEST_F(PlmFormTest, TheKindsArgumentIsPatchedInItsListAndNowhereElse) {
  const fs::path image = program().shell.RomPath;
  const std::vector<uint8_t> before = ImageBytes(image);
  const auto entry = program().room.PlmPopulation[kMissilePlm];
  ASSERT_TRUE(OpenOn(kMissilePlm, [](objects::PLMForm& d) {
    EXPECT_EQ(d.windowTitle(), " PLM Editor - PLM Index $01");
    EXPECT_EQ(Find<QLineEdit>(d, "PLMType")->text(), "EEDB");
    EXPECT_EQ(Find<QLineEdit>(d, "PLMVariable1")->text(), "0001");
    EXPECT_EQ(Find<QListWidget>(d, "PLMList")->currentItem()->text(), "$EEDB");
    EXPECT_EQ(ShownFrame(d), 2);
    QLineEdit* value = Find<QLineEdit>(d, "PLMExpValue");
    EXPECT_EQ(value->text(), "0005");
    value->setText("000a");  // typed in lower case, held in upper
    EXPECT_EQ(value->text(), "000A");
    Find<QPushButton>(d, "SavePLMData(2)")->click();
    EXPECT_TRUE(d.isVisible());  // the dialog stays open
    Find<QPushButton>(d, "CancelPLM")->click();
  }));
  EXPECT_EQ(program().room.PlmPopulation[kMissilePlm], entry);
  EXPECT_FALSE(program().room.RoomChanged);
  const std::vector<uint8_t> after = ImageBytes(image);
  ASSERT_EQ(after.size(), before.size());
  std::vector<size_t> changed;
  for (size_t i = 0; i < before.size(); ++i)
    if (before[i] != after[i]) changed.push_back(i);
  auto rom = shell::RomFile::Open(image, program().shell.RomBase);
  ASSERT_TRUE(rom);
  const objects::PLMKindFound found = objects::DetectPLMKind(*rom, 0xEEDB);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(static_cast<int64_t>(changed[0]), found.ArgumentPc + program().shell.RomBase - 1);
  EXPECT_EQ(found.Argument, 0x000A);

  // The door's hit count: a two-digit box; Cancel alone leaves the image as it was.
  const std::vector<uint8_t> patched = ImageBytes(image);
  ASSERT_TRUE(OpenOn(kDoorPlm, [](objects::PLMForm& d) {
    EXPECT_EQ(ShownFrame(d), 3);
    EXPECT_EQ(Find<QLineEdit>(d, "PLMDoorHits")->text(), "03");
    Find<QLineEdit>(d, "PLMDoorHits")->setText("07");
    Find<QPushButton>(d, "CancelPLM")->click();
  }));
  EXPECT_EQ(ImageBytes(image), patched);
}

// On a read-only image "Save PLM Instructions" says why, whole, where the user looks and in the log.
TEST_F(PlmFormTest, AReadOnlyImageRefusesTheInstructionsSaveOnScreen) {
  const fs::path image = program().shell.RomPath;
  const std::vector<uint8_t> before = ImageBytes(image);
  auto locked = std::make_unique<fixtures::ReadOnlyFile>(image);
  fixtures::ScriptedMessageBoxes boxes;
  ASSERT_TRUE(OpenOn(kMissilePlm, [&boxes, &image](objects::PLMForm& d) {
    Find<QLineEdit>(d, "PLMExpValue")->setText("000A");
    Find<QPushButton>(d, "SavePLMData(2)")->click();
    EXPECT_TRUE(fixtures::RefusalOnScreen(
        boxes, &d,
        "PLM Instructions Not Saved - the image " + QString::fromStdString(image.string()) + " is read-only"))
        << d.windowTitle().toStdString();
    Find<QPushButton>(d, "CancelPLM")->click();
  }));
  EXPECT_EQ(program().shell.log.Lines.back(),
            "PLM Editor - PLM Index $01 - PLM Instructions Not Saved - the image " + image.string() +
                " is read-only");
  locked.reset();
  EXPECT_EQ(ImageBytes(image), before);
}

// Choosing a type from the list shows its kind, picture and info; Save stores type and variable and the
// marker shows the new type; "Use As Default" sets the default type only when ticked.
TEST_F(PlmFormTest, ATypeChosenFromTheListIsSavedIntoTheEntry) {
  std::ofstream(folder / "EED7.txt", std::ios::binary) << "Energy tank\r\n";
  program().objects.DefaultPlmId = static_cast<int16_t>(0xB633);
  ASSERT_TRUE(OpenOn(kMissilePlm, [](objects::PLMForm& d) {
    auto* list = Find<QListWidget>(d, "PLMList");
    QStringList rows;
    for (int r = 0; r < list->count(); ++r) rows << list->item(r)->text();
    EXPECT_EQ(rows, (QStringList{"$B633", "$C842", "$EED7", "$EEDB", " "}));
    auto* info = Find<QPlainTextEdit>(d, "PLMInfoText1");
    EXPECT_EQ(info->toPlainText(), "[NO INFO FILE FOUND]");
    auto* def = Find<QCheckBox>(d, "DefaultCheck");
    EXPECT_FALSE(def->isChecked());

    list->setCurrentRow(0);
    EXPECT_EQ(Find<QLineEdit>(d, "PLMType")->text(), "B633");
    EXPECT_TRUE(def->isChecked());  // the default type
    EXPECT_EQ(ShownFrame(d), 0);    // no list in bank $84 for it: a standard PLM

    list->setCurrentRow(2);
    EXPECT_EQ(Find<QLineEdit>(d, "PLMType")->text(), "EED7");
    EXPECT_EQ(info->toPlainText(), "Energy tank\n");
    EXPECT_EQ(ShownFrame(d), 2);
    EXPECT_EQ(Find<QLineEdit>(d, "PLMExpValue")->text(), "0064");
    EXPECT_FALSE(def->isChecked());
    def->click();
    Find<QLineEdit>(d, "PLMVariable1")->setText("8123");
    Find<QPushButton>(d, "SavePLM")->click();
  }));
  EXPECT_EQ(program().objects.DefaultPlmId, static_cast<int16_t>(0xEED7));
  EXPECT_EQ(program().room.PlmPopulation[kMissilePlm].Plm, 0xEED7);
  EXPECT_EQ(program().room.PlmPopulation[kMissilePlm].Variable, 0x8123);
  EXPECT_EQ(program().room.Markers.PLMBox[kMissilePlm].Picture.pixelColor(0, 0), QColor(Qt::blue));
  EXPECT_FALSE(program().room.RoomChanged);
}

// The blank last row chooses the row above without showing it; a type without a picture has no row, the
// unknown picture and no info file to edit; a type below $8000 is refused.
TEST_F(PlmFormTest, TheBlankRowAndATypeWithoutAPicture) {
  program().room.PlmPopulation[kMissilePlm].Plm = 0xDEAD;
  ASSERT_TRUE(OpenOn(kMissilePlm, [](objects::PLMForm& d) {
    auto* list = Find<QListWidget>(d, "PLMList");
    EXPECT_EQ(list->currentItem(), nullptr);
    EXPECT_EQ(Find<QLineEdit>(d, "PLMType")->text(), "DEAD");
    EXPECT_EQ(Find<QPlainTextEdit>(d, "PLMInfoText1")->toPlainText(), "[NO INFO FILE FOUND]");
    for (const char* b : {"PLMInfoCommand1(0)", "PLMInfoCommand1(1)", "PLMInfoCommand1(2)"})
      EXPECT_FALSE(Find<QPushButton>(d, b)->isEnabled()) << b;
    EXPECT_FALSE(Find<QLabel>(d, "PLMPreview")->pixmap().isNull());

    list->setCurrentRow(3);  // $EEDB, the missile tank
    EXPECT_EQ(ShownFrame(d), 2);
    list->setCurrentRow(list->count() - 1);
    EXPECT_EQ(list->currentRow(), 3);
    EXPECT_EQ(Find<QLineEdit>(d, "PLMType")->text(), "EEDB");

    Find<QLineEdit>(d, "PLMType")->setText("7FFF");
    Find<QPushButton>(d, "SavePLM")->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.windowTitle(), " PLM Editor - Save Cancelled - Invalid PLM: $7FFF Is Below $8000");
    Find<QPushButton>(d, "CancelPLM")->click();
  }));
  EXPECT_EQ(program().room.PlmPopulation[kMissilePlm].Plm, 0xDEAD);
}

// The words the PLM list ends at are no type to store or to give new PLMs: Save and "Use As Default"
// refuse them (the default also any type below $8000, typed with four digits or fewer) and say why, so the door
// keeps the missile tank after it. A default of $FFFF from an older settings file gives a grown list
// type $0001, not an end mark.
TEST_F(PlmFormTest, EndMarksAreRefusedAndTheListKeepsEveryPlm) {
  const std::vector<uint8_t> before = ImageBytes(program().shell.RomPath);
  const auto population = program().room.PlmPopulation;
  const int16_t defaultPlm = program().objects.DefaultPlmId = static_cast<int16_t>(0xEEDB);
  const struct {
    const char* type;
    const char* why;
  } cases[] = {{"FFFF", "$FFFF Ends The PLM List"},
               {"0000", "$0000 Ends The PLM List"},
               {"7FFF", "$7FFF Is Below $8000"},
               // Fewer than four digits: read as typed, like the other hex boxes.
               {"7FF", "$07FF Is Below $8000"},
               {"0", "$0000 Ends The PLM List"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    ASSERT_TRUE(OpenOn(kDoorPlm, [&c, this](objects::PLMForm& d) {
      Find<QLineEdit>(d, "PLMType")->setText(c.type);
      Find<QLineEdit>(d, "PLMVariable1")->setText("9700");
      Find<QPushButton>(d, "SavePLM")->click();
      EXPECT_TRUE(d.isVisible());
      EXPECT_EQ(d.windowTitle().toStdString(),
                std::string(" PLM Editor - Save Cancelled - Invalid PLM: ") + c.why);
      auto* def = Find<QCheckBox>(d, "DefaultCheck");
      def->click();
      EXPECT_FALSE(def->isChecked());
      EXPECT_EQ(d.windowTitle().toStdString(), std::string(" PLM Editor - No Default - ") + c.why);
      const auto& log = program().shell.log.Lines;
      ASSERT_FALSE(log.empty());
      EXPECT_NE(log.back().find(c.why), std::string::npos) << log.back();
      Find<QPushButton>(d, "CancelPLM")->click();
    }));
  }
  EXPECT_EQ(program().objects.DefaultPlmId, defaultPlm);
  EXPECT_EQ(program().room.PlmPopulation, population);
  ASSERT_TRUE(main().seams().mnuSaveRoom_Click()) << program().toolWindows.LevelCaption;
  EXPECT_EQ(ImageBytes(program().shell.RomPath), before);

  program().objects.DefaultPlmId = static_cast<int16_t>(0xFFFF);
  main().EnemyPLMScroll1[1]->setValue(3);
  p.alerts.answers = {shell::kAlertOK};  // the grown list over the bytes after it
  ASSERT_TRUE(main().seams().mnuSaveRoom_Click()) << program().toolWindows.LevelCaption;
  const int i = main().MDBCombo->findText(QString::fromStdString(p.RoomText(1)));
  main().MDBCombo->setCurrentIndex(i);
  main().MDBCombo->setCurrentIndex(main().MDBCombo->findText(QString::fromStdString(p.RoomText(0))));
  ASSERT_EQ(program().room.PlmPopulation.size(), 3u);
  EXPECT_EQ(program().room.PlmPopulation[kMissilePlm], population[kMissilePlm]);
  EXPECT_EQ(program().room.PlmPopulation[2].Plm, 0x0001);
}

// The info buttons work on the chosen row's file; the third opens it in the desktop's program for text
// files (stood in for here), made empty first when missing.
TEST_F(PlmFormTest, InfoTextsAreSavedLoadedAndOpened) {
  QUrl opened;
  ASSERT_TRUE(OpenOn(kMissilePlm, [&opened](objects::PLMForm& d) {
    d.OpenTextFile = [&opened](const QUrl& url) {
      opened = url;
      return true;
    };
    auto* info = Find<QPlainTextEdit>(d, "PLMInfoText1");
    info->setPlainText("Missile tank\nplus five");
    Find<QPushButton>(d, "PLMInfoCommand1(0)")->click();
    info->setPlainText("changed");
    Find<QPushButton>(d, "PLMInfoCommand1(1)")->click();
    EXPECT_EQ(info->toPlainText(), "Missile tank\nplus five\n");
    Find<QPushButton>(d, "PLMInfoCommand1(2)")->click();
    Find<QPushButton>(d, "CancelPLM")->click();
  }));
  EXPECT_EQ(shell::ReadFileBounded(folder / "EEDB.txt", 1000).bytes, "Missile tank\r\nplus five\r\n");
  EXPECT_EQ(opened, QUrl::fromLocalFile(QString::fromStdString((folder / "EEDB.txt").string())));
}

// An info text comes back as it was read: a Latin-1 file with LF line ends gains the user's edit and one
// LF, nothing else; a character Latin-1 cannot hold refuses the save and the caption names it.
TEST_F(PlmFormTest, ALatin1InfoTextKeepsItsEncodingAndLineEnds) {
  const std::string original = "Missile tank\nworth f\xFCnf\n";
  std::ofstream(folder / "EEDB.txt", std::ios::binary) << original;
  ASSERT_TRUE(OpenOn(kMissilePlm, [](objects::PLMForm& d) {
    auto* info = Find<QPlainTextEdit>(d, "PLMInfoText1");
    EXPECT_EQ(info->toPlainText(), QString::fromUtf8("Missile tank\nworth f\xC3\xBCnf\n"));
    info->moveCursor(QTextCursor::End);
    QTest::keyClicks(info, "more");
    QTest::keyClick(info, Qt::Key_Return);
    TypeText(info, QString::fromUtf8("\xC3\xA0 la carte"));
    Find<QPushButton>(d, "PLMInfoCommand1(0)")->click();
    EXPECT_EQ(d.windowTitle(), " PLM Editor - PLM Index $01");

    TypeText(info, QString::fromUtf8(" \xE2\x82\xAC"));
    Find<QPushButton>(d, "PLMInfoCommand1(0)")->click();
    EXPECT_TRUE(d.windowTitle().contains(QString::fromUtf8("\"\xE2\x82\xAC\" (U+20AC)"))) << d.windowTitle().toStdString();
    Find<QPushButton>(d, "CancelPLM")->click();
  }));
  EXPECT_EQ(shell::ReadFileBounded(folder / "EEDB.txt", 1000).bytes, original + "more\n\xE0 la carte\n");
}

// Reading an empty info text never deletes it: the file the text editor button made stays through every
// row chosen and every "Load PLM Info".
TEST_F(PlmFormTest, AnEmptyInfoTextStillThereAfterItsRowIsChosen) {
  const fs::path file = folder / "EEDB.txt";
  std::ofstream(folder / "C842.txt", std::ios::binary) << "";
  ASSERT_TRUE(OpenOn(kMissilePlm, [&file](objects::PLMForm& d) {
    d.OpenTextFile = [](const QUrl&) { return true; };
    Find<QPushButton>(d, "PLMInfoCommand1(2)")->click();
    EXPECT_TRUE(fs::exists(file));
    auto* list = Find<QListWidget>(d, "PLMList");
    for (int row : {1, 3, 1}) {  // $C842, $EEDB, $C842
      list->setCurrentRow(row);
      EXPECT_EQ(Find<QPlainTextEdit>(d, "PLMInfoText1")->toPlainText(), "[NO INFO FILE FOUND]");
    }
    Find<QPushButton>(d, "PLMInfoCommand1(1)")->click();
    list->setCurrentRow(3);
    Find<QPushButton>(d, "PLMInfoCommand1(1)")->click();
    Find<QPushButton>(d, "CancelPLM")->click();
  }));
  EXPECT_TRUE(fs::exists(file));
  EXPECT_TRUE(fs::exists(folder / "C842.txt"));
}

// Enter in any box presses no button: the entry and the image stay as they were and the editor stays
// open; it follows the main window's "Always On Top".
TEST_F(PlmFormTest, EnterPressesNoButtonAndAlwaysOnTopIsFollowed) {
  const fs::path image = program().shell.RomPath;
  const std::vector<uint8_t> before = ImageBytes(image);
  const auto entry = program().room.PlmPopulation[kMissilePlm];
  main().mnuAlwaysOnTop->trigger();
  ASSERT_TRUE(main().mnuAlwaysOnTop->isChecked());
  ASSERT_TRUE(OpenOn(kMissilePlm, [](objects::PLMForm& d) {
    EXPECT_TRUE(d.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    Find<QLineEdit>(d, "PLMVariable1")->setText("8123");
    Find<QLineEdit>(d, "PLMExpValue")->setText("0009");
    for (QLineEdit* box : d.findChildren<QLineEdit*>()) {
      if (!box->isVisible() || box->isReadOnly()) continue;
      box->setFocus();
      QTest::keyClick(box, Qt::Key_Return);
      QTest::keyClick(box, Qt::Key_Enter);
      ASSERT_TRUE(d.isVisible()) << box->objectName().toStdString();
    }
    Find<QPushButton>(d, "CancelPLM")->click();
  }));
  EXPECT_EQ(program().room.PlmPopulation[kMissilePlm], entry);
  EXPECT_EQ(ImageBytes(image), before);
  main().mnuAlwaysOnTop->trigger();
  ASSERT_TRUE(OpenOn(kMissilePlm, [](objects::PLMForm& d) {
    EXPECT_FALSE(d.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  }));
}

// "Edit PLM Scroll Data" hands any type of the scroll kind to the scroll editor, not only $B703: the
// entry is saved and the level editor edits the list at the variable.
TEST_F(PlmFormTest, AnyScrollKindTypeHandsItsListToTheScrollEditor) {
  constexpr uint16_t kOtherScrollType = 0xB647, kListAddress = 0x9700;
  {
    auto rom = shell::RomFile::Open(program().shell.RomPath, program().shell.RomBase, shell::RomFile::Mode::ReadWrite);
    ASSERT_TRUE(rom);
    // Its header leads to the demo's scroll instruction list; its change list sets screen 4 and screen 1.
    const int64_t header = shell::PointerToPc(program().shell, 0x47, 0xB6, 0x84);
    const int64_t list = shell::PointerToPc(program().shell, 0x00, 0x97, program().romInfo.ScrollPlmBank);
    for (int64_t at : {header, list})
      for (int k = 0; k < 9; ++k) ASSERT_EQ(rom->ReadByte(at + k), 0) << "the demo uses " << std::hex << at + k;
    ASSERT_TRUE(rom->Write(header, std::vector<uint8_t>{0x00, 0x00, 0x50, 0xFD}));
    ASSERT_TRUE(rom->Write(list, std::vector<uint8_t>{0x04, 0x02, 0x01, 0x00, 0x80}));
    ASSERT_TRUE(rom->Flush());
  }
  ASSERT_TRUE(OpenOn(kMissilePlm, [](objects::PLMForm& d) {
    Find<QLineEdit>(d, "PLMType")->setText(shell::HexPadText(kOtherScrollType, 4));
    ASSERT_EQ(ShownFrame(d), 4);
    Find<QLineEdit>(d, "PLMVariable1")->setText(shell::HexPadText(kListAddress, 4));
    Find<QPushButton>(d, "EditPLMScroll")->click();
    EXPECT_FALSE(d.isVisible());
  }));
  EXPECT_EQ(program().room.PlmPopulation[kMissilePlm].Plm, kOtherScrollType);
  EXPECT_EQ(program().room.PlmPopulation[kMissilePlm].Variable, kListAddress);
  EXPECT_TRUE(program().shell.ScrollPlmMode);
  EXPECT_EQ(program().room.ScrollPlmData, (std::vector<uint8_t>{0, 1, 0, 0, 3, 0}));
  EXPECT_TRUE(program().toolWindows.LevelCaption.starts_with(" Level Editor - Editing Scroll PLM"))
      << program().toolWindows.LevelCaption;
}

// A click on the seventh visible row scrolls the list down by one row and that row stays the chosen one,
// its type shown; a click higher up does not scroll; a click on the blank row chooses the one above.
TEST_F(PlmFormTest, ClicksInTheListScrollByOneRowAndTheBlankRowChoosesTheOneAbove) {
  for (int k = 0; k < 30; ++k) Picture(folder / (shell::HexPad(0xC000 + 4 * k, 4) + ".gif"), Qt::green);
  ASSERT_TRUE(OpenOn(kMissilePlm, [](objects::PLMForm& d) {
    auto* list = Find<QListWidget>(d, "PLMList");
    objects_test::ExpectALowClickScrollsByOneRow(list, 2);
    EXPECT_EQ(Find<QLineEdit>(d, "PLMType")->text(), list->item(8)->text().right(4));
    objects_test::ExpectAClickOnTheBlankRowChoosesTheOneAbove(list);
    EXPECT_EQ(Find<QLineEdit>(d, "PLMType")->text(), list->item(list->count() - 2)->text().right(4));
  }));
}

// "Save Offset" rewrites every line of the type in plm_offset.txt, in memory too; the marker moves when
// the editor closes.
TEST_F(PlmFormTest, SaveOffsetRewritesTheTypesLines) {
  std::ofstream(folder / room::kPlmOffsetFileName, std::ios::binary) << "C842 00 00\r\nEEDB 00 00\r\n";
  program().room.PlmOffsets = room::ReadPlmOffsets(folder);
  const double left = program().room.Markers.PLMBox[kMissilePlm].Rect().left();
  ASSERT_TRUE(OpenOn(kMissilePlm, [](objects::PLMForm& d) {
    EXPECT_EQ(Find<QLineEdit>(d, "PLMOffset(0)")->text(), "00");
    Find<QLineEdit>(d, "PLMOffset(0)")->setText("1");
    Find<QLineEdit>(d, "PLMOffset(1)")->setText("2");
    Find<QPushButton>(d, "SavePLMOffset(0)")->click();
    EXPECT_EQ(Find<QLineEdit>(d, "PLMOffset(0)")->text(), "01");
    Find<QPushButton>(d, "CancelPLM")->click();
  }));
  EXPECT_EQ(shell::ReadFileBounded(folder / room::kPlmOffsetFileName, 1000).bytes,
            "C842 00 00\r\nEEDB 01 02\r\n");
  EXPECT_EQ(program().room.PlmOffsets, (std::vector<std::string>{"C842 00 00", "EEDB 01 02"}));
  EXPECT_EQ(program().room.Markers.PLMBox[kMissilePlm].Rect().left(), left - program().levelView.LevelTileSize);
}

// "Edit Save Station Data" hands the variable's low byte to the save station editor, which opens on
// that station with its PLM button, and closes the PLM editor without storing its boxes.
TEST_F(PlmFormTest, EditSaveStationDataHandsOverTheStation) {
  const auto entry = program().room.PlmPopulation[kMissilePlm];
  int station = -1;
  bool plmButton = false;
  ASSERT_TRUE(OpenOn(kMissilePlm, [&station, &plmButton](objects::PLMForm& d) {
    Find<QLineEdit>(d, "PLMType")->setText("B76F");  // a save station
    EXPECT_EQ(ShownFrame(d), 5);
    Find<QLineEdit>(d, "PLMVariable1")->setText("0107");
    QTimer::singleShot(0, [&station, &plmButton] {
      auto* editor = qobject_cast<tables::SaveEditor*>(QApplication::activeModalWidget());
      if (!editor) return;
      station = editor->SaveIndex->currentIndex();
      plmButton = !editor->ReadPLMSave->isHidden();
      editor->done(0);
    });
    Find<QPushButton>(d, "EditPLMSave")->click();
    EXPECT_FALSE(d.isVisible());
  }));
  EXPECT_EQ(program().shell.ScratchWord, 7);
  EXPECT_EQ(station, 7);
  EXPECT_TRUE(plmButton);
  EXPECT_EQ(program().room.PlmPopulation[kMissilePlm], entry);
}

}  // namespace
