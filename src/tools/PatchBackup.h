#pragma once
// What the patch commands of the ROM menu share outside the windows: the dated backup made before every
// patch and put back when a patch fails, the IPS file name beside the image, and the texts of the task
// log and the "Reapply" entry.
#include <QDateTime>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tools {

// The kind of the last applied patch, kept as the "Reapply" entry's Tag ("0", "1", "2").
enum class PatchKind { None = 0, Ips = 1, Assembly = 2 };

// "<base>_Backup_yyyyMMdd_HHmmss.SFC" for an IPS patch, "yyyyMMdd_HHmmss.SFC" for an assembly patch and
// every reapply. The time is written in 24-hour form whatever the locale, so names sort by time.
std::string PatchBackupName(bool ipsForm, const std::string& romBaseName, const QDateTime& when);

struct PatchBackup {
  std::filesystem::path File;  // the backup made
  std::uintmax_t Size = 0;     // the image's size when it was copied
  std::string Problem;         // why none could be made; empty on success
  bool Ok() const { return Problem.empty(); }
};

// Copies the image to tempbackup.SFC in the temp folder, then moves that copy to `name` there. A name
// already taken (two patches within one second) gets "_2", "_3", ... before its extension, so an older
// backup is never overwritten. The temp folder must exist.
PatchBackup MakePatchBackup(const std::filesystem::path& image, const std::filesystem::path& tempFolder,
                            const std::string& name);

// Writes the backup made for this run back over the image, whole, through a temporary file. Only a
// regular file of the size the image had when it was copied is taken: anything else at that name is
// not the backup. Empty when the image was put back; otherwise why not (the image then stays as it was).
std::string RestoreFromBackup(const PatchBackup& backup, const std::filesystem::path& image);

// The IPS file "Create IPS Patch" writes beside the image: its name without its extension + ".IPS".
std::filesystem::path IpsPatchPathFor(const std::filesystem::path& romPath);
// Why that file cannot be written ("the folder <path> is read-only", "the file <path> is read-only");
// empty when it can, or when only the write itself can tell.
std::string IpsPatchUnwritable(const std::filesystem::path& romPath);

// "Patched ROM with " and the patch's path shortened for the task log.
std::string PatchedLogLine(const std::filesystem::path& patch);
// "Reapply " and the patch's file name with its extension.
std::string ReapplyCaption(const std::filesystem::path& patch);

}  // namespace tools
