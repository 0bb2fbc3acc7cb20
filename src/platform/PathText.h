#pragma once
// Paths and Qt's text: a path holds the bytes the system gave it, a QString holds Unicode. A name that
// is not UTF-8 has no QString of its own, so a path is handed to Qt only where it fits (PathFitsText);
// where one does not fit, the program keeps the path and uses system calls, or refuses before writing.
#include <QString>
#include <filesystem>

namespace platform {

// The path as text, for showing it and for Qt's file and process calls; bytes that are not UTF-8
// become U+FFFD, so such a text names another file.
QString PathText(const std::filesystem::path& path);
// The path a text names (UTF-8 bytes, as the system's calls take them).
std::filesystem::path PathFromText(const QString& text);
// True when the text of `path` names `path` itself.
bool PathFitsText(const std::filesystem::path& path);

}  // namespace platform
