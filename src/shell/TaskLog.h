#pragma once
// The task log's lines. The log window shows them; core code only appends.
#include <string>
#include <string_view>
#include <vector>

namespace shell {

struct TaskLog {
  std::vector<std::string> Lines;

  // Appends the text unless it equals the last line, so a repeated report shows once.
  void LogLine(std::string_view text);
};

}  // namespace shell
