/*
 * Computes the level view's geometry from menu indexes and room sizes: the zoom of each menu
 * entry, the scroll maxima in blocks, the canvas offset for a bar value, the room canvas and Mode
 * 7 sizes, and the tile table's layout. SetLevelTileSize only decides whether the zoom changes.
 * The window then calls SetRoomViewSize with the new zoom, which writes the room size and zoom
 * into LevelView and clamps the caller's scroll values.
 */
#include "render/ViewGeometry.h"

#include <algorithm>

namespace render {

namespace {
// Heights and sides are given in twips and divided by this, e.g. 7680 / 15 = 512 pixels.
constexpr int kTwipsPerPixel = 15;
}  // namespace

std::optional<int16_t> LevelZoomOfIndex(int index) {
  // Index 4, the separator, falls to the default.
  switch (index) {
    case 0:
      return 16;
    case 1:
      return 24;
    case 2:
      return 32;
    case 3:
      return 48;
    case 5:
      return kScrollEditorZoom;
    default:
      return std::nullopt;
  }
}

ScrollRange RoomScrollRange(int32_t widthBlocks, int32_t heightBlocks, int zoom, int hBarLength,
                            int vBarLength, bool mode7) {
  if (zoom <= 0) return {};
  const int64_t w = mode7 ? kMode7FieldBlocks : widthBlocks;
  const int64_t h = mode7 ? kMode7FieldBlocks : heightBlocks;
  ScrollRange r;
  // A bar shows length / zoom whole blocks, e.g. a 40-block room at 32 pixels a block with a
  // 512-pixel bar shows 16 blocks, so HMax = 24.
  r.HMax = static_cast<int32_t>(std::max<int64_t>(0, w - std::max(0, hBarLength) / zoom));
  r.VMax = static_cast<int32_t>(std::max<int64_t>(0, h - std::max(0, vBarLength) / zoom));
  return r;
}

int32_t CanvasOffsetForScroll(int32_t value, int zoom, int64_t canvasLength, int viewLength) {
  // E.g. value 10 at zoom 48 is pixel 480; with a 1000-pixel canvas in a 600-pixel view it is
  // lowered to 400, and a canvas no longer than the view gives 0.
  int64_t offset = int64_t{std::max(0, value)} * std::max(0, zoom);
  if (canvasLength > viewLength)
    offset = std::min<int64_t>(offset, canvasLength - viewLength);
  else
    offset = 0;
  return static_cast<int32_t>(std::max<int64_t>(0, offset));
}

RoomViewSize SetRoomViewSize(LevelView& view, int zoom, int widthScreens, int heightScreens, int hBarLength,
                             int vBarLength, bool mode7Active, int32_t& viewScrollX, int32_t& viewScrollY) {
  view.RoomWidthBlocks = 16 * std::max(0, widthScreens);
  view.RoomHeightBlocks = 16 * std::max(0, heightScreens);
  view.LevelTileSize = static_cast<int16_t>(zoom);

  RoomViewSize s;
  s.Range = RoomScrollRange(view.RoomWidthBlocks, view.RoomHeightBlocks, zoom, hBarLength, vBarLength,
                            mode7Active && view.Switches.mnuEnableMode7);
  const int64_t z = std::max(0, zoom);
  s.Mode7Side = static_cast<int32_t>(kMode7FieldBlocks * z);
  s.CanvasWidth = int64_t{view.RoomWidthBlocks} * z;
  s.CanvasHeight = int64_t{view.RoomHeightBlocks} * z;
  // The maxima are never negative, so the clamp is well formed; a scroll value below 0 becomes 0
  // and one past the new maximum drops to it.
  viewScrollX = std::clamp(viewScrollX, 0, s.Range.HMax);
  viewScrollY = std::clamp(viewScrollY, 0, s.Range.VMax);
  s.ScrollX = viewScrollX;
  s.ScrollY = viewScrollY;
  return s;
}

std::optional<ZoomChange> SetLevelTileSize(LevelView& view, int index, bool scrollPlmFlag, bool isLoadingForm,
                                           bool& scrollPlmMode) {
  if (view.LevelTileSize == 0) view.LevelTileSize = 16;
  const std::optional<int16_t> zoom = LevelZoomOfIndex(index);
  if (!zoom) return std::nullopt;
  // Entering the scroll-PLM mode from the 8 x 8 zoom must still enter it, or Save Room would save the
  // whole room under the mode's caption. Choosing the zoom that is shown again changes nothing.
  if (!isLoadingForm && *zoom == view.LevelTileSize) {
    if (scrollPlmFlag) scrollPlmMode = true;
    return std::nullopt;
  }
  scrollPlmMode = scrollPlmFlag;
  // The old zoom is taken here, before SetRoomViewSize overwrites LevelTileSize, so the cursor frames
  // scale by the real ratio.
  return ZoomChange{view.LevelTileSize, *zoom};
}

std::optional<TableTileLayout> SetTableTileSize(LevelView& view, int index, int areaIndex,
                                                bool mode7FrameVisible) {
  if (view.TableTileSize == 0) view.TableTileSize = 16;
  TableTileLayout t;
  const bool area6 = areaIndex == 6;
  if (index == 0) {
    t.Size = 16;
    // Area 6 gets a smaller scroll maximum: 8 rows instead of 16 at size 16, and 16 instead of 24
    // at size 32.
    t.VScrollMax = area6 ? 8 : 16;
    t.WindowHeight = 4200 / kTwipsPerPixel;
    t.PictureSide = 7680 / kTwipsPerPixel;
  } else if (index == 1) {
    t.Size = 32;
    t.VScrollMax = area6 ? 16 : 24;
    if (!mode7FrameVisible) t.WindowHeight = 4455 / kTwipsPerPixel;
    t.PictureSide = 15360 / kTwipsPerPixel;
  } else {
    return std::nullopt;
  }
  // Compared before TableTileSize is overwritten, so only a real size change resets the bars.
  t.ResetScroll = t.Size != view.TableTileSize;
  view.TableTileSize = t.Size;
  return t;
}

}  // namespace render
