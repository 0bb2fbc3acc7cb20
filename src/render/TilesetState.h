#pragma once
// The current tileset, owned by the rendering subsystem.

namespace render {

struct TilesetState {};

}  // namespace render
