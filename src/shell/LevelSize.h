#pragma once
// The level editor's size presets (menu mnuLevelSize) and the custom size in screens of 256 x 256
// pixels. The room area is the visible canvas: the lengths of the bars MapHScroll1 and MapVScroll1.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace shell {

inline constexpr int16_t kCustomLevelSideMin = 1;
inline constexpr int16_t kCustomLevelSideMax = 9;
// The window's border, title and bars around the room area, in twips.
inline constexpr int32_t kLevelFrameWidthTwips = 345;
inline constexpr int32_t kLevelFrameHeightTwips = 615;

struct LevelEditorSize {
  int32_t FormWidthTwips = 0, FormHeightTwips = 0;  // the whole window
  int32_t RoomAreaWidth = 0, RoomAreaHeight = 0;    // pixels
  bool operator==(const LevelEditorSize&) const = default;
};

// The size of a room area of widthScreens x heightScreens screens.
LevelEditorSize LevelEditorSizeForScreens(int32_t widthScreens, int32_t heightScreens);
// Entries 0 "2x1", 1 "3x2", 2 "4x3"; nothing for the separator, the custom entry or others.
std::optional<LevelEditorSize> LevelSizePreset(int16_t index);

// A stored side clamped to 1-9.
int16_t ClampCustomLevelSide(int16_t side);
// Entry 4's caption: "Custom (3x2)" while it is the chosen entry, else "Custom".
std::string CustomLevelSizeCaption(int16_t index, int16_t width, int16_t height);

// LevelSizeForm1: the text a box shows for a stored side ("1" for 0 or less, "9" above 9).
std::string LevelSizeBoxText(int16_t stored);
// The dialog's OK: both boxes must hold one digit 1-9; nothing otherwise (the dialog then returns 0
// and changes nothing).
struct CustomLevelSide {
  int16_t Width = 0, Height = 0;
};
std::optional<CustomLevelSide> ReadLevelSizeBoxes(std::string_view widthText, std::string_view heightText);

// mnuLevelSize_Click up to the window's work: the size entry `index` gives, or nothing when it gives
// none (the separator, an unknown entry, or the custom dialog cancelled). For the custom entry during
// start-up the stored sides are clamped to 1-9; otherwise showDialog runs LevelSizeForm1, which
// stores the sides and returns their product (0: cancelled, nothing changed).
std::optional<LevelEditorSize> LevelSizeForEntry(int16_t index, bool isLoadingForm, int16_t& customWidth,
                                                 int16_t& customHeight,
                                                 const std::function<int32_t()>& showDialog);

}  // namespace shell
