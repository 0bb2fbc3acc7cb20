// The FX editor as the program wires it: opened from the Windows menu on a loaded room, it shows the
// state's FX list and names the area's animated liquids.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>

#include "fixtures/DemoProgram.h"

namespace {

TEST(FxEditorWiring, ShowsTheStatesFxAndTheAreasLiquidNames) {
  fixtures::DemoProgram p;
  p.WriteFirstStartSettings();
  shell::MainWindow& m = p.Start();
  ASSERT_EQ(m.RegionCombo1->currentIndex(), 0);  // the demo lies in area 0
  m.mnuWindows[shell::kFxEditor]->trigger();
  QWidget* fx = p.Tool(shell::kFxEditor);
  ASSERT_TRUE(fx && fx->isVisible());
  const auto& state = p.program.objects.fx;
  ASSERT_TRUE(state.FX1Present);
  auto text = [fx](int i) {
    return fx->findChild<QCheckBox*>(QStringLiteral("AnimatedCheck(%1)").arg(i))->text().toStdString();
  };
  EXPECT_EQ(text(4), "Lava");
  EXPECT_EQ(text(5), "Ocean");
  EXPECT_EQ(text(3), "Unused");
  EXPECT_EQ(text(6), "Spikes (V)");
}

}  // namespace
