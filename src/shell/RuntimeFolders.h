#pragma once
// The program's runtime folders under the program folder, named in one place so their case
// cannot split them on a case-sensitive file system.
#include <filesystem>
#include <string_view>

#include "shell/ShellState.h"

namespace shell {

enum class RuntimeFolder { Files, Data, Custom, Temp, Images, Enemies, Plm, Menus, TestRoom, Clipboard };

// The folder's name below Files/ ("Data", "temp", ...); empty for Files itself.
std::string_view RuntimeFolderName(RuntimeFolder f);

// <program folder>/Files/<name>.
std::filesystem::path RuntimeFolderPath(const std::filesystem::path& programFolder, RuntimeFolder f);
std::filesystem::path RuntimeFolderPath(const ShellState& s, RuntimeFolder f);

// Creates the folder (and Files/) when missing; true when it exists afterwards. The build ships
// most of them; temp and Custom are made at run time.
bool MakeRuntimeFolder(const std::filesystem::path& programFolder, RuntimeFolder f);

}  // namespace shell
