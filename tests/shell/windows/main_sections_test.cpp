// The main window's pages and collapsible sections, and the pattern highlight boxes, driven through the
// real windows on the demo image.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QPushButton>
#include <QScrollBar>
#include <QScrollArea>
#include <QTest>
#include <vector>

#include "app/windows/ViewMenusWindows.h"
#include "fixtures/DemoProgram.h"

namespace {

constexpr int kCollapsedPx = 345 / 15;
constexpr int kGapPx = 45 / 15;

struct Demo {
  fixtures::DemoProgram p;
  shell::MainWindow* m = nullptr;
  int redraws = 0;

  Demo() {
    p.WriteFirstStartSettings();
    m = &p.Start();
    // Count the whole-room redraws and still draw them.
    auto& hook = m->ViewMenus().DrawRoomLevelHook;
    hook = [this, draw = hook] {
      ++redraws;
      if (draw) draw();
    };
  }
  QCheckBox* Box(const char* name) { return m->findChild<QCheckBox*>(name); }
  QPushButton* Toggle(int slot) {
    if (slot < 4) return m->ShowHideTiles[slot];
    if (slot < 9) return m->ShowHideRoom[slot - 4];
    return m->ShowHideROM[slot - 9];
  }
  QFrame* Section(int slot) {
    if (slot < 4) return m->TileFrame[slot];
    if (slot < 9) return m->RoomMDBFrame[slot - 4];
    return m->ROMFrame[slot - 9];
  }
  std::vector<QRect> Places() {
    std::vector<QRect> r;
    for (int slot = 0; slot < 14; ++slot) r.push_back(Section(slot)->geometry());
    return r;
  }
  // The page's own height: its sections and their gaps, the hidden debug section left out.
  int SectionSum(int page) {
    const int first = page == 0 ? 0 : page == 1 ? 4 : 9, last = page == 0 ? 3 : page == 1 ? 8 : 13;
    int sum = 0;
    for (int slot = first; slot <= last; ++slot) {
      if (slot == 13 && Section(slot)->height() <= 1) continue;
      sum += Section(slot)->height() + kGapPx;
    }
    return sum;
  }
};

// The sections stored collapsed come back collapsed, and the window follows page 0 as they leave it.
TEST(MainSections, StoredSectionsStartCollapsedAndAreStoredAgain) {
  fixtures::DemoProgram p;
  p.WriteFirstStartSettings();
  shell::SettingsData stored = shell::ReadSettingsFile(p.SettingsPath());
  stored.SectionCollapsed[1] = stored.SectionCollapsed[6] = true;
  ASSERT_TRUE(shell::WriteSettingsFile(p.SettingsPath(), shell::BuildSettingsBytes(stored)));
  shell::MainWindow& m = p.Start();
  EXPECT_EQ(m.TileFrame[1]->height(), kCollapsedPx);
  EXPECT_EQ(m.RoomMDBFrame[2]->height(), kCollapsedPx);
  EXPECT_GT(m.TileFrame[0]->height(), kCollapsedPx);
  EXPECT_EQ(m.TileFrame[2]->y(), m.TileFrame[1]->y() + kCollapsedPx + kGapPx);
  EXPECT_TRUE(m.ShowHideTiles[1]->isChecked());
  EXPECT_EQ(p.program.mainForm.ShowHideFrameTag[6], 1);
  // Expanded by the user: the flag the settings file keeps follows.
  m.ShowHideTiles[1]->click();
  EXPECT_EQ(p.program.mainForm.ShowHideFrameTag[1], 0);
  EXPECT_GT(m.TileFrame[1]->height(), kCollapsedPx);
}

TEST(MainSections, FlipBoxesExcludeXYAndRedrawOnce) {
  Demo d;
  QCheckBox* x = d.Box("PatternHFlipCheck");
  QCheckBox* y = d.Box("PatternVFlipCheck");
  QCheckBox* xy = d.Box("PatternHVFlipCheck");
  ASSERT_TRUE(x && y && xy);
  EXPECT_EQ(x->toolTip(), "Highlight all horizontally flipped tiles");
  const render::LevelSwitches& s = d.p.program.levelView.Switches;

  QTest::mouseClick(x, Qt::LeftButton);
  QTest::mouseClick(y, Qt::LeftButton);
  EXPECT_TRUE(s.PatternHFlipCheck && s.PatternVFlipCheck);  // X and Y go together
  EXPECT_EQ(d.redraws, 2);
  // XY clears both others, and the room is drawn once, not once a cleared box.
  QTest::mouseClick(xy, Qt::LeftButton);
  EXPECT_FALSE(x->isChecked() || y->isChecked());
  EXPECT_TRUE(s.PatternHVFlipCheck);
  EXPECT_FALSE(s.PatternHFlipCheck || s.PatternVFlipCheck);
  EXPECT_EQ(d.redraws, 3);
  // X clears XY; clearing X again leaves nothing ticked.
  QTest::mouseClick(x, Qt::LeftButton);
  EXPECT_TRUE(s.PatternHFlipCheck && !s.PatternHVFlipCheck && !xy->isChecked());
  QTest::mouseClick(x, Qt::LeftButton);
  EXPECT_FALSE(s.PatternHFlipCheck || s.PatternVFlipCheck || s.PatternHVFlipCheck);
  EXPECT_EQ(d.redraws, 5);
}

TEST(MainSections, SameTileTypeRedrawsAndThePickerRedrawsWhileTicked) {
  Demo d;
  QCheckBox* same = d.Box("PatternPreviewCheck");
  ASSERT_NE(same, nullptr);
  d.m->VScroll1->setValue(3);
  EXPECT_EQ(d.redraws, 0);
  QTest::mouseClick(same, Qt::LeftButton);
  EXPECT_TRUE(d.p.program.levelView.Switches.PatternPreviewCheck);
  EXPECT_EQ(d.redraws, 1);
  d.m->VScroll1->setValue(9);
  EXPECT_EQ(d.p.program.levelView.Switches.VScroll1, 9);
  EXPECT_EQ(d.redraws, 2);
  QTest::mouseClick(same, Qt::LeftButton);
  EXPECT_FALSE(d.p.program.levelView.Switches.PatternPreviewCheck);
  d.m->VScroll1->setValue(2);
  EXPECT_EQ(d.redraws, 3);  // the untick redrew, the picker did not
}

TEST(MainSections, CollapsingMovesTheFollowingSectionsAndTheWindowFollows) {
  Demo d;
  d.m->PageOption[0]->click();
  // The clipboard collapsed first, so page 0 fits the screen and the window can follow it.
  d.Toggle(3)->click();
  EXPECT_EQ(d.Section(3)->height(), kCollapsedPx);
  const int windowBefore = d.m->height();
  EXPECT_EQ(d.m->PageFrame[0]->height(), d.SectionSum(0));
  const int bts = d.Section(1)->height();
  ASSERT_GT(bts, kCollapsedPx);
  const QRect background = d.Section(2)->geometry(), clipboard = d.Section(3)->geometry();

  d.Toggle(1)->click();
  EXPECT_EQ(d.Section(1)->height(), kCollapsedPx);
  EXPECT_EQ(d.Section(2)->geometry(), background.translated(0, -(bts - kCollapsedPx)));
  EXPECT_EQ(d.Section(3)->geometry(), clipboard.translated(0, -(bts - kCollapsedPx)));
  EXPECT_EQ(d.m->height(), windowBefore - (bts - kCollapsedPx));
  EXPECT_EQ(d.p.program.mainForm.ShowHideFrameTag[1], 1);
  EXPECT_EQ(d.Toggle(1)->text(), "v");

  d.Toggle(1)->click();
  EXPECT_EQ(d.Section(1)->height(), bts);
  EXPECT_EQ(d.Section(2)->geometry(), background);
  EXPECT_EQ(d.m->height(), windowBefore);
  EXPECT_EQ(d.p.program.mainForm.ShowHideFrameTag[1], 0);
}

TEST(MainSections, EverySectionReturnsToItsPlaceAndMasksFollowTheirSection) {
  Demo d;
  const std::vector<QRect> before = d.Places();
  for (int slot = 0; slot < 13; ++slot) {  // the debug section is hidden
    // Expanded, every section is at least as tall as designed ("Room State" 810 twips among them).
    EXPECT_GE(d.Section(slot)->height(), d.Section(slot)->property("Tag").toInt() / 15) << slot;
    d.m->PageOption[slot < 4 ? 0 : slot < 9 ? 1 : 2]->click();
    QWidget* mask = slot == 5 ? static_cast<QWidget*>(d.m->StateFrameHider)
                    : slot >= 9 ? d.m->FrameHiderMask[slot - 9]
                                : nullptr;
    if (mask) { EXPECT_FALSE(mask->isVisible()) << slot; }
    d.Toggle(slot)->click();
    EXPECT_EQ(d.Section(slot)->height(), kCollapsedPx) << slot;
    if (mask) { EXPECT_TRUE(mask->isVisible()) << slot; }
    d.Toggle(slot)->click();
    if (mask) { EXPECT_FALSE(mask->isVisible()) << slot; }
    EXPECT_EQ(d.Places(), before) << slot;
  }
}

TEST(MainSections, PagesSizeTheWindowAndLoadingKeepsItForTheOtherPages) {
  Demo d;
  // Page 2 without the debug section is the shortest page; the window shrinks to it.
  d.m->PageOption[0]->click();
  const int page0Window = d.m->height();
  d.m->PageOption[2]->click();
  EXPECT_EQ(d.m->PageFrame[2]->height(), d.SectionSum(2));
  EXPECT_LT(d.m->height(), page0Window);
  EXPECT_GE(d.m->QXContainer->height(), d.m->PageFrame[2]->height());

  // While a form loads, a "ROM Stuff" toggle changes the page's height but not the window's.
  const int window = d.m->height(), page = d.m->PageFrame[2]->height();
  d.p.program.shell.IsLoadingForm = true;
  d.Toggle(9)->click();
  EXPECT_EQ(d.m->PageFrame[2]->height(), page - (d.Section(9)->property("Tag").toInt() / 15 - kCollapsedPx));
  EXPECT_EQ(d.m->height(), window);
  d.p.program.shell.IsLoadingForm = false;
  d.Toggle(9)->click();
  EXPECT_EQ(d.m->height(), window);
}

TEST(MainSections, PagePressAndToggleHandTheFocusToFocusTaker) {
  Demo d;
  d.m->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(d.m));
  d.m->TestCodeList1->setFocus();
  QTest::mouseClick(d.m->PageOption[1], Qt::LeftButton);
  EXPECT_TRUE(d.m->FocusTaker->hasFocus());
  // Taking the focus must not cancel the click: the page is shown.
  EXPECT_TRUE(d.m->PageOption[1]->isChecked());
  EXPECT_TRUE(d.m->PageScroll[1]->isVisible());
  d.m->TestCodeList1->setFocus();
  d.Toggle(4)->click();
  EXPECT_TRUE(d.m->FocusTaker->hasFocus());
}

}  // namespace
