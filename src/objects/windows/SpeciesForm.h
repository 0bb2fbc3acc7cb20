#pragma once
// The enemy editor: the in-memory population entry named by the enemy marker's Tag.
// Modal over the level editor, which it brings to the front when it closes.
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

}  // namespace objects
