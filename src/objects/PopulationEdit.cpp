/*
 * Reads a marker tag of one to five decimal digits as a population index; the length cap keeps the
 * value within int.
 */
#include "objects/PopulationEdit.h"

namespace objects {

std::optional<int> PopulationIndexFromTag(std::string_view tag, int count) {
  if (tag.empty() || tag.size() > 5) return std::nullopt;
  int v = 0;
  for (char c : tag) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  if (v >= count) return std::nullopt;
  return v;
}

}  // namespace objects
