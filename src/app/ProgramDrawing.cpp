/*
 * Wraps the level renderer for the program object: each call first points the level view at the
 * current tileset's colour and mask sheets, then draws the working room.
 */
#include "app/ProgramDrawing.h"

#include "render/LevelRenderer.h"

namespace render {

void UseTilesetSheets(app::Program& program) {
  // These are pointers into the program's tileset, so the view reads those sheets in place rather
  // than copies.
  program.levelView.Sheets = {&program.tileset.Sheets.ColorSheet, &program.tileset.Sheets.MaskSheet};
}

void DrawRoomLevel(app::Program& program, int32_t start, int w, int h, bool neighbourhood) {
  UseTilesetSheets(program);
  DrawRoomLevel(program.levelView, program.room, start, w, h, neighbourhood);
}

PixelBuffer DrawWholeRoomPicture(app::Program& program, int zoom) {
  UseTilesetSheets(program);
  return DrawWholeRoomPicture(program.levelView, program.room, zoom);
}

}  // namespace render
