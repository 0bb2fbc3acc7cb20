#include "tileset/TileDefaults.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <system_error>

#include "shell/FileHelpers.h"

namespace tileset {

namespace {

// A .val file is 4096 bytes; anything far larger is no defaults file and is not rewritten.
constexpr std::uintmax_t kTileDefaultsMaxBytes = 1024u * 1024u;

// The file's bytes, or an empty string for a missing file; nothing for a folder, an oversized or an
// unreadable file.
std::optional<std::string> ReadExisting(const std::filesystem::path& file) {
  shell::FileBytes read = shell::ReadFileBounded(file, kTileDefaultsMaxBytes);
  if (read.status == shell::FileReadStatus::Missing) {
    std::error_code ec;
    // A dangling link or the like reads as missing but cannot be made a file here.
    if (std::filesystem::symlink_status(file, ec).type() != std::filesystem::file_type::not_found) return std::nullopt;
    return std::string();
  }
  if (!read.ok()) return std::nullopt;
  return std::move(read.bytes);
}

}  // namespace

std::string TileDefaultsFileName(int tilesetIndex) {
  char name[16];
  std::snprintf(name, sizeof name, "%02X.val", static_cast<unsigned>(tilesetIndex) & 0xFFu);
  return name;
}

std::filesystem::path TileDefaultsFile(const std::filesystem::path& menusFolder, int tilesetIndex) {
  return menusFolder / TileDefaultsFileName(tilesetIndex);
}

void CompleteTileDefaults(std::string& bytes) {
  if (bytes.size() >= kTileDefaultsSize) return;
  const size_t found = bytes.size();
  bytes.resize(kTileDefaultsSize, '\0');
  // An old file of left-button defaults only: the right button starts with the same defaults.
  if (found <= kTileDefaultsHalf) std::copy_n(bytes.begin(), kTileDefaultsHalf, bytes.begin() + kTileDefaultsHalf);
}

std::optional<TileDefaultsBytes> LoadTileDefaults(const std::filesystem::path& file) {
  std::optional<std::string> bytes = ReadExisting(file);
  if (!bytes) return std::nullopt;
  CompleteTileDefaults(*bytes);
  TileDefaultsBytes out{};
  std::transform(bytes->begin(), bytes->begin() + kTileDefaultsSize, out.begin(),
                 [](char c) { return static_cast<uint8_t>(c); });
  return out;
}

std::optional<TileDefault> TileDefaultOf(const TileDefaultsBytes& bytes, int button, int block) {
  if (button != 1 && button != 2) return std::nullopt;
  if (block < 0 || block >= kTileDefaultsBlocks) return std::nullopt;
  const size_t half = button == 2 ? kTileDefaultsHalf : 0;
  const size_t t = static_cast<size_t>(block);
  return TileDefault{bytes[half + t], bytes[half + kTileDefaultsBlocks + t]};
}

std::optional<TileDefaultPair> ReadTileDefaultPair(const std::filesystem::path& file, int block) {
  if (block < 0 || block >= kTileDefaultsBlocks) return std::nullopt;
  const std::optional<TileDefaultsBytes> bytes = LoadTileDefaults(file);
  if (!bytes) return std::nullopt;
  return TileDefaultPair{*TileDefaultOf(*bytes, 1, block), *TileDefaultOf(*bytes, 2, block)};
}

bool SaveTileDefaultPair(const std::filesystem::path& file, int block, const TileDefaultPair& pair) {
  if (block < 0 || block >= kTileDefaultsBlocks) return false;
  std::optional<std::string> bytes = ReadExisting(file);
  if (!bytes) return false;
  CompleteTileDefaults(*bytes);
  const size_t t = static_cast<size_t>(block);
  for (size_t i = 0; i < 2; ++i) {
    (*bytes)[kTileDefaultsHalf * i + t] = static_cast<char>(pair[i].blockType);
    (*bytes)[kTileDefaultsHalf * i + kTileDefaultsBlocks + t] = static_cast<char>(pair[i].bts);
  }
  return shell::WriteFileWhole(file, *bytes);
}

}  // namespace tileset
