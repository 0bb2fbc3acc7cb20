#pragma once
// Whether a state record may be written now. Its level pointer is stored as the records hold theirs
// (scrambled when bit 2 of the byte at PC 0 is set), so a write is right only while bit 2 says what the
// records hold, and only from a room that was loaded through its right pointer. Every write of a state
// record asks here first; a refused write writes nothing and keeps the room on screen as it is.
#include <cstdint>
#include <optional>
#include <string>

namespace shell {
struct ShellState;
}

namespace room {

struct RomOpenInfo;
struct RoomWorkingSet;

// How the records hold their level pointers and how bit 2 makes rooms read them, then what to do to
// make the two agree: which value the byte at PC 0 needs, or which pass to run. Empty when they agree.
std::string LevelPointerDisagreement(const RomOpenInfo& info, uint8_t flagsNow);
std::string LevelPointerRemedy(const RomOpenInfo& info, uint8_t flagsNow);

// The byte at PC 0 as the image holds it now; nothing when the image cannot be read.
std::optional<uint8_t> FeatureFlagsNow(const shell::ShellState& s);

// Why `command` may not write the state record of the room on screen, as the words of its box;
// nothing when it may (or when the image cannot be read, which the write itself reports).
std::optional<std::string> StateRecordWriteRefusal(const RomOpenInfo& info, const RoomWorkingSet& ws,
                                                   const shell::ShellState& s, const std::string& command);

// The refusal told (task log and a box) when there is one. True when the write must not go on.
bool RefuseStateRecordWrite(const RomOpenInfo& info, const RoomWorkingSet& ws, shell::ShellState& s,
                            const std::string& command);

}  // namespace room
