#include "shell/TaskLog.h"

namespace shell {

void TaskLog::LogLine(std::string_view text) {
  if (!Lines.empty() && Lines.back() == text) return;
  Lines.emplace_back(text);
}

}  // namespace shell
