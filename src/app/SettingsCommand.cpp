/*
 * Answers the program's command-line requests before any window opens: --version, --help, a check
 * that refuses arguments it does not understand, and the settings writer. Each entry point returns
 * an exit code when it handled the arguments, or nothing when the program should start as usual.
 * The settings writer reads the existing settings file and fills in the image path, made absolute
 * and normalised, and the room text padded to five characters. With --level-editor it also marks
 * that window open and, when the room's header can be read, picks a level-editor size from the
 * room's screen count. It then writes the file back: 0 on success, 1 when writing fails, 2 for bad
 * arguments.
 */
#include "app/SettingsCommand.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "app/RomOpen.h"
#include "room/RoomHeader.h"
#include "shell/Addresses.h"
#include "shell/RomFile.h"
#include "shell/Settings.h"
#include "shell/ToolWindows.h"

namespace shell {

namespace {

// Accepts only bare hex digits in either case, so "$91F8", "0x91F8" and six-digit text are all
// refused.
bool IsRoomText(std::string_view text) {
  if (text.empty() || text.size() > 5) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// The level editor's size entry for a room of width x height screens: the smallest preset that shows
// it whole, else the largest. The size stays for every room after it, so a small first room does not
// leave a view too small for the others.
void SizeLevelEditorFor(SettingsData& d, int width, int height) {
  // Presets are {width, height}, tried smallest first: a 3x2 room gives index 1, while a 4x4 room
  // fits none (its height 4 exceeds 3) and falls through to index 2.
  constexpr int kPresets[][2] = {{2, 1}, {3, 2}, {4, 3}};
  for (uint8_t i = 0; i < 3; ++i) {
    if (width <= kPresets[i][0] && height <= kPresets[i][1]) {
      d.LevelSizeIndex = i;
      return;
    }
  }
  d.LevelSizeIndex = 2;
}

// The room's size in screens from its header in the image; nothing when the image or the header
// cannot be read or the size is not a room's (1-50 screens of at most 15 a side).
std::optional<std::pair<int, int>> RoomScreens(const std::filesystem::path& image, std::string_view roomText) {
  const auto pc = ParseHex(roomText);
  std::error_code ec;
  const auto length = std::filesystem::file_size(image, ec);
  if (!pc || ec) return std::nullopt;
  // The image's file size chooses the address base, and the parsed room text is then used as the
  // read offset.
  auto rom = RomFile::Open(image, room::RomBaseForLength(static_cast<int64_t>(length)));
  if (!rom) return std::nullopt;
  std::array<uint8_t, room::RoomHeader::kSize> bytes{};
  if (!rom->Read(static_cast<int64_t>(*pc), bytes)) return std::nullopt;
  const room::RoomHeader h = room::RoomHeader::Read(bytes);
  // A size product over 50 is refused, for example 10x6 = 60, as is a zero side.
  if (h.Width == 0 || h.Height == 0 || h.Width * h.Height > 50) return std::nullopt;
  return std::make_pair(int{h.Width}, int{h.Height});
}

// The settings writer's options that take a value.
constexpr std::string_view kValueOptions[] = {"--write-settings", "--last-rom", "--last-room"};
// Qt's own options, spelled with one dash or two: those that take a value, then those that do not.
constexpr std::string_view kQtValueOptions[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                                "qwindowgeometry", "qwindowicon", "qwindowtitle", "session",
                                                "display", "geometry", "style", "stylesheet"};
constexpr std::string_view kQtFlags[] = {"reverse", "widgetcount"};

template <size_t N>
bool OneOf(std::string_view arg, const std::string_view (&list)[N]) {
  return std::find(std::begin(list), std::end(list), arg) != std::end(list);
}

// "platform" for "-platform" and "--platform", empty for anything else.
std::string_view QtName(std::string_view arg) {
  // Text with no dash gives an empty name, which matches no entry, so a bare word such as an image
  // file name is reported as not understood.
  if (arg.starts_with("--")) return arg.substr(2);
  if (arg.starts_with("-")) return arg.substr(1);
  return {};
}

}  // namespace

// The scan starts at argv[1], so the program name is never compared.
std::optional<int> RunVersionCommand(int argc, const char* const* argv, std::ostream& out, std::string_view version) {
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--version") {
      out << "vanto " << version << "\n";
      return 0;
    }
  }
  return std::nullopt;
}

std::optional<int> CheckArguments(int argc, const char* const* argv, std::ostream& err) {
  bool writing = false;
  std::string_view settingsOption;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::string_view problem;
    if (arg == "--no-reopen" || arg == "--help" || arg == "-h" || arg == "--version") continue;
    // The first settings-writer option other than --write-settings is remembered, to be reported
    // if --write-settings never appears. For example, "vanto --last-rom a.sfc" ends with exit code
    // 2.
    if (arg == "--level-editor" || arg == "--if-no-image" || OneOf(arg, kValueOptions)) {
      if (arg == "--write-settings")
        writing = true;
      else if (settingsOption.empty())
        settingsOption = arg;
      if (!OneOf(arg, kValueOptions)) continue;
      // A value option always consumes the next argument, even one that looks like an option, so
      // "--last-rom -h" takes "-h" as the image.
      if (i + 1 < argc) {
        ++i;
        continue;
      }
      problem = " needs a value";
    } else if (OneOf(QtName(arg), kQtFlags)) {
      continue;
    } else if (OneOf(QtName(arg), kQtValueOptions)) {
      if (i + 1 < argc) {
        ++i;
        continue;
      }
      problem = " needs a value";
    }
    if (problem.empty())
      err << "vanto: '" << arg << "' is not an option vanto understands (it opens images from its ROM menu); ";
    else
      err << "vanto: " << arg << problem << "; ";
    err << "vanto --help lists the options\n";
    return 2;
  }
  if (!writing && !settingsOption.empty()) {
    err << "vanto: " << settingsOption << " is used with --write-settings; vanto --help lists the options\n";
    return 2;
  }
  return std::nullopt;
}

std::optional<int> RunHelpCommand(int argc, const char* const* argv, std::ostream& out) {
  bool asked = false;
  // --help anywhere in the list counts, whatever comes before or after it.
  for (int i = 1; i < argc; ++i) asked |= std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h";
  if (!asked) return std::nullopt;
  out << "Usage: vanto [--no-reopen]\n"
         "       vanto --write-settings FILE --last-rom IMAGE [--last-room ROOM] [--level-editor] [--if-no-image]\n"
         "\n"
         "VANTO, an editor for Super Metroid ROM images.\n"
         "\n"
         "Options:\n"
         "  --no-reopen             start without reopening the last ROM image\n"
         "  --write-settings FILE   write the settings file FILE, keeping what it holds, and end\n"
         "                          without opening a window; with it:\n"
         "    --last-rom IMAGE      the image reopened at the next start\n"
         "    --last-room ROOM      the room chosen then, as the room list shows it (hex digits)\n"
         "    --level-editor        the level editor opened then, beside the main window\n"
         "    --if-no-image         leave FILE as it is when it names an image that exists\n"
         "  --version               show the program's version and end\n"
         "  -h, --help              show this text and end\n"
         "\n"
         "Images are opened from the ROM menu; the last one is reopened at the next start.\n";
  return 0;
}

std::optional<int> RunSettingsCommand(int argc, const char* const* argv, std::ostream& err) {
  std::optional<std::string> file, rom, room;
  bool asked = false, levelEditor = false, ifNoImage = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::optional<std::string>* into = nullptr;
    if (arg == "--level-editor" || arg == "--if-no-image") {
      (arg == "--level-editor" ? levelEditor : ifNoImage) = true;
      continue;
    }
    if (arg == "--write-settings") {
      into = &file;
      asked = true;
    } else if (arg == "--last-rom") {
      into = &rom;
    } else if (arg == "--last-room") {
      into = &room;
    } else {
      // Unknown arguments are skipped here; refusing them is left to the argument check.
      continue;  // the program's other options
    }
    if (i + 1 >= argc) {
      err << arg << " needs a value\n";
      return 2;
    }
    *into = argv[++i];
  }
  if (!asked) return std::nullopt;
  // `file` is always set when `asked` is true, because both are set by the same --write-settings
  // branch.
  if (file->empty() || !rom || rom->empty()) {
    err << "usage: vanto --write-settings FILE --last-rom IMAGE [--last-room ROOM] [--level-editor]\n";
    return 2;
  }
  if (room && !IsRoomText(*room)) {
    err << "--last-room takes one to five hex digits\n";
    return 2;
  }
  std::error_code ec;
  // A relative IMAGE is resolved against the current directory, and lexically_normal later drops
  // "." and ".." parts without touching the disk.
  const std::filesystem::path image = std::filesystem::absolute(*rom, ec);
  if (ec) {
    err << "cannot resolve " << *rom << "\n";
    return 2;
  }
  SettingsData d = ReadSettingsFile(*file);
  // A check that fails with an error reports false through `ec`, so the file is then written as
  // though no image were named.
  if (ifNoImage && !d.RomPath.empty() && std::filesystem::is_regular_file(d.RomPath, ec)) return 0;
  d.RomPath = image.lexically_normal().string();
  if (room) {
    d.LastMdbText = *room;
    // Padded to the room list's five characters: "91F8" becomes "91F8 ".
    d.LastMdbText.resize(5, ' ');
  }
  if (levelEditor) {
    // Opened at the next start; with no stored place it is put beside the main window.
    d.WindowOpen[kLevelEditor] = true;
    // WindowLeft and WindowTop are indexed one past the window's index in WindowOpen.
    d.WindowLeft[1 + kLevelEditor] = 0;
    d.WindowTop[1 + kLevelEditor] = 0;
    if (room) {
      // When no room was given or its header cannot be read, LevelSizeIndex keeps the value read
      // from the file.
      if (const auto screens = RoomScreens(image, *room)) SizeLevelEditorFor(d, screens->first, screens->second);
    }
  }
  // A path longer than the settings format allows is reported as a write failure, and the file is
  // left untouched.
  if (d.RomPath.size() > kSettingsMaxPathBytes || !WriteSettingsFile(*file, BuildSettingsBytes(d))) {
    err << "could not write " << *file << "\n";
    return 1;
  }
  return 0;
}

}  // namespace shell
