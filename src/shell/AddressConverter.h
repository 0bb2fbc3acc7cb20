#pragma once
// The SNES/PC converter box pair of the "Pointers" section (SNESPCAddress(0) SNES text, (1) PC text).
#include <optional>
#include <string>
#include <string_view>

namespace shell {

inline constexpr int kSnesBox = 0;
inline constexpr int kPcBox = 1;

// Called after box `changedBox` changed. No value: leave the other box alone (fewer than six
// characters typed). Otherwise the other box's new text: six upper-case hex digits, or empty when
// the typed address is out of range or does not parse. The window keeps its own re-entry guard
// (the box's Tag) so that setting the other box does not call back here.
std::optional<std::string> SnesPcAddressChange(int changedBox, std::string_view snesText,
                                               std::string_view pcText, bool largeRom);

}  // namespace shell
