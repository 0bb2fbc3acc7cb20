#pragma once
// What a drag carries between the editors' controls: the kind of source it started from and, where the
// kind uses one, an item index. Sources fill it when the drag starts; drop targets read it from the
// drag's data, so a drop never sees a kind left over from another source.
#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QMimeData>

namespace shell {

// The table of kinds.
enum DragSourceKind : uint8_t {
  kDragPaletteRow0 = 0,  // 0-7: the tileset editor's palette row buttons (the row is the kind)
  kDragColorValue = 1,   // 1 is also sent by the palette and enemy editors' colour value controls
  kDragPaletteRow7 = 7,
  kDragPaletteHolder8 = 8,
  kDragPaletteHolder9 = 9,
  kDragPaletteCells2 = 11,  // index: colour cell 0-15 under the mouse
  kDragPaletteCells3 = 12,
  kDragMode7Tile = 253,  // index: Mode 7 tile number 0-255 of the tile table's Mode 7 picture
  kDragColorLabel = 254,
  kDragSheetTile = 255,  // index: 8x8 tile number of the graphic sheet
};

struct DragItem {
  uint8_t Kind = 0;
  int16_t Index = 0;
};

inline constexpr const char* kDragMimeType = "application/x-vanto-drag-item";

inline QMimeData* MakeDragMime(DragItem item) {
  auto* mime = new QMimeData;
  QByteArray bytes(3, '\0');
  bytes[0] = static_cast<char>(item.Kind);
  bytes[1] = static_cast<char>(item.Index & 0xFF);
  bytes[2] = static_cast<char>((item.Index >> 8) & 0xFF);
  mime->setData(kDragMimeType, bytes);
  return mime;
}

inline std::optional<DragItem> ReadDragMime(const QMimeData* mime) {
  if (mime == nullptr || !mime->hasFormat(kDragMimeType)) return std::nullopt;
  const QByteArray bytes = mime->data(kDragMimeType);
  if (bytes.size() != 3) return std::nullopt;
  DragItem item;
  item.Kind = static_cast<uint8_t>(bytes[0]);
  item.Index = static_cast<int16_t>(static_cast<uint8_t>(bytes[1]) | (static_cast<uint8_t>(bytes[2]) << 8));
  return item;
}

}  // namespace shell
