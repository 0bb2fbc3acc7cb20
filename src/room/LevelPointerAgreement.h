#pragma once
// How a state record's level pointer is read and whether the record may be written now. Each record
// holds its pointer in a form of its own (LevelPointerForms); a save writes it in the form bit 2 of the
// byte at PC 0 gives. A write is right only while bit 2 says what the records the passes converted
// hold (else the user is still to set the bit or run a pass, and a record written now would hold the
// other form once they do), only for a record whose own form bit 2 can give, and only from a room that
// was loaded through its right pointer. Every write of a state record asks here first; a refused write
// writes nothing and keeps the room on screen as it is.
#include <cstdint>
#include <optional>
#include <string>

#include "room/ScrambleTable.h"

namespace shell {
struct ShellState;
}

namespace room {

struct LevelPointerForms;
struct RomOpenInfo;
struct RoomWorkingSet;

// The form the records the last converting pass converted hold now: the one most of them hold (on a
// tie bit 2's, else the nearer to it). Before any pass, the image's form at the open.
int32_t PassesDepth(const LevelPointerForms& forms, uint8_t flagsNow);

// Bit 2 agrees with the records the passes converted.
bool LevelPointersReadRight(const RomOpenInfo& info, uint8_t flagsNow);

// How a record is read: while bit 2 agrees with the passes' records, by the record's own form, which
// brings a record a pass left out in line; otherwise by bit 2, as the game reads it, and misread when
// the record holds another form.
struct LevelPointerReading {
  int32_t Depth = 0;     // times the stored pointer is unscrambled to read it (negative: scrambled)
  bool Misread = false;  // the plain pointer read is not the record's
};
LevelPointerReading HowToRead(const RomOpenInfo& info, int32_t recordPc, uint8_t flagsNow);

// The stored pointer unscrambled `depth` times (scrambled -`depth` times), low 24 bits.
uint32_t PlainLevelPointer(const ScrambleTable& t, uint32_t stored, int32_t depth);

// The record at `recordPc` was written with its pointer in the form the byte `flagsWritten` gives.
void StateRecordWritten(RomOpenInfo& info, int32_t recordPc, uint8_t flagsWritten);

// How the passes' records hold their level pointers and how bit 2 makes rooms read them, then what to
// do to make the two agree: which value the byte at PC 0 needs, or which pass to run. Empty when they
// agree.
std::string LevelPointerDisagreement(const RomOpenInfo& info, uint8_t flagsNow);
std::string LevelPointerRemedy(const RomOpenInfo& info, uint8_t flagsNow);

// The byte at PC 0 as the image holds it now; nothing when the image cannot be read.
std::optional<uint8_t> FeatureFlagsNow(const shell::ShellState& s);

// Why `command` may not write the state record of the room on screen, as the words of its box;
// nothing when it may (or when the image cannot be read, which the write itself reports).
std::optional<std::string> StateRecordWriteRefusal(const RomOpenInfo& info, const RoomWorkingSet& ws,
                                                   const shell::ShellState& s, const std::string& command);

// The refusal told (task log and a box) when there is one. True when the write must not go on.
bool RefuseStateRecordWrite(const RomOpenInfo& info, const RoomWorkingSet& ws, shell::ShellState& s,
                            const std::string& command);

}  // namespace room
