#pragma once
// The PLM editor's draw-offset boxes and the lines of plm_offset.txt they show and rewrite. (The type
// list and the info texts are the folder files of InfoFiles.h.)
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace objects {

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
