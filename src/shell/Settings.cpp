#include "shell/Settings.h"

#include <QString>
#include <fstream>
#include <system_error>

#include "shell/FileHelpers.h"
#include "shell/RuntimeFolders.h"

namespace shell {

std::filesystem::path SettingsFile(const std::filesystem::path& programFolder) {
  if (programFolder.empty()) return {};
  return RuntimeFolderPath(programFolder, RuntimeFolder::Files) / "VANTO.ini";
}

namespace {

// The file's first bytes, as far as any stored position can reach; nothing unless it is a regular file
// (a FIFO or device would block or be changed by reading).
std::vector<uint8_t> ReadSettingsBytes(const std::filesystem::path& file) {
  const FileBytes read = ReadFileBounded(file, kSettingsMaxReadBytes, /*prefix=*/true);
  return std::vector<uint8_t>(read.bytes.begin(), read.bytes.end());
}

}  // namespace

SettingsData ReadSettingsFile(const std::filesystem::path& file) {
  return ParseSettingsBytes(ReadSettingsBytes(file));
}

bool WriteSettingsFile(const std::filesystem::path& file, std::span<const uint8_t> bytes) {
  return WriteFileWhole(file, bytes, true);
}

std::string ReadLastRomPath(const std::filesystem::path& file) {
  return ReadSettingsFile(file).RomPath;
}

}  // namespace shell
