#pragma once
// The palette editor window: a palette from the image (a suit palette, a palette named in
// palette_entries.txt or one at a typed address) shown as up to 256 colour cells, edited with three
// sliders, line copy and paste, three line tools and palette files, and written back by "Save ROM".
#include <QImage>
#include <QLabel>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Program.h"
#include "shell/windows/OpenSave.h"
#include "shell/windows/ToolWindowHost.h"
#include "tables/Palette.h"
#include "tables/PalettePreview.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTimer;
namespace shell {
class KeptRead;
}

namespace tables {

class PaletteEditor;

// The 256 colour cells, lineSize to a row; a click selects, a colour value caption dropped paints.
class PaletteGrid : public QWidget {
 public:
  PaletteGrid(PaletteEditor& editor, QWidget* parent);
  static constexpr int kCell = 18;
  // The cell under a point, or -1.
  int CellAt(QPoint p) const;
  QPoint CellCenter(int i) const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  PaletteEditor& editor_;
};

// A slider's value caption; dragging it carries the slider colour to a cell.
class ColorValueCaption : public QLabel {
 public:
  explicit ColorValueCaption(QWidget* parent) : QLabel(parent) {}

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

 private:
  QPoint pressAt_;
  bool pressed_ = false;
};

class PalettePreviewView : public QWidget {
 public:
  PalettePreviewView(PaletteEditor& editor, QWidget* parent);
  QImage image;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  PaletteEditor& editor_;
};

class PaletteEditor : public shell::ToolWindow {
  Q_OBJECT
 public:
  PaletteEditor(app::Program& program, shell::ToolWindowHost& host, QWidget* parent = nullptr);

  // The program's file dialogs and the "Palette Format" menu's marked item (-1 for none), given by
  // the main window's wiring.
  void Connect(const shell::DialogServices& dialogs, std::function<int()> paletteFileType);

  // Rebuilds the list of named palettes from palette_entries.txt and shows the free palette.
  void MakeCustomPaletteList();

  // PaletteCombo(0) suit, (1) condition, (2) the named palettes with the free entry first.
  std::array<QComboBox*, 3> PaletteCombo{};
  QLineEdit* PalSetAddText1 = nullptr;
  QLineEdit* MaxColText1 = nullptr;
  QScrollBar* PaletteSize = nullptr;
  QLabel* PaletteSizeVal = nullptr;
  QScrollBar* PaletteOffset = nullptr;
  QLabel* PaletteOffsetVal = nullptr;
  PaletteGrid* ColorLabel1 = nullptr;
  std::array<QRadioButton*, kPaletteRows> Option1{};
  std::array<QScrollBar*, 3> ColorScroll{};
  std::array<ColorValueCaption*, 3> ColorLabel2{};
  std::array<QPushButton*, 2> CopyPastePalette{};
  QPushButton* SavePalette = nullptr;
  std::array<QPushButton*, 2> ImportExportPalette{};  // 0 Import, 1 Export
  std::array<QScrollBar*, 3> RGBFadeScroll1{};
  std::array<QLabel*, 3> FadeLabel1{};
  std::array<QPushButton*, 3> PaletteTools{};
  QCheckBox* AnimatedCheck = nullptr;
  QScrollBar* AnimateSpeed = nullptr;
  PalettePreviewView* PalettePreview = nullptr;
  QTimer* AnimateTimer = nullptr;

  // What the window shows, for the grid and the preview.
  const PaletteColors& Colors() const { return colors_; }
  const PaletteGeometry& Geometry() const { return geo_; }
  bool LabelVisible(int i) const { return PaletteLabelVisible(geo_, i); }
  int SelectedColor() const { return selected_; }
  int SelectedLine() const { return line_; }
  // What the shown colours were read from; none before the first read.
  std::shared_ptr<const shell::KeptRead> Kept() const { return kept_; }

  // Control handlers.
  void ColorLabelClick(int n);
  void ColorLabelDrop(int n);
  void PreviewClick(QPoint p);
  void AnimateTimer_Timer();

 private:
  void BuildControls();
  void PaletteComboClick(int index);
  void SelectSuitPalettes();
  void LoadSamusPalette();
  void LoadSpecialPalette();
  void BoxChange();
  void PaletteSizeChange(int value);
  void PaletteOffsetChange(int value);
  void LayoutPaletteLabels(bool reload);
  void SetFixedShapeControls();
  void ReadColors(int from, int to);
  void OptionClick(int n);
  void ColorScrollChange(int k);
  void RefreshValueCaptions();
  void CopyPaste(int which);
  void FadeScrollChange(int k);
  void ToolClick(int tool);
  void SavePaletteClick();
  void ExportPalette();
  void ImportPalette();
  void DrawPalettePreview();
  void SetStatus(const std::string& text);
  // A save the image did not take: the status (which the heartbeat logs whole), and a box when the title
  // cannot hold it.
  void Refuse(const std::string& text);
  std::string ExportSuffix() const;
  int Suit() const;

  app::Program& program_;
  const shell::DialogServices* dialogs_ = nullptr;
  std::function<int()> paletteFileType_;
  PaletteGeometry geo_;
  PaletteColors colors_{};
  std::vector<PaletteEntry> entries_;  // entry 0 is the free palette
  int source_ = 0;                     // the list clicked last: 0 and 1 suit, 2 named or free
  int selected_ = 0;
  int line_ = 0;
  bool listBusy_ = false;
  bool sliderGuard_ = false;
  // Set while a list's index change is handled: the activation that follows it at once is the same
  // pick and loads nothing more.
  std::array<bool, 3> pickHandled_{};
  LineColors lineClipboard_{};
  LineColors templateColors_{};
  int animateTickCount_ = 0;
  // What the shown colours were read from, for "Save ROM" to write over only while the file holds it.
  std::shared_ptr<shell::KeptRead> kept_;
};

}  // namespace tables
