/*
 * Converts between a path's native bytes and QString through Qt's file-name codec; PathFitsText
 * checks that this conversion loses nothing.
 */
#include "platform/PathText.h"

#include <QByteArray>
#include <QFile>

namespace platform {

QString PathText(const std::filesystem::path& path) {
  const std::string& bytes = path.native();
  return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

std::filesystem::path PathFromText(const QString& text) {
  const QByteArray bytes = QFile::encodeName(text);
  return std::filesystem::path(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
}

// Decodes, then encodes again; the paths are equal only when decoding altered no byte.
bool PathFitsText(const std::filesystem::path& path) { return PathFromText(PathText(path)) == path; }

}  // namespace platform
