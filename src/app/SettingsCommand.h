#pragma once
// A command-line use of the settings writer, for scripts that prepare a first start:
//   vanto --write-settings FILE --last-rom IMAGE [--last-room ROOM] [--level-editor]
// writes FILE (keeping what an existing one holds) naming IMAGE, made absolute, as the last image and
// ROOM (one to five hex digits, as the room list shows it) as the last room, then ends. --level-editor
// also opens the level editor at the next start, beside the main window, sized for ROOM.
#include <optional>
#include <ostream>

namespace shell {

// The exit code when the arguments ask for this command (0 written, 1 not written, 2 bad arguments);
// nothing when they do not, and the program starts as usual.
std::optional<int> RunSettingsCommand(int argc, const char* const* argv, std::ostream& err);

// `--help` (or -h) anywhere in the arguments: writes the program's options to `out` and gives the exit
// code 0; nothing otherwise.
std::optional<int> RunHelpCommand(int argc, const char* const* argv, std::ostream& out);

}  // namespace shell
