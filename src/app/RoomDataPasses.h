#pragma once
// "Encrypt Room Data" and "Decrypt Room Data": every state record of every listed room gets its
// level-data pointer scrambled or unscrambled with the image's table, in place.
//
// Each record is converted once, however many states or rooms point at it (converting a shared
// record once per reference would leave it scrambled more than once), and whole or not at all: it is
// read in full from inside the image, converted and written back in one write. A room whose state
// list cannot be walked is named in the task log (and alert 5) and keeps its records as they were;
// the pass goes on with the next room. The image's feature byte is never written: bit 2 still says
// how later loads and saves read the pointers, and a save is refused while it disagrees with them.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace app {
struct Program;
}

namespace room {

enum class LevelPointerPass { Scramble, Unscramble };

struct LevelPointerPassResult {
  bool Ran = false;                  // an image was open and could be written
  size_t Rooms = 0;                  // rooms of the room list walked
  size_t RecordsConverted = 0;       // state records written back
  size_t SharedEntries = 0;          // state entries whose record was converted already
  std::vector<int32_t> FailedRooms;  // header PCs of rooms whose states could not be read
  size_t RecordsRefused = 0;         // records outside the image, or writes the file refused
};

// The records converted take their new form in the image's LevelPointerForms, and become the records the
// passes converted; a record left out keeps its form. The room on screen and its state list are neither
// read nor changed: its plain pointers are the same after the pass, and whether it may be saved follows
// its record.
LevelPointerPassResult ConvertLevelPointers(app::Program& program, LevelPointerPass pass);

}  // namespace room
