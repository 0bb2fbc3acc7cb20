#pragma once
// The state list TestCodeList1 and the room list's colour as the room load leaves them; the main
// window shows them. Colours are 0x00RRGGBB.
#include <cstdint>
#include <string>
#include <vector>

namespace room {

inline constexpr uint32_t kListRed = 0xFF3232;    // a failed load
inline constexpr uint32_t kListGreen = 0x00FF00;  // loaded; more than one state
inline constexpr uint32_t kListGrey = 0xE0E0E0;   // loaded; a single state
inline constexpr uint32_t kListDarkText = 0x080808;
inline constexpr uint32_t kListGreyText = 0x383838;

struct StateListView {
  // One item a state entry: the entry text, a space and the occurrence ("E612 ... 2").
  std::vector<std::string> Items;
  int Selected = -1;
  uint32_t BackColor = kListGrey;
  uint32_t ForeColor = kListGreyText;

  std::string SelectedText() const {
    return Selected >= 0 && Selected < static_cast<int>(Items.size()) ? Items[static_cast<size_t>(Selected)]
                                                                      : std::string();
  }
  bool operator==(const StateListView&) const = default;
};

}  // namespace room
