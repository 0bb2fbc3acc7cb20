#pragma once
// The "Tile Table Defaults" dialog (TileTableVal): the left-click and right-click block type and BTS
// that one block of the tile table gets when it is picked into the brush.
#include <QDialog>
#include <array>
#include <filesystem>

#include "tileset/TileDefaults.h"

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace tileset {

class TileDefaultsForm : public QDialog {
  Q_OBJECT
 public:
  // Edits block `block` (0-1023) of the defaults file `file` (completed on opening); the type
  // pictures are <imagesFolder>/<type>.gif.
  TileDefaultsForm(const std::filesystem::path& file, int block, const std::filesystem::path& imagesFolder,
                   QWidget* owner);

  int Block() const { return block_; }

  // Index 0 the left-click half, 1 the right-click half.
  std::array<QFrame*, 2> Container{};
  std::array<QLabel*, 2> DescLabel{};
  std::array<QScrollBar*, 2> VScroll1{};
  std::array<QLabel*, 2> PatternPreview{};
  std::array<QLineEdit*, 2> PatternText{};
  std::array<QLineEdit*, 2> HexLabel{};
  std::array<QLineEdit*, 2> BTS_List1{};
  std::array<QPushButton*, 2> SaveCancel{};  // "Save", "Cancel"

 private:
  void FormLoad();
  void VScroll1_Change(int i);
  void SaveCancel_Click(int i);

  std::filesystem::path file_;
  int block_ = 0;
  std::filesystem::path images_;
};

// The BTS a box holds: its leading hex digits ("" and "." give 0), cut to a byte.
uint8_t BtsBoxValue(const QString& text);

}  // namespace tileset
