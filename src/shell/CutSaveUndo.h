#pragma once
// Before the program reads an image (an open, a tool that reads it whole), a save of it that was cut
// short is undone from its journal in Files/temp (shell/ImageWriteBatch.h): a message box and the task
// log say so; a journal that is not to be applied is named in the task log and left where it is.
#include <filesystem>

#include "shell/ImageWriteBatch.h"
#include "shell/ShellState.h"

namespace shell {

CutSaveRollBack UndoCutSave(ShellState& s, const std::filesystem::path& image);

}  // namespace shell
