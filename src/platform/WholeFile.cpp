#include "platform/WholeFile.h"

#include <unistd.h>

#include <QSaveFile>
#include <QString>
#include <system_error>

namespace fs = std::filesystem;

namespace platform {

const char* WholeFileProblem(WholeFileStatus status) {
  switch (status) {
    case WholeFileStatus::Ok:
      return "was written";
    case WholeFileStatus::NoPath:
      return "has no file name";
    case WholeFileStatus::ReadOnly:
      return "is read-only";
    case WholeFileStatus::NotRegular:
      return "is not a regular file";
    case WholeFileStatus::Failed:
      break;
  }
  return "could not be written";
}

WholeFileStatus WriteWholeFile(const fs::path& file, std::span<const uint8_t> bytes, bool makeFolder) {
  if (file.empty() || !file.has_filename()) return WholeFileStatus::NoPath;
  std::error_code ec;
  fs::path target = file;
  if (fs::is_symlink(fs::symlink_status(file, ec))) {
    // Renaming over the link would replace the link and leave the file it names as it was.
    target = fs::canonical(file, ec);
    if (ec) return WholeFileStatus::NotRegular;
  }
  const fs::file_status st = fs::status(target, ec);
  const bool exists = fs::exists(st);
  if (exists && !fs::is_regular_file(st)) return WholeFileStatus::NotRegular;
  if (exists) {
    // The bits first: the system lets a privileged user write any file, but a file marked read-only
    // was marked so by its owner.
    constexpr fs::perms kWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if ((st.permissions() & kWrite) == fs::perms::none || ::access(target.c_str(), W_OK) != 0)
      return WholeFileStatus::ReadOnly;
  }
  if (makeFolder && target.has_parent_path()) fs::create_directories(target.parent_path(), ec);

  QSaveFile out(QString::fromStdString(target.string()));
  out.setDirectWriteFallback(false);
  if (!out.open(QIODevice::WriteOnly)) return WholeFileStatus::Failed;
  const auto size = static_cast<qint64>(bytes.size());
  if (size > 0 && out.write(reinterpret_cast<const char*>(bytes.data()), size) != size) {
    out.cancelWriting();
    return WholeFileStatus::Failed;
  }
  if (!out.commit()) return WholeFileStatus::Failed;
  if (exists) fs::permissions(target, st.permissions(), ec);  // the new file was made with the umask's
  return WholeFileStatus::Ok;
}

}  // namespace platform
