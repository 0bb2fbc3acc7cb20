#pragma once
// plm_offset.txt of the PLM folder: one line per PLM whose picture is drawn away from its block,
// "IIII XX YY": the PLM id, the X and the Y draw offset in blocks, all hexadecimal (characters 1-4,
// 6-7 and the last two of the line). The first line with the PLM's id applies.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/FileHelpers.h"

namespace room {

inline constexpr const char* kPlmOffsetFileName = "plm_offset.txt";

struct PlmOffsetLine {
  uint16_t Plm = 0;
  uint8_t X = 0;  // blocks the picture is drawn left of the PLM's block
  uint8_t Y = 0;  // blocks above it
};

// No value for a line too short to hold its three fields apart (9 characters) or not hexadecimal
// where they stand; a line end (CR) is ignored.
std::optional<PlmOffsetLine> ParsePlmOffsetLine(std::string_view line);
// The offsets of the first well-formed line with this id; 0 and 0 when none has it.
PlmOffsetLine FindPlmDrawOffset(const std::vector<std::string>& lines, uint16_t plm);

// The lines of <plmFolder>/plm_offset.txt (found whatever the case of its name), LF or CR LF ends
// removed; nothing when the file is missing, empty or cannot be read (`status` says which). The file is
// never changed.
std::vector<std::string> ReadPlmOffsets(const std::filesystem::path& plmFolder,
                                        shell::FileReadStatus* status = nullptr);

// Where the PLM editor writes the folder's offsets: the file the reader found, whatever the case of its
// name, else <plmFolder>/plm_offset.txt.
std::filesystem::path PlmOffsetsFilePath(const std::filesystem::path& plmFolder);
// Writes the lines, each followed by CR LF, as the whole file through a temporary file; false, with the
// old file kept, when it cannot be written.
bool WritePlmOffsets(const std::filesystem::path& plmFolder, const std::vector<std::string>& lines);

}  // namespace room
