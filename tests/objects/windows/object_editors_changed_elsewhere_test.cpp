// Two copies of the program on one image, through the object editors as main() builds them: the other
// copy is a forked process of this one with the same editor open on the same record. This copy's save
// over a record the other saved since it was read here asks first: Cancel writes nothing and keeps the
// edit on screen, Overwrite writes this copy's record, and the next save of this copy asks nothing. The
// other copy's save of another record asks nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <vector>

#include "editing/windows/level_editor_fixture.h"
#include "enemy_window_widgets.h"
#include "fixtures/DataFiles.h"
#include "fixtures/OtherCopy.h"
#include "objects/enemy_species_fixture.h"

namespace {

using namespace enemy_test;
using Bytes = std::vector<uint8_t>;
using fixtures::kChangedElsewhere;

void Press(QWidget& w, const char* name) {
  if (auto* b = Find<QPushButton>(w, name)) b->click();
}

// One editor's record: how the editor is opened on it, how a value is typed and shown, and its save.
struct Row {
  const char* name;
  bool plm;                               // the PLM editor on the missile tank, else the enemy editor
  std::function<void(QWidget&)> prepare;  // before the edit, once the window is up
  std::function<void(QWidget&, const QString&)> type;
  std::function<QString(QWidget&)> shown;
  const char* save;
  std::array<const char*, 3> values;  // the other copy's, this copy's, this copy's next
  int otherRecord;                    // the row whose save writes another record
};

const Row kRows[] = {
    {"species header (Save DNA)",
     false,
     [](QWidget&) {},
     [](QWidget& d, const QString& v) { Box(d, "EnemyEnergy1")->setText(v); },
     [](QWidget& d) { return Box(d, "EnemyEnergy1")->text(); },
     "cmdSaveDNA",
     {"0111", "0222", "0333"},
     3},
    {"drops",
     false,
     [](QWidget& d) { Page(d, 3); },
     [](QWidget& d, const QString& v) { Box(d, "EnemyDrop1(0)")->setText(v); },
     [](QWidget& d) { return Box(d, "EnemyDrop1(0)")->text(); },
     "cmdSaveDrops",
     {"7A", "7B", "7C"},
     2},
    {"weakness",
     false,
     [](QWidget& d) { Page(d, 2); },
     [](QWidget& d, const QString& v) { Box(d, "EnemyDamageValue")->setText(v); },
     [](QWidget& d) { return Box(d, "EnemyDamageValue")->text(); },
     "cmdSaveWeak",
     {"3", "4", "5"},
     1},
    // Species A's palette is read at $A3:8000 once its pointer box says so; square 1's green is edited.
    {"enemy palette",
     false,
     [](QWidget& d) {
       Page(d, 1);
       Box(d, "EnemyPalette1")->setText("8000");
       QTest::mouseClick(Find<QLabel>(d, "ColorLabel1(1)"), Qt::LeftButton);
     },
     [](QWidget& d, const QString& v) { Find<QScrollBar>(d, "ColorScroll(1)")->setValue(v.toInt()); },
     [](QWidget& d) { return QString::number(Find<QScrollBar>(d, "ColorScroll(1)")->value()); },
     "PaletteCommand1(0)",
     {"10", "20", "25"},
     1},
    {"enemy graphics set (Save)",
     false,
     [](QWidget&) {},
     [](QWidget& d, const QString& v) {
       DoubleClick(Find<QListWidget>(d, "AllowedSpeciesCounter"), 0);
       QLineEdit* index = Box(d, "EnemyPaletteIndex1(0)");
       index->setText(v);
       emit index->editingFinished();
     },
     [](QWidget& d) { return Find<QListWidget>(d, "AllowedSpeciesCounter")->item(0)->text().mid(1); },
     "cmdSaveEnemy",
     {"0004", "0005", "0006"},
     1},
    // The room's byte, saved with the set: over it as the room's load read it.
    {"enemies-to-clear byte (Save)",
     false,
     [](QWidget&) {},
     [](QWidget& d, const QString& v) { Box(d, "EnemyClear1")->setText(v); },
     [](QWidget& d) { return Box(d, "EnemyClear1")->text(); },
     "cmdSaveEnemy",
     {"05", "06", "07"},
     1},
    {"PLM expansion argument",
     true,
     [](QWidget& d) { Box(d, "PLMType")->setText("EEDB"); },
     [](QWidget& d, const QString& v) { Box(d, "PLMExpValue")->setText(v); },
     [](QWidget& d) { return Box(d, "PLMExpValue")->text(); },
     "SavePLMData(2)",
     {"000B", "000C", "000D"},
     7},
    {"PLM door argument",
     true,
     [](QWidget& d) { Box(d, "PLMType")->setText("C842"); },
     [](QWidget& d, const QString& v) { Box(d, "PLMDoorHits")->setText(v); },
     [](QWidget& d) { return Box(d, "PLMDoorHits")->text(); },
     "SavePLMData(0)",
     {"05", "06", "07"},
     6},
};

// The program as main() builds it on the demo image with species planted, for one row.
struct TwoCopies {
  fixtures::DemoProgram p;
  fixtures::ChangedElsewhereAnswers answers;
  TwoCopies() {
    PlantSpecies(p.demo.Rom, false);
    EXPECT_TRUE(p.demo.Rom.Save(p.image));
    p.WriteFirstStartSettings();
    p.Start();
    program().shell.alerts.Presenter = &answers;
  }
  app::Program& program() { return p.program; }
  Bytes Image() const { return fixtures::ReadFileBytes(p.image); }
  // Opens row's editor and runs `act` on it once prepared; the window is closed after if still up.
  void Open(const Row& row, const std::function<void(QWidget&)>& act) {
    const auto& box = row.plm ? program().room.Markers.PLMBox[1] : program().room.Markers.EnemyBox[0];
    EXPECT_TRUE(editing_test::RightClickMarker(
        p.Main().toolWindows().LevelEditor(), program().levelView.LevelTileSize, box.Rect(), [&](QDialog& d) {
          row.prepare(d);
          act(d);
        }));
  }
  static void Save(const Row& row, QWidget& d, const QString& value) {
    row.type(d, value);
    Press(d, row.save);
  }
  // The other copy (fixtures::OtherCopy): `act` there; true when the image changed there.
  bool OtherCopy(const std::function<void()>& act) {
    const Bytes before = Image();
    return fixtures::OtherCopy([&] {
      act();
      return Image() != before;
    });
  }
  QString ShownInANewWindow(const Row& row) {
    QString shown;
    Open(row, [&](QWidget& d) { shown = row.shown(d); });
    return shown;
  }
};

TEST(ObjectEditorsChangedElsewhere, SaveOverAnotherCopysSaveAsksCancelWritesNothingOverwriteWritesThisCopys) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    TwoCopies t;
    fixtures::ChangedElsewhereAnswers& answers = t.answers;
    bool thirdSaved = false;
    t.Open(row, [&](QWidget& d) {
      ASSERT_TRUE(t.OtherCopy([&] { t.Save(row, d, row.values[0]); }));
      const Bytes afterOther = t.Image();

      t.Save(row, d, row.values[1]);
      ASSERT_EQ(answers.Asked(kChangedElsewhere), 1);
      EXPECT_EQ(answers.Asked(" Not Saved"), 1);
      EXPECT_EQ(t.Image(), afterOther) << "Cancel wrote";
      ASSERT_TRUE(d.isVisible());
      EXPECT_EQ(row.shown(d), row.values[1]) << "the edit is not kept on screen";

      answers.changed = shell::kAlertOK;
      Press(d, row.save);
      EXPECT_EQ(answers.Asked(kChangedElsewhere), 2);
      EXPECT_NE(t.Image(), afterOther) << "Overwrite wrote nothing";
      // Overwritten, the record is this copy's again: its next save asks nothing.
      if (d.isVisible()) {
        t.Save(row, d, row.values[2]);
        thirdSaved = true;
      }
    });
    if (!thirdSaved) t.Open(row, [&](QWidget& d) { t.Save(row, d, row.values[2]); });
    EXPECT_EQ(answers.Asked(kChangedElsewhere), 2);
    EXPECT_EQ(t.ShownInANewWindow(row), row.values[2]);
  }
}

TEST(ObjectEditorsChangedElsewhere, AnotherCopysSaveOfAnotherRecordAsksNothing) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    const Row& other = kRows[row.otherRecord];
    TwoCopies t;
    QString last;
    t.Open(row, [&](QWidget& d) {
      ASSERT_TRUE(t.OtherCopy([&] {
        other.prepare(d);
        t.Save(other, d, other.values[0]);
      }));
      t.Save(row, d, row.values[1]);
      last = row.values[1];
      // This copy's own save twice in a row (Save closes the enemy editor).
      if (d.isVisible()) {
        t.Save(row, d, row.values[2]);
        last = row.values[2];
      }
    });
    EXPECT_EQ(t.answers.Asked(kChangedElsewhere), 0);
    EXPECT_EQ(t.ShownInANewWindow(row), last);
    EXPECT_EQ(t.ShownInANewWindow(other), other.values[0]);
  }
}

}  // namespace
