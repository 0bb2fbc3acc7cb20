#pragma once
// The hidden animations' view of the room on screen: canvas size, enemy markers, blocks and keys.
#include "shell/Program.h"
#include "tools/EasterEgg.h"

namespace tools {

EasterEggView RoomEasterEggView(shell::Program& program);

}  // namespace tools
