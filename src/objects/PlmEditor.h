#pragma once
// What the PLM editor does with the PLM folder: the list of types that have a picture, the types' info
// texts and the draw-offset lines of plm_offset.txt.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace objects {

inline constexpr const char* kNoPlmInfoText = "[NO INFO FILE FOUND]";

// "$XXXX" for each picture of the folder named by exactly four hex digits from 8000 to FFFF and ".gif"
// (any case), in file-name order. Other names (unknown.gif, "C842_old.gif") name no type and are left
// out, so a row always holds a type that can be stored.
std::vector<std::string> PlmTypeRows(const std::filesystem::path& plmFolder);

// <folder><TYPE>.txt, found whatever the case of the name on disk; empty for a type that is not four
// characters (no row chosen), so no stray ".txt" file is ever read or made.
std::filesystem::path PlmInfoPath(const std::filesystem::path& plmFolder, std::string_view type4);

// The whole file as it stands, or kNoPlmInfoText when it is missing, empty or cannot be read. Nothing is
// created or deleted: an empty file may be the user's.
std::string LoadPlmInfo(const std::filesystem::path& path);
// The file's text as the info box shows it: CR LF line ends as plain line ends.
std::string PlmInfoForBox(std::string_view fileText);
// "Save PLM Info": the box's text with CR LF line ends, followed by one more CR LF, as the whole file
// (a text loaded with a final line end gains one on every save, as it always has).
bool SavePlmInfo(const std::filesystem::path& path, std::string_view text);
// Makes an empty file when none is there, so a text editor can open it; true when a file is there after.
bool TouchPlmInfo(const std::filesystem::path& path);

// The offset boxes' texts from the first line whose first four characters are the type as typed:
// characters 6-7 and the last two characters. No value when no line has the type.
struct PlmOffsetTexts {
  std::string X, Y;
  bool operator==(const PlmOffsetTexts&) const = default;
};
std::optional<PlmOffsetTexts> FindPlmOffsetTexts(const std::vector<std::string>& lines, std::string_view type4);

// "Save Offset": every line of the type becomes "<type> <X> <Y>", each offset as two upper-case hex
// digits (a single typed digit would leave the line unreadable). Returns how many lines changed; no
// value, with the lines untouched, when a box does not hold one or two hex digits.
std::optional<int> ReplacePlmOffsetLines(std::vector<std::string>& lines, std::string_view type4,
                                         std::string_view x, std::string_view y);

}  // namespace objects
