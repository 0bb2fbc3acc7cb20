/*
 * Writes bytes through QSaveFile, which writes a temporary file and replaces the target only on
 * commit.
 */
#include "tools/WholeFile.h"

#include <QSaveFile>
#include <QString>
#include <system_error>

namespace tools {

bool WriteWholeFile(const std::filesystem::path& file, std::span<const uint8_t> bytes) {
  if (file.empty()) return false;
  std::error_code ec;
  const auto folder = file.parent_path();
  // A failure here is ignored, and the open below then fails instead.
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  QSaveFile out(QString::fromStdString(file.string()));
  if (!out.open(QIODevice::WriteOnly)) return false;
  const auto size = static_cast<qint64>(bytes.size());
  if (out.write(reinterpret_cast<const char*>(bytes.data()), size) != size) {
    // Cancelling leaves the target as it was.
    out.cancelWriting();
    return false;
  }
  return out.commit();
}

}  // namespace tools
