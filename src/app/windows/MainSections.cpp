/*
 * Connects the main window's three page buttons, fourteen section toggles and four pattern
 * highlight boxes to handlers that switch pages, collapse or expand sections, and copy the boxes
 * into the level view's switches. A slot number from 0 to 13 picks a section, and SectionOf and
 * ToggleOf map it onto the window's three frame arrays. ShowHideSection records each slot's state
 * in the program's ShowHideFrameTag and then has the window refit its pages. The flip boxes share
 * FlipCheckBusy, so clearing the boxes that one of them excludes does not run their handlers
 * again. Each box change ends by copying all four states and redrawing the room once.
 */
#include "app/windows/MainSections.h"

#include <QCheckBox>
#include <QFrame>
#include <QPushButton>

#include "app/windows/MainWindow.h"
#include "app/windows/ViewMenusWindows.h"

namespace shell {

namespace {

// Twips divide by 15 into pixels, so this is 23 pixels.
constexpr int kCollapsedPx = 345 / 15;  // a collapsed section keeps its heading line

// Slots 0-3 map to TileFrame, 4-8 to RoomMDBFrame[0..4] and 9-13 to ROMFrame[0..4]; for example,
// slot 6 is RoomMDBFrame[2]. ShowHideSection checks the range before it calls this.
QFrame* SectionOf(MainWindow& w, int slot) {
  if (slot < 4) return w.TileFrame[static_cast<size_t>(slot)];
  if (slot < 9) return w.RoomMDBFrame[static_cast<size_t>(slot - 4)];
  return w.ROMFrame[static_cast<size_t>(slot - 9)];
}

// Uses the same slot mapping as SectionOf, so a slot's toggle and its frame always match.
QPushButton* ToggleOf(MainWindow& w, int slot) {
  if (slot < 4) return w.ShowHideTiles[static_cast<size_t>(slot)];
  if (slot < 9) return w.ShowHideRoom[static_cast<size_t>(slot - 4)];
  return w.ShowHideROM[static_cast<size_t>(slot - 9)];
}

}  // namespace

MainSections::MainSections(MainWindow& main) : QObject(&main), main_(main) {
  for (int i = 0; i < 3; ++i) {
    QPushButton* page = main.PageOption[static_cast<size_t>(i)];
    connect(page, &QPushButton::clicked, this, [this, i] { PageOption_Click(i); });
  }
  // 4 + 5 + 5 sections give the 14 slots.
  for (int slot = 0; slot < 14; ++slot) {
    QPushButton* toggle = ToggleOf(main, slot);
    toggle->setCheckable(true);  // checked: collapsed
    // toggled also fires when code sets a toggle, so the handler reads isChecked() and not the
    // signal's argument.
    connect(toggle, &QPushButton::toggled, this, [this, slot] { ShowHideSection(slot); });
  }
  connect(main.PatternHFlipCheck, &QCheckBox::toggled, this, [this] { PatternHFlipCheck_Click(); });
  connect(main.PatternVFlipCheck, &QCheckBox::toggled, this, [this] { PatternVFlipCheck_Click(); });
  connect(main.PatternHVFlipCheck, &QCheckBox::toggled, this, [this] { PatternHVFlipCheck_Click(); });
  connect(main.PatternPreviewCheck, &QCheckBox::toggled, this, [this] { PatternPreviewCheck_Click(); });
  // The switches match the boxes before any click.
  CopyPatternSwitches();
}

void MainSections::PageOption_Click(int page) {
  if (page < 0 || page > 2) return;
  QPushButton* button = main_.PageOption[static_cast<size_t>(page)];
  // For calls made by code: ticking the button unticks the other auto-exclusive page buttons, as a
  // user click would.
  if (!button->isChecked()) button->setChecked(true);
  main_.ShowPage(page);
  // Keys after a page change go to the window's key handling, not to the button. Only after the click:
  // a button that loses the focus while pressed drops the click.
  if (main_.isVisible()) main_.FocusTaker->setFocus();
}

void MainSections::ShowHideSection(int slot) {
  if (slot < 0 || slot >= 14) return;
  app::Program& program = main_.program();
  if (main_.isVisible()) main_.FocusTaker->setFocus();
  QFrame* section = SectionOf(main_, slot);
  QPushButton* toggle = ToggleOf(main_, slot);
  // For example, for the Tiles section the Tag is 1305 twips, so expanding gives 87 pixels and
  // collapsing gives 23.
  const bool collapse = toggle->isChecked();
  toggle->setText(collapse ? QStringLiteral("v") : QStringLiteral("^"));
  // Expanding gives back the full height; the page's fitting grows it again where the texts need more.
  section->resize(section->width(), collapse ? kCollapsedPx : section->property("Tag").toInt() / 15);
  program.mainForm.ShowHideFrameTag[static_cast<size_t>(slot)] = collapse ? 1 : 0;
  // Slot 5 is "Room State": its hider covers the state list on the heading line while that section
  // is collapsed.
  if (slot == 5) main_.StateFrameHider->setVisible(collapse);
  if (slot >= 9) main_.FrameHiderMask[static_cast<size_t>(slot - 9)]->setVisible(collapse);
  // The window follows "Tiles & BTS" always, the other pages only when no form is loading.
  const bool sizeWindow = slot < 4 || !program.shell.IsLoadingForm;
  main_.FitPages(sizeWindow);
}

void MainSections::CopyPatternSwitches() {
  render::LevelSwitches& s = main_.program().levelView.Switches;
  s.PatternPreviewCheck = main_.PatternPreviewCheck->isChecked();
  s.PatternHFlipCheck = main_.PatternHFlipCheck->isChecked();
  s.PatternVFlipCheck = main_.PatternVFlipCheck->isChecked();
  s.PatternHVFlipCheck = main_.PatternHVFlipCheck->isChecked();
}

void MainSections::RedrawRoom() {
  if (const auto& draw = main_.ViewMenus().DrawRoomLevelHook) draw();
}

void MainSections::FlipClicked(std::initializer_list<QCheckBox*> cleared) {
  // FlipCheckBusy is nonzero only inside the clearing below. A box unticked there fires toggled,
  // reaches this check and returns, so only the outer click copies the switches and redraws.
  if (FlipCheckBusy) return;
  FlipCheckBusy = -1;
  // For example, a click on XY Flip clears X Flip and Y Flip. The clearing also runs when the
  // clicked box was unticked. A box that is already clear emits nothing.
  for (QCheckBox* box : cleared) box->setChecked(false);
  FlipCheckBusy = 0;
  CopyPatternSwitches();
  RedrawRoom();
}

void MainSections::PatternHFlipCheck_Click() {
  FlipClicked({main_.PatternHVFlipCheck});
}

void MainSections::PatternVFlipCheck_Click() {
  FlipClicked({main_.PatternHVFlipCheck});
}

void MainSections::PatternHVFlipCheck_Click() {
  FlipClicked({main_.PatternHFlipCheck, main_.PatternVFlipCheck});
}

void MainSections::PatternPreviewCheck_Click() {
  // The preview box excludes no other box, so it copies the switches and redraws directly.
  CopyPatternSwitches();
  RedrawRoom();
}

}  // namespace shell
