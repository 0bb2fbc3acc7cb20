#pragma once
// The scroll-PLM change lists on the program's image: read for the scroll-PLM mode and for the hover
// preview, and written back by Save Room in that mode.
#include <cstdint>
#include <optional>
#include <vector>

namespace app {

struct Program;

// The marks of the change list of scroll PLM `plmIndex` for the loaded room; nothing when the entry is
// not a scroll PLM, its variable is below $8000, no image is open or the address is outside it.
std::optional<std::vector<uint8_t>> ReadScrollPlmMarks(Program& program, int plmIndex);

// "Edit PLM Scroll Data": reads the list of PLM `plmIndex`, whose type the PLM editor showed as a
// scroll PLM, into the room's ScrollPlmData and remembers where it lies and how long it is. The caller
// then enters the mode with the scroll editor's zoom (SetLevelTileSize 5 with the flag). False, with
// nothing changed, when there is no list to read (a variable below $8000, no image, an address outside
// it).
bool BeginScrollPlmEdit(Program& program, int plmIndex);

enum class ScrollPlmSaveOutcome {
  Saved,
  NoList,       // the mode was entered without a list being read
  TooLong,      // the new list needs more bytes than the stored one took: nothing written
  WriteFailed,  // the image could not be opened or written
  ChangedElsewhere,  // another program saved the list since it was read, and the user kept that save
};

// Save Room in the scroll-PLM mode: the marks written in place over the stored list, then the level
// editor's caption says what happened. Nothing of the room itself is saved.
ScrollPlmSaveOutcome SaveScrollPLMChanges(Program& program);

}  // namespace app
