#pragma once
// The per-id files of the PLM and Enemies folders: the pictures <id>.gif, which also make the lists of
// ids the PLM and enemy editors offer, and the free info texts <id>.txt. Names are matched without regard
// to case.
#include <QString>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace objects {

// The text shown when an id has no info text.
inline constexpr const char* kNoInfoFileText = "[NO INFO FILE FOUND]";

// The ids of the pictures in the folder whose names are four hex digits from 8000 to FFFF (any case,
// ".gif" in any case), ascending, which is the folder's name order; other pictures (unknown.gif,
// "C842_old.gif") name no id that could be stored.
std::vector<uint16_t> FolderPictureIds(const std::filesystem::path& folder);

// The id's picture when it exists and is not empty, else the folder's unknown.gif; empty when neither is
// there.
std::filesystem::path FolderPicturePath(const std::filesystem::path& folder, uint16_t id);

// <folder>/<id as four hex digits>.txt, an existing file of another case preferred.
std::filesystem::path InfoTextPath(const std::filesystem::path& folder, uint16_t id);

// How an info text file is written, so a save gives it back in its own form: Latin-1 when its bytes
// are not UTF-8 (a file of ASCII alone counts as UTF-8), its first line break (CR LF, LF or CR; CR LF
// for a file without one; every break is written in that style), and a UTF-8 byte-order mark when it
// began with one.
struct InfoTextForm {
  bool Latin1 = false;
  QString LineEnd = QStringLiteral("\r\n");
  bool Bom = false;
  bool operator==(const InfoTextForm&) const = default;
};
InfoTextForm InfoTextFormOf(std::string_view bytes);

// "Load ... Info": the file's text with "\n" line breaks, or kNoInfoFileText when it is missing or
// empty. An empty file stays where it is: the edit button makes one for the text editor.
QString LoadInfoText(const std::filesystem::path& path);

struct InfoTextSave {
  bool Saved = false;
  // When not 0: the first character of the text that the file's Latin-1 cannot hold; nothing was written.
  char32_t Unwritable = 0;
};
// "Save ... Info": the text in the file's own form (a missing or empty file takes UTF-8 and CR LF), its
// line breaks in the file's style, followed by one more line break, written whole through a temporary
// file. A text loaded with a final line break so gains one on every save.
InfoTextSave SaveInfoText(const std::filesystem::path& path, const QString& text);
// The caption part that names a character a Latin-1 file cannot hold: "€" (U+20AC) is not Latin-1.
QString UnwritableCharacterText(char32_t c);
// Creates an empty info file when none is there, for a text editor to open; true when a regular file is
// there afterwards.
bool EnsureInfoFile(const std::filesystem::path& path);

}  // namespace objects
