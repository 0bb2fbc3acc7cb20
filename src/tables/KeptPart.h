#pragma once
// Part of what a kept read holds, for a save that writes over only some of the bytes another read
// kept (the map's save writes the room's place, one word of the header the room's load read) or a
// read again of part of a record (the palette's colours after colour 0).
#include <cstdint>

namespace shell {
class KeptRead;
}

namespace tables {

// Notes into `into` what `from` holds of the `count` bytes at a file offset.
void KeepPart(const shell::KeptRead& from, int64_t fileOffset, int64_t count, shell::KeptRead& into);

}  // namespace tables
