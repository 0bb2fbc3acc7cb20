#pragma once
// The enemies folder's files about each species: its picture <id>.gif, which also puts the species in
// the enemy editor's list, and its free info text <id>.txt. Names are matched without regard to case.
#include <QString>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace objects {

// The text shown when a species has no info text.
inline constexpr const char* kNoInfoFileText = "[NO INFO FILE FOUND]";

// The ids of the pictures in the folder whose names are four hex digits from 8000 to FFFF (any case,
// ".gif" in any case), ascending; other pictures such as Unknown.gif are not species.
std::vector<uint16_t> SpeciesPictureIds(const std::filesystem::path& enemiesFolder);

// The species' picture when it exists and is not empty, else Unknown.gif of the same folder; empty when
// neither is there.
std::filesystem::path SpeciesPicturePath(const std::filesystem::path& enemiesFolder, uint16_t id);

// <folder>/<id as four hex digits>.txt, an existing file of another case preferred.
std::filesystem::path SpeciesInfoPath(const std::filesystem::path& enemiesFolder, uint16_t id);

// "Load Enemy Info": the file's text, or kNoInfoFileText when it is missing or empty (an empty file is
// removed, so probing leaves nothing behind). Text that is not UTF-8 is read as Latin-1.
QString LoadSpeciesInfo(const std::filesystem::path& path);
// "Save Enemy Info": the text followed by CR LF, written whole through a temporary file (UTF-8).
bool SaveSpeciesInfo(const std::filesystem::path& path, const QString& text);
// Creates an empty info file when none is there, for an outside editor to open; true when a regular
// file is there afterwards.
bool EnsureSpeciesInfoFile(const std::filesystem::path& path);

}  // namespace objects
