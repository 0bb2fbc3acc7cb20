// The data-file readers on arbitrary file contents: mdb.txt, mdb_state.txt, level_entries.txt,
// fx1_entries.txt, music_names.txt and plm_offset.txt. Each must stay inside its input and give results
// inside their stated forms.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "app/RomOpen.h"
#include "objects/Fx1List.h"
#include "room/LevelEntries.h"
#include "room/PlmOffsets.h"
#include "room/StateList.h"
#include "shell/FileHelpers.h"
#include "shell/HeaderFields.h"

namespace {

// Creates one scratch folder per process on the first call and returns that same path on every
// later call; the process id in its name keeps parallel fuzzing jobs from sharing files.
const std::filesystem::path& Folder() {
  static const std::filesystem::path dir = [] {
    auto d = std::filesystem::temp_directory_path() / ("vanto-fuzz-data-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::filesystem::path file = Folder() / "data.txt";
  {
    // The inner scope closes the stream, so every byte is on disk before any reader below opens
    // the file.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }

  const room::MdbList mdb = room::ReadMdbList(file);
  for (const auto& e : mdb.entries) {
    if (e.size() != 5) __builtin_trap();
  }

  const room::StateList states = room::LoadStateList(file);
  // The reader of the file and the parser of the same text must give equal lists.
  if (!(states == room::StateList::Parse(text))) __builtin_trap();
  for (const auto& item : states.Items()) {
    if (item.CodeText().size() > 4) __builtin_trap();
  }

  // The first six characters of the input as the address looked up, and a fixed one.
  for (int32_t pc : {0x0, 0x2142BB, static_cast<int32_t>(size)}) {
    // The text and file forms of the lookup must agree on Listed and Next for each of the three
    // addresses.
    const room::LevelEntrySpace a = room::LookupLevelEntry(text, pc);
    const room::LevelEntrySpace b = room::LookupLevelEntry(file, pc);
    if (a.Listed != b.Listed || a.Next != b.Next) __builtin_trap();
    if (auto sp = a.Space(); sp && *sp < 1) __builtin_trap();
  }

  (void)objects::ReadFx1Types(file);
  const auto songs = shell::MusicTrackItems(file);
  const auto lines = shell::ReadTextLines(file);
  // A reader can find at most one line per newline plus one, so an input of size bytes gives at
  // most size + 1 lines or items.
  if (lines.ok() && lines.lines.size() > size + 1) __builtin_trap();
  if (songs.size() > size + 1) __builtin_trap();

  // ReadPlmOffsets takes a folder and reads its fixed file name there, so the input is copied
  // under that name.
  std::filesystem::copy_file(file, Folder() / room::kPlmOffsetFileName,
                             std::filesystem::copy_options::overwrite_existing);
  const auto offsets = room::ReadPlmOffsets(Folder());
  for (const auto& line : offsets) (void)room::ParsePlmOffsetLine(line);
  (void)room::FindPlmDrawOffset(offsets, 0xEED7);
  return 0;
}
