/*
 * Keeps the brush, its two flip boxes, its copy options and two pictures, and notifies subscribed
 * listeners after each handled change. PreviewClipBuffer holds the brush as drawn, unmirrored and
 * unmarked. FlipClipboardPreview redraws PreviewClip from it for the current boxes, and
 * DrawClipboardGrid then adds the skip marks, so each redraw runs in that order. A filler runs
 * BeginBrush, draws the blocks, calls SaveClipboardPreview and DrawClipboardGrid, then
 * NotifyChanged. The flip boxes move the brush's data through FlipClipboard as well as mirroring
 * the picture.
 */
#include "editing/TileClipboard.h"

#include <algorithm>
#include <cmath>

#include "room/LevelBlockWord.h"

namespace editing {

bool IsValidClipSize(int widthPx, int heightPx) {
  // Both 0 is the empty brush; a single 0 side is refused. 28 x 42 is 2 x 3 cells, while 30 is not
  // a multiple of 14.
  if (widthPx == 0 && heightPx == 0) return true;
  auto side = [](int px) {
    return px >= kClipCellPixels && px <= kClipMaxPixels && px % kClipCellPixels == 0;
  };
  return side(widthPx) && side(heightPx);
}

// listeners_ and nextId_ are left out, so the copy starts with no listeners and ids again from 1.
ClipboardState::ClipboardState(const ClipboardState& other)
    : Clip(other.Clip),
      HFlip(other.HFlip),
      VFlip(other.VFlip),
      CopyOptions(other.CopyOptions),
      FlipCheckBusy(other.FlipCheckBusy),
      PreviewClip(other.PreviewClip),
      PreviewClipBuffer(other.PreviewClipBuffer) {}

ClipboardState& ClipboardState::operator=(const ClipboardState& other) {
  // Assignment keeps the target's own listeners and id counter.
  if (this == &other) return *this;
  Clip = other.Clip;
  HFlip = other.HFlip;
  VFlip = other.VFlip;
  CopyOptions = other.CopyOptions;
  FlipCheckBusy = other.FlipCheckBusy;
  PreviewClip = other.PreviewClip;
  PreviewClipBuffer = other.PreviewClipBuffer;
  return *this;
}

void ClipboardState::NotifyChanged() {
  // Runs in subscription order, skipping empty functions.
  for (auto& [id, listener] : listeners_) {
    if (listener) listener();
  }
}

int ClipboardState::Subscribe(std::function<void()> listener) {
  // Ids rise from 1 and are not reused within one state; an unknown id passed to Unsubscribe
  // removes nothing.
  const int id = nextId_++;
  listeners_.emplace_back(id, std::move(listener));
  return id;
}

void ClipboardState::Unsubscribe(int id) {
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void ApplyCopyOptions(const std::array<bool, 2>& copyOptions, bool layer1, uint16_t word, uint8_t bts,
                      uint16_t& targetWord, uint8_t& targetBts) {
  // Layer 1, word 0x3405 onto 0x8123: Graphic Only gives 0x8405 and keeps the BTS; BTS Only gives
  // 0x3123 and copies the BTS; neither writes 0x3405 and the BTS.
  const bool graphicOnly = copyOptions[kGraphicOnly], btsOnly = copyOptions[kBtsOnly];
  // Layer 2 has no BTS, so targetBts is never touched there.
  if (!layer1) {
    if (!btsOnly) targetWord = word;
    return;
  }
  constexpr uint16_t kGraphic = 0x0FFF;
  if (!btsOnly) targetWord = static_cast<uint16_t>((targetWord & ~kGraphic) | (word & kGraphic));
  if (!graphicOnly) {
    targetWord = static_cast<uint16_t>((targetWord & kGraphic) | (word & ~kGraphic));
    targetBts = bts;
  }
}

namespace {

// The brush's rectangle in cells, never more than the 16 x 16 the arrays hold.
int ShownColumns(const TileClipboard& c) {
  return std::clamp(c.Columns(), 0, kClipSide);
}
int ShownRows(const TileClipboard& c) {
  return std::clamp(c.Rows(), 0, kClipSide);
}

// Makes the picture w x h of the background colour; a size of 0 leaves it empty.
void SizePicture(render::PixelBuffer& picture, int w, int h) {
  if (w <= 0 || h <= 0) {
    picture.CleanUp();
    return;
  }
  picture.Create(w, h);
  picture.Fill(kPreviewBackground);
}

}  // namespace

void DrawClipboardGrid(ClipboardState& s) {
  for (int r = 0; r < kClipSide; ++r) {
    for (int c = 0; c < kClipSide; ++c) {
      // Every non-paste cell is marked, including cells outside the brush's rectangle.
      if (s.Clip.ClipMask[TileClipboard::Cell(r, c)] == kClipPaste) continue;
      // (c x 14 + 1, r x 14 + 1) to (c x 14 + 12, r x 14 + 12), both corners included.
      s.PreviewClip.FillRect(c * kClipCellPixels + 1, r * kClipCellPixels + 1, 12, 12, kSkipMarkColor);
    }
  }
}

void FlipClipboardPreview(ClipboardState& s) {
  const int w = s.PreviewClip.Width(), h = s.PreviewClip.Height();
  // An empty preview has nothing to mirror.
  if (w <= 0 || h <= 0) return;
  // A flipped side starts at its last pixel with a negative extent. The source is always the
  // unmirrored buffer, so the result depends only on the current boxes.
  render::StretchBlt(s.PreviewClip, s.HFlip ? w - 1 : 0, s.VFlip ? h - 1 : 0, s.HFlip ? -w : w,
                     s.VFlip ? -h : h, s.PreviewClipBuffer, 0, 0, w, h);
}

void SaveClipboardPreview(ClipboardState& s) {
  s.PreviewClipBuffer = s.PreviewClip;
}

void FlipClipboard(ClipboardState& s, int16_t orientation) {
  // The box is already set by the caller, so the picture shows the new orientation before the data
  // moves.
  FlipClipboardPreview(s);
  TileClipboard& c = s.Clip;
  const int cols = ShownColumns(c), rows = ShownRows(c);
  std::array<int16_t, kClipCells> mask{};
  for (int r = 0; r < rows; ++r) {
    for (int col = 0; col < cols; ++col) {
      const int here = TileClipboard::Cell(r, col);
      // The cell this one takes its place from; the swap runs over the first half only.
      const bool horizontal = orientation == -1;
      const int there =
          horizontal ? TileClipboard::Cell(r, cols - 1 - col) : TileClipboard::Cell(rows - 1 - r, col);
      mask[here] = c.ClipMask[there];
      const bool firstHalf = horizontal ? col <= (cols - 1) / 2 : r <= (rows - 1) / 2;
      if (firstHalf && here != there) {
        std::swap(c.ClipTiles[here], c.ClipTiles[there]);
        std::swap(c.ClipBts[here], c.ClipBts[there]);
      }
    }
  }
  // Cells outside the rectangle keep the zero the fresh array started with, which is kClipSkip.
  c.ClipMask = mask;
  // The preview redraw removed the marks, so they are drawn again.
  DrawClipboardGrid(s);
}

namespace {

void FlipBoxClick(ClipboardState& s, bool& box, bool checked, int16_t orientation) {
  if (box == checked) return;
  box = checked;
  // While busy the box only changes its state and still notifies.
  if (!s.FlipCheckBusy) FlipClipboard(s, orientation);
  s.NotifyChanged();
}

}  // namespace

void HFlip_Click(ClipboardState& s, bool checked) {
  FlipBoxClick(s, s.HFlip, checked, -1);
}

void VFlip_Click(ClipboardState& s, bool checked) {
  FlipBoxClick(s, s.VFlip, checked, 0);
}

void ClearFlipBoxes(ClipboardState& s) {
  // Horizontal first; an unchecked box does nothing.
  HFlip_Click(s, false);
  VFlip_Click(s, false);
}

bool PreviewClip_MouseDown(ClipboardState& s, double x, double y) {
  if (s.Clip.ClipWidthPx == 0 || s.Clip.ClipHeightPx == 0) return false;
  // Whole pixels, rounded half to even as the window's coordinates were.
  const double rx = std::nearbyint(x), ry = std::nearbyint(y);
  // Written as !(>= 0) so NaN is refused too; infinity fails the column check below.
  if (!(rx >= 0) || !(ry >= 0)) return false;
  const double col = std::floor(rx / kClipCellPixels), row = std::floor(ry / kClipCellPixels);
  if (col >= ShownColumns(s.Clip) || row >= ShownRows(s.Clip)) return false;
  int16_t& m = s.Clip.ClipMask[TileClipboard::Cell(static_cast<int>(row), static_cast<int>(col))];
  m = m == kClipPaste ? kClipSkip : kClipPaste;
  // The marks go on a fresh copy, so a cell pasted again loses its mark.
  FlipClipboardPreview(s);
  DrawClipboardGrid(s);
  s.NotifyChanged();
  return true;
}

void CopyOptions_Click(ClipboardState& s, int index, bool checked) {
  if (index != kGraphicOnly && index != kBtsOnly) return;
  if (s.CopyOptions[index] == checked) return;
  s.CopyOptions[index] = checked;
  // Unchecking one leaves the other as it is.
  if (checked) s.CopyOptions[1 - index] = false;
  s.NotifyChanged();
}

bool BeginBrush(ClipboardState& s, int columns, int rows) {
  if (columns < 1 || columns > kClipSide || rows < 1 || rows > kClipSide) return false;
  TileClipboard& c = s.Clip;
  c.ClipWidthPx = static_cast<int16_t>(columns * kClipCellPixels);
  c.ClipHeightPx = static_cast<int16_t>(rows * kClipCellPixels);
  for (int i = 0; i < kClipCells; ++i) {
    const int r = i / kClipSide, col = i % kClipSide;
    // Columns 3 and rows 2 make cells 0-2 and 16-18 kClipPaste.
    c.ClipMask[i] = (r < rows && col < columns) ? kClipPaste : kClipSkip;
  }
  // PreviewClipBuffer is left for the filler's SaveClipboardPreview.
  SizePicture(s.PreviewClip, c.ClipWidthPx, c.ClipHeightPx);
  return true;
}

void DrawClipboardBlocks(ClipboardState& s, const render::PixelBuffer& blockPicture, int tileSize) {
  if (tileSize <= 0) return;
  const int cols = ShownColumns(s.Clip), rows = ShownRows(s.Clip);
  constexpr int k = kClipCellPixels;
  for (int col = 0; col < cols; ++col) {
    for (int r = 0; r < rows; ++r) {
      const room::LevelBlockWord w{s.Clip.ClipTiles[TileClipboard::Cell(r, col)]};
      // 32 blocks a row: block 37 is taken from (5 x tileSize, 1 x tileSize).
      const int b = w.BlockNumber();
      // A flipped block is drawn from its far edge with a negative extent.
      const int x = col * k + (w.XFlip() ? k - 1 : 0), y = r * k + (w.YFlip() ? k - 1 : 0);
      render::StretchBlt(s.PreviewClip, x, y, w.XFlip() ? -k : k, w.YFlip() ? -k : k, blockPicture,
                         (b % 32) * tileSize, (b / 32) * tileSize, tileSize, tileSize);
    }
  }
}

void LoadClipboard(ClipboardState& s, const TileClipboard& loaded, const render::PixelBuffer& blockPicture,
                   int tileSize) {
  // An invalid size changes nothing and notifies nobody.
  if (!IsValidClipSize(loaded.ClipWidthPx, loaded.ClipHeightPx)) return;
  // A checked box mirrors the old brush back before it is replaced.
  ClearFlipBoxes(s);
  s.Clip.ClipTiles = loaded.ClipTiles;
  s.Clip.ClipBts = loaded.ClipBts;
  // The words and BTS are still copied, but every cell is skipped and the preview emptied.
  if (loaded.IsEmpty()) {
    s.Clip.ClipWidthPx = loaded.ClipWidthPx;
    s.Clip.ClipHeightPx = loaded.ClipHeightPx;
    s.Clip.ClipMask.fill(kClipSkip);
    SizePicture(s.PreviewClip, 0, 0);
  } else {
    // The mask comes from loaded's size alone; loaded's own mask is not used.
    BeginBrush(s, loaded.Columns(), loaded.Rows());
    DrawClipboardBlocks(s, blockPicture, tileSize);
  }
  // Saved before the marks are drawn, so the buffer stays free of them.
  SaveClipboardPreview(s);
  DrawClipboardGrid(s);
  s.NotifyChanged();
}

}  // namespace editing
