#include "tileset/TileDefaults.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <system_error>
#include <vector>

namespace tileset {

std::string TileDefaultsFileName(int tilesetIndex) {
  char name[16];
  std::snprintf(name, sizeof name, "%02X.val", static_cast<unsigned>(tilesetIndex) & 0xFFu);
  return name;
}

std::filesystem::path TileDefaultsFile(const std::filesystem::path& menusFolder, int tilesetIndex) {
  return menusFolder / TileDefaultsFileName(tilesetIndex);
}

bool CompleteTileDefaultsFile(const std::filesystem::path& file) {
  std::error_code ec;
  const bool exists = std::filesystem::exists(file, ec);
  if (exists && !std::filesystem::is_regular_file(file, ec)) return false;
  uintmax_t size = exists ? std::filesystem::file_size(file, ec) : 0;
  if (ec) return false;
  if (size >= kTileDefaultsSize) return true;

  std::vector<char> bytes(kTileDefaultsSize / 2, 0);
  if (exists) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    in.read(bytes.data(), static_cast<std::streamsize>(std::min<uintmax_t>(size, bytes.size())));
  }
  // The first half as found (zero-filled), then the same again as the right-button half.
  std::vector<char> whole(kTileDefaultsSize, 0);
  std::copy(bytes.begin(), bytes.end(), whole.begin());
  std::copy(bytes.begin(), bytes.end(), whole.begin() + kTileDefaultsSize / 2);
  // Bytes already past 2048 in a file of 2049-4095 bytes are replaced, as the completion rule says.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(whole.data(), static_cast<std::streamsize>(whole.size()));
  out.close();
  return static_cast<bool>(out);
}

std::optional<TileDefault> ReadTileDefault(const std::filesystem::path& file, int button, int block) {
  if (button != 1 && button != 2) return std::nullopt;
  if (block < 0 || block > 1023) return std::nullopt;
  if (!CompleteTileDefaultsFile(file)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  const int half = (button == 2) ? 2048 : 0;
  TileDefault d;
  char c = 0;
  in.seekg(half + block);
  if (!in.get(c)) return std::nullopt;
  d.blockType = static_cast<uint8_t>(c);
  in.seekg(half + 1024 + block);
  if (!in.get(c)) return std::nullopt;
  d.bts = static_cast<uint8_t>(c);
  return d;
}

}  // namespace tileset
