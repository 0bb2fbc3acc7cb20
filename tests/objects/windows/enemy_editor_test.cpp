// The enemy editor as the user reaches it: a right click on an enemy marker of the level editor, on the
// demo image with species records planted. The population entry changes in memory only (Save Room
// writes it); the species records are written by their own buttons and by nothing else.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>

#include "app/windows/MainWindow.h"
#include "editing/windows/RoomCanvas.h"
#include "enemy_window_fixture.h"
#include "fixtures/CutSave.h"
#include "fixtures/DataFiles.h"
#include "fixtures/Gif.h"
#include "fixtures/ImageLockedElsewhere.h"
#include "fixtures/RefusalOnScreen.h"
#include "fixtures/ScriptedMessageBoxes.h"
#include "list_scroll_check.h"
#include "objects/InfoFiles.h"
#include "objects/enemy_species_fixture.h"
#include "objects/windows/SpeciesForm.h"
#include "shell/HexText.h"
#include "shell/ImageWriteBatch.h"
#include "shell/RomFile.h"

namespace {

using namespace enemy_test;
using Bytes = std::vector<uint8_t>;

QLineEdit* Box(QWidget& w, const char* name) {
  auto* e = w.findChild<QLineEdit*>(name);
  EXPECT_TRUE(e) << name;
  return e;
}
QCheckBox* Check(QWidget& w, const char* name) {
  auto* c = w.findChild<QCheckBox*>(name);
  EXPECT_TRUE(c) << name;
  return c;
}
void Press(QWidget& w, const char* name) {
  auto* b = w.findChild<QPushButton*>(name);
  ASSERT_TRUE(b) << name;
  b->click();
}
// Chooses lower page n (the pages not chosen are disabled).
void Page(QWidget& w, int n) {
  auto* b = w.findChild<QRadioButton*>(QString("EnemyExtraPage(%1)").arg(n));
  ASSERT_TRUE(b);
  b->click();
}
QStringList Rows(QListWidget& list) {
  QStringList rows;
  for (int r = 0; r < list.count(); ++r) rows << list.item(r)->text();
  return rows;
}
QStringList Rows(QWidget& w) {
  auto* list = w.findChild<QListWidget*>("SpeciesList");
  return list ? Rows(*list) : QStringList{};
}
// The header box's text for two bytes of a header, high byte first.
QString Word(const objects::SpeciesHeaderBytes& h, int offset) {
  return shell::HexPadText(static_cast<uint16_t>(h[static_cast<size_t>(offset)] | (h[static_cast<size_t>(offset) + 1] << 8)), 4);
}

// The program on the demo image with three species planted, their pictures in the enemies folder and an
// info text for the first.
class EnemyEditorTest : public EnemyWindowTest {
 protected:
  EnemyEditorTest() {
    PlantSpecies(p.demo.Rom, false);
    for (const char* name : {"D3FF.gif", "D47F.gif", "D63F.gif", "unknown.gif"})
      p.dir.Write(std::filesystem::path("Files/Enemies") / name, fixtures::SolidGif(16, 16, qRgb(200, 40, 40)));
    p.dir.Write("Files/Enemies/D47F.txt", "Ripper: flies left and right.");
    Start();
  }
};

TEST_F(EnemyEditorTest, RightClickEditsTheEntryAndTheSpeciesAndSaveRoomKeepsTheEntry) {
  ASSERT_GE(program().room.EnemyPopulation.size(), 3u);
  ASSERT_EQ(program().room.EnemyPopulation[0].Species, kSpeciesA);
  auto expected = program().room.EnemyPopulation;
  expected[0].Special = 0xA000;
  expected[0].Speed = 0x0003;
  const Bytes before = Image();

  OnEnemy(0, [&](QDialog& d) {
    EXPECT_EQ(d.objectName(), "SpeciesForm");
    EXPECT_EQ(d.windowTitle(), " Enemy Editor - Enemy Index $00");
    EXPECT_EQ(Rows(d), (QStringList{"$D3FF", "$D47F", "$D63F", " "}));
    EXPECT_EQ(d.findChild<QListWidget*>("SpeciesList")->currentRow(), 1);
    EXPECT_EQ(Box(d, "EnemySpecies")->text(), "D47F");
    EXPECT_EQ(Box(d, "EnemyEnergy1")->text(), Word(kHeaderA, 4));
    EXPECT_EQ(Box(d, "EnemyGFX1")->text(), "AB8000");
    EXPECT_EQ(Box(d, "EnemyName2")->text(), "RIPPER    ");
    EXPECT_EQ(Box(d, "EnemyDrop1(2)")->text(), "30");
    EXPECT_EQ(d.findChild<QComboBox*>("EnemyWeaknessType")->count(), 22);
    EXPECT_EQ(Box(d, "EnemyDamageValue")->text(), "2");  // row 0 holds $42
    EXPECT_EQ(d.findChild<QPlainTextEdit*>("EnemyInfoText1")->toPlainText(), "Ripper: flies left and right.");
    EXPECT_FALSE(d.findChild<QLabel*>("SpeciesPreview")->pixmap().isNull());
    EXPECT_FALSE(Check(d, "SpecialCheck1(1)")->isChecked());

    // Platform adds its bit to the word; the speed is typed (lower case becomes upper case).
    Check(d, "SpecialCheck1(1)")->click();
    EXPECT_EQ(Box(d, "EnemySpecial")->text(), "A000");
    Box(d, "EnemySpeed")->clear();
    QTest::keyClicks(Box(d, "EnemySpeed"), "0g0b");
    EXPECT_EQ(Box(d, "EnemySpeed")->text(), "00B");
    Box(d, "EnemySpeed")->setText("0003");
    // Save DNA writes the header, the drops and the weakness byte of the chosen row.
    Box(d, "EnemyEnergy1")->setText("0100");
    Box(d, "EnemyDrop1(0)")->setText("7f");
    Press(d, "cmdSaveDNA");
    EXPECT_TRUE(d.windowTitle().endsWith("DNA saved")) << d.windowTitle().toStdString();
    Press(d, "cmdSaveEnemy");
    EXPECT_EQ(d.result(), QDialog::Accepted);
  });
  EXPECT_EQ(program().room.EnemyPopulation, expected);
  Bytes want = before;
  want[static_cast<size_t>(HeaderPc(kSpeciesA) + 4)] = 0x00;
  want[static_cast<size_t>(HeaderPc(kSpeciesA) + 5)] = 0x01;
  want[static_cast<size_t>(B4Pc(kDropsA))] = 0x7F;
  want[static_cast<size_t>(B4Pc(kWeakA))] = 0x02;  // $42 is saved back as $02
  EXPECT_EQ(Image(), want);

  // The entry reaches the image with Save Room and comes back with the room.
  ASSERT_TRUE(p.Main().seams().mnuSaveRoom_Click()) << program().toolWindows.LevelCaption;
  Reload();
  ASSERT_GE(program().room.EnemyPopulation.size(), 1u);
  EXPECT_EQ(program().room.EnemyPopulation[0].Special, 0xA000);
  EXPECT_EQ(program().room.EnemyPopulation[0].Speed, 0x0003);

  // The editor opens again on the saved species record.
  OnEnemy(0, [&](QDialog& d) {
    EXPECT_EQ(Box(d, "EnemyEnergy1")->text(), "0100");
    EXPECT_EQ(Box(d, "EnemyDrop1(0)")->text(), "7F");
    EXPECT_TRUE(Check(d, "SpecialCheck1(1)")->isChecked());
  });
}

TEST_F(EnemyEditorTest, SaveDnaWhoseDropsOrWeaknessWriteFailsLeavesTheImageByteIdentical) {
  const Bytes before = Image();
  OnEnemy(0, [&](QDialog& d) {
    Box(d, "EnemyEnergy1")->setText("0100");
    Box(d, "EnemyDrop1(0)")->setText("7f");
    Box(d, "EnemyDamageValue")->setText("5");
    for (int failing : {2, 3}) {  // the drops' record, the weakness byte
      fixtures::ScriptedMessageBoxes boxes;
      shell::RomFile::FailNthWriteForTests(failing);
      Press(d, "cmdSaveDNA");
      shell::RomFile::FailNthWriteForTests(0);
      EXPECT_TRUE(d.windowTitle().endsWith(
          "DNA not saved: the image " + QString::fromStdString(p.image.string()) + " could not be written"))
          << d.windowTitle().toStdString();
      EXPECT_EQ(Image(), before) << failing;
    }
    Press(d, "cmdSaveDNA");
    EXPECT_TRUE(d.windowTitle().endsWith("DNA saved")) << d.windowTitle().toStdString();
    d.reject();
  });
  EXPECT_NE(Image(), before);
}

// A save whose put-back fails too, on a disk that stays failing: the user is told the image is partly
// saved, where, and given a copy of the image as it was, even by a save that does not name its records.
TEST_F(EnemyEditorTest, SaveDnaWhosePutBackFailsTooSaysTheImageIsPartlySaved) {
  const Bytes before = Image();
  OnEnemy(0, [&](QDialog& d) {
    Box(d, "EnemyEnergy1")->setText("0100");
    Box(d, "EnemyDrop1(0)")->setText("7f");
    shell::RomFile::FailNthWriteForTests(3);
    shell::ImageWriteBatch::FailPutBackForTests(true);
    Press(d, "cmdSaveDNA");
    shell::ImageWriteBatch::FailPutBackForTests(false);
    shell::RomFile::FailNthWriteForTests(0);
    d.reject();
  });
  ASSERT_FALSE(p.alerts.texts.empty());
  const std::string& text = p.alerts.texts.back();
  EXPECT_TRUE(text.starts_with("The ROM could not be written, and what this save wrote could not be put back: "
                               "the image is partly saved. Left written at file offsets $"))
      << text;
  EXPECT_EQ(program().shell.log.Lines.back(), text);
  const std::string mark = "The image as it was before this save is ";
  const size_t at = text.find(mark);
  ASSERT_NE(at, std::string::npos) << text;
  const std::string copy = text.substr(at + mark.size(), text.find(": use that copy") - at - mark.size());
  EXPECT_EQ(fixtures::ReadFileBytes(copy), before);
  EXPECT_NE(Image(), before);  // the put-back really failed
  std::filesystem::remove(copy);
}

// Save DNA killed at each of its write, sync, rename and unlink calls: the next open leaves the image as
// it was, never a new header with the old drops or weakness.
TEST_F(EnemyEditorTest, SaveDnaCutShortAnywhereIsUndoneAtTheNextOpen) {
  OnEnemy(0, [&](QDialog& d) {
    Box(d, "EnemyEnergy1")->setText("0100");
    Box(d, "EnemyDrop1(0)")->setText("7f");
    Box(d, "EnemyDamageValue")->setText("5");
    // A press repaints the button, which in a forked child would wait on drawing threads only this
    // process has: the child gets the click itself.
    auto* save = d.findChild<QPushButton*>("cmdSaveDNA");
    ASSERT_TRUE(save);
    const fixtures::CutRuns runs =
        fixtures::CutAtEveryPoint(p.image, p.dir.TempFolder(), [&] { emit save->clicked(); });
    fixtures::ExpectNeverMixed(runs, 9);
    d.reject();
  });
}

// Save Drops and Save Weakness whose save is refused before it writes, by the journal of an earlier save
// cut short or by another copy of the program saving the image: the button's one notice names the
// batch's reason (not " Save Failed" and then "could not be written"), the task log has it once, and
// nothing is written.
TEST_F(EnemyEditorTest, SaveDropsAndSaveWeaknessRefusedBeforeWritingShowOneNoticeWithTheReason) {
  const std::filesystem::path journal = shell::JournalPathFor(p.image, p.dir.TempFolder());
  struct Button {
    const char* name;
    int page;
    const char* box;  // set to a value the image does not hold, so the save has a byte to write
    const char* value;
    QString said, saved;
  };
  const Button buttons[] = {{"cmdSaveDrops", 3, "EnemyDrop1(0)", "7F", "Drops not saved: ", "Drops saved"},
                            {"cmdSaveWeak", 2, "EnemyDamageValue", "5", "Weakness not saved: ", "Weakness saved"}};
  struct Cause {
    const char* name;
    QString why;
  };
  const Cause causes[] = {
      {"a journal in the way", "the journal " + QString::fromStdString(journal.string()) + " of an earlier save"},
      {"another copy saving", "another copy of the program has been writing this image"}};
  OnEnemy(0, [&](QDialog& d) {
    for (const Button& b : buttons) {
      const Bytes before = Image();
      for (const Cause& c : causes) {
        SCOPED_TRACE(std::string(b.name) + ", " + c.name);
        Page(d, b.page);
        Box(d, b.box)->setText(b.value);
        std::optional<fixtures::ImageLockedElsewhere> locked;
        if (&c == &causes[0]) fixtures::WriteFileBytes(journal, {1, 2, 3});
        else locked.emplace(p.image);
        fixtures::ScriptedMessageBoxes boxes;
        const size_t alerts = p.alerts.texts.size(), logged = program().shell.log.Lines.size();
        Press(d, b.name);
        locked.reset();
        // The title, and a box as well only when the title bar cannot hold it.
        EXPECT_EQ(p.alerts.texts.size(), alerts) << p.alerts.texts.back();
        EXPECT_LE(boxes.shown.size(), 1u);
        EXPECT_TRUE(d.windowTitle().contains(b.said + c.why)) << d.windowTitle().toStdString();
        EXPECT_TRUE(fixtures::RefusalOnScreen(boxes, &d, b.said + c.why));
        const auto& log = program().shell.log.Lines;
        EXPECT_EQ(std::count_if(log.begin() + static_cast<long>(logged), log.end(),
                                [&](const std::string& l) { return QString::fromStdString(l).contains(c.why); }),
                  1);
        EXPECT_EQ(Image(), before);
        if (&c == &causes[0]) {
          EXPECT_EQ(fixtures::ReadFileBytes(journal), (Bytes{1, 2, 3}));
          std::filesystem::remove(journal);
        }
      }
      // With nothing in the way the same press writes.
      Press(d, b.name);
      EXPECT_TRUE(d.windowTitle().endsWith(b.saved)) << d.windowTitle().toStdString();
      EXPECT_NE(Image(), before);
    }
    d.reject();
  });
}

TEST_F(EnemyEditorTest, CancelLeavesTheImageAndTheEntryAlone) {
  const auto population = program().room.EnemyPopulation;
  const Bytes before = Image();
  OnEnemy(1, [&](QDialog& d) {
    EXPECT_EQ(Box(d, "EnemySpecies")->text(), "D63F");
    Check(d, "SpecialCheck1(0)")->click();
    Check(d, "GraphicCheck1(1)")->click();
    Box(d, "EnemyEnergy1")->setText("FFFF");
    Box(d, "EnemyDrop1(3)")->setText("99");
    // Load DNA brings the species back from the image.
    Press(d, "cmdLoadDNA");
    EXPECT_EQ(Box(d, "EnemyEnergy1")->text(), Word(kHeaderB, 4));
    EXPECT_EQ(Box(d, "EnemyDrop1(3)")->text(), "04");
    // Paste before any Copy empties every header box; the drops then have no pointer to be saved at.
    Press(d, "cmdPasteDNA");
    for (const objects::SpeciesHeaderBox& b : objects::kSpeciesHeaderBoxes) EXPECT_EQ(Box(d, b.name)->text(), "") << b.name;
    Page(d, 3);
    Press(d, "cmdSaveDrops");
    EXPECT_TRUE(d.windowTitle().contains("Drops not saved")) << d.windowTitle().toStdString();
    Box(d, "EnemyEnergy1")->setText("FFFF");
    Box(d, "EnemySpecies")->setText("D47F");
    d.findChild<QPlainTextEdit*>("EnemyInfoText1")->setPlainText("typed, never saved");
    Press(d, "cmdCancelEnemy");
    EXPECT_EQ(d.result(), QDialog::Rejected);
  });
  EXPECT_EQ(program().room.EnemyPopulation, population);
  EXPECT_EQ(Image(), before);
  EXPECT_FALSE(std::filesystem::exists(p.dir / "Files/Enemies/D63F.txt"));
}

TEST_F(EnemyEditorTest, DnaCopiedToAnotherSpeciesChangesExactlyItsHeader) {
  const Bytes before = Image();
  OnEnemy(0, [&](QDialog& d) {
    Press(d, "cmdCopyDNA");
    Press(d, "cmdCancelEnemy");
  });
  // The clipboard outlives the window: the next enemy's editor pastes it.
  OnEnemy(1, [&](QDialog& d) {
    EXPECT_EQ(Box(d, "EnemyName2")->text(), "WAVER     ");
    Press(d, "cmdPasteDNA");
    EXPECT_EQ(Box(d, "EnemyEnergy1")->text(), Word(kHeaderA, 4));
    // The drops and the weakness byte follow the pasted pointers.
    EXPECT_EQ(Box(d, "EnemyDrop1(0)")->text(), "10");
    EXPECT_EQ(Box(d, "EnemyDamageValue")->text(), "2");
    // The name box is never written: an edit of it is lost.
    EXPECT_TRUE(Box(d, "EnemyName2")->isReadOnly());
    Press(d, "cmdSaveDNA");
    Press(d, "cmdCancelEnemy");
  });
  Bytes want = before;
  std::copy(kHeaderA.begin(), kHeaderA.end(), want.begin() + HeaderPc(kSpeciesB));
  // Species A's weakness byte of row 0 ($42) is written back as $02 through the pasted pointer.
  want[static_cast<size_t>(B4Pc(kWeakA))] = 0x02;
  EXPECT_EQ(Image(), want);
}

TEST_F(EnemyEditorTest, PointersOutsideTheirBankAndEndMarksWriteNothing) {
  const auto population = program().room.EnemyPopulation;
  const int16_t defaultSpecies = program().objects.DefaultEnemySpecies;
  const Bytes before = Image();
  OnEnemy(2, [&](QDialog& d) {
    EXPECT_EQ(Box(d, "EnemySpecies")->text(), "D3FF");
    // Drops and weakness pointers that leave bank $B4 are not followed.
    EXPECT_EQ(Box(d, "EnemyDrops1")->text(), "7FFC");
    EXPECT_EQ(Box(d, "EnemyDrop1(0)")->text(), "");
    EXPECT_EQ(Box(d, "EnemyDamageValue")->text(), "");
    EXPECT_EQ(Box(d, "EnemyName2")->text(), "");
    Box(d, "EnemyDrop1(0)")->setText("11");
    Page(d, 3);
    Press(d, "cmdSaveDrops");
    EXPECT_TRUE(d.windowTitle().contains("Drops not saved")) << d.windowTitle().toStdString();
    Box(d, "EnemyDamageValue")->setText("3");
    Page(d, 2);
    Press(d, "cmdSaveWeak");
    EXPECT_TRUE(d.windowTitle().contains("Weakness not saved")) << d.windowTitle().toStdString();
    // A species that ends the population list is neither written nor stored, nor a default.
    Box(d, "EnemySpecies")->setText("FFFF");
    Box(d, "EnemyEnergy1")->setText("1234");
    Press(d, "cmdSaveDNA");
    EXPECT_TRUE(d.windowTitle().contains("Header not saved")) << d.windowTitle().toStdString();
    Check(d, "DefaultCheck")->click();
    EXPECT_FALSE(Check(d, "DefaultCheck")->isChecked());
    // Nor a row of the graphics set, which it would end there.
    const QStringList rows = Rows(*d.findChild<QListWidget*>("AllowedSpecies"));
    QTest::mouseDClick(Box(d, "EnemySpecies"), Qt::LeftButton);
    EXPECT_EQ(Rows(*d.findChild<QListWidget*>("AllowedSpecies")), rows);
    EXPECT_TRUE(d.windowTitle().endsWith("Not added: $FFFF ends the graphics set"))
        << d.windowTitle().toStdString();
    Box(d, "EnemySpecies")->setText("7000");
    Press(d, "cmdSaveDNA");
    Press(d, "cmdSaveEnemy");
    EXPECT_TRUE(d.isVisible());
    Press(d, "cmdCancelEnemy");
  });
  EXPECT_EQ(program().objects.DefaultEnemySpecies, defaultSpecies);
  EXPECT_EQ(program().room.EnemyPopulation, population);
  EXPECT_EQ(Image(), before);
}

// The form alone on the same image, for the species box, the list and the bit boxes.
TEST_F(EnemyEditorTest, SpeciesBoxListDefaultAndPropertyBoxes) {
  std::vector<objects::EnemyEntryFields> pop{{0xD000, 0, 0x0000, 0x0004, 0, 0}, {kSpeciesB, 0, 0xC000, 0, 0, 0}};
  objects::PopulationAccess<objects::EnemyEntryFields> access{
      [&] { return static_cast<int>(pop.size()); }, [&](int i) { return pop[static_cast<size_t>(i)]; },
      [&](int i, const objects::EnemyEntryFields& f) { pop[static_cast<size_t>(i)] = f; }};
  {
    // A species without a picture: no row is chosen, and the entry's species is loaded all the same.
    objects::SpeciesForm f(program(), access, "0", nullptr);
    auto* list = f.findChild<QListWidget*>("SpeciesList");
    EXPECT_EQ(list->currentRow(), -1);
    EXPECT_EQ(f.SpeciesIdText(), "D000");
    EXPECT_FALSE(f.findChild<QLabel*>("SpeciesPreview")->pixmap().isNull());  // unknown.gif
    EXPECT_TRUE(Check(f, "GraphicCheck1(1)")->isChecked());
    EXPECT_EQ(f.findChild<QPlainTextEdit*>("EnemyInfoText1")->toPlainText(), objects::kNoInfoFileText);

    // The blank last row chooses the row above it, and loads that species.
    list->setCurrentRow(list->count() - 1);
    EXPECT_EQ(list->currentRow(), list->count() - 2);
    EXPECT_EQ(Box(f, "EnemySpecies")->text(), "D63F");
    EXPECT_EQ(Box(f, "EnemyName2")->text(), "WAVER     ");
    list->setCurrentRow(1);
    list->setCurrentRow(list->count() - 1);
    EXPECT_EQ(Box(f, "EnemySpecies")->text(), "D63F");

    // Three characters load nothing; Save and "Use As Default" take the last complete id.
    Box(f, "EnemySpecies")->setText("D47");
    EXPECT_EQ(Box(f, "EnemyName2")->text(), "WAVER     ");
    Check(f, "DefaultCheck")->click();
    EXPECT_EQ(static_cast<uint16_t>(program().objects.DefaultEnemySpecies), kSpeciesB);
    Box(f, "EnemySpecies")->setText("D47F");
    EXPECT_EQ(Box(f, "EnemyName2")->text(), "RIPPER    ");
    EXPECT_FALSE(Check(f, "DefaultCheck")->isChecked());
    Box(f, "EnemySpecies")->setText("D63");
    Press(f, "cmdSaveEnemy");
    EXPECT_EQ(pop[0].Species, kSpeciesA);
  }
  {
    objects::SpeciesForm f(program(), access, "1", nullptr);
    EXPECT_TRUE(Check(f, "DefaultCheck")->isChecked());  // the default set above
    // Unticking Platform on C000 gives 4000; a partial word unticks every box and clicks leave it alone.
    Check(f, "SpecialCheck1(1)")->click();
    EXPECT_EQ(Box(f, "EnemySpecial")->text(), "4000");
    Box(f, "EnemySpecial")->setText("400");
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(Check(f, ("SpecialCheck1(" + std::to_string(i) + ")").c_str())->isChecked());
    Check(f, "SpecialCheck1(2)")->click();
    EXPECT_EQ(Box(f, "EnemySpecial")->text(), "400");
    Box(f, "EnemySpecial")->setText("0000");
    Check(f, "SpecialCheck1(1)")->click();
    EXPECT_EQ(Box(f, "EnemySpecial")->text(), "8000");
    // The freeze boxes exclude each other.
    Page(f, 2);
    Check(f, "EnemyIceWeak(0)")->click();
    Check(f, "EnemyIceWeak(1)")->click();
    EXPECT_FALSE(Check(f, "EnemyIceWeak(0)")->isChecked());
    // Letters other than hex digits reach the info box only.
    auto* info = f.findChild<QPlainTextEdit*>("EnemyInfoText1");
    info->clear();
    QTest::keyClicks(info, "go");
    EXPECT_EQ(info->toPlainText(), "go");
    Press(f, "EnemyInfoCommand1(0)");
    EXPECT_EQ(fixtures::ReadFileBytes(p.dir / "Files/Enemies/D63F.txt"), (Bytes{'g', 'o', '\r', '\n'}));
  }
}

// Choosing a species row six or more rows below the list's top visible row scrolls the list down by one
// row, a higher row does not, the blank row chooses the one above; the editor follows the main window's
// "Always On Top".
TEST_F(EnemyEditorTest, TheSpeciesListScrollsByOneRowAndAlwaysOnTopIsFollowed) {
  for (int k = 0; k < 30; ++k)
    p.dir.Write(std::filesystem::path("Files/Enemies") / (shell::HexPad(0xE000 + k, 4) + ".gif"),
                fixtures::SolidGif(16, 16, qRgb(40, 40, 200)));
  p.Main().mnuAlwaysOnTop->trigger();
  OnEnemy(0, [&](QDialog& d) {
    EXPECT_TRUE(d.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    auto* list = d.findChild<QListWidget*>("SpeciesList");
    objects_test::ExpectALowClickScrollsByOneRow(list, 3);
    EXPECT_EQ(Box(d, "EnemySpecies")->text(), "E006");
    objects_test::ExpectAClickOnTheBlankRowChoosesTheOneAbove(list);
    EXPECT_EQ(Box(d, "EnemySpecies")->text(), "E01D");
  });
  p.Main().mnuAlwaysOnTop->trigger();
  OnEnemy(0, [&](QDialog& d) { EXPECT_FALSE(d.windowFlags().testFlag(Qt::WindowStaysOnTopHint)); });
}

// Counts the paint events a widget gets.
struct PaintCounter : QObject {
  explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++count;
    return false;
  }
  int count = 0;
};

// Raising "Enemies In Room" gives the new enemy species $0001, which has no picture and no header:
// it is drawn (with the unknown picture) and the editor shows it as it is, even once the species list
// takes the focus, and a Save keeps it. The grown list's question names what the longer list runs over.
TEST_F(EnemyEditorTest, AGrownListsNewEnemyIsDrawnAndKeepsItsOwnSpecies) {
  editing::RoomCanvas* canvas = editor().RoomArea->RoomLevel;
  program().objects.DefaultEnemySpecies = 0;
  p.Main().EnemyPLMScroll1[0]->setValue(8);  // over the event state's list at $A1:9080
  p.alerts.answers = {shell::kAlertCancel};
  const auto image = Image();
  EXPECT_FALSE(p.Main().seams().mnuSaveRoom_Click());  // the list is kept unsaved, and nothing written
  ASSERT_EQ(p.alerts.asked, std::vector<int32_t>{shell::kAlertEnemyListTooLarge});
  EXPECT_EQ(Image(), image);
  EXPECT_EQ(program().room.EnemyPopulation.size(), 3u) << "no entry added on Cancel";
  const std::string hall = p.RoomText(0);
  EXPECT_TRUE(p.alerts.texts[0].starts_with("The enemy list of room $" + hall + " ("))
      << p.alerts.texts[0];
  EXPECT_NE(p.alerts.texts[0].find("(3 entries, now 8), and will overwrite the enemy list of room $" +
                                        hall + " (E612"),
            std::string::npos)
      << p.alerts.texts[0];

  p.Main().EnemyPLMScroll1[0]->setValue(4);
  p.alerts.answers = {shell::kAlertOK};
  QApplication::processEvents();
  PaintCounter painted(canvas);
  ASSERT_TRUE(p.Main().seams().mnuSaveRoom_Click()) << program().toolWindows.LevelCaption;
  EXPECT_TRUE(
      p.alerts.texts.back().ends_with("(3 entries, now 4), and will overwrite the data after it."))
      << p.alerts.texts.back();
  QApplication::processEvents();
  EXPECT_GT(painted.count, 0) << "the canvas is painted again with the new marker";
  ASSERT_EQ(program().room.EnemyPopulation.size(), 4u);
  EXPECT_EQ(program().room.EnemyPopulation[3].Species, 0x0001);
  const room::Marker& added = program().room.Markers.EnemyBox[3];
  ASSERT_TRUE(added.Shown());
  ASSERT_FALSE(added.Picture.isNull());
  QApplication::processEvents();
  const QImage drawn = canvas->grab().toImage();
  const QPoint centre = added.Rect().center().toPoint() - canvas->CanvasOrigin();
  EXPECT_EQ(drawn.pixelColor(centre), QColor(200, 40, 40));

  OnEnemy(3, [&](QDialog& d) {
    auto* list = d.findChild<QListWidget*>("SpeciesList");
    list->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(list->currentItem(), nullptr);
    EXPECT_EQ(Box(d, "EnemySpecies")->text(), "0001");
    EXPECT_EQ(Box(d, "EnemyEnergy1")->text(), "");
    EXPECT_TRUE(d.windowTitle().contains("$0001 has no header")) << d.windowTitle().toStdString();
    Box(d, "EnemySpeed")->setText("0002");
    Press(d, "cmdSaveEnemy");
    EXPECT_EQ(d.result(), QDialog::Accepted) << d.windowTitle().toStdString();
  });
  EXPECT_EQ(program().room.EnemyPopulation[3].Species, 0x0001);
  EXPECT_EQ(program().room.EnemyPopulation[3].Speed, 0x0002);
}

TEST(EnemyEditorWeapons, TheLongTableReadsMissilesAtRow22) {
  fixtures::TempDir dir;
  fixtures::RomBuilder rom;
  PlantSpecies(rom, true);
  app::Program program;
  program.shell.RomPath = rom.SaveIn(dir);
  std::vector<objects::EnemyEntryFields> pop{{kSpeciesA, 0, 0, 0, 0, 0}};
  objects::PopulationAccess<objects::EnemyEntryFields> access{
      [&] { return 1; }, [&](int) { return pop[0]; }, [&](int, const objects::EnemyEntryFields& f) { pop[0] = f; }};
  objects::SpeciesForm f(program, access, "0", nullptr);
  auto* weapons = f.findChild<QComboBox*>("EnemyWeaknessType");
  ASSERT_EQ(weapons->count(), 26);
  Page(f, 2);
  weapons->setCurrentIndex(22);
  EXPECT_EQ(weapons->currentText(), "Missiles");
  EXPECT_EQ(Box(f, "EnemyDamageValue")->text(), "4");
  EXPECT_TRUE(Check(f, "EnemyIceWeak(1)")->isChecked());
  weapons->setCurrentIndex(12);
  EXPECT_TRUE(Check(f, "EnemyIceWeak(0)")->isChecked());  // $FF
  Box(f, "EnemyDamageValue")->setText("5");
  Check(f, "EnemyIceWeak(0)")->click();
  Press(f, "cmdSaveWeak");
  Bytes want = rom.FileBytes();
  want[static_cast<size_t>(B4Pc(kWeakA) + 12)] = 0x05;
  EXPECT_EQ(fixtures::ReadFileBytes(program.shell.RomPath), want);
}

}  // namespace
