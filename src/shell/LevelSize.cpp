/*
 * Turns the level editor's size choices into window and canvas sizes. A size in screens becomes
 * pixels at 256 per screen, and then twips at 15 per pixel plus the fixed frame. Menu indexes 0-2
 * give presets. The custom entry uses stored sides clamped to 1-9, which the dialog reads as
 * single digits. LevelSizeForEntry ties these together for the menu click.
 */
#include "shell/LevelSize.h"

#include <algorithm>

#include "shell/Settings.h"

namespace shell {

namespace {

constexpr int32_t kTwipsPerPixel = 15;
constexpr int32_t kScreenPixels = 256;

struct Preset {
  int32_t Width, Height;  // screens
};
constexpr Preset kPresets[] = {{2, 1}, {3, 2}, {4, 3}};

}  // namespace

LevelEditorSize LevelEditorSizeForScreens(int32_t widthScreens, int32_t heightScreens) {
  LevelEditorSize s;
  s.RoomAreaWidth = widthScreens * kScreenPixels;
  s.RoomAreaHeight = heightScreens * kScreenPixels;
  // The 3x2 preset gives 768 x 512 pixels, so the form is 768*15+345 = 11865 twips wide and
  // 512*15+615 = 8295 twips high.
  s.FormWidthTwips = s.RoomAreaWidth * kTwipsPerPixel + kLevelFrameWidthTwips;
  s.FormHeightTwips = s.RoomAreaHeight * kTwipsPerPixel + kLevelFrameHeightTwips;
  return s;
}

std::optional<LevelEditorSize> LevelSizePreset(int16_t index) {
  // Only indexes 0-2 are presets; a negative index, 3, the custom entry 4 and anything above
  // return nothing.
  if (index < 0 || index >= static_cast<int16_t>(std::size(kPresets))) return std::nullopt;
  return LevelEditorSizeForScreens(kPresets[index].Width, kPresets[index].Height);
}

int16_t ClampCustomLevelSide(int16_t side) {
  return std::clamp(side, kCustomLevelSideMin, kCustomLevelSideMax);
}

std::string CustomLevelSizeCaption(int16_t index, int16_t width, int16_t height) {
  // Sides are shown only while the custom entry is the chosen one.
  if (index != kLevelSizeCustom) return "Custom";
  return "Custom (" + std::to_string(width) + "x" + std::to_string(height) + ")";
}

std::string LevelSizeBoxText(int16_t stored) {
  // A stored 0 shows "1", and 12 shows "9".
  return std::to_string(ClampCustomLevelSide(stored));
}

namespace {

std::optional<int16_t> OneSide(std::string_view text) {
  // Exactly one character from '1' to '9'; "", "0", "10" and " 5" are all rejected.
  if (text.size() != 1 || text[0] < '1' || text[0] > '9') return std::nullopt;
  return static_cast<int16_t>(text[0] - '0');
}

}  // namespace

std::optional<CustomLevelSide> ReadLevelSizeBoxes(std::string_view widthText, std::string_view heightText) {
  const auto w = OneSide(widthText), h = OneSide(heightText);
  if (!w || !h) return std::nullopt;
  return CustomLevelSide{*w, *h};
}

std::optional<LevelEditorSize> LevelSizeForEntry(int16_t index, bool isLoadingForm, int16_t& customWidth,
                                                 int16_t& customHeight,
                                                 const std::function<int32_t()>& showDialog) {
  if (auto preset = LevelSizePreset(index)) return preset;
  if (index != kLevelSizeCustom) return std::nullopt;
  // During loading no dialog runs and the stored sides are used. Otherwise a missing dialog or a
  // return of 0 cancels and leaves both sides unchanged.
  if (isLoadingForm) {
    customWidth = ClampCustomLevelSide(customWidth);
    customHeight = ClampCustomLevelSide(customHeight);
  } else if (!showDialog || showDialog() == 0) {
    return std::nullopt;
  }
  // The dialog stores only sides of 1-9, but a caller may not have one: clamp again before use.
  customWidth = ClampCustomLevelSide(customWidth);
  customHeight = ClampCustomLevelSide(customHeight);
  return LevelEditorSizeForScreens(customWidth, customHeight);
}

}  // namespace shell
