#pragma once
// A command-line use of the settings writer, for scripts that prepare a first start:
//   vanto --write-settings FILE --last-rom IMAGE [--last-room ROOM] [--level-editor] [--if-no-image]
// writes FILE (keeping what an existing one holds) naming IMAGE, made absolute, as the last image and
// ROOM (one to five hex digits, as the room list shows it) as the last room, then ends. --level-editor
// also opens the level editor at the next start, beside the main window, sized for ROOM. --if-no-image
// leaves FILE as it is when it already names an image that exists.
// Also the program's other command-line answers: --help, --version and the refusal of an argument it
// does not understand.
#include <optional>
#include <ostream>
#include <string_view>

namespace shell {

// The exit code when the arguments ask for this command (0 written, 1 not written, 2 bad arguments);
// nothing when they do not, and the program starts as usual.
std::optional<int> RunSettingsCommand(int argc, const char* const* argv, std::ostream& err);

// `--help` (or -h) anywhere in the arguments: writes the program's options to `out` and gives the exit
// code 0; nothing otherwise.
std::optional<int> RunHelpCommand(int argc, const char* const* argv, std::ostream& out);

// `--version` anywhere in the arguments: writes "vanto " + `version` to `out` and gives 0.
std::optional<int> RunVersionCommand(int argc, const char* const* argv, std::ostream& out, std::string_view version);

// The exit code 2, with a line on `err` that points at --help, when an argument is not one the program
// understands (a file name included: the program opens images from its ROM menu) or an option of the
// settings writer comes without --write-settings; nothing when every argument is understood. The
// options of the window system that Qt takes itself (-platform NAME, -style NAME, ...) pass.
std::optional<int> CheckArguments(int argc, const char* const* argv, std::ostream& err);

}  // namespace shell
