/*
 * Runs the --write-settings mode: it scans argv for its three options, checks them, reads the
 * named settings file, sets the image path and optionally the last room, and writes the file back.
 * It returns empty when --write-settings is absent. Otherwise it returns an exit code: 2 for bad
 * arguments, 1 for a failed write, 0 for success.
 */
#include "shell/SettingsCommand.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "shell/Settings.h"

namespace shell {

namespace {

// Accepts one to five hex digits of either case, e.g. "7c1A" but not "" or "12G".
bool IsRoomText(std::string_view text) {
  if (text.empty() || text.size() > 5) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace

std::optional<int> RunSettingsCommand(int argc, const char* const* argv, std::ostream& err) {
  std::optional<std::string> file, rom, room;
  bool asked = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::optional<std::string>* into = nullptr;
    if (arg == "--write-settings") {
      into = &file;
      asked = true;
    } else if (arg == "--last-rom") {
      into = &rom;
    } else if (arg == "--last-room") {
      into = &room;
    } else {
      continue;  // the program's other options
    }
    // One of these options given as the last argument has no value, so the command stops with code
    // 2.
    if (i + 1 >= argc) {
      err << arg << " needs a value\n";
      return 2;
    }
    *into = argv[++i];
  }
  if (!asked) return std::nullopt;
  if (file->empty() || !rom || rom->empty()) {
    err << "usage: vanto --write-settings FILE --last-rom IMAGE [--last-room ROOM]\n";
    return 2;
  }
  if (room && !IsRoomText(*room)) {
    err << "--last-room takes one to five hex digits\n";
    return 2;
  }
  std::error_code ec;
  const std::filesystem::path image = std::filesystem::absolute(*rom, ec);
  if (ec) {
    err << "cannot resolve " << *rom << "\n";
    return 2;
  }
  // The file is read first, so every other setting is written back unchanged.
  SettingsData d = ReadSettingsFile(*file);
  d.RomPath = image.lexically_normal().string();
  if (room) {
    d.LastMdbText = *room;
    // Pads the room text to five characters, e.g. "1A" becomes "1A" followed by three spaces.
    d.LastMdbText.resize(5, ' ');
  }
  if (d.RomPath.size() > kSettingsMaxPathBytes || !WriteSettingsFile(*file, BuildSettingsBytes(d))) {
    err << "could not write " << *file << "\n";
    return 1;
  }
  return 0;
}

}  // namespace shell
