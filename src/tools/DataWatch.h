#pragma once
// The data watcher: two watches on up to 255 bytes of the image each. While a watch is enabled the
// heartbeat runs it on every tick; a byte that stays changed on four ticks running is reported once.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/ShellState.h"

namespace tools {

struct DataWatch {
  // The boxes ChangedDataChecker(2w) (address, six hex digits) and (2w + 1) (size, two hex digits).
  std::string AddressText = "000000";
  std::string SizeText = "00";
  std::vector<uint8_t> WatchSnapshot;            // the bytes when a watch box last changed
  std::array<uint8_t, 255> WatchLastReported{};  // per byte the value last reported; never cleared
  int16_t WatchConfirmCount = 0;                 // ticks running that found a change unreported
  std::string WatchReport;
};

struct DataWatcherState {
  std::array<DataWatch, 2> Watches;
};

// The Change handler of any watch box: both watches take a snapshot of their bytes. Opening an image
// calls it too, so the watches start again on the new image's bytes and never report the difference
// between two images as a change.
void ChangedDataChecker_Change(const shell::ShellState& s, DataWatcherState& d);

// One tick of watch `box` (0 for the first watch, 2 for the second). Returns the report to show in a
// message box (OK only), or an empty text when there is nothing to report.
std::string WatchROMData(const shell::ShellState& s, DataWatcherState& d, int16_t box);

}  // namespace tools
