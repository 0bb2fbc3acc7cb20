/*
 * Reads and rewrites the plm_offset.txt lines of one PLM type. The lookup takes the offset texts
 * from fixed character positions of the first matching line. The rewrite first turns both typed
 * offsets into two hex digits and refuses the whole batch when either fails, so the lines are
 * either all rewritten or left as they were.
 */
#include "objects/PlmEditor.h"

#include <algorithm>
#include <cctype>

#include "shell/Addresses.h"
#include "shell/HexText.h"

namespace objects {

namespace {

bool IsHexDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

// A typed offset of one or two hex digits as two digits.
std::optional<std::string> OffsetDigits(std::string_view typed) {
  // An empty box also fails here, since IsHexDigits refuses empty text; a single digit such as "7"
  // becomes "07".
  if (typed.size() > 2 || !IsHexDigits(typed)) return std::nullopt;
  return shell::HexPad(*shell::ParseHex(typed), 2);
}

}  // namespace

std::optional<PlmOffsetTexts> FindPlmOffsetTexts(const std::vector<std::string>& lines, std::string_view type4) {
  if (type4.size() != 4) return std::nullopt;
  for (std::string_view l : lines) {
    while (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    if (l.size() < 4 || l.substr(0, 4) != type4) continue;
    PlmOffsetTexts t;
    if (l.size() > 5) t.X = std::string(l.substr(5, 2));
    // A line of just the four type characters, such as "C842", gives an empty X and the type's own
    // last two characters, "42", as Y.
    if (l.size() >= 2) t.Y = std::string(l.substr(l.size() - 2));
    return t;
  }
  return std::nullopt;
}

std::optional<int> ReplacePlmOffsetLines(std::vector<std::string>& lines, std::string_view type4,
                                         std::string_view x, std::string_view y) {
  const auto xd = OffsetDigits(x), yd = OffsetDigits(y);
  if (!xd || !yd || type4.size() != 4) return std::nullopt;
  int changed = 0;
  for (auto& l : lines) {
    if (l.size() < 4 || std::string_view(l).substr(0, 4) != type4) continue;
    // The whole line is replaced, so anything after the Y offset is dropped; the type keeps its
    // case as the file had it.
    l = l.substr(0, 4) + " " + *xd + " " + *yd;
    ++changed;
  }
  return changed;
}

}  // namespace objects
