/*
 * Applies and undoes the level-pointer scrambling and finds the table that drives it.
 * ReadLevelKeyTable starts from the built-in table. It replaces it only with the first 16 bytes of
 * the image's own table file, and logs why when a file is there but cannot be used.
 */
#include "room/ScrambleTable.h"

#include "shell/DataLocator.h"
#include "shell/FileHelpers.h"

namespace room {

namespace {

constexpr const char* kTableFileName = "Encryption.vqx";

uint8_t ByteOf(uint32_t v, int k) {
  return static_cast<uint8_t>(v >> (8 * k));
}

}  // namespace

// Each of the three bytes is transformed alone with wrapping 8-bit arithmetic, so no carry passes
// from one byte to the next.
uint32_t ScrambleLevelPointer(const ScrambleTable& t, uint32_t plain) {
  uint32_t out = 0;
  for (int k = 0; k < 3; ++k) {
    uint8_t b = ByteOf(plain, k);
    b = static_cast<uint8_t>(b + t[k] - t[3 + k]);
    b ^= t[6 + k];
    b = static_cast<uint8_t>(b + t[9 + k] - t[12 + k]);
    b ^= t[15];
    out |= uint32_t{b} << (8 * k);
  }
  return out;
}

// Runs Scramble's steps backwards, each inverted: the final mask, then the second add and subtract
// swapped, the per-byte mask, then the first add and subtract swapped. So unscrambling a scrambled
// pointer gives back its low 24 bits.
uint32_t UnscrambleLevelPointer(const ScrambleTable& t, uint32_t scrambled) {
  uint32_t out = 0;
  for (int k = 0; k < 3; ++k) {
    uint8_t b = ByteOf(scrambled, k);
    b ^= t[15];
    b = static_cast<uint8_t>(b + t[12 + k] - t[9 + k]);
    b ^= t[6 + k];
    b = static_cast<uint8_t>(b + t[3 + k] - t[k]);
    out |= uint32_t{b} << (8 * k);
  }
  return out;
}

std::filesystem::path LevelKeyTablePath(const shell::ShellState& s) {
  const auto custom = shell::CustomDataFolder(s);
  if (!custom) return {};
  return shell::FindCaseInsensitive(*custom, std::filesystem::path("Data") / kTableFileName);
}

LevelKeyTable ReadLevelKeyTable(const shell::ShellState& s) {
  LevelKeyTable r;
  const std::filesystem::path path = LevelKeyTablePath(s);
  if (path.empty() || !shell::FolderExists(path.parent_path().parent_path())) return r;
  const shell::FileBytes file = shell::ReadFileBounded(path, r.Table.size(), true);
  if (file.status == shell::FileReadStatus::Missing) return r;
  if (!file.ok()) {
    r.LogLine = shell::FileReadLogLine("Level pointer table", path, file.status, r.Table.size()) +
                "; the built-in table is used";
    return r;
  }
  if (file.bytes.empty()) return r;
  if (file.bytes.size() < r.Table.size()) {
    r.LogLine = "Level pointer table " + path.filename().string() + " holds " +
                std::to_string(file.bytes.size()) + " of 16 bytes; the built-in table is used";
    return r;
  }
  for (size_t i = 0; i < r.Table.size(); ++i) r.Table[i] = static_cast<uint8_t>(file.bytes[i]);
  r.FromFile = true;
  return r;
}

}  // namespace room
