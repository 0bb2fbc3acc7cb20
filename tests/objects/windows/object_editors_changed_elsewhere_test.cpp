// Two copies of the program on one image, through the object editors as main() builds them: the other
// copy is a forked process of this one with the same editor open on the same record. This copy's save
// over a record the other saved since it was read here asks first: Cancel writes nothing and keeps the
// edit on screen, Overwrite writes this copy's record, and the next save of this copy asks nothing. The
// other copy's save of another record asks nothing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

#include "app/windows/MainWindow.h"
#include "app/windows/ToolWindowManager.h"
#include "editing/windows/LevelEditor.h"
#include "editing/windows/RoomCanvas.h"
#include "editing/windows/level_editor_fixture.h"
#include "enemy_window_widgets.h"
#include "fixtures/DataFiles.h"
#include "fixtures/OtherCopy.h"
#include "objects/PlmKinds.h"
#include "objects/enemy_species_fixture.h"
#include "room/DoorRecord.h"
#include "room/RoomStateData.h"
#include "shell/Addresses.h"
#include "shell/RomFile.h"
#include "shell/ToolWindows.h"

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

// ---- The pointers a save followed to its record ----

// Where `count` free (zero) bytes lie in the bank starting at PC `bank`, with zeros around them.
int32_t FreeSpace(const Bytes& image, int32_t base, int32_t bank, int count) {
  constexpr int kMargin = 16;
  int run = 0;
  for (int32_t pc = bank; pc < bank + 0x8000; ++pc) {
    run = image[size_t(base + pc)] == 0 ? run + 1 : 0;
    if (run == count + 2 * kMargin) return pc - count - kMargin + 1;
  }
  ADD_FAILURE() << "no free space in the bank at PC $" << std::hex << bank;
  return bank;
}
void PutWord(Bytes& image, size_t at, uint16_t w) {
  image[at] = static_cast<uint8_t>(w);
  image[at + 1] = static_cast<uint8_t>(w >> 8);
}
// Another program's move of a record: copied whole to free space of its bank, a byte of it changed
// there (`changed` bytes in), and the pointer at PC `pointer` set to its new bank address.
void MoveRecord(Bytes& image, int32_t base, int32_t recordPc, int length, int changed, int32_t pointer) {
  const int32_t bank = recordPc & ~0x7FFF;
  const int32_t to = FreeSpace(image, base, bank, length);
  std::copy_n(image.begin() + base + recordPc, length, image.begin() + base + to);
  image[size_t(base + to + changed)] ^= 0x11;
  PutWord(image, size_t(base + pointer), static_cast<uint16_t>(0x8000 + (to - bank)));
}

// One save over a record reached through pointers of the image: how its window is opened (`inside`
// runs with it up, once it has read the record), another program's move of the record with the
// pointers pointed at the new place, and the save.
struct FollowedRow {
  const char* name;
  std::function<void(TwoCopies&, const std::function<void(QWidget&)>& inside)> open;
  std::function<void(TwoCopies&, Bytes&, int32_t base)> move;
  std::function<void(QWidget&)> save;
};

void OpenMarker(TwoCopies& t, bool plm, const std::function<void(QWidget&)>& prepare,
                const std::function<void(QWidget&)>& inside) {
  const auto& box = plm ? t.program().room.Markers.PLMBox[1] : t.program().room.Markers.EnemyBox[0];
  EXPECT_TRUE(editing_test::RightClickMarker(t.p.Main().toolWindows().LevelEditor(),
                                             t.program().levelView.LevelTileSize, box.Rect(),
                                             [&](QDialog& d) {
                                               prepare(d);
                                               inside(d);
                                             }));
}

const FollowedRow kFollowedRows[] = {
    {"the door (the room's door list)",
     [](TwoCopies& t, const std::function<void(QWidget&)>& inside) {
       editing::LevelEditor& editor = t.p.Main().toolWindows().LevelEditor();
       const int size = t.program().levelView.LevelTileSize;
       const QPoint at = editing_test::ShowCanvasPoint(
           editor, size, QPointF(47 * size + size / 2.0, 24 * size + size / 2.0));
       QWidget* canvas = editor.RoomArea->RoomLevel;
       QTest::mouseMove(canvas, at + QPoint(3, 3));
       QTest::mouseMove(canvas, at);
       bool opened = false;
       QTimer::singleShot(0, [&] {
         QWidget* form = QApplication::activeModalWidget();
         if (!form || form->objectName() != "DoorForm1") return;
         opened = true;
         inside(*form);
         if (form->isVisible()) form->close();
       });
       QTest::keyClick(canvas, Qt::Key_D, Qt::ControlModifier);
       QApplication::processEvents();
       EXPECT_TRUE(opened) << "no door editor";
     },
     [](TwoCopies& t, Bytes& image, int32_t base) {
       const room::RoomWorkingSet& ws = t.program().room;
       MoveRecord(image, base, ws.DoorPc[0], room::DoorRecord::kSize, 2, ws.DoorLabel);
     },
     [](QWidget& d) {
       QLineEdit* flags = Box(d, "DoorProp1(1)");
       flags->setFocus();
       flags->selectAll();
       QTest::keyClicks(flags, "40");
       Press(d, "cmdSaveDoors");
     }},
    {"the FX list (the state's FX pointer)",
     [](TwoCopies& t, const std::function<void(QWidget&)>& inside) {
       t.p.Main().mnuWindows[shell::kFxEditor]->trigger();
       QWidget* fx = t.p.Tool(shell::kFxEditor);
       ASSERT_TRUE(fx && t.program().objects.fx.FX1Present);
       inside(*fx);
     },
     [](TwoCopies& t, Bytes& image, int32_t base) {
       const auto& fx = t.program().objects.fx;
       MoveRecord(image, base, 0x18000 + fx.ListPtr - 0x8000, int(fx.ListBytes), 4,
                  t.program().room.StateDataPos + int32_t(room::RoomStateData::kFxPtrAt));
     },
     [](QWidget& fx) { Press(fx, "CmdSaveLoadFX(0)"); }},
    {"the enemy graphics set (the state's pointer to it)",
     [](TwoCopies& t, const std::function<void(QWidget&)>& inside) {
       OpenMarker(
           t, false, [](QWidget&) {}, inside);
     },
     [](TwoCopies& t, Bytes& image, int32_t base) {
       const uint16_t ptr = t.program().room.CurrentStateData.EnemyGfxPtr;
       const int32_t pc =
           shell::PointerToPc(static_cast<uint8_t>(ptr), static_cast<uint8_t>(ptr >> 8), 0xB4, false);
       int length = 2;
       while (image[size_t(base + pc + length - 2)] != 0xFF || image[size_t(base + pc + length - 1)] != 0xFF)
         length += 4;
       MoveRecord(image, base, pc, length, 2,
                  t.program().room.StateDataPos + int32_t(room::RoomStateData::kEnemyGfxPtrAt));
     },
     [](QWidget& d) { Press(d, "cmdSaveEnemy"); }},
    {"the PLM argument (the type's instruction-list pointer)",
     [](TwoCopies& t, const std::function<void(QWidget&)>& inside) {
       OpenMarker(
           t, true, [](QWidget& d) { Box(d, "PLMType")->setText("EEDB"); }, inside);
     },
     [](TwoCopies& t, Bytes& image, int32_t base) {
       auto rom = shell::RomFile::Open(t.p.image, t.program().shell.RomBase);
       ASSERT_TRUE(rom);
       const objects::PLMKindFound found = objects::DetectPLMKind(*rom, 0xEEDB);
       ASSERT_GE(found.ArgumentPc, 0);
       const int32_t list = shell::PointerToPc(static_cast<uint8_t>(found.ListAddress),
                                               static_cast<uint8_t>(found.ListAddress >> 8), 0x84, false);
       const int length = int(found.ArgumentPc - list) + 2;
       MoveRecord(image, base, list, length, length - 2, int32_t(found.ListPointerPc));
     },
     [](QWidget& d) { Press(d, "SavePLMData(2)"); }},
};

// Another program moved the record (copied it, changed it at its new place) and pointed the image's
// pointer at it: this copy's save over the place it read asks, and Cancel writes nothing anywhere.
// With the record where it was, the save asks nothing.
TEST(ObjectEditorsChangedElsewhere, ASaveOverARecordMovedElsewhereSinceAsks) {
  for (const FollowedRow& row : kFollowedRows) {
    for (const bool moved : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (moved ? ", moved" : ", in place"));
      TwoCopies t;
      row.open(t, [&](QWidget& w) {
        const Bytes before = t.Image();
        if (moved) {
          ASSERT_TRUE(fixtures::OtherCopy([&] {
            Bytes image = before;
            row.move(t, image, t.program().shell.RomBase - 1);
            fixtures::WriteFileBytes(t.p.image, image);
            return image != before;
          }));
        }
        const Bytes afterOther = t.Image();
        row.save(w);
        EXPECT_EQ(t.answers.Asked(kChangedElsewhere), moved ? 1 : 0);
        if (moved) {
          EXPECT_TRUE(t.Image() == afterOther) << "Cancel wrote";
          EXPECT_EQ(t.answers.Asked(" Not Saved"), 1);
        }
      });
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

}  // namespace
