#pragma once
// Small rooms and hand-made sheets for the level renderer tests. Every block's colour pixel tells its
// block number and source pixel, so a drawn pixel shows where it came from.
#include <cstdint>
#include <vector>

#include "render/LevelRenderer.h"
#include "render/PixelBuffer.h"
#include "render/ViewGeometry.h"
#include "room/RoomWorkingSet.h"

namespace renderer_test {

// Transparent (colour index 0) pixels of every block: its top-left 8 x 8 quarter.
inline bool Transparent(int px, int py) {
  return px < 8 && py < 8;
}

// The colour of source pixel (px, py) of block b: black where transparent.
inline uint32_t SheetColor(int b, int px, int py) {
  return Transparent(px, py) ? 0u : 0x100000u + static_cast<uint32_t>(b) * 256u + py * 16u + px;
}

struct Sheets {
  render::PixelBuffer Color{512, 512}, Mask{512, 512};
  Sheets() {
    for (int b = 0; b < 1024; ++b) {
      for (int py = 0; py < 16; ++py) {
        for (int px = 0; px < 16; ++px) {
          const int x = 16 * (b % 32) + px, y = 16 * (b / 32) + py;
          Color.SetPixel(x, y, SheetColor(b, px, py));
          Mask.SetPixel(x, y, Transparent(px, py) ? 0xFFFFFFu : 0u);
        }
      }
    }
  }
};

inline uint16_t Word(int block, int flips = 0, int type = 0) {
  return static_cast<uint16_t>((block & 0x3FF) | (flips << 10) | (type << 12));
}

// A room of w x h blocks (no whole screens needed by the renderer) with its view.
struct Scene {
  Sheets sheets;
  room::RoomWorkingSet room;
  render::LevelView view;

  Scene(int w, int h, int zoom, bool layer2 = true) {
    view.RoomWidthBlocks = w;
    view.RoomHeightBlocks = h;
    view.LevelTileSize = static_cast<int16_t>(zoom);
    view.Sheets = {&sheets.Color, &sheets.Mask};
    room.Layer1.assign(static_cast<size_t>(w * h), 0);
    room.Bts.assign(static_cast<size_t>(w * h), 0);
    room.Layer2.assign(layer2 ? static_cast<size_t>(w * h) : 1, 0);
  }
  // The whole room as one surface at the view's zoom.
  render::PixelBuffer Picture() { return render::DrawWholeRoomPicture(view, room, view.LevelTileSize); }
};

// Source pixel of destination pixel i (0..z-1) of a cell at zoom z, nearest neighbour, mirrored.
inline int SourceOf(int i, int z, bool flip) {
  return (flip ? z - 1 - i : i) * 16 / z;
}

// The expected pixel of a cell drawn from word at zoom z, or layer 2's when transparent.
inline uint32_t Expected(uint16_t word, int i, int j, int z, const uint16_t* under) {
  const int flips = (word >> 10) & 3;
  const int px = SourceOf(i, z, flips & 1), py = SourceOf(j, z, flips & 2);
  if (!Transparent(px, py)) return SheetColor(word & 0x3FF, px, py);
  if (!under) return 0;
  const int uf = (*under >> 10) & 3;
  return SheetColor(*under & 0x3FF, SourceOf(i, z, uf & 1), SourceOf(j, z, uf & 2));
}

}  // namespace renderer_test
