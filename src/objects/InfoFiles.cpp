#include "objects/InfoFiles.h"

#include <QStringDecoder>
#include <algorithm>
#include <system_error>

#include "shell/Addresses.h"
#include "shell/DataLocator.h"
#include "shell/FileHelpers.h"
#include "shell/HexText.h"

namespace objects {

namespace {

bool IsGifName(const std::string& ext) {
  return ext.size() == 4 && ext[0] == '.' && (ext[1] | 0x20) == 'g' && (ext[2] | 0x20) == 'i' &&
         (ext[3] | 0x20) == 'f';
}

}  // namespace

std::vector<uint16_t> FolderPictureIds(const std::filesystem::path& folder) {
  std::vector<uint16_t> ids;
  std::error_code ec;
  if (folder.empty() || !std::filesystem::is_directory(folder, ec)) return ids;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path& p = it->path();
    if (!IsGifName(p.extension().string())) continue;
    std::error_code fec;
    if (!it->is_regular_file(fec)) continue;
    const std::string stem = p.stem().string();
    if (stem.size() != 4) continue;
    const auto v = shell::ParseHex(stem);
    if (v && *v >= 0x8000) ids.push_back(static_cast<uint16_t>(*v));
  }
  std::sort(ids.begin(), ids.end());
  // The same id in two cases is one entry.
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

std::filesystem::path FolderPicturePath(const std::filesystem::path& folder, uint16_t id) {
  if (folder.empty()) return {};
  const auto own = shell::FindCaseInsensitive(folder, shell::HexPad(id, 4) + ".gif");
  if (shell::FileExists(own)) return own;
  const auto unknown = shell::FindCaseInsensitive(folder, "Unknown.gif");
  if (shell::FileExists(unknown)) return unknown;
  return {};
}

std::filesystem::path InfoTextPath(const std::filesystem::path& folder, uint16_t id) {
  if (folder.empty()) return {};
  return shell::FindCaseInsensitive(folder, shell::HexPad(id, 4) + ".txt");
}

QString LoadInfoText(const std::filesystem::path& path) {
  if (path.empty()) return kNoInfoFileText;
  const shell::FileBytes f = shell::ReadFileBounded(path, shell::kTextFileMaxBytes);
  if (f.ok() && !f.bytes.empty()) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(QByteArrayView(f.bytes.data(), static_cast<qsizetype>(f.bytes.size())));
    if (utf8.hasError()) text = QString::fromLatin1(f.bytes.data(), static_cast<qsizetype>(f.bytes.size()));
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  }
  if (f.ok()) shell::DeleteFile(path);
  return kNoInfoFileText;
}

bool SaveInfoText(const std::filesystem::path& path, const QString& text) {
  if (path.empty()) return false;
  QString crlf = text;
  crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  const QByteArray bytes = (crlf + QStringLiteral("\r\n")).toUtf8();
  return shell::WriteFileWhole(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

bool EnsureInfoFile(const std::filesystem::path& path) {
  if (path.empty()) return false;
  std::error_code ec;
  const auto st = std::filesystem::status(path, ec);
  if (st.type() == std::filesystem::file_type::regular) return true;
  if (st.type() != std::filesystem::file_type::not_found) return false;  // a folder or a device is left alone
  return shell::WriteFileWhole(path, std::string_view());
}

}  // namespace objects
