/*
 * Handles mouse and key input on the room canvas. Mouse moves keep a cursor frame (Target1) on the
 * block grid, and presses and releases turn it into edits of the room's layer 1, BTS and layer 2
 * arrays. A left press pastes the clipboard brush at the frame, Ctrl+left extends a run, and a
 * left release records one undo step. A right press anchors a selection, a right drag grows the
 * frame, and a right release copies the rectangle into the brush and renders its preview; a middle
 * drag pans the bars. State is shared through p.canvas and p.clipboard, and each window effect
 * goes through a Hooks callback that is checked before it is called.
 */
#include "editing/RoomCanvasTool.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "editing/BlockFlip.h"
#include "editing/Mode7Canvas.h"
#include "editing/RoomEditing.h"
#include "editing/RoomKeys.h"
#include "editing/TileClipboard.h"
#include "render/LevelRenderer.h"
#include "room/LevelBlockWord.h"
#include "room/UndoRedo.h"

namespace editing {

namespace {

// These are the key codes handled directly here. In the normal layout, every key is also passed on
// to RoomKeyCommand.
constexpr int16_t kKeyS = 83, kKeyZ = 90, kKeyY = 89, kKeyF11 = 122, kKeyF12 = 123, kKeyBackquote = 192,
                  kKeyEquals = 187;
// Put into ForceSaveCountdown by Ctrl+Shift+S before the save runs.
constexpr int16_t kForceSaveTicks = 100;

// Whole canvas pixels, rounded half to even as the window's coordinates were. Far-off values are held
// in a range where the block arithmetic cannot overflow.
int64_t RoundPx(double v) {
  if (!(v == v)) return 0;  // NaN
  // The clamp keeps later products such as row * RoomWidthBlocks far inside int64.
  return static_cast<int64_t>(std::nearbyint(std::clamp(v, -1.0e9, 1.0e9)));
}

int Zoom(const RoomEditing& p) {
  // Never below 1, so the divisions by the tile size cannot divide by zero.
  return std::max<int>(1, p.levelView.LevelTileSize);
}

int64_t CanvasWidth(const RoomEditing& p) {
  return int64_t{p.levelView.RoomWidthBlocks} * Zoom(p);
}
int64_t CanvasHeight(const RoomEditing& p) {
  return int64_t{p.levelView.RoomHeightBlocks} * Zoom(p);
}

// Clamped to 1 .. length - 1 (a value below 1 becomes 1).
double ClampToCanvas(double v, int64_t length) {
  if (!(v == v)) return 1;
  // For length 640, -5 becomes 1 and 700 becomes 639. A length of 0 gives 1.
  return std::max(1.0, std::min(v, static_cast<double>(length - 1)));
}


void Draw(const RoomEditing& p, int32_t start, int w, int h, bool neighbourhood) {
  DrawCanvasBlocks(p, start, w, h, neighbourhood);
}

void FrameChanged(const RoomEditing& p) {
  if (p.canvas.Hooks.FrameChanged) p.canvas.Hooks.FrameChanged();
}

bool LiquidLineGesture(const RoomEditing& p, int button, int shift) {
  // Shift alone with the left button, FX1Present at -1 and no marker drag moves the liquid line
  // instead of painting.
  return button == kLeftButton && shift == kShiftBit && p.objects.fx.FX1Present == -1 &&
         p.canvas.MarkerDragging == 0;
}

bool NoLayerShown(const RoomEditing& p) {
  return !p.levelView.ShowLayer1 && !p.levelView.ShowLayer2;
}

void SetBlock(std::vector<uint16_t>& layer, size_t i, room::BlockType type) {
  layer[i] = room::LevelBlockWord{layer[i]}.WithType(type).Value;
}

// Pastes the brush with its top-left cell on the frame's block.
void PasteBrush(const RoomEditing& p) {
  RoomCanvasState& s = p.canvas;
  const ClipboardState& clip = p.clipboard;
  const int t = Zoom(p);
  const int32_t rw = p.levelView.RoomWidthBlocks;
  // CursorBlockIndex walks over each pasted cell, because FlipBlock is handed it. It is set back
  // to base at the end.
  const int32_t base = s.CursorBlockIndex;
  s.PasteAnchorIndex = base;
  // The frame's column lets cells that would run past the room's right edge be dropped.
  const int32_t frameCol = s.Target1.Left / t;
  const bool layer1 = p.levelView.ShowLayer1;
  const size_t blocks = layer1 ? Layer1BlockCount(p) : Layer2BlockCount(p);
  for (int i = 0; i < kClipCells; ++i) {
    const int c = i % kClipSide, r = i / kClipSide;
    // Brush cell (r, c) lands r rows of rw blocks below the base. With base 100 and rw 32, cell r
    // = 1, c = 2 goes to 134.
    const int64_t target = int64_t{base} + int64_t{r} * rw + c;
    // Cells beyond the layer's block count are skipped, so a brush hanging off the bottom writes
    // only its part inside the room.
    if (target < 0 || static_cast<size_t>(target) >= blocks) continue;
    if (frameCol + c >= rw) continue;  // nothing wraps into the next row
    // Masked-out cells leave the room block as it was.
    if (clip.Clip.ClipMask[i] == kClipSkip) continue;
    s.CursorBlockIndex = static_cast<int32_t>(target);
    const size_t ti = static_cast<size_t>(target);
    if (layer1) {
      ApplyCopyOptions(clip.CopyOptions, true, clip.Clip.ClipTiles[i], clip.Clip.ClipBts[i],
                       p.room.Layer1[ti], p.room.Bts[ti]);
    } else {
      // Layer 2 has no BTS array, so a scratch byte takes ApplyCopyOptions' BTS output.
      uint8_t unused = 0;
      ApplyCopyOptions(clip.CopyOptions, false, clip.Clip.ClipTiles[i], 0, p.room.Layer2[ti], unused);
    }
    // Each flip acts on the room block just written, cell by cell.
    if (clip.HFlip) FlipBlock(p.room, s.CursorBlockIndex, true, layer1, clip.CopyOptions);
    if (clip.VFlip) FlipBlock(p.room, s.CursorBlockIndex, false, layer1, clip.CopyOptions);
  }
  // The frame's rectangle, as far as it lies in the room.
  const int cols = std::clamp<int32_t>(std::min<int32_t>(s.Target1.Width / t, rw - frameCol), 1, kClipSide);
  const int rows = std::clamp(s.Target1.Height / t, 1, kClipSide);
  Draw(p, base, cols - 1, rows - 1, true);
  s.CursorBlockIndex = base;
  if (s.Hooks.UpdateRoomSizeCaption) s.Hooks.UpdateRoomSizeCaption(0);
}

// A step of an extension-block run at the frame's block (column, row).
void ExtendRun(const RoomEditing& p, int32_t column, int32_t row) {
  RoomCanvasState& s = p.canvas;
  // -1 means no run is under way. The first step anchors one at the current block with offset 0.
  if (s.ExtensionRunX == -1) {
    s.ExtensionRunX = column;
    s.ExtensionOffsetX = 0;
  }
  // The offset is the distance back to the first block of the horizontal run. Anchored at column
  // 10, a step to column 12 writes -2 and a step to 13 writes -3.
  s.ExtensionOffsetX = s.ExtensionRunX - column + s.ExtensionOffsetX;
  if (s.ExtensionRunY == -1) {
    s.ExtensionRunY = row;
    s.ExtensionOffsetY = 0;
  }
  s.ExtensionOffsetY = s.ExtensionRunY - row + s.ExtensionOffsetY;
  const int64_t i = s.CursorBlockIndex;
  // The BTS holds the distance as a signed byte; a run farther than that writes nothing rather than a
  // distance that points the wrong way.
  auto write = [&](room::BlockType type, int32_t offset) {
    if (offset == 0 || offset < -128 || offset > 127 || !InLayer1(p, i)) return;
    SetBlock(p.room.Layer1, static_cast<size_t>(i), type);
    // The offset goes in as a two's-complement byte, so -2 becomes 0xFE.
    p.room.Bts[static_cast<size_t>(i)] = static_cast<uint8_t>(offset & 0xFF);
  };
  if (column != s.ExtensionRunX) {
    write(room::BlockType::HCopy, s.ExtensionOffsetX);
    s.ExtensionRunX = column;
    // A column change restarts the vertical distance and a row change the horizontal one, so a
    // turn begins a new run along the new axis.
    s.ExtensionOffsetY = 0;
  }
  if (row != s.ExtensionRunY) {
    write(room::BlockType::VCopy, s.ExtensionOffsetY);
    s.ExtensionRunY = row;
    s.ExtensionOffsetX = 0;
  }
  Draw(p, s.CursorBlockIndex, 0, 0, true);
}

void StartSelection(const RoomEditing& p, int32_t x, int32_t y) {
  RoomCanvasState& s = p.canvas;
  const int t = Zoom(p);
  s.PasteAnchorIndex = s.CursorBlockIndex;
  // The press cell is where CopyIntoBrush later measures the selection from.
  s.PressCellX = x / t;
  s.PressCellY = y / t;
  s.Target1.Left = x;
  s.Target1.Top = y;
  // The frame shrinks to one block at the press; GrowSelection widens it from there.
  s.Target1.Width = s.Target1.Height = t;
  FrameChanged(p);
  s.BlockTypeScrollGuard = -1;
  int type = 0;
  if (p.levelView.ShowLayer1 && InLayer1(p, s.CursorBlockIndex)) {
    // The type is read from the high bits of the layer-1 word. It stays 0 when layer 1 is hidden
    // or the cursor is outside it.
    type = p.room.Layer1[static_cast<size_t>(s.CursorBlockIndex)] >> room::LevelBlockWord::kTypeShift;
  }
  p.levelView.Switches.VScroll1 = type;
  if (s.Hooks.SetBlockTypeScroll) s.Hooks.SetBlockTypeScroll(type);
  s.BlockTypeScrollGuard = 0;
  if (p.levelView.Switches.PatternPreviewCheck) Draw(p, -1, 0, 0, false);
}

// The right drag: the frame spans from the anchor's corner to the cursor's, at most 16 blocks a side.
void GrowSelection(const RoomEditing& p, int32_t left, int32_t top) {
  RoomCanvasState& s = p.canvas;
  const int t = Zoom(p);
  // The anchor is the block corner the mouse moves stored before the press. A right drag does not
  // update it.
  const int32_t ax = s.CursorCellPos[4], ay = s.CursorCellPos[5];
  const CursorFrame before = s.Target1;
  // An axis grows only while the span stays within 16 blocks. At t = 32 the corners may be up to
  // 480 pixels apart, since 480 + 32 < 513. Past that the axis keeps its last size.
  if (std::abs(ax - left) + t < kClipSide * t + 1) {
    s.Target1.Left = std::min(left, ax);
    s.Target1.Width = std::abs(ax - left) + t;
  }
  if (std::abs(ay - top) + t < kClipSide * t + 1) {
    s.Target1.Top = std::min(top, ay);
    s.Target1.Height = std::abs(ay - top) + t;
  }
  if (!(before == s.Target1)) FrameChanged(p);
}

// The middle drag: each bar one block toward the mouse at most.
void Pan(const RoomEditing& p, int32_t col, int32_t row) {
  RoomCanvasState& s = p.canvas;
  if (!s.Hooks.GetScroll || !s.Hooks.SetScroll) return;
  CanvasScroll bars = s.Hooks.GetScroll();
  const CanvasScroll before = bars;
  // The cursor's cell is compared with the press cell. A cell past it lowers the bar by one, a
  // cell before it raises it, and each stays within min and max, one step per move.
  auto step = [](int32_t cell, int32_t start, int32_t& value, int32_t min, int32_t max) {
    if (cell > start && value - 1 >= min) {
      --value;
    } else if (cell < start && value + 1 <= max) {
      ++value;
    }
  };
  step(col, s.DragStartCol, bars.HValue, bars.HMin, bars.HMax);
  step(row, s.DragStartRow, bars.VValue, bars.VMin, bars.VMax);
  if (bars.HValue != before.HValue || bars.VValue != before.VValue)
    s.Hooks.SetScroll(bars.HValue, bars.VValue);
}

// The right release: the rectangle between the anchor and the release cell into the brush.
void CopyIntoBrush(const RoomEditing& p, double x, double y) {
  RoomCanvasState& s = p.canvas;
  ClipboardState& clip = p.clipboard;
  const int t = Zoom(p);
  const int32_t rw = p.levelView.RoomWidthBlocks;
  // The release point is clamped into the canvas, so a release outside still selects up to the
  // edge.
  x = ClampToCanvas(x, CanvasWidth(p));
  y = ClampToCanvas(y, CanvasHeight(p));
  ClearFlipBoxes(clip);
  // The press cell becomes the start and the release cell the end. After the swaps below, the
  // start is the top-left corner.
  s.DragStartCol = s.PressCellX;
  s.DragStartRow = s.PressCellY;
  s.PressCellX = static_cast<int32_t>(RoundPx(x) / t);
  s.PressCellY = static_cast<int32_t>(RoundPx(y) / t);
  if (s.PressCellX < s.DragStartCol) {
    // A backward drag is cut to 15 cells before the swap. Start 20 with a release at 2 gives 5,
    // then start 5 and end 20.
    s.PressCellX = std::max(s.PressCellX, s.DragStartCol - (kClipSide - 1));
    std::swap(s.PressCellX, s.DragStartCol);
  }
  if (s.PressCellY < s.DragStartRow) {
    s.PressCellY = std::max(s.PressCellY, s.DragStartRow - (kClipSide - 1));
    std::swap(s.PressCellY, s.DragStartRow);
  }
  // A forward drag is cut here instead. Start 3 with end 30 gives w 15, a 16-cell brush.
  const int w = std::min(s.PressCellX - s.DragStartCol, kClipSide - 1);
  const int h = std::min(s.PressCellY - s.DragStartRow, kClipSide - 1);
  BeginBrush(clip, w + 1, h + 1);
  const bool layer1 = p.levelView.ShowLayer1;
  const size_t blocks = layer1 ? Layer1BlockCount(p) : Layer2BlockCount(p);
  for (int r = 0; r <= h; ++r) {
    for (int c = 0; c <= w; ++c) {
      const int64_t source = int64_t{s.DragStartRow + r} * rw + s.DragStartCol + c;
      const int cell = TileClipboard::Cell(r, c);
      uint16_t word = 0;
      uint8_t bts = 0;
      // A source outside the layer or past the right edge is copied as word 0 with BTS 0, so the
      // brush keeps its whole rectangle.
      if (source >= 0 && static_cast<size_t>(source) < blocks && s.DragStartCol + c < rw) {
        const size_t si = static_cast<size_t>(source);
        word = layer1 ? p.room.Layer1[si] : p.room.Layer2[si];
        // Layer 2 has no BTS, so 0 is stored.
        bts = layer1 ? p.room.Bts[si] : 0;
      }
      clip.Clip.ClipTiles[cell] = word;
      clip.Clip.ClipBts[cell] = bts;
    }
  }
  // The preview: the copied blocks as the canvas draws them, overlays included, taken from the
  // rectangle that was copied (the frame may lag behind a fast drag).
  render::CanvasSurface part;
  // The surface's origin is the rectangle's canvas pixel corner. Start (5, 2) at t = 32 gives
  // (160, 64).
  part.OriginX = s.DragStartCol * t;
  part.OriginY = s.DragStartRow * t;
  part.Image.Create((w + 1) * t, (h + 1) * t);
  UseTilesetSheets(p.levelView, p.tileset);
  {
    render::LevelRenderer renderer(p.levelView, p.room, part);
    renderer.DrawRoomLevel(-1, 0, 0, false);
  }
  // The rendered blocks are stretched into the preview at the brush's pixel size.
  render::StretchBlt(clip.PreviewClip, 0, 0, clip.Clip.ClipWidthPx, clip.Clip.ClipHeightPx, part.Image, 0, 0,
                     part.Image.Width(), part.Image.Height());
  SaveClipboardPreview(clip);
  clip.NotifyChanged();
  // The frame is trimmed to 16 blocks a side to match the brush.
  s.Target1.Width = std::min(s.Target1.Width, kClipSide * t);
  s.Target1.Height = std::min(s.Target1.Height, kClipSide * t);
  FrameChanged(p);
}

}  // namespace

size_t Layer1BlockCount(const RoomEditing& p) {
  // The smallest of the layer-1 array, the BTS array and width x height. An index below it is
  // valid in both arrays and lies on the grid. Negative sizes count as 0.
  const size_t geometry = static_cast<size_t>(std::max(0, p.levelView.RoomWidthBlocks)) *
                          std::max(0, p.levelView.RoomHeightBlocks);
  return std::min({p.room.Layer1.size(), p.room.Bts.size(), geometry});
}

bool InLayer1(const RoomEditing& p, int64_t block) {
  return block >= 0 && static_cast<size_t>(block) < Layer1BlockCount(p);
}

size_t Layer2BlockCount(const RoomEditing& p) {
  if (p.room.Layer2.size() <= 1) return 0;  // the placeholder of a room without layer 2
  const size_t geometry = static_cast<size_t>(std::max(0, p.levelView.RoomWidthBlocks)) *
                          std::max(0, p.levelView.RoomHeightBlocks);
  // Layer 2 has no BTS array to bound it.
  return std::min(p.room.Layer2.size(), geometry);
}

void DrawCanvasBlocks(const RoomEditing& p, int32_t start, int w, int h, bool neighbourhood) {
  RoomCanvasHooks& hooks = p.canvas.Hooks;
  if (hooks.DrawRoomLevel) hooks.DrawRoomLevel(start, w, h, neighbourhood);
}

void BTSTimer_Timer(RoomCanvasState& state) {
  // Counts down to 0 and stays there.
  if (state.BtsTypingWindow > 0) --state.BtsTypingWindow;
}

void ResetRoomCanvas(const RoomEditing& p) {
  RoomCanvasState& state = p.canvas;
  state.PasteAnchorIndex = 0;
  state.ExtensionRunX = state.ExtensionRunY = -1;
  state.ExtensionOffsetX = state.ExtensionOffsetY = 0;
  // Typed digits never run on into another room.
  state.BtsTypingWindow = 0;
  state.BtsTypingBlock = 0;
  state.BtsTypingStep = -1;
  // A marker held over a room change belongs to no entry of the new room.
  state.HeldMarker.reset();
  state.MarkerDragging = 0;
  // The key commands act on the cursor block and the frame shows it: both name one block of the new
  // room, the frame's when it lies in the room, else the first.
  const int t = Zoom(p);
  CursorFrame& f = state.Target1;
  // The frame's corner becomes a block: at t = 32, a frame at (96, 64) is column 3, row 2.
  int64_t col = f.Left / t, row = f.Top / t;
  // A frame outside the new room's size goes back to the top-left block.
  if (f.Left < 0 || f.Top < 0 || col >= p.levelView.RoomWidthBlocks || row >= p.levelView.RoomHeightBlocks) {
    col = row = 0;
    f.Left = f.Top = 0;
    state.CursorCellPos[4] = state.CursorCellPos[5] = 0;
    FrameChanged(p);
  }
  // With RoomWidthBlocks 32, column 3, row 2 gives block 67.
  state.CursorBlockIndex = static_cast<int32_t>(row * p.levelView.RoomWidthBlocks + col);
}

void ScaleCursorFrame(const RoomEditing& p, int oldZoom, int newZoom) {
  if (oldZoom <= 0 || newZoom <= 0 || oldZoom == newZoom) return;
  RoomCanvasState& s = p.canvas;
  // Pixel values scale by the zoom ratio and truncate: 96 at zoom 32 becomes 72 at zoom 24.
  auto scale = [&](int32_t v) { return static_cast<int32_t>(int64_t{v} * newZoom / oldZoom); };
  CursorFrame& f = s.Target1;
  // The frame is hidden at the scroll-editor zoom.
  f = {scale(f.Left), scale(f.Top), scale(f.Width), scale(f.Height), newZoom != render::kScrollEditorZoom};
  s.CursorCellPos[4] = scale(s.CursorCellPos[4]);
  s.CursorCellPos[5] = scale(s.CursorCellPos[5]);
  FrameChanged(p);
}

void MarkerHoverFrame(const RoomEditing& p, double x, double y) {
  RoomCanvasState& s = p.canvas;
  const int t = Zoom(p);
  // Points snap down to their block corner. Truncation toward zero takes a point a little left of
  // or above the canvas to 0.
  const int32_t left = static_cast<int32_t>(t * (RoundPx(x) / t));
  const int32_t top = static_cast<int32_t>(t * (RoundPx(y) / t));
  // The frame takes the brush's size in blocks, at most 16 each way.
  const CursorFrame moved{left, top, t * std::clamp(p.clipboard.Clip.Columns(), 0, kClipSide),
                          t * std::clamp(p.clipboard.Clip.Rows(), 0, kClipSide), s.Target1.Visible};
  s.CursorCellPos[4] = left;
  s.CursorCellPos[5] = top;
  if (moved == s.Target1) return;
  s.Target1 = moved;
  FrameChanged(p);
}

void RoomLevel_MouseMove(const RoomEditing& p, int button, int shift, double x, double y) {
  RoomCanvasState& s = p.canvas;
  if (s.Hooks.RememberHoverFocus) s.Hooks.RememberHoverFocus("LevelEditor", "RoomLevel");
  s.ScrollPlmHover = 0;
  if (LiquidLineGesture(p, button, shift)) {
    if (s.Hooks.MoveFX3Level) s.Hooks.MoveFX3Level(y);
    button = 0;  // the frame follows; nothing is painted
  }
  const int t = Zoom(p);
  const int64_t width = CanvasWidth(p), height = CanvasHeight(p);
  const double rawX = x, rawY = y;
  x = ClampToCanvas(x, width);
  y = ClampToCanvas(y, height);
  // A left drag more than a block beyond any canvas edge does nothing, so painting stops there.
  // Nearer points were clamped onto an edge block.
  if (button == kLeftButton && (rawX < -t || rawY < -t || rawX > static_cast<double>(width + t) ||
                                rawY > static_cast<double>(height + t))) {
    return;
  }
  const int64_t col = RoundPx(x) / t, row = RoundPx(y) / t;
  s.CursorBlockIndex = static_cast<int32_t>(row * p.levelView.RoomWidthBlocks + col);
  const int32_t left = static_cast<int32_t>(t * col), top = static_cast<int32_t>(t * row);
  const bool visible = t != render::kScrollEditorZoom;
  if (s.Target1.Visible != visible) {
    s.Target1.Visible = visible;
    FrameChanged(p);
  }
  if (button == 0 || button == kLeftButton) {
    // The frame moves only when the mouse enters a new block, and with the left button held it
    // paints there. A drag inside one block paints only once.
    if (left != s.Target1.Left || top != s.Target1.Top) {
      s.Target1.Left = left;
      s.Target1.Top = top;
      s.Target1.Width = t * std::clamp(p.clipboard.Clip.Columns(), 0, kClipSide);
      s.Target1.Height = t * std::clamp(p.clipboard.Clip.Rows(), 0, kClipSide);
      s.CursorCellPos[4] = left;
      s.CursorCellPos[5] = top;
      FrameChanged(p);
      if (button == kLeftButton) RoomLevel_MouseDown(p, button, shift, x, y);
    }
    // An empty brush would give a zero-sized frame, so the frame is kept at least one block.
    if (s.Target1.Width < t || s.Target1.Height < t) {
      s.Target1 = {left, top, t, t, s.Target1.Visible};
      FrameChanged(p);
    }
  } else if (button == kRightButton) {
    GrowSelection(p, left, top);
  } else if (button == kMiddleButton) {
    Pan(p, static_cast<int32_t>(col), static_cast<int32_t>(row));
  }
}

void RoomLevel_MouseDown(const RoomEditing& p, int button, int shift, double x, double y) {
  RoomCanvasState& s = p.canvas;
  const int t = Zoom(p);
  // At the scroll-editor zoom, left and right presses only edit scrolls. They do so once until the
  // mouse-up sets EditingScrolls back to 0.
  if (t == render::kScrollEditorZoom && (button == kLeftButton || button == kRightButton)) {
    if (s.EditingScrolls != -1) {
      if (s.Hooks.EditScrollAtPoint) s.Hooks.EditScrollAtPoint(x, y, button);
      s.EditingScrolls = -1;
    }
    return;
  }
  if (LiquidLineGesture(p, button, shift)) {
    if (s.Hooks.MoveFX3Level) s.Hooks.MoveFX3Level(y);
    return;
  }
  // The press acts on the block grid under the frame, not on the raw point.
  const int32_t fx = s.Target1.Left, fy = s.Target1.Top;
  // With no layer shown, left and right presses do nothing; the middle pan still works.
  if ((button == kLeftButton || button == kRightButton) && NoLayerShown(p)) return;
  if (button == kLeftButton && shift == kCtrlBit) {
    // Only Ctrl, with no other modifier, extends a run instead of pasting.
    ExtendRun(p, fx / t, fy / t);
  } else if (button == kLeftButton) {
    PasteBrush(p);
  } else if (button == kRightButton) {
    StartSelection(p, fx, fy);
  } else if (button == kMiddleButton) {
    // The middle press remembers the block that Pan measures the drag from.
    s.DragStartCol = fx / t;
    s.DragStartRow = fy / t;
  }
}

void RoomLevel_MouseUp(const RoomEditing& p, int button, int /*shift*/, double x, double y) {
  RoomCanvasState& s = p.canvas;
  // Any release ends an extension run, so the next Ctrl+left starts a new one.
  s.ExtensionRunX = s.ExtensionRunY = -1;
  if (Zoom(p) == render::kScrollEditorZoom) {
    s.EditingScrolls = 0;
    return;
  }
  if (NoLayerShown(p)) return;
  if (button == kLeftButton) {
    // The whole left drag makes one undo step, however many blocks it painted. The level-entry
    // cache is marked stale.
    room::RecordUndoStep(p.room, 1);
    p.roomSave.LevelEntryCacheValid = false;
  } else if (button == kRightButton) {
    CopyIntoBrush(p, x, y);
  }
}

namespace {

// Up to two hex digits; anything else reads as 0.
uint8_t HexByte(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  // " 3f" reads 0x3F, "1G" reads 0x01 and "abc" reads 0xAB.
  int value = 0, digits = 0;
  for (char ch : text) {
    int d = -1;
    if (ch >= '0' && ch <= '9') d = ch - '0';
    if (ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
    if (d < 0 || digits == 2) break;
    value = value * 16 + d;
    ++digits;
  }
  return static_cast<uint8_t>(value);
}

}  // namespace

bool RoomLevel_DragDrop(const RoomEditing& p, std::string_view source, double x, double y, bool setSlope,
                        std::string_view btsText) {
  RoomCanvasState& s = p.canvas;
  const int t = Zoom(p);
  const int64_t col = RoundPx(x) / t, row = RoundPx(y) / t;
  // A drop left of, above or right of the room is refused. A drop below it fails the InLayer1
  // check.
  if (col < 0 || row < 0 || col >= p.levelView.RoomWidthBlocks) return false;
  const int64_t index = row * p.levelView.RoomWidthBlocks + col;
  if (!InLayer1(p, index)) return false;
  // Only these three sources act. Any other drop leaves the room and the cursor as they were.
  const bool known = source == "Slopes1" || source == "BTS_Image1" || source == "Special1";
  if (!known) return false;
  s.CursorBlockIndex = static_cast<int32_t>(index);
  const size_t i = static_cast<size_t>(index);
  if (source == "Slopes1") {
    // The hovered picker cell plus the picker's base becomes the BTS, wrapped to 8 bits. The block
    // type becomes Slope only with setSlope.
    p.room.Bts[i] = static_cast<uint8_t>(s.HoveredPickerCell + p.btsPickers.Slopes1Base);
    if (setSlope) SetBlock(p.room.Layer1, i, room::BlockType::Slope);
  } else if (source == "BTS_Image1") {
    p.room.Bts[i] = HexByte(btsText);
  } else if (s.Hooks.ApplyQuickBTS) {
    // A Special1 drop goes to ApplyQuickBTS. Without that hook nothing is written, but the undo
    // step and redraw below still happen and true is returned.
    s.Hooks.ApplyQuickBTS(0, 0);
  }
  room::RecordUndoStep(p.room, 1);
  Draw(p, s.CursorBlockIndex, 0, 0, true);
  return true;
}

bool Mode7ViewShown(const RoomEditing& p) {
  return Mode7LayoutOn(p.levelView.Switches.mnuEnableMode7, p.tileset.Mode7Active);
}

void Mode7ViewKeyDown(const RoomEditing& p, int16_t key, int16_t shift) {
  RoomCanvasHooks& hooks = p.canvas.Hooks;
  // Ctrl+S saves. Ctrl+Shift+S sets the force-save countdown first and then saves.
  if (IsMode7SaveKey(key, shift) && hooks.mnuSaveRoom_Click) hooks.mnuSaveRoom_Click();
  if (IsMode7ForceSaveKey(key, shift)) {
    p.toolWindows.ForceSaveCountdown = kForceSaveTicks;
    if (hooks.mnuSaveRoom_Click) hooks.mnuSaveRoom_Click();
  }
  // The cursor holds a Mode 7 cell index there, no layer-1 block.
  if (Mode7KeyGoesOn(key) && hooks.RoomKeyCommand) hooks.RoomKeyCommand(key, shift, -1, 0);
}

void RoomLevel_KeyDown(const RoomEditing& p, int16_t key, int16_t shift) {
  // In the Mode 7 layout the Mode 7 rules handle the whole key, and none of the block keys below
  // run.
  if (Mode7ViewShown(p)) return Mode7ViewKeyDown(p, key, shift);
  RoomCanvasState& s = p.canvas;
  if (key == kKeyS && shift == kCtrlBit && s.Hooks.mnuSaveRoom_Click) s.Hooks.mnuSaveRoom_Click();
  if (key == kKeyS && shift == (kCtrlBit | kShiftBit)) {
    p.toolWindows.ForceSaveCountdown = kForceSaveTicks;
    if (s.Hooks.mnuSaveRoom_Click) s.Hooks.mnuSaveRoom_Click();
  }
  if (key == kKeyZ && shift == kCtrlBit) {
    CloseBtsTyping(p);
    // Undo is UndoRedo with 0 and redo with -1. Any open BTS typing is closed before either.
    room::UndoRedo(p.room, 0);
  }
  if (key == kKeyY && shift == kCtrlBit) {
    CloseBtsTyping(p);
    room::UndoRedo(p.room, -1);
  }
  if (key == kKeyF11 && s.Hooks.SetSavedBTS) s.Hooks.SetSavedBTS(0);
  if (key == kKeyF12 && s.Hooks.SetSavedBTS) s.Hooks.SetSavedBTS(1);
  // Backquote sets TileInfoKeyHeld to -1 until its key-up clears it.
  if (key == kKeyBackquote) s.TileInfoKeyHeld = -1;
  // While FX1Present is -1, ShowLiquidLine is told whether exactly Shift is held.
  if (p.objects.fx.FX1Present == -1 && s.Hooks.ShowLiquidLine) s.Hooks.ShowLiquidLine(shift == kShiftBit);
  // Every key, handled above or not, is also passed to RoomKeyCommand.
  if (s.Hooks.RoomKeyCommand) s.Hooks.RoomKeyCommand(key, shift, -1, 0);
}

void FakeFrame1_KeyDown(const RoomEditing& p, int16_t key, int16_t shift) {
  // The same keys as RoomLevel_KeyDown without F11, F12, backquote or the liquid line.
  if (Mode7ViewShown(p)) return Mode7ViewKeyDown(p, key, shift);
  RoomCanvasState& s = p.canvas;
  if (key == kKeyS && shift == kCtrlBit && s.Hooks.mnuSaveRoom_Click) s.Hooks.mnuSaveRoom_Click();
  if (key == kKeyS && shift == (kCtrlBit | kShiftBit)) {
    p.toolWindows.ForceSaveCountdown = kForceSaveTicks;
    if (s.Hooks.mnuSaveRoom_Click) s.Hooks.mnuSaveRoom_Click();
  }
  if ((key == kKeyZ || key == kKeyY) && shift == kCtrlBit) {
    CloseBtsTyping(p);
    room::UndoRedo(p.room, key == kKeyZ ? 0 : -1);
  }
  if (s.Hooks.RoomKeyCommand) s.Hooks.RoomKeyCommand(key, shift, -1, 0);
}

void RoomLevel_KeyUp(const RoomEditing& p, int16_t key, int16_t shift) {
  RoomCanvasState& s = p.canvas;
  p.toolWindows.CaptionHeld = 0;
  // Under the Mode 7 map those keys changed nothing to record.
  if ((key == kKeyF11 || key == kKeyF12 || key == kKeyEquals) && !Mode7ViewShown(p)) room::RecordUndoStep(p.room, 1);
  if (key == kKeyBackquote) s.TileInfoKeyHeld = 0;
  // Releasing any key with no modifier held hides the liquid line.
  if (shift == 0 && s.Hooks.ShowLiquidLine) s.Hooks.ShowLiquidLine(false);
}

}  // namespace editing
