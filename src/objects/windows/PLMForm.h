#pragma once
// The PLM editor: the type and variable of the in-memory population entry named by the PLM marker's
// Tag, with the type's picture, info text, draw offsets and kind (whose argument it can patch in the
// type's instruction list). Modal over the level editor, which it brings to the front when it closes.
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <array>
#include <functional>
#include <memory>

#include "app/Program.h"
#include "objects/PlmKinds.h"
#include "objects/PopulationEdit.h"

namespace shell {
class KeptRead;
}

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
  // "Edit Save Station Data": the save station editor, modal, on the station in ScratchWord.
  std::function<void()> EditSaveStation;
  // Opens an info text in the desktop's program for text files.
  std::function<bool(const QUrl&)> OpenTextFile;

 protected:
  void done(int r) override;

 private:
  void BuildControls();
  void PLMList_Click(int row);
  void ShowType();
  void LoadInfo();
  void InfoCommand(int index);
  void SaveOffset();
  void SavePLMInstructions();
  void Save();
  void EditPLMScroll_Click();
  void EditPLMSave_Click();
  void ShowKindFrame(PLMKind kind);
  // The info file of the list's chosen row; empty when no row with a type is chosen.
  std::filesystem::path InfoPath() const;
  void ShowStatus(const QString& message);
  void Refuse(const QString& message);
  void DefaultCheck_Click(bool on);
  static QString InvalidTypeText(uint16_t type);

  app::Program& program_;
  PopulationAccess<PlmEntryFields> population_;
  std::function<void(int)> placeMarker_;
  QWidget* levelEditor_;
  std::optional<int> index_;
  QString caption_;
  bool listGuard_ = false;
  // The kind frames as last shown, and the type they were found for.
  PLMKindFrameState frames_;
  uint16_t framesType_ = 0;
  // What the kind's detection read of the type's header and list: the argument's save writes over it
  // only while the file holds it as read here (shell/KeptRead.h).
  std::shared_ptr<const shell::KeptRead> kept_;

  QListWidget* PLMList = nullptr;
  QLabel* PLMPreview = nullptr;
  QLineEdit *PLMType = nullptr, *PLMVariable1 = nullptr, *PLMVariable2 = nullptr;
  QLineEdit* HexLabel1 = nullptr;
  QLabel* PLMInfoLabel0 = nullptr;
  std::array<QLineEdit*, 2> PLMOffset{};
  QPushButton* SavePLMOffset0 = nullptr;
  QPlainTextEdit* PLMInfoText1 = nullptr;
  std::array<QPushButton*, 3> PLMInfoCommand1{};
  QCheckBox* DefaultCheck = nullptr;
  QPushButton *SavePLM = nullptr, *CancelPLM = nullptr;
  std::array<QGroupBox*, 6> PLMTypeFrame{};
  QLineEdit *PLMUpgFlag = nullptr, *PLMExpValue = nullptr, *PLMDoorHits = nullptr;
  QLabel *PLMUpgradeLabel = nullptr, *PLMUpgradeInfoLabel0 = nullptr;
  std::array<QPushButton*, 3> SavePLMData{};
  QPushButton *EditPLMScroll = nullptr, *EditPLMSave = nullptr;
};

}  // namespace objects
