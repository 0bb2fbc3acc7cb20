#include "app/windows/Mode7Wiring.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>

#include "app/windows/MainWindow.h"
#include "app/windows/RoomLoadWindows.h"
#include "app/windows/ToolWindowManager.h"
#include "editing/Mode7Canvas.h"
#include "editing/windows/LevelEditor.h"
#include "editing/windows/Mode7Level.h"
#include "editing/windows/RoomCanvas.h"
#include "platform/win/VirtualKeys.h"
#include "render/TilesetLoader.h"
#include "render/windows/TilesetRoadWindows.h"
#include "shell/Addresses.h"
#include "tileset/windows/TileTable.h"

namespace editing {

namespace {

constexpr int kTableHeightPx = 4200 / 15;       // 16-pixel blocks, and the Mode 7 page
constexpr int kTableHeightLargePx = 4455 / 15;  // 32-pixel blocks

QFrame* ClipMask(shell::MainWindow& w) {
  return w.findChild<QFrame*>("Mode7ClipMask");
}

// A room dimension box as SetRoomViewSize reads it: hex; a box that holds no size keeps the view's.
int BoxScreens(const QLineEdit* box, int32_t currentBlocks) {
  const auto v = box ? shell::ParseHex(box->text().toStdString()) : std::nullopt;
  if (v && *v <= 0xFF) return static_cast<int>(*v);
  return static_cast<int>(currentBlocks / 16);
}

void BuildClipMask(shell::MainWindow& w) {
  if (!w.TileFrame[3] || ClipMask(w)) return;
  auto* mask = new QFrame(w.TileFrame[3]);
  mask->setObjectName("Mode7ClipMask");
  mask->setFrameShape(QFrame::Box);
  mask->setAutoFillBackground(true);
  mask->setGeometry(4, 24, 224, 224);  // the largest preview
  auto* text = new QLabel(QString::fromUtf8(kMode7ClipText), mask);
  text->setObjectName("Mode7ClipText");
  text->setAlignment(Qt::AlignCenter);
  text->setGeometry(0, 0, mask->width(), mask->height());
  mask->hide();
  mask->setEnabled(false);
}

void ShowTileTableLayout(shell::MainWindow& w, bool mode7) {
  // A table made later starts on its block sheet page.
  if (!mode7 && !w.TileTableExists()) return;
  tileset::TileTable& table = w.TileTable();
  table.Mode7Tiles->setVisible(mode7);
  table.Mode7Tiles->setEnabled(mode7);
  table.NormalTiles->setVisible(!mode7);
  table.NormalTiles->setEnabled(!mode7);
  table.PictureVScroll->setVisible(!mode7);
  table.setWindowTitle(QString::fromUtf8(mode7 ? kMode7TileTableTitle : kNormalTileTableTitle));
  if (mode7) {
    table.setFixedHeight(kTableHeightPx);
  } else if (w.program().levelView.TableTileSize > 16) {
    table.setFixedHeight(kTableHeightLargePx);
  }
}

void ShowClipboardLayout(shell::MainWindow& w, bool mode7) {
  if (QFrame* mask = ClipMask(w)) {
    mask->setVisible(mode7);
    mask->setEnabled(mode7);
    if (mode7) mask->raise();
  }
  for (QWidget* c : {static_cast<QWidget*>(w.HFlip), static_cast<QWidget*>(w.VFlip),
                     static_cast<QWidget*>(w.CopyOptions[0]), static_cast<QWidget*>(w.CopyOptions[1]),
                     static_cast<QWidget*>(w.ClipCommand1[0]), static_cast<QWidget*>(w.ClipCommand1[1])}) {
    if (c) c->setEnabled(!mode7);
  }
}

}  // namespace

Mode7Level& Mode7Canvas(shell::MainWindow& w) {
  RoomCanvasArea& area = *w.toolWindows().LevelEditor().RoomArea;
  return *area.findChild<Mode7Level*>("Mode7Level", Qt::FindDirectChildrenOnly);
}

void SetMode7View(shell::MainWindow& w, bool mode7Checked, bool keepSize) {
  app::Program& p = w.program();
  LevelEditor& editor = w.toolWindows().LevelEditor();
  RoomCanvasArea& area = *editor.RoomArea;
  Mode7Level& m7 = Mode7Canvas(w);
  if (!keepSize) {
    area.ApplyRoomViewSize(p.levelView.LevelTileSize, BoxScreens(w.WidthText1, p.levelView.RoomWidthBlocks),
                           BoxScreens(w.HeightText1, p.levelView.RoomHeightBlocks));
  }
  const bool mode7 = Mode7LayoutOn(mode7Checked, p.tileset.Mode7Active);

  m7.setGeometry(area.RoomLevel->geometry());
  m7.setVisible(mode7);
  m7.setEnabled(mode7);
  (mode7 ? static_cast<QWidget*>(&m7) : static_cast<QWidget*>(area.RoomLevel))->raise();
  area.MapVScroll1->raise();
  area.MapHScroll1->raise();
  area.MapClicker->raise();
  // The room canvas stays under the Mode 7 one: it must not take the keyboard there, where its block
  // commands would act on the Mode 7 cell index.
  const bool roomHadFocus = area.RoomLevel->hasFocus();
  area.RoomLevel->setFocusPolicy(mode7 ? Qt::NoFocus : Qt::StrongFocus);
  if (mode7) {
    if (roomHadFocus) m7.setFocus(Qt::OtherFocusReason);
    m7.update();
  }

  shell::ToolWindowState& t = p.toolWindows;
  const std::string base = mode7 ? kMode7LevelTitle : kNormalLevelTitle;
  t.LevelCaption = Mode7SwitchedCaption(t.LevelCaption, t.CaptionBase, base);
  t.CaptionBase = base;
  editor.ShowCaption();

  ShowTileTableLayout(w, mode7);
  ShowClipboardLayout(w, mode7);
}

void WireMode7View(shell::MainWindow& w) {
  BuildClipMask(w);
  // The level editor is made on first use; its Mode 7 canvas comes with it.
  w.toolWindows().SetFactory(shell::kLevelEditor, [&w]() -> QWidget* {
    auto* editor = new LevelEditor(w.program(), w, &w);
    auto* m7 = new Mode7Level(w.program(), *editor->RoomArea);
    m7->TilePicture = [&w] { return &w.TileTable().Mode7Picture->Image(); };
    m7->ShowSelectedEntry = [&w] { w.TileTable().ShowMode7Entry(); };
    return editor;
  });

  // A zoom change, by the menu (triggered, after its handler) or by the keys and the settings (the
  // mark set after the zoom): the Mode 7 frame follows.
  for (QAction* item : w.mnuLevelTileSize) {
    if (!item || item->isSeparator()) continue;
    auto follow = [&w] {
      if (w.toolWindows().Exists(shell::kLevelEditor)) Mode7Canvas(w).FollowZoom();
    };
    QObject::connect(item, &QAction::triggered, &w, follow);
    QObject::connect(item, &QAction::toggled, &w, follow);
  }

  render::TilesetRoadWindows& road = w.TilesetRoad();
  // "Enable Mode 7" and a tileset load that turns Mode 7 on or off.
  road.SetMode7ViewHook = [&w](bool checked) { SetMode7View(w, checked, false); };
  // The room load applies the view size itself, right after.
  w.RoomLoad().Hooks().SetMode7View = [&w] {
    SetMode7View(w, w.mnuEnableMode7 && w.mnuEnableMode7->isChecked(), true);
  };
  road.Mode7EditMessageHook = [&w](const std::filesystem::path& file) {
    QMessageBox::information(&w, QString(),
                             QString::fromUtf8(render::kMode7EditMessage) + "\n" +
                                 QString::fromStdString(file.string()));
  };
  road.ShiftHeldHook = [&w] {
    return w.program().keys.IsDown(platform::win::VK_SHIFT) ||
           QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
  };
}

}  // namespace editing
