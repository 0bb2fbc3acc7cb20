/*
 * Checks three object editor windows against fixtures built in memory or in a temporary folder:
 * the FX1 editor reloading from an image the fixture writes, its close box, and the enemy and PLM
 * forms that read and save population entries. FxFixture points the program's ROM path at its own
 * image, and each FX1 test builds its window on that program. The forms get a PopulationAccess
 * made of three lambdas (count, read, write) over a local vector, so every accepted save shows up
 * directly in that vector.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <fstream>

#include "objects/windows/FX1Editor1.h"
#include "objects/windows/PLMForm.h"
#include "objects/windows/SpeciesForm.h"

namespace {

// Records each index passed to ToolWindowUnloaded, so a test can check which tool window reported
// itself unloaded.
struct Host : shell::ToolWindowHost {
  std::vector<int> unloaded;
  void ToolWindowUnloaded(int i) override { unloaded.push_back(i); }
};

// The image is 0x20000 zero bytes holding two entries: door $8A3C with liquid target FFFF, then an
// entry of door $FFFF alone. Fx1EntriesPath names a file that is never created.
struct FxFixture {
  Host host;
  QTemporaryDir dir;
  app::Program program;
  FxFixture() {
    std::vector<uint8_t> img(0x20000, 0);
    // Writes one entry into the 16 bytes starting at `at`, so the entries at 0x19000 and 0x19010
    // sit back to back.
    auto put = [&](size_t at, objects::FX1Entry e) { e.Write(std::span<uint8_t, 16>(img.data() + at, 16)); };
    objects::FX1Entry a;
    a.Door = 0x8A3C;
    a.LiquidBaseY = 0x0100;
    a.LiquidTargetY = 0xFFFF;
    a.LiquidSpeed = 0x0040;
    a.LiquidDelay = 0x10;
    put(0x19000, a);
    put(0x19010, objects::FX1Entry{.Door = 0xFFFF});
    program.shell.RomPath = dir.filePath("fx.sfc").toStdString();
    std::ofstream(program.shell.RomPath, std::ios::binary)
        .write(reinterpret_cast<char*>(img.data()), img.size());
    program.shell.Located.Fx1EntriesPath = dir.filePath("fx1_entries.txt").toStdString();
  }
};

TEST(FX1Editor1, ReloadShowsTheListAndKeepsTheCallersBusyFlag) {
  FxFixture fx;
  objects::FX1Editor1 w(fx.program, fx.host);
  objects::LiquidBars placed{};
  int placements = 0;
  objects::FX1Editor1::Hooks hooks;
  hooks.levelView = [] { return objects::FX1Editor1::LevelView{32, 512, 256, false, 0}; };
  hooks.placeLiquidBars = [&](const objects::LiquidBars& b) { placed = b, ++placements; };
  w.SetHooks(std::move(hooks));
  w.LoadFX1Types();  // missing file: empty lists and one log line
  EXPECT_EQ(fx.program.shell.log.Lines.size(), 1u);
  // The flag is set before the reload, and the check after it shows that ReloadFX1Data leaves the
  // caller's value in place.
  fx.program.shell.IsLoadingForm = true;
  // The door argument 0x18A3C selects the $8A3C row of the two-row combo.
  w.ReloadFX1Data(0x9000, 0x18A3C);
  EXPECT_TRUE(fx.program.shell.IsLoadingForm);
  auto* combo = w.findChild<QComboBox*>("FXDoorCombo");
  ASSERT_TRUE(combo);
  EXPECT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->currentText(), "$8A3C");
  EXPECT_EQ(w.windowTitle(), " FX Editor");
  EXPECT_EQ(w.findChild<QLineEdit*>("FXLiquidOption(0)")->text(), "0100");
  // Target FFFF: speed and delay show zeros, disabled.
  auto* speed = w.findChild<QLineEdit*>("FXLiquidOption(2)");
  EXPECT_EQ(speed->text(), "0000");
  EXPECT_FALSE(speed->isEnabled());
  // Only this reload places liquid bars; the later reloads, which find no matching door or no
  // valid pointer, leave the count at 1.
  EXPECT_EQ(placements, 1);
  EXPECT_EQ(placed.Layer3Picture1.top, 0x200);
  EXPECT_EQ(fx.program.objects.liquidBars.Layer3Picture2.left, 504);

  fx.program.shell.IsLoadingForm = false;
  // With the loading flag cleared, edits run the enable rule: a target other than FFFF enables the
  // speed box.
  w.findChild<QLineEdit*>("FXLiquidOption(1)")->setText("0200");
  EXPECT_TRUE(speed->isEnabled());
  // Setting the base box runs the rule and writes nothing else.
  w.FXLiquidOption(0)->setText("0200");
  EXPECT_FALSE(speed->isEnabled());
  // The entry's base Y keeps the 0x100 read from the image.
  EXPECT_EQ(fx.program.objects.fx.CurrentFX1BaseY(), 0x100);

  w.ReloadFX1Data(0x9000, 0x1234);  // no door matches: the last row, the no-FX entry
  EXPECT_EQ(combo->currentText(), "$FFFF");
  EXPECT_EQ(w.windowTitle(), " FX Editor - No FX1 Data");
  // A pointer of 0 and a nonzero pointer the editor rejects each give their own caption.
  w.ReloadFX1Data(0x0000, 0);
  EXPECT_EQ(w.windowTitle(), " FX Editor - No FX Pointer");
  w.ReloadFX1Data(0x1234, 0);
  EXPECT_EQ(w.windowTitle(), " FX Editor - Invalid FX Pointer");
  EXPECT_EQ(placements, 1);
}

TEST(FX1Editor1, CloseBoxOnlyHides) {
  FxFixture fx;
  objects::FX1Editor1 w(fx.program, fx.host);
  w.show();
  // close() returns false and only hides the window, and the host is told index 3.
  EXPECT_FALSE(w.close());
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(fx.host.unloaded, std::vector<int>{3});
}

TEST(SpeciesForm, SavesTheTaggedEntryAndRefusesAnEndMark) {
  app::Program program;
  // Three identical entries: index "2" edits the last one, while index "7" is past the count, so
  // Index() is empty and Save is disabled.
  std::vector<objects::EnemyEntryFields> pop(3, objects::EnemyEntryFields{0xCEBF, 0, 0x2000, 0, 1, 2});
  objects::PopulationAccess<objects::EnemyEntryFields> access{
      [&] { return static_cast<int>(pop.size()); }, [&](int i) { return pop[static_cast<size_t>(i)]; },
      [&](int i, const objects::EnemyEntryFields& f) { pop[static_cast<size_t>(i)] = f; }};
  {
    objects::SpeciesForm f(program, access, "2", nullptr);
    EXPECT_EQ(f.windowTitle(), " Enemy Editor - Enemy Index $02");
    EXPECT_EQ(f.findChild<QLineEdit*>("EnemySpecial")->text(), "2000");
    // A species of FFFF is refused, and the entry keeps $CEBF.
    f.findChild<QLineEdit*>("EnemySpecies")->setText("FFFF");
    f.findChild<QPushButton*>("cmdSaveEnemy")->click();
    EXPECT_EQ(pop[2].Species, 0xCEBF);
    f.findChild<QLineEdit*>("EnemySpecies")->setText("D07F");
    f.findChild<QLineEdit*>("EnemySpeed")->setText("0003");
    f.findChild<QPushButton*>("cmdSaveEnemy")->click();
    EXPECT_EQ(pop[2], (objects::EnemyEntryFields{0xD07F, 0, 0x2000, 0, 3, 2}));
    EXPECT_EQ(f.result(), QDialog::Accepted);
  }
  objects::SpeciesForm bad(program, access, "7", nullptr);
  EXPECT_FALSE(bad.Index());
  EXPECT_FALSE(bad.findChild<QPushButton*>("cmdSaveEnemy")->isEnabled());
}

TEST(PLMForm, SavesTypeAndVariableAndDefault) {
  app::Program program;
  std::vector<objects::PlmEntryFields> pop{{0xC842, 0x0005}};
  int placed = -1;
  objects::PopulationAccess<objects::PlmEntryFields> access{
      [&] { return 1; }, [&](int i) { return pop[static_cast<size_t>(i)]; },
      [&](int i, const objects::PlmEntryFields& f) { pop[static_cast<size_t>(i)] = f; }};
  objects::PLMForm f(program, access, "0", nullptr, [&](int i) { placed = i; });
  EXPECT_EQ(f.windowTitle(), " PLM Editor - PLM Index $00");
  // Ticking the box stores the entry's current type $C842 as the default.
  f.findChild<QCheckBox*>("DefaultCheck")->click();
  EXPECT_EQ(static_cast<uint16_t>(program.objects.DefaultPlmId), 0xC842);
  // Type 0000 is refused without calling the placement callback; the later save of $EED7 stores
  // the entry and calls the callback with index 0.
  f.findChild<QLineEdit*>("PLMType")->setText("0000");
  f.findChild<QPushButton*>("SavePLM")->click();
  EXPECT_EQ(pop[0].Plm, 0xC842);
  EXPECT_EQ(placed, -1);
  f.findChild<QLineEdit*>("PLMType")->setText("EED7");
  f.findChild<QLineEdit*>("PLMVariable1")->setText("8000");
  f.findChild<QPushButton*>("SavePLM")->click();
  EXPECT_EQ(pop[0], (objects::PlmEntryFields{0xEED7, 0x8000}));
  EXPECT_EQ(placed, 0);
}

}  // namespace
