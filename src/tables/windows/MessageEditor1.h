#pragma once
// The message box editor: one message box at a time with its border lines, painted and picked tile
// word by tile word on the tile sheets of the eight message palettes (the room's display colours).
// "Save Msg" writes the border line and the tile map back to bank $85; choosing another message or
// "Load Msg" drops unsaved edits.
#include <QDialog>
#include <array>
#include <memory>
#include <optional>

#include "app/Program.h"
#include "render/PixelBuffer.h"
#include "tables/MessageBox.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedLayout;

namespace tileset {
class PictureBox;
}
namespace shell {
class KeptRead;
class MainWindow;
}

namespace tables {

class MessageEditor1 : public QDialog {
  Q_OBJECT
 public:
  explicit MessageEditor1(app::Program& program, QWidget* parent = nullptr);

  const std::optional<MessageBox>& LoadedBox() const { return box_; }
  uint8_t CurrentMsgTile() const { return currentTile_; }
  uint8_t CurrentMsgAttr() const { return currentAttr_; }

  tileset::PictureBox* MsgPicture2 = nullptr;
  QComboBox* MsgTypeCombo1 = nullptr;
  tileset::PictureBox* MsgPicture3 = nullptr;
  tileset::PictureBox* MsgMagnify2 = nullptr;
  QComboBox* MsgPalCombo1 = nullptr;
  std::array<QCheckBox*, 2> MsgTileFlip{};
  std::array<QLabel*, 4> MsgColorLabel{};
  std::array<tileset::PictureBox*, 8> MsgMenu1{};
  QPushButton* LoadMsg = nullptr;
  QPushButton* SaveMsg = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void LoadMessages();
  void BuildMessageTileSheets();
  void LoadMessage();
  void SaveMsg_Click();
  void MsgPalCombo1_Click();
  void MsgTileFlip_Click(int k);
  void SheetPress(int x, int y);
  void SheetMove(int x, int y);
  void PicturePress(Qt::MouseButtons buttons, int x, int y);
  void PictureMove(Qt::MouseButtons buttons, int x, int y);
  void Redraw(bool clear);
  void StageTile(int palette, uint8_t tile);
  void ShowPreview();
  void ShowStatus(const QString& message);

  app::Program& program_;
  std::optional<MessageBox> box_;
  // What box_ was read from, for "Save Msg" to write over only while the file holds it.
  std::shared_ptr<shell::KeptRead> kept_;
  MessageSheets sheets_;
  QStackedLayout* sheetStack_ = nullptr;
  render::PixelBuffer picture_;
  render::PixelBuffer staging_;  // the current tile at 64 x 64, unflipped
  uint8_t currentTile_ = 0, currentAttr_ = 0;
};

// Fills the main menu's entry to this editor.
void WireMessageEditor(shell::MainWindow& w);

}  // namespace tables
