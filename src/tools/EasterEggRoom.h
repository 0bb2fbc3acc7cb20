#pragma once
// The hidden animations' view of the room on screen: canvas size, enemy markers, blocks and keys.
#include "platform/win/KeyState.h"
#include "render/ViewGeometry.h"
#include "room/RoomWorkingSet.h"
#include "tools/EasterEgg.h"

namespace tools {

EasterEggView RoomEasterEggView(const render::LevelView& view, const room::RoomWorkingSet& w,
                                platform::win::KeyStateTracker& keys);

}  // namespace tools
