#pragma once
// The per-id files of the PLM and Enemies folders: the pictures <id>.gif, which also make the lists of
// ids the PLM and enemy editors offer, and the free info texts <id>.txt. Names are matched without regard
// to case.
#include <QString>
#include <cstdint>
#include <filesystem>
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

// "Load ... Info": the file's text with plain line ends, or kNoInfoFileText when it is missing or empty
// (an empty one is removed: the edit button makes it for the text editor, and a load after an edit that
// wrote nothing leaves nothing behind). Text that is not UTF-8 is read as Latin-1.
QString LoadInfoText(const std::filesystem::path& path);
// "Save ... Info": the text with CR LF line ends, followed by one more CR LF, written whole through a
// temporary file (UTF-8). A text loaded with a final line end so gains one on every save.
bool SaveInfoText(const std::filesystem::path& path, const QString& text);
// Creates an empty info file when none is there, for a text editor to open; true when a regular file is
// there afterwards.
bool EnsureInfoFile(const std::filesystem::path& path);

}  // namespace objects
