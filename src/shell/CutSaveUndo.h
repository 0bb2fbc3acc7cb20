#pragma once
// Before the program reads an image (an open, a tool that reads it whole), a save of it that was cut
// short is undone from its journal in Files/temp (shell/SaveJournal.h): a message box and the task log
// say so. One that can never apply is set aside, with a message box; one another copy of the program
// still holds is left where it is, with a message box; one whose image is not found at the open is named
// in the task log and left where it is.
#include <filesystem>

#include "shell/ImageWriteBatch.h"
#include "shell/ShellState.h"

namespace shell {

CutSaveRollBack UndoCutSave(ShellState& s, const std::filesystem::path& image);

}  // namespace shell
