#pragma once
// The modal object editors the level editor opens: the enemy editor (SpeciesForm), the PLM editor
// (PLMForm) and the door editor (DoorForm1). Each edits the in-memory entry named by its marker's
// Tag and brings the level editor to the front when it closes.
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <functional>
#include <span>

#include "app/Program.h"
#include "objects/PopulationEdit.h"

namespace objects {

class SpeciesForm : public QDialog {
  Q_OBJECT
 public:
  // enemyBoxTag: the Tag of the level editor's EnemyBox(0), the index of the entry to edit.
  // saveGfxSet writes the room state's enemy graphics set into the image (run by "Save").
  SpeciesForm(app::Program& program, PopulationAccess<EnemyEntryFields> population,
              const QString& enemyBoxTag, QWidget* levelEditor, std::function<void()> saveGfxSet = {});
  // The entry being edited; no value when the Tag named none (the window then shows nothing to save).
  std::optional<int> Index() const { return index_; }

 protected:
  void done(int r) override;

 private:
  void Save();
  app::Program& program_;
  PopulationAccess<EnemyEntryFields> population_;
  std::function<void()> saveGfxSet_;
  QWidget* levelEditor_;
  std::optional<int> index_;
  QLineEdit *EnemySpecies, *EnemyOrientation, *EnemySpecial, *EnemyGraphics1, *EnemySpeed, *EnemySpeed2;
  QCheckBox* DefaultCheck;
  QPushButton *cmdSaveEnemy, *cmdCancelEnemy;
};

class PLMForm : public QDialog {
  Q_OBJECT
 public:
  // plmBoxTag: the Tag of the level editor's PLMBox(0). placeMarker re-places marker i after a save.
  PLMForm(app::Program& program, PopulationAccess<PlmEntryFields> population, const QString& plmBoxTag,
          QWidget* levelEditor, std::function<void(int)> placeMarker = {});
  std::optional<int> Index() const { return index_; }
  // "Edit PLM Scroll Data" after the entry is stored: its change list goes to the level editor.
  std::function<void(int index)> EditScrollData;

 protected:
  void done(int r) override;

 private:
  void Save();
  app::Program& program_;
  PopulationAccess<PlmEntryFields> population_;
  std::function<void(int)> placeMarker_;
  QWidget* levelEditor_;
  std::optional<int> index_;
  QLineEdit *PLMType, *PLMVariable1;
  QCheckBox* DefaultCheck;
  QPushButton *SavePLM, *CancelPLM, *EditPLMScroll;
  void EditPLMScroll_Click();
};

class DoorForm1 : public QDialog {
  Q_OBJECT
 public:
  // doorPcs: the room's door pointers in list order. The door shown first is the one named by the
  // block under cursorBlockIndex when that block is a door.
  DoorForm1(app::Program& program, std::span<const uint16_t> doorPcs, int cursorBlockIndex,
            QWidget* levelEditor);
  int SelectedDoor() const;

 private:
  QListWidget* DoorList1;
};

}  // namespace objects
