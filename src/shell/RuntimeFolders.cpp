/*
 * Maps each runtime folder to its name below Files/ and joins it onto the program folder, so every
 * caller builds the same path; MakeRuntimeFolder creates that path on demand.
 */
#include "shell/RuntimeFolders.h"

#include <system_error>

namespace shell {

std::string_view RuntimeFolderName(RuntimeFolder f) {
  switch (f) {
    case RuntimeFolder::Files:
      return {};
    case RuntimeFolder::Data:
      return "Data";
    case RuntimeFolder::Custom:
      return "Custom";
    case RuntimeFolder::Temp:
      return "temp";
    case RuntimeFolder::Images:
      return "images";
    case RuntimeFolder::Enemies:
      return "Enemies";
    case RuntimeFolder::Plm:
      return "PLM";
    case RuntimeFolder::Menus:
      return "Menus";
    case RuntimeFolder::TestRoom:
      return "testroom";
    case RuntimeFolder::Clipboard:
      return "clipboard";
  }
  // Reached only for a value outside the listed enumerators; it then maps to Files itself.
  return {};
}

std::filesystem::path RuntimeFolderPath(const std::filesystem::path& programFolder, RuntimeFolder f) {
  auto p = programFolder / "Files";
  const auto name = RuntimeFolderName(f);
  // Files has an empty name, and appending it would add a trailing separator.
  if (!name.empty()) p /= name;
  return p;
}

std::filesystem::path RuntimeFolderPath(const ShellState& s, RuntimeFolder f) {
  return RuntimeFolderPath(s.ProgramFolder, f);
}

bool MakeRuntimeFolder(const std::filesystem::path& programFolder, RuntimeFolder f) {
  const auto p = RuntimeFolderPath(programFolder, f);
  std::error_code ec;
  // Errors are not reported; success is judged by the check below, so an existing folder passes
  // and a file at that name fails.
  std::filesystem::create_directories(p, ec);
  return std::filesystem::is_directory(p, ec);
}

}  // namespace shell
