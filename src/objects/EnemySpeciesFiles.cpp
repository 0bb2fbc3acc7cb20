/*
 * Finds the enemy species pictures in a folder, resolves one species' picture and info text paths,
 * and reads, writes or creates its info text. Species ids come from .gif names of four hex digits
 * at or above 0x8000, and a missing picture falls back to Unknown.gif. Loading tries UTF-8 then
 * Latin-1, and saving replaces the file only after a whole temporary copy is written.
 */
#include "objects/EnemySpeciesFiles.h"

#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <fstream>
#include <system_error>

#include "shell/Addresses.h"
#include "shell/DataLocator.h"
#include "shell/FileHelpers.h"
#include "shell/HexText.h"

namespace objects {

namespace {

// Setting bit 5 lowercases ASCII letters, so ".GIF", ".Gif" and ".gif" all pass; any length but
// four fails.
bool IsGifName(const std::string& ext) {
  return ext.size() == 4 && ext[0] == '.' && (ext[1] | 0x20) == 'g' && (ext[2] | 0x20) == 'i' &&
         (ext[3] | 0x20) == 'f';
}

}  // namespace

std::vector<uint16_t> SpeciesPictureIds(const std::filesystem::path& enemiesFolder) {
  std::vector<uint16_t> ids;
  std::error_code ec;
  if (enemiesFolder.empty() || !std::filesystem::is_directory(enemiesFolder, ec)) return ids;
  // The error_code overloads keep an unreadable folder from throwing: iteration just stops and
  // returns the ids found so far.
  for (std::filesystem::directory_iterator it(enemiesFolder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::filesystem::path& p = it->path();
    if (!IsGifName(p.extension().string())) continue;
    const std::string stem = p.stem().string();
    if (stem.size() != 4) continue;
    const auto v = shell::ParseHex(stem);
    if (v && *v >= 0x8000) ids.push_back(static_cast<uint16_t>(*v));
  }
  // std::unique only drops adjacent repeats, so the sort must come first.
  std::sort(ids.begin(), ids.end());
  // The same id in two cases is one species.
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

std::filesystem::path SpeciesPicturePath(const std::filesystem::path& enemiesFolder, uint16_t id) {
  if (enemiesFolder.empty()) return {};
  const auto own = shell::FindCaseInsensitive(enemiesFolder, shell::HexPad(id, 4) + ".gif");
  if (shell::FileExists(own)) return own;
  const auto unknown = shell::FindCaseInsensitive(enemiesFolder, "Unknown.gif");
  if (shell::FileExists(unknown)) return unknown;
  return {};
}

std::filesystem::path SpeciesInfoPath(const std::filesystem::path& enemiesFolder, uint16_t id) {
  if (enemiesFolder.empty()) return {};
  return shell::FindCaseInsensitive(enemiesFolder, shell::HexPad(id, 4) + ".txt");
}

QString LoadSpeciesInfo(const std::filesystem::path& path) {
  if (path.empty()) return kNoInfoFileText;
  const shell::FileBytes f = shell::ReadFileBounded(path, shell::kTextFileMaxBytes);
  if (f.ok() && !f.bytes.empty()) {
    // A stateless decoder run once over the whole buffer makes hasError() describe just these
    // bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(QByteArrayView(f.bytes.data(), static_cast<qsizetype>(f.bytes.size())));
    if (!utf8.hasError()) return text;
    return QString::fromLatin1(f.bytes.data(), static_cast<qsizetype>(f.bytes.size()));
  }
  // An empty info file says nothing: it goes, so that looking leaves nothing behind.
  if (f.ok()) shell::DeleteFile(path);
  // A read that failed, as opposed to an empty file, leaves the file in place and still yields the
  // placeholder.
  return kNoInfoFileText;
}

bool SaveSpeciesInfo(const std::filesystem::path& path, const QString& text) {
  if (path.empty()) return false;
  QSaveFile out(QString::fromStdString(path.string()));
  if (!out.open(QIODevice::WriteOnly)) return false;
  const QByteArray bytes = (text + "\r\n").toUtf8();
  if (out.write(bytes) != bytes.size()) {
    // A short write discards the temporary file instead of committing a truncated text.
    out.cancelWriting();
    return false;
  }
  return out.commit();
}

bool EnsureSpeciesInfoFile(const std::filesystem::path& path) {
  if (path.empty()) return false;
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) return std::filesystem::is_regular_file(path, ec);
  // The temporary stream opens in append mode, creating an empty file without truncating one, and
  // closes at the end of this statement; success is judged by the file's type afterwards.
  std::ofstream(path, std::ios::binary | std::ios::app);
  return std::filesystem::is_regular_file(path, ec);
}

}  // namespace objects
