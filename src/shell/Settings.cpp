/*
 * Reads and writes the settings file on disk: ReadSettingsFile reads at most the format's size and
 * parses only bytes that SettingsBytesProblem accepts, and any failure gives the defaults.
 * WriteSettingsFile first checks a regular file already there and declines to write over one that
 * is unreadable or does not decode.
 */
#include "shell/Settings.h"

#include <QString>
#include <system_error>

#include "platform/PathText.h"
#include "shell/FileHelpers.h"
#include "shell/HexText.h"
#include "shell/RuntimeFolders.h"

namespace shell {

std::filesystem::path SettingsFile(const std::filesystem::path& programFolder) {
  if (programFolder.empty()) return {};
  return RuntimeFolderPath(programFolder, RuntimeFolder::Files) / "VANTO.ini";
}

SettingsData ReadSettingsFile(const std::filesystem::path& file, std::string* problem) {
  // Only a regular file is opened (a FIFO or device would block or be changed by reading).
  const FileBytes read = ReadFileBounded(file, kSettingsMaxFileBytes);
  if (!read.ok()) {
    // A missing file gives no problem line, since it is what a first start finds.
    if (problem && read.status != FileReadStatus::Missing)
      *problem = FileReadLogLine("Settings", file, read.status, kSettingsMaxFileBytes) +
                 "; the defaults are used and the file is left as it is";
    return SettingsData{};
  }
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(read.bytes.data()), read.bytes.size());
  if (const auto why = SettingsBytesProblem(bytes)) {
    if (problem)
      *problem = "Settings not read: " + ShortenText(platform::PathText(file), 50, 21, 25).toStdString() +
                 " is not a settings file (" + *why + "); the defaults are used and the file is left as it is";
    return SettingsData{};
  }
  return ParseSettingsBytes(bytes);
}

bool WriteSettingsFile(const std::filesystem::path& file, std::span<const uint8_t> bytes) {
  std::error_code ec;
  // An error from the check counts as no regular file, so the write goes ahead.
  if (std::filesystem::is_regular_file(file, ec)) {
    // Something else in the file's place is never written over.
    const FileBytes old = ReadFileBounded(file, kSettingsMaxFileBytes);
    // An empty file decodes, so it is written over.
    if (!old.ok() ||
        SettingsBytesProblem(std::span(reinterpret_cast<const uint8_t*>(old.bytes.data()), old.bytes.size())))
      return false;
  }
  return WriteFileWhole(file, bytes, true);
}

std::string ReadLastRomPath(const std::filesystem::path& file) {
  // No problem line is asked for here, so a file that was not used is not logged.
  return ReadSettingsFile(file).RomPath;
}

}  // namespace shell
