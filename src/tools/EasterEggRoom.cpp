/*
 * Builds the hidden animations' view of the room on screen as a set of lambdas that read the
 * working set and key tracker by reference each time they are called, so the returned view must
 * not outlive either of them. Canvas size and block lookups come from the level view's block
 * counts and tile size, which are copied in when the view is built.
 */
#include "tools/EasterEggRoom.h"

#include <algorithm>
#include <optional>

namespace tools {

EasterEggView RoomEasterEggView(const render::LevelView& view, const room::RoomWorkingSet& w,
                                platform::win::KeyStateTracker& keys) {
  EasterEggView v;
  v.CanvasWidth = view.RoomWidthBlocks * view.LevelTileSize;
  v.CanvasHeight = view.RoomHeightBlocks * view.LevelTileSize;
  v.EnemyMarkersShown = [&w] { return w.Markers.EnemyBox[0].Shown(); };
  // The smaller of the enemy count and the marker box count, minus one. For example, 5 enemies and
  // 4 boxes give 3, and an empty list on either side gives -1.
  v.LastEnemyIndex = [&w] {
    return std::min<int>(static_cast<int>(w.EnemyPopulation.size()),
                         static_cast<int>(w.Markers.EnemyBox.size())) -
           1;
  };
  v.EnemyMarkerCentreTop = [&w](int i) {
    // An index outside the boxes gives a default PicturePos rather than reading past the list.
    if (i < 0 || i >= static_cast<int>(w.Markers.EnemyBox.size())) return PicturePos{};
    const room::Marker& m = w.Markers.EnemyBox[static_cast<size_t>(i)];
    return PicturePos{static_cast<float>(m.Left + m.Width / 2), static_cast<float>(m.Top)};
  };
  // The probe points are canvas pixels, so a block is LevelTileSize of them at every zoom.
  const int32_t stride = view.RoomWidthBlocks;
  const int32_t rows = view.RoomHeightBlocks;
  // At least 1, so the divisions below never divide by zero.
  const int tile = std::max<int>(1, view.LevelTileSize);
  // Turns a canvas pixel into the block's position in the row-major Layer1 list. With tile 16 and
  // stride 32, pixel (40,20) is block (2,1), which is index 2+32*1 = 34.
  auto index = [&w, stride, rows, tile](int x, int y) -> std::optional<size_t> {
    if (x < 0 || y < 0 || x / tile >= stride || y / tile >= rows) return std::nullopt;
    const size_t i = static_cast<size_t>(x / tile) + static_cast<size_t>(stride) * static_cast<size_t>(y / tile);
    if (i >= w.Layer1.size()) return std::nullopt;
    return i;
  };
  v.BlockTypeAt = [&w, index](int x, int y) -> uint8_t {
    const auto i = index(x, y);
    // The Layer1 entry shifted right by 12 is the block type, so 0x8123 gives 8. Outside the room
    // the type is 0.
    return i ? static_cast<uint8_t>(w.Layer1[*i] >> 12) : uint8_t{0};
  };
  v.BtsAt = [&w, index](int x, int y) -> uint8_t {
    const auto i = index(x, y);
    // Bts is checked on its own, as it may hold fewer entries than Layer1.
    return i && *i < w.Bts.size() ? w.Bts[*i] : uint8_t{0};
  };
  // As the keyboard is polled: a key tapped between two ticks still counts once.
  v.KeyDown = [&keys](int vk) { return keys.AsyncKeyDown(vk); };
  v.Random = UniformRandom;
  return v;
}

}  // namespace tools
