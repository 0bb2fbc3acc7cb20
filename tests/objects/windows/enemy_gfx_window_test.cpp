// The enemy editor's "Room Enemies" frame, palette page and graphics preview as the user reaches them:
// a right click on an enemy marker of the demo image (whose state's graphics set at $B4:9000 holds
// $D47F, $D63F and $D3FF with palettes 1, 2 and 3), with species records planted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include "enemy_window_fixture.h"
#include "enemy_window_widgets.h"
#include "fixtures/DataFiles.h"
#include "fixtures/ReadOnlyFile.h"
#include "fixtures/RefusalOnScreen.h"
#include "objects/enemy_species_fixture.h"
#include "objects/windows/SpeciesForm.h"
#include "room/RoomStateData.h"
#include "shell/DragSource.h"
#include "shell/RomFile.h"

namespace {

using namespace enemy_test;
using Bytes = std::vector<uint8_t>;

QStringList Rows(QWidget& w, const char* list) {
  QStringList rows;
  auto* l = Find<QListWidget>(w, list);
  for (int r = 0; l && r < l->count(); ++r) rows << l->item(r)->text();
  return rows;
}
// Inside the column, under its last row.
QPoint BelowRows(QListWidget* l) {
  const QRect last = l->visualItemRect(l->item(l->count() - 1));
  const QPoint at(last.center().x(), last.bottom() + last.height() / 2);
  EXPECT_LT(at.y(), l->viewport()->height());
  return at;
}

class EnemyGfxWindowTest : public EnemyWindowTest {
 protected:
  EnemyGfxWindowTest() {
    PlantSpecies(p.demo.Rom, false);
    // Species A's palette at $A3:8000: colour 1 red; one tile of value 1 at its graphics $AB:8000.
    p.demo.Rom.WriteWordPc(kPalettePc + 2, 0x001F);
    for (int r = 0; r < 8; ++r) p.demo.Rom.WriteBytePc(kGfxPc + 2 * r, 0xFF);
    Start();
  }
  static constexpr int32_t kPalettePc = 0x118000, kGfxPc = 0x158000;
  Bytes At(int32_t pc, size_t n) {
    const Bytes f = Image();
    return Bytes(f.begin() + pc, f.begin() + pc + static_cast<long>(n));
  }
};

TEST_F(EnemyGfxWindowTest, SetEditedSavedAndReloaded) {
  const int32_t killPc = program().room.EnemiesToClearPos;
  ASSERT_GT(killPc, 0);
  OnEnemy(0, [&](QDialog& d) {
    auto* species = Find<QListWidget>(d, "AllowedSpecies");
    auto* palette = Find<QListWidget>(d, "AllowedSpeciesCounter");
    EXPECT_EQ(Rows(d, "AllowedSpecies"), QStringList({"$D47F", "$D63F", "$D3FF"}));
    EXPECT_EQ(Rows(d, "AllowedSpeciesCounter"), QStringList({"$0001", "$0002", "$0003"}));
    EXPECT_EQ(Box(d, "EnemiesAllowed1")->text(), "9000");
    EXPECT_EQ(Box(d, "EnemyClear1")->text(), "00");

    // A right click on the second row picks its species.
    SendMouse(species->viewport(), QEvent::MouseButtonPress, RowPoint(species, 1), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(Box(d, "EnemySpecies")->text(), "D63F");
    EXPECT_EQ(palette->currentRow(), 1);
    // Removing it frees palette 2, which the species box's double-click gives it back with.
    DoubleClick(species, 1);
    EXPECT_EQ(Rows(d, "AllowedSpecies"), QStringList({"$D47F", "$D3FF"}));
    SendMouse(Box(d, "EnemySpecies"), QEvent::MouseButtonDblClick, QPoint(2, 2), Qt::LeftButton, Qt::LeftButton);
    SendMouse(Box(d, "EnemySpecies"), QEvent::MouseButtonDblClick, QPoint(2, 2), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(Rows(d, "AllowedSpecies"), QStringList({"$D47F", "$D3FF", "$D63F"}));  // once only
    EXPECT_EQ(Rows(d, "AllowedSpeciesCounter"), QStringList({"$0001", "$0003", "$0002"}));

    // Dragging the first row below the last moves it to the end in both columns (the first move arms).
    SendMouse(species->viewport(), QEvent::MouseButtonPress, RowPoint(species, 0), Qt::LeftButton, Qt::LeftButton);
    SendMouse(species->viewport(), QEvent::MouseMove, RowPoint(species, 1), Qt::NoButton, Qt::LeftButton);
    SendMouse(species->viewport(), QEvent::MouseMove, BelowRows(species), Qt::NoButton, Qt::LeftButton);
    SendMouse(species->viewport(), QEvent::MouseButtonRelease, BelowRows(species), Qt::LeftButton,
              Qt::NoButton);
    EXPECT_EQ(Rows(d, "AllowedSpecies"), QStringList({"$D3FF", "$D63F", "$D47F"}));
    EXPECT_EQ(Rows(d, "AllowedSpeciesCounter"), QStringList({"$0003", "$0002", "$0001"}));

    // A palette index edited in place.
    DoubleClick(palette, 0);
    auto* index = Box(d, "EnemyPaletteIndex1(0)");
    ASSERT_TRUE(index->isVisible());
    index->setText("7");
    emit index->editingFinished();
    EXPECT_FALSE(index->isVisible());
    EXPECT_EQ(Rows(d, "AllowedSpeciesCounter"), QStringList({"$0007", "$0002", "$0001"}));

    Box(d, "EnemyClear1")->setText("05");
    Find<QPushButton>(d, "cmdSaveEnemy")->click();
  });
  EXPECT_EQ(At(B4Pc(0x9000), 14), (Bytes{0xFF, 0xD3, 0x07, 0x00, 0x3F, 0xD6, 0x02, 0x00, 0x7F, 0xD4, 0x01, 0x00, 0xFF, 0xFF}));
  EXPECT_EQ(At(killPc, 1), Bytes{0x05});
  EXPECT_EQ(program().room.EnemiesToClear, 5);

  // Save Room writes the same byte after the population, and the set comes back with the room.
  ASSERT_TRUE(p.Main().seams().mnuSaveRoom_Click()) << program().toolWindows.LevelCaption;
  EXPECT_EQ(At(killPc, 1), Bytes{0x05});
  Reload();
  OnEnemy(0, [&](QDialog& d) {
    EXPECT_EQ(Rows(d, "AllowedSpecies"), QStringList({"$D3FF", "$D63F", "$D47F"}));
    EXPECT_EQ(Box(d, "EnemyClear1")->text(), "05");
  });
}

// The mouse over the columns: a press selects and names the row a drag moves (the selected one for a
// press off the rows), the first move after it only arms the drag, and a move above or below the
// column moves nothing. Either column drags both.
TEST_F(EnemyGfxWindowTest, DraggingRowsFollowsThePressAndArmsOnTheFirstMove) {
  constexpr int kOffRows = -1, kBelowColumn = -2, kAboveColumn = -3;
  struct Case {
    const char* name;
    const char* column;
    int clicked;             // a row clicked first (press and release), or -1
    int pressed;             // the row the drag starts on, or kOffRows
    std::vector<int> moves;  // rows moved over with the left button held, or the places above
    QStringList species;     // the species column afterwards
  };
  const QStringList set = {"$D47F", "$D63F", "$D3FF"};
  const std::vector<Case> cases = {
      {"from a row", "AllowedSpecies", -1, 0, {1, 2}, {"$D63F", "$D3FF", "$D47F"}},
      {"the first move only arms", "AllowedSpecies", -1, 0, {2}, set},
      {"a click ends the drag", "AllowedSpecies", 2, 0, {1}, set},
      {"under the rows is the last row", "AllowedSpecies", -1, 0, {0, kOffRows}, {"$D63F", "$D3FF", "$D47F"}},
      {"below the column", "AllowedSpecies", -1, 0, {0, kBelowColumn}, set},
      {"above the column", "AllowedSpecies", -1, 2, {2, kAboveColumn}, set},
      {"off the rows drags the selected row", "AllowedSpecies", 1, kOffRows, {1, 0}, {"$D63F", "$D47F", "$D3FF"}},
      {"off the rows with none selected drags the first", "AllowedSpecies", -1, kOffRows, {0, 2},
       {"$D63F", "$D3FF", "$D47F"}},
      {"from the palette column", "AllowedSpeciesCounter", -1, 2, {2, 0}, {"$D3FF", "$D47F", "$D63F"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OnEnemy(0, [&](QDialog& d) {
      auto* list = Find<QListWidget>(d, c.column);
      ASSERT_EQ(Rows(d, "AllowedSpecies"), set);
      QWidget* view = list->viewport();
      auto point = [&](int row) {
        if (row == kOffRows) return BelowRows(list);
        if (row == kBelowColumn) return QPoint(RowPoint(list, 0).x(), view->height() + 4);
        if (row == kAboveColumn) return QPoint(RowPoint(list, 0).x(), -4);
        return RowPoint(list, row);
      };
      if (c.clicked >= 0) {
        SendMouse(view, QEvent::MouseButtonPress, point(c.clicked), Qt::LeftButton, Qt::LeftButton);
        SendMouse(view, QEvent::MouseButtonRelease, point(c.clicked), Qt::LeftButton, Qt::NoButton);
        ASSERT_EQ(Find<QListWidget>(d, "AllowedSpecies")->currentRow(), c.clicked);
      }
      SendMouse(view, QEvent::MouseButtonPress, point(c.pressed), Qt::LeftButton, Qt::LeftButton);
      for (int row : c.moves) SendMouse(view, QEvent::MouseMove, point(row), Qt::NoButton, Qt::LeftButton);
      SendMouse(view, QEvent::MouseButtonRelease, point(c.moves.back()), Qt::LeftButton, Qt::NoButton);
      const QStringList rows = Rows(d, "AllowedSpecies");
      EXPECT_EQ(rows, c.species);
      // The palettes went with their species.
      const QStringList palettes = Rows(d, "AllowedSpeciesCounter");
      for (int r = 0; r < rows.size() && r < palettes.size(); ++r)
        EXPECT_EQ(palettes[r], QString("$000%1").arg(set.indexOf(rows[r]) + 1)) << r;
      Find<QPushButton>(d, "cmdCancelEnemy")->click();
    });
  }
}

TEST_F(EnemyGfxWindowTest, AnEmptiedSetKeepsTheKillCountAndAChangedPointerReachesThePointerBox) {
  const int32_t killPc = program().room.EnemiesToClearPos;
  {
    std::fstream f(p.image, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(killPc);
    f.put(static_cast<char>(0x03));
  }
  Reload();
  ASSERT_EQ(program().room.EnemiesToClear, 3);
  OnEnemy(0, [&](QDialog& d) {
    auto* species = Find<QListWidget>(d, "AllowedSpecies");
    for (int i = 0; i < 3; ++i) DoubleClick(species, 0);
    EXPECT_TRUE(Rows(d, "AllowedSpecies").isEmpty());
    EXPECT_EQ(Box(d, "EnemyClear1")->text(), "03");
    Box(d, "EnemiesAllowed1")->setText("9100");
    Find<QPushButton>(d, "cmdSaveEnemy")->click();
  });
  EXPECT_EQ(At(B4Pc(0x9100), 2), (Bytes{0xFF, 0xFF}));
  EXPECT_EQ(At(B4Pc(0x9000), 2), (Bytes{0x7F, 0xD4}));  // the old set is left alone
  EXPECT_EQ(At(killPc, 1), Bytes{0x03});
  EXPECT_EQ(Find<QLineEdit>(p.Main(), "PointerText1(10)")->text(), "9100");

  // A pointer of fewer than four digits is refused and the window stays open.
  OnEnemy(0, [&](QDialog& d) {
    Box(d, "EnemiesAllowed1")->setText("91");
    Find<QPushButton>(d, "cmdSaveEnemy")->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.windowTitle().contains("Allowed Pointer"));
  });
}

// "Save" changes the population entry only once the set and the room's byte are written: on an image
// that refuses the write the window stays open and says so, and Cancel leaves entry and image as they
// were. The byte is written only where the loader reads it: a population ending at its bank's end has
// none, so the next bank's first byte is left alone while the set is saved.
TEST_F(EnemyGfxWindowTest, SaveWritesTheSetTheByteAndTheEntryTogetherOrNotAtAll) {
  const auto population = program().room.EnemyPopulation;
  const Bytes before = Image();
  {
    fixtures::ReadOnlyFile locked(p.image);
    fixtures::ScriptedMessageBoxes boxes;
    OnEnemy(0, [&](QDialog& d) {
      Box(d, "EnemySpeed")->setText("0009");
      Box(d, "EnemyClear1")->setText("05");
      DoubleClick(Find<QListWidget>(d, "AllowedSpecies"), 2);
      Find<QPushButton>(d, "cmdSaveEnemy")->click();
      EXPECT_TRUE(d.isVisible());
      EXPECT_TRUE(fixtures::RefusalOnScreen(boxes, &d,
                                            "Save Cancelled - Graphics set not saved: the image " +
                                                QString::fromStdString(p.image.string()) + " is read-only"))
          << d.windowTitle().toStdString();
      Find<QPushButton>(d, "cmdCancelEnemy")->click();
    });
  }
  EXPECT_EQ(program().room.EnemyPopulation, population);
  EXPECT_EQ(program().room.EnemiesToClear, 0);
  EXPECT_EQ(Image(), before);

  // The hall's three enemies moved to the end of bank $A1: their $FFFF fills its last two bytes.
  constexpr int32_t kMovedPc = 0x10FFCE, kNextBankPc = 0x110000;
  {
    auto rom = shell::RomFile::Open(p.image, 1, shell::RomFile::Mode::ReadWrite);
    ASSERT_TRUE(rom);
    ASSERT_TRUE(rom->Write(kMovedPc, rom->Read(program().room.EnemyLabel, 3 * 16 + 2)));
    ASSERT_TRUE(rom->WriteByte(kNextBankPc, 0x5A));
    const int64_t statePc = program().room.StateDataPos;
    room::RoomStateData state = room::RoomStateData::Read(rom->Read(statePc, room::RoomStateData::kSize));
    state.EnemyPopulationPtr = 0xFFCE;
    ASSERT_TRUE(rom->Write(statePc, state.Bytes()));
    ASSERT_TRUE(rom->Flush());
  }
  Reload();
  ASSERT_EQ(program().room.EnemyLabel, kMovedPc);
  ASSERT_EQ(program().room.EnemyPopulation.size(), 3u);
  const Bytes moved = Image();
  OnEnemy(0, [&](QDialog& d) {
    EXPECT_EQ(Box(d, "EnemyClear1")->text(), "00");
    Box(d, "EnemyClear1")->setText("05");
    Box(d, "EnemySpeed")->setText("0009");
    Find<QPushButton>(d, "cmdSaveEnemy")->click();
    EXPECT_EQ(d.result(), QDialog::Accepted) << d.windowTitle().toStdString();
  });
  EXPECT_EQ(Image(), moved);  // the same set, and no byte in the next bank
  EXPECT_EQ(program().room.EnemyPopulation[0].Speed, 0x0009);
  const auto& log = program().shell.log.Lines;
  ASSERT_FALSE(log.empty());
  EXPECT_NE(log.back().find("Enemies To Clear Room was not written"), std::string::npos) << log.back();
}

TEST_F(EnemyGfxWindowTest, PaletteEditedDroppedSavedAndPreviewDrawnInIt) {
  OnEnemy(0, [&](QDialog& d) {
    Page(d, 1);
    Box(d, "EnemyPalette1")->setText("8000");
    auto* green = Find<QScrollBar>(d, "ColorScroll(1)");
    // Square 1 (red from the image) selected: the bars show it; green raised makes it yellow.
    QTest::mouseClick(Find<QLabel>(d, "ColorLabel1(1)"), Qt::LeftButton);
    EXPECT_EQ(Find<QScrollBar>(d, "ColorScroll(0)")->value(), 31);
    EXPECT_EQ(green->value(), 0);
    green->setValue(31);
    EXPECT_EQ(Find<QLabel>(d, "ColorLabel2(1)")->text(), "1F");
    // A component bar dropped on square 5 gives it the bars' colour; the selection stays on square 1.
    std::unique_ptr<QMimeData> owned(shell::MakeDragMime({shell::kDragColorValue, 0}));
    QMimeData& data = *owned;
    QLabel* square5 = Find<QLabel>(d, "ColorLabel1(5)");
    QDragEnterEvent enter(QPoint(3, 3), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(square5, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(3, 3), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(square5, &drop);
    green->setValue(16);  // only square 1 follows the bars
    Find<QPushButton>(d, "PaletteCommand1(0)")->click();
    Page(d, 0);
    const QImage shown = Find<QLabel>(d, "EnemyMenu1")->pixmap().toImage();
    ASSERT_EQ(shown.size(), QSize(132, 52));
    EXPECT_EQ(shown.pixel(0, 0) & 0xFFFFFF, 0xF88000u);
    EXPECT_EQ(shown.pixel(8, 0) & 0xFFFFFF, 0u);
  });
  EXPECT_EQ(At(kPalettePc, 12), (Bytes{0, 0, 0x1F, 0x02, 0, 0, 0, 0, 0, 0, 0xFF, 0x03}));
}

// "Paste" reads the palette at the pasted pointer and bank also when the pointer's text is the one shown:
// the squares show the pasted bank's colours, and "Save Palette" writes those same colours back there.
TEST_F(EnemyGfxWindowTest, PasteWithTheSamePointerAndAnotherBankShowsThePastedPalette) {
  constexpr int32_t kOtherPalettePc = 0x120000;  // $A4:8000: colour 2 green
  {
    Bytes image = Image();
    for (int k = 0; k < 32; ++k) ASSERT_EQ(image.at(kOtherPalettePc + k), 0) << "the demo uses " << kOtherPalettePc + k;
    image[kOtherPalettePc + 4] = 0xE0, image[kOtherPalettePc + 5] = 0x03;
    fixtures::WriteFileBytes(p.image, image);
  }
  const Bytes before = Image();
  auto component = [](QDialog& d, int square, int c) {
    QTest::mouseClick(Find<QLabel>(d, QString("ColorLabel1(%1)").arg(square)), Qt::LeftButton);
    return Find<QScrollBar>(d, QString("ColorScroll(%1)").arg(c))->value();
  };
  OnEnemy(0, [&](QDialog& d) {
    Page(d, 1);
    Box(d, "EnemyPalette1")->setText("8000");  // bank $A3
    Find<QPushButton>(d, "cmdCopyDNA")->click();
  });
  OnEnemy(1, [&](QDialog& d) {
    Page(d, 1);
    Box(d, "EnemyBank1")->setText("A4");
    Box(d, "EnemyPalette1")->setText("8000");
    EXPECT_EQ(component(d, 2, 1), 31);
    Find<QPushButton>(d, "cmdPasteDNA")->click();
    EXPECT_EQ(Box(d, "EnemyBank1")->text(), "A3");
    EXPECT_EQ(component(d, 2, 1), 0);
    EXPECT_EQ(component(d, 1, 0), 31);  // species A's red
    Find<QPushButton>(d, "PaletteCommand1(0)")->click();
    EXPECT_TRUE(d.windowTitle().endsWith("Palette saved")) << d.windowTitle().toStdString();
  });
  EXPECT_EQ(Image(), before);
}

TEST_F(EnemyGfxWindowTest, PaletteImportedAndExportedThroughTheMenusFormat) {
  const std::filesystem::path in = p.dir.Path() / "in.PAL";
  {
    std::string bytes(48, '\0');
    bytes[3] = static_cast<char>(0xFF), bytes[4] = static_cast<char>(0x80), bytes[5] = 0x07;  // colour 1
    std::ofstream(in, std::ios::binary) << bytes;
  }
  p.dialogs->answers.push_back(QString::fromStdString(in.string()));
  const std::filesystem::path foreign = p.dir.Path() / "foreign.TPL";
  { std::ofstream(foreign, std::ios::binary) << std::string("XPL\x07\xF8\x08\x10", 7) << std::string(45, '\0'); }
  const std::filesystem::path out = p.image.parent_path() / "D47F.tpl";
  { std::ofstream(out, std::ios::binary) << std::string(1000, 'x'); }
  OnEnemy(0, [&](QDialog& d) {
    Page(d, 1);
    Find<QPushButton>(d, "PaletteCommand1(1)")->click();
    EXPECT_EQ(Find<QScrollBar>(d, "ColorScroll(0)")->value(), 0);  // square 0 is selected
    Page(d, 0);
    // The preview shows the imported bytes unchanged.
    EXPECT_EQ(Find<QLabel>(d, "EnemyMenu1")->pixmap().toImage().pixel(0, 0) & 0xFFFFFF, 0xFF8007u);
    Page(d, 1);
    Find<QPushButton>(d, "PaletteCommand1(2)")->click();

    // A .TPL whose header is another program's: skipped unread, its colours imported.
    p.dialogs->answers.push_back(QString::fromStdString(foreign.string()));
    Find<QPushButton>(d, "PaletteCommand1(1)")->click();
    EXPECT_TRUE(d.windowTitle().endsWith("Palette imported")) << d.windowTitle().toStdString();
    const int components[3] = {31, 1, 2};
    for (int c = 0; c < 3; ++c)
      EXPECT_EQ(Find<QScrollBar>(d, QString("ColorScroll(%1)").arg(c))->value(), components[c]) << c;
  });
  const Bytes file = fixtures::ReadFileBytes(out);
  ASSERT_EQ(file.size(), 772u);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 7), (Bytes{'T', 'P', 'L', 0, 0, 0, 0}));
  EXPECT_EQ(Bytes(file.begin() + 7, file.begin() + 10), (Bytes{0xF8, 0x80, 0x00}));
  const auto& lines = program().shell.log.Lines;  // the line, then the title's message after it
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("Enemy $D47F Palette saved to \"") != std::string::npos;
  }));
}

TEST_F(EnemyGfxWindowTest, ASetGrowingOverTheNextBytesAsksFirst) {
  // The bytes after the stored set (three rows and $FFFF) belong to something else.
  const int32_t setPc = B4Pc(0x9000);
  const Bytes before = Image();
  // Answers the size question, when one comes, with `answer`; returns whether it came.
  auto save = [&](QDialog& d, QMessageBox::StandardButton answer) {
    bool asked = false;
    QTimer::singleShot(0, [&] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box || !box->isVisible() || box->objectName() != objects::SpeciesForm::kGrowQuestionName) continue;
        asked = true;
        box->button(answer)->click();
      }
    });
    Find<QPushButton>(d, "cmdSaveEnemy")->click();
    QApplication::processEvents();
    return asked;
  };
  OnEnemy(0, [&](QDialog& d) {
    Box(d, "EnemySpecies")->setText("E0BF");
    SendMouse(Box(d, "EnemySpecies"), QEvent::MouseButtonDblClick, QPoint(2, 2), Qt::LeftButton, Qt::LeftButton);
    ASSERT_EQ(Rows(d, "AllowedSpecies").size(), 4);
    EXPECT_TRUE(save(d, QMessageBox::Cancel));
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(Image() == before);
    EXPECT_TRUE(save(d, QMessageBox::Ok));
  });
  EXPECT_EQ(At(setPc + 12, 6), (Bytes{0xBF, 0xE0, 0x07, 0x00, 0xFF, 0xFF}));

  // The same four rows again fit where they are: no question.
  OnEnemy(0, [&](QDialog& d) {
    ASSERT_EQ(Rows(d, "AllowedSpecies").size(), 4);
    EXPECT_FALSE(save(d, QMessageBox::Cancel));
  });
}

}  // namespace
