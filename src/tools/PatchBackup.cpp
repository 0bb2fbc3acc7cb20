/*
 * Makes the dated backup taken before a patch, puts it back when the patch fails, and builds the
 * IPS path and the log texts. MakePatchBackup copies the image to a fixed staging name and then
 * renames it to the first free name. Its File and Size are what RestoreFromBackup later checks and
 * writes back.
 */
#include "tools/PatchBackup.h"

#include <system_error>

#include "platform/PathText.h"
#include "shell/FileHelpers.h"
#include "shell/HexText.h"
#include "shell/ImageWritable.h"

namespace tools {

namespace fs = std::filesystem;

namespace {

// Names tried are name, name_2 and so on up to name_1000. Past that the backup is refused and the
// staging copy removed.
constexpr int kMaxNameTries = 1000;

}  // namespace

std::string PatchBackupName(bool ipsForm, const std::string& romBaseName, const QDateTime& when) {
  const std::string stamp = when.toString("yyyyMMdd_HHmmss").toStdString();
  // With ipsForm and base "Game", this gives "Game_Backup_<stamp>.SFC". Otherwise it is just
  // "<stamp>.SFC".
  return (ipsForm ? romBaseName + "_Backup_" : std::string()) + stamp + ".SFC";
}

PatchBackup MakePatchBackup(const fs::path& image, const fs::path& tempFolder, const std::string& name) {
  std::error_code ec;
  if (!fs::is_directory(tempFolder, ec)) return {{}, 0, "the folder " + tempFolder.string() + " is missing"};
  const fs::path staging = tempFolder / "tempbackup.SFC";
  // Copying would overwrite the image with itself.
  if (fs::exists(staging, ec) && fs::equivalent(staging, image, ec))
    return {{}, 0, "the open image is the backup copy itself"};
  ec.clear();
  // Our own name in our own folder: a link there is taken away, not copied through.
  if (fs::is_symlink(fs::symlink_status(staging, ec))) fs::remove(staging, ec);
  ec.clear();
  // A staging copy left at that name is replaced.
  fs::copy_file(image, staging, fs::copy_options::overwrite_existing, ec);
  if (ec) return {{}, 0, "the image could not be copied to " + staging.string()};
  // The size is kept so the restore can tell the backup from a file that changed since.
  const std::uintmax_t size = fs::file_size(staging, ec);
  if (ec) return {{}, 0, "the copy " + staging.string() + " could not be measured"};

  const fs::path wanted = tempFolder / name;
  const std::string stem = wanted.stem().string();
  const std::string ext = wanted.extension().string();
  for (int n = 1; n <= kMaxNameTries; ++n) {
    const fs::path target = n == 1 ? wanted : tempFolder / (stem + "_" + std::to_string(n) + ext);
    // symlink_status counts a link as a taken name even when its target is missing.
    if (fs::exists(fs::symlink_status(target, ec))) continue;
    ec.clear();
    fs::rename(staging, target, ec);
    // A failed rename ends the search; the staging copy is removed below.
    if (ec) break;
    return {target, size, {}};
  }
  fs::remove(staging, ec);
  return {{}, 0, "the backup copy could not be named " + wanted.string()};
}

std::string RestoreFromBackup(const PatchBackup& backup, const fs::path& image) {
  if (!backup.Ok() || backup.File.empty()) return "no backup was made";
  const std::string name = shell::ShortenText(platform::PathText(backup.File), 50, 21, 25).toStdString();
  // One byte more than the image had tells a backup that grew since it was made.
  const shell::FileBytes read = shell::ReadFileBounded(backup.File, backup.Size + 1);
  if (read.status == shell::FileReadStatus::TooLarge || (read.ok() && read.bytes.size() != backup.Size)) {
    return "the backup " + name + " is not the image's size (" + std::to_string(backup.Size) + " bytes)";
  }
  // Any other read failure is reported with its own reason.
  if (!read.ok()) return "the backup " + name + " " + shell::FileReadProblem(read.status);
  const auto* data = reinterpret_cast<const uint8_t*>(read.bytes.data());
  if (!shell::WriteFileWhole(image, std::span<const uint8_t>(data, read.bytes.size()))) return "the image could not be written";
  return {};
}

fs::path IpsPatchPathFor(const fs::path& romPath) { return shell::RomPathWithExtension(romPath, ".IPS"); }

std::string IpsPatchUnwritable(const fs::path& romPath) {
  const fs::path ips = IpsPatchPathFor(romPath);
  // An empty path is not judged here.
  if (ips.empty()) return {};  // told by the write
  // The patch is written whole as a new file renamed into place, as an image is rewritten.
  switch (shell::ImageRewritable(ips)) {
    case shell::ImageRewrite::No:
      return "the file " + platform::PathText(ips).toStdString() + " is read-only";
    case shell::ImageRewrite::InPlaceOnly:
      return "the folder " + platform::PathText(shell::ImageFolder(ips)).toStdString() + " is read-only";
    case shell::ImageRewrite::Whole:
      break;
  }
  return {};
}

std::string PatchedLogLine(const fs::path& patch) {
  return "Patched ROM with " + shell::ShortenText(platform::PathText(patch), 50, 21, 25).toStdString();
}

std::string ReapplyCaption(const fs::path& patch) { return "Reapply " + shell::FileNameFromPath(patch, true); }

}  // namespace tools
