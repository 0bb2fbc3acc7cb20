/*
 * Copies into `into` the overlap of each range `from` holds with the asked span, so bytes outside
 * either are never noted.
 */
#include "tables/KeptPart.h"

#include <algorithm>
#include <span>

#include "shell/KeptRead.h"

namespace tables {

void KeepPart(const shell::KeptRead& from, int64_t fileOffset, int64_t count, shell::KeptRead& into) {
  for (const shell::KeptRead::Range& r : from.Ranges()) {
    const int64_t begin = std::max(fileOffset, r.offset);
    // e.g. a 10-byte range at 100 and a request for 20 at 105 note 5 bytes, from the range's byte
    // 5.
    const int64_t end = std::min(fileOffset + count, r.offset + static_cast<int64_t>(r.bytes.size()));
    if (begin < end)
      into.Note(begin, std::span<const uint8_t>(r.bytes).subspan(static_cast<size_t>(begin - r.offset),
                                                                 static_cast<size_t>(end - begin)));
  }
}

}  // namespace tables
