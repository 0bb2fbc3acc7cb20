#pragma once
// The Mode 7 room view's rules, without a window: the 128 x 128 map of Mode 7 tile numbers shown as
// 64 x 64 cells of 2 x 2 tiles, pasting the selected custom-table entry into a cell and picking a
// cell's four tiles back into it, the canvas picture, the pan step, which keys the canvas hands on,
// and the captions of the two layouts.
#include <QImage>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace editing {

inline constexpr int kMode7MapSide = 128;    // map tiles a row and a column
inline constexpr int kMode7CanvasSide = 64;  // canvas cells a row and a column
inline constexpr int kMode7CellCount = kMode7CanvasSide * kMode7CanvasSide;
inline constexpr size_t kMode7MapBytes = size_t{kMode7MapSide} * kMode7MapSide;
inline constexpr size_t kMode7CustomTableBytes = 512;  // 128 entries of four tiles
inline constexpr uint32_t kMode7Background = 0xFF000080;  // dark blue

inline constexpr char kMode7LevelTitle[] = " Level Editor - Mode 7 Enabled";
inline constexpr char kNormalLevelTitle[] = " Level Editor";
inline constexpr char kMode7TileTableTitle[] = " Tile Table - Mode 7 Enabled";
inline constexpr char kNormalTileTableTitle[] = " Tile Table";
// The notice over the clipboard preview in the Mode 7 layout.
inline constexpr char kMode7ClipText[] = "Clipboard Preview\nDisabled In Mode 7\n\n\nEdit With Tile Table";

using Mode7Map = std::span<uint8_t, kMode7MapBytes>;
using Mode7ConstMap = std::span<const uint8_t, kMode7MapBytes>;
using Mode7Table = std::span<uint8_t, kMode7CustomTableBytes>;

// The Mode 7 layout holds while "Enable Mode 7" is ticked and the loaded tileset is Mode 7 data.
constexpr bool Mode7LayoutOn(bool enableMode7Checked, bool mode7Active) {
  return enableMode7Checked && mode7Active;
}

// The top-left map tile of canvas cell `cell` (0..4095).
struct Mode7Origin {
  int X = 0, Y = 0;
};
constexpr Mode7Origin Mode7CellOrigin(int cell) {
  return {2 * (cell % kMode7CanvasSide), 2 * (cell / kMode7CanvasSide)};
}

// The cell whose top-left pixel is (left, top) at tileSize pixels a cell, both rounded to whole
// pixels; nothing for a point off the 64 x 64 cells or a tile size below 1.
std::optional<int> Mode7CellAt(double left, double top, int tileSize);

// The first custom-table byte of the selected entry: the preview's Tag (4 x entry) made a multiple of
// 4 within the table, so its four bytes are always inside.
int Mode7EntryStart(int tag);

// Left press: the selected entry's four tiles into the cell's 2 x 2 map tiles. False (nothing
// written) for a cell off the canvas; `changed` tells whether a map byte took a new value.
bool PasteMode7Entry(Mode7Map map, std::span<const uint8_t, kMode7CustomTableBytes> table, int tag, int cell,
                     bool* changed = nullptr);
// Right press: the cell's four map tiles (top-left, top-right, bottom-left, bottom-right) into the
// selected entry; nothing for a cell off the canvas.
std::optional<std::array<uint8_t, 4>> PickMode7Entry(Mode7ConstMap map, Mode7Table table, int tag, int cell);

// The canvas picture for a tile size: 64 x tileSize square, dark blue, each map tile drawn from
// `tiles` (the 256 Mode 7 tiles at 16 x 16 pixels, 16 to a row) at tileSize / 2. cell -1 draws every
// tile; a cell index draws that cell's four tiles only.
QImage NewMode7Canvas(int tileSize);
void DrawMode7Tiles(QImage& canvas, const QImage& tiles, Mode7ConstMap map, int tileSize, int cell);

// The middle-button drag: -1 steps the bar one value down, +1 one up, 0 leaves it, for the cell now
// under the mouse against the one pressed.
constexpr int Mode7PanStep(int cellNow, int dragStart) {
  return cellNow > dragStart ? -1 : cellNow < dragStart ? 1 : 0;
}

// Keys of the Mode 7 canvas: Ctrl+S and Ctrl+Shift+S save; what the room key commands get. The block
// commands would act on layer-1 blocks the Mode 7 view does not show (its cell index is no block), so
// only the view's own keys go on: brightness (PgUp, PgDn), zoom (Home, End) and Q.
bool IsMode7SaveKey(int key, int shift);
bool IsMode7ForceSaveKey(int key, int shift);
bool Mode7KeyGoesOn(int key);

// The level editor's caption after a layout change: the new base, followed by what the caption held
// beyond the old base (its message part); only the new base when the caption is the old base or the
// old base is empty.
std::string Mode7SwitchedCaption(const std::string& caption, const std::string& oldBase,
                                 const std::string& newBase);

}  // namespace editing
