#include "objects/PlmEditor.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "shell/Addresses.h"
#include "shell/DataLocator.h"
#include "shell/FileHelpers.h"
#include "shell/HexText.h"

namespace fs = std::filesystem;

namespace objects {

namespace {

bool IsHexDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

std::string Upper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return r;
}

// A typed offset of one or two hex digits as two digits.
std::optional<std::string> OffsetDigits(std::string_view typed) {
  if (typed.size() > 2 || !IsHexDigits(typed)) return std::nullopt;
  return shell::HexPad(*shell::ParseHex(typed), 2);
}

}  // namespace

std::vector<std::string> PlmTypeRows(const fs::path& plmFolder) {
  std::vector<std::string> names;
  std::error_code ec;
  if (plmFolder.empty()) return {};
  for (fs::directory_iterator it(plmFolder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() != 8 || Upper(name.substr(4)) != ".GIF") continue;
    const std::string stem = name.substr(0, 4);
    if (!IsHexDigits(stem) || *shell::ParseHex(stem) < 0x8000) continue;
    std::error_code fec;
    if (!it->is_regular_file(fec)) continue;
    names.push_back(name);
  }
  // File-name order as a folder listing gives it, whatever the case.
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return Upper(a) < Upper(b); });
  std::vector<std::string> rows;
  for (const auto& n : names) {
    std::string row = "$" + Upper(n.substr(0, 4));
    // Two names that differ only in case give one row.
    if (std::find(rows.begin(), rows.end(), row) == rows.end()) rows.push_back(std::move(row));
  }
  return rows;
}

fs::path PlmInfoPath(const fs::path& plmFolder, std::string_view type4) {
  if (plmFolder.empty() || type4.size() != 4) return {};
  return shell::FindCaseInsensitive(plmFolder, Upper(type4) + ".txt");
}

std::string LoadPlmInfo(const fs::path& path) {
  if (path.empty()) return kNoPlmInfoText;
  const shell::FileBytes file = shell::ReadFileBounded(path, shell::kTextFileMaxBytes);
  if (!file.ok() || file.bytes.empty()) return kNoPlmInfoText;
  return file.bytes;
}

std::string PlmInfoForBox(std::string_view fileText) {
  std::string r;
  r.reserve(fileText.size());
  for (size_t i = 0; i < fileText.size(); ++i) {
    if (fileText[i] == '\r' && i + 1 < fileText.size() && fileText[i + 1] == '\n') continue;
    r += fileText[i];
  }
  return r;
}

bool SavePlmInfo(const fs::path& path, std::string_view text) {
  if (path.empty()) return false;
  std::string bytes;
  bytes.reserve(text.size() + 2);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) bytes += '\r';
    bytes += text[i];
  }
  bytes += "\r\n";
  return shell::WriteFileWhole(path, bytes);
}

bool TouchPlmInfo(const fs::path& path) {
  if (path.empty()) return false;
  std::error_code ec;
  const auto st = fs::status(path, ec);
  if (st.type() == fs::file_type::regular) return true;
  if (st.type() != fs::file_type::not_found) return false;  // a folder or a device is left alone
  return shell::WriteFileWhole(path, std::string_view());
}

std::optional<PlmOffsetTexts> FindPlmOffsetTexts(const std::vector<std::string>& lines, std::string_view type4) {
  if (type4.size() != 4) return std::nullopt;
  for (std::string_view l : lines) {
    while (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    if (l.size() < 4 || l.substr(0, 4) != type4) continue;
    PlmOffsetTexts t;
    if (l.size() > 5) t.X = std::string(l.substr(5, 2));
    if (l.size() >= 2) t.Y = std::string(l.substr(l.size() - 2));
    return t;
  }
  return std::nullopt;
}

std::optional<int> ReplacePlmOffsetLines(std::vector<std::string>& lines, std::string_view type4,
                                         std::string_view x, std::string_view y) {
  const auto xd = OffsetDigits(x), yd = OffsetDigits(y);
  if (!xd || !yd || type4.size() != 4) return std::nullopt;
  int changed = 0;
  for (auto& l : lines) {
    if (l.size() < 4 || std::string_view(l).substr(0, 4) != type4) continue;
    l = l.substr(0, 4) + " " + *xd + " " + *yd;
    ++changed;
  }
  return changed;
}

}  // namespace objects
