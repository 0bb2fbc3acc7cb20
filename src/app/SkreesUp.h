#pragma once
// "Skrees Up 2px" of the hidden debug section: a ROM-wide pass that moves the enemies of the two skree
// kinds up by two pixels in every state of every room. A population that several states or rooms
// share is moved once. The pass reads rooms of its own; the room on screen keeps its unsaved edits, and
// its population takes the same move when the image's copy of it was moved, so a later Save Room does not
// put those enemies back.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

namespace shell {
struct Seams;
}

namespace app {

struct Program;

struct SkreesUpResult {
  bool Ran = false;               // an image was open and could be written
  size_t Rooms = 0;               // rooms of the room list visited
  size_t Populations = 0;         // populations written back
  size_t Enemies = 0;             // entries moved
  size_t FailedLoads = 0;         // rooms or states that could not be read
  bool RoomOnScreenMoved = false; // the room on screen's population took the move
  std::set<int32_t> MovedPopulations;
  std::set<int32_t> FailedPopulations;  // with skrees, but not written (each left as it was)
  std::string FailureReason;            // why the first of them was not written
};

SkreesUpResult SkreesUp2px(Program& program, shell::Seams& seams);
// The task log's line: how many enemies and populations were moved, and which populations failed.
std::string SkreesUpLogLine(const SkreesUpResult& result);

}  // namespace app
