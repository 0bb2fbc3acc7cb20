#pragma once
// The PLM editor: the in-memory population entry named by the PLM marker's Tag.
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

}  // namespace objects
