/*
 * Lists a folder's picture ids, resolves picture and info text paths by id, and loads, saves or
 * creates info texts while keeping each file's encoding, byte-order mark and line-end style.
 * InfoTextFormOf detects that form from raw bytes; LoadInfoText decodes with it and turns line
 * breaks into "\n". SaveInfoText detects the form again from the file as it is at save time,
 * converts the text back and refuses text that Latin-1 cannot hold.
 */
#include "objects/InfoFiles.h"

#include <QList>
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
    // Directories or other entries named like "A000.gif" are skipped; an error on one entry skips
    // only that entry.
    if (!it->is_regular_file(fec)) continue;
    const std::string stem = p.stem().string();
    if (stem.size() != 4) continue;
    const auto v = shell::ParseHex(stem);
    if (v && *v >= 0x8000) ids.push_back(static_cast<uint16_t>(*v));
  }
  // Sorting first lets std::unique drop every repeat.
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

namespace {

constexpr std::string_view kUtf8Bom("\xEF\xBB\xBF", 3);

// The text of bytes of a known form, its line breaks made "\n".
QString DecodeInfoText(std::string_view bytes, const InfoTextForm& form) {
  QString text;
  if (form.Latin1) {
    text = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  } else {
    if (form.Bom) bytes.remove_prefix(kUtf8Bom.size());
    text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  }
  // CR LF is replaced before lone CR so it becomes one break, not two: "a\r\nb\rc" becomes
  // "a\nb\nc".
  return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
}

}  // namespace

InfoTextForm InfoTextFormOf(std::string_view bytes) {
  InfoTextForm form;
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString probe = utf8.decode(  // decoding is what sets hasError()
      QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  // Any invalid UTF-8 sequence anywhere marks the whole file as Latin-1, which cannot fail to
  // decode.
  form.Latin1 = utf8.hasError();
  form.Bom = !form.Latin1 && bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom;
  const size_t brk = bytes.find_first_of("\r\n");
  if (brk != std::string_view::npos) {
    // The first break decides: "x\r\ny" gives CR LF, "x\ry" gives CR, and a CR as the last byte
    // counts as CR; with no break the default form is kept.
    form.LineEnd = bytes[brk] == '\n'                                 ? QStringLiteral("\n")
                   : brk + 1 < bytes.size() && bytes[brk + 1] == '\n' ? QStringLiteral("\r\n")
                                                                      : QStringLiteral("\r");
  }
  return form;
}

QString LoadInfoText(const std::filesystem::path& path) {
  if (path.empty()) return kNoInfoFileText;
  const shell::FileBytes f = shell::ReadFileBounded(path, shell::kTextFileMaxBytes);
  // An empty or unreadable file shows the placeholder and is left as it is.
  if (!f.ok() || f.bytes.empty()) return kNoInfoFileText;
  return DecodeInfoText(f.bytes, InfoTextFormOf(f.bytes));
}

InfoTextSave SaveInfoText(const std::filesystem::path& path, const QString& text) {
  InfoTextSave result;
  if (path.empty()) return result;
  // The form of the file as it is now: what it was loaded with, unless another program changed it since.
  const shell::FileBytes old = shell::ReadFileBounded(path, shell::kTextFileMaxBytes);
  const InfoTextForm form = old.ok() && !old.bytes.empty() ? InfoTextFormOf(old.bytes) : InfoTextForm{};
  QString own = text;
  own.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
  // With a CR LF form, "a\nb" becomes "a\r\nb" and then "a\r\nb\r\n" with the final line end.
  own.replace(QChar('\n'), form.LineEnd);
  own += form.LineEnd;
  QByteArray bytes;
  if (form.Latin1) {
    // Scanning UCS-4 code points makes a surrogate pair one character; the first one above 0xFF is
    // reported, nothing is written and Saved is left untouched.
    for (const char32_t c : own.toUcs4()) {
      if (c > 0xFF) {
        result.Unwritable = c;
        return result;
      }
    }
    bytes = own.toLatin1();
  } else {
    // The mark is written again only when the file had one at save time.
    if (form.Bom) bytes.append(kUtf8Bom.data(), static_cast<qsizetype>(kUtf8Bom.size()));
    bytes.append(own.toUtf8());
  }
  result.Saved =
      shell::WriteFileWhole(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  return result;
}

QString UnwritableCharacterText(char32_t c) {
  const QString shown = QString::fromUcs4(&c, 1);
  // U+20AC, for example, is shown as "U+20AC"; code points above 0xFFFF get more than four digits.
  return QStringLiteral("\"%1\" (U+%2) is not Latin-1")
      .arg(shown, QStringLiteral("%1").arg(static_cast<uint32_t>(c), 4, 16, QChar('0')).toUpper());
}

bool EnsureInfoFile(const std::filesystem::path& path) {
  if (path.empty()) return false;
  std::error_code ec;
  const auto st = std::filesystem::status(path, ec);
  if (st.type() == std::filesystem::file_type::regular) return true;
  // A failed status call gives a type that is neither regular nor not_found, so it also returns
  // false.
  if (st.type() != std::filesystem::file_type::not_found) return false;  // a folder or a device is left alone
  // Only a missing path gets a new, empty file.
  return shell::WriteFileWhole(path, std::string_view());
}

}  // namespace objects
