#pragma once
// The program's room drawn from the current tileset's sheets into the level view.
#include <cstdint>

#include "app/Program.h"
#include "render/PixelBuffer.h"

namespace render {

void UseTilesetSheets(app::Program& program);
void DrawRoomLevel(app::Program& program, int32_t start, int w, int h, bool neighbourhood);
PixelBuffer DrawWholeRoomPicture(app::Program& program, int zoom = 16);

}  // namespace render
