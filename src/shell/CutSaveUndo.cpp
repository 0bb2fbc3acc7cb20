/*
 * Undoes a cut-short save of the image from its journal in the Temp folder, passing the result's
 * log lines and message on.
 */
#include "shell/CutSaveUndo.h"

#include "shell/RuntimeFolders.h"

namespace shell {

CutSaveRollBack UndoCutSave(ShellState& s, const std::filesystem::path& image) {
  if (image.empty() || s.ProgramFolder.empty()) return {};
  CutSaveRollBack r = RollBackCutSave(image, RuntimeFolderPath(s, RuntimeFolder::Temp));
  for (const std::string& line : r.logLines) s.log.LogLine(line);
  if (!r.message.empty()) s.alerts.ShowNotice(r.title, r.message);
  return r;
}

}  // namespace shell
