#include "tools/PatchBackup.h"

#include <system_error>

#include "shell/FileHelpers.h"
#include "shell/HexText.h"
#include "tools/WholeFile.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

// Larger than any image the program opens; a backup beyond it is not one of ours.
constexpr std::uintmax_t kBackupMaxBytes = 64u * 1024u * 1024u;
constexpr int kMaxNameTries = 1000;

}  // namespace

std::string PatchBackupName(bool ipsForm, const std::string& romBaseName, const QDateTime& when) {
  const std::string stamp = when.toString("yyyyMMdd_HHmmss").toStdString();
  return (ipsForm ? romBaseName + "_Backup_" : std::string()) + stamp + ".SFC";
}

PatchBackup MakePatchBackup(const fs::path& image, const fs::path& tempFolder, const std::string& name) {
  std::error_code ec;
  if (!fs::is_directory(tempFolder, ec)) return {{}, "the folder " + tempFolder.string() + " is missing"};
  const fs::path staging = tempFolder / "tempbackup.SFC";
  if (fs::exists(staging, ec) && fs::equivalent(staging, image, ec))
    return {{}, "the open image is the backup copy itself"};
  ec.clear();
  fs::copy_file(image, staging, fs::copy_options::overwrite_existing, ec);
  if (ec) return {{}, "the image could not be copied to " + staging.string()};

  const fs::path wanted = tempFolder / name;
  const std::string stem = wanted.stem().string();
  const std::string ext = wanted.extension().string();
  for (int n = 1; n <= kMaxNameTries; ++n) {
    const fs::path target = n == 1 ? wanted : tempFolder / (stem + "_" + std::to_string(n) + ext);
    if (fs::exists(fs::symlink_status(target, ec))) continue;
    ec.clear();
    fs::rename(staging, target, ec);
    if (ec) break;
    return {target, {}};
  }
  fs::remove(staging, ec);
  return {{}, "the backup copy could not be named " + wanted.string()};
}

bool RestoreFromBackup(const fs::path& backup, const fs::path& image) {
  const shell::FileBytes read = shell::ReadFileBounded(backup, kBackupMaxBytes);
  if (!read.ok()) return false;
  const auto* data = reinterpret_cast<const uint8_t*>(read.bytes.data());
  return WriteWholeFile(image, std::span<const uint8_t>(data, read.bytes.size()));
}

fs::path IpsPatchPathFor(const fs::path& romPath) { return shell::RomPathWithExtension(romPath, ".IPS"); }

std::string PatchedLogLine(const fs::path& patch) {
  return "Patched ROM with " + shell::ShortenText(QString::fromStdString(patch.string()), 50, 21, 25).toStdString();
}

std::string ReapplyCaption(const fs::path& patch) { return "Reapply " + shell::FileNameFromPath(patch, true); }

}  // namespace tools
