/*
 * Scratch-recording forms of the colour helpers: each does the same work as its pure counterpart
 * and also stores the split components or the swapped bytes in the caller's ColorScratch, where
 * the editors read them afterwards.
 */
#include "render/SnesColor.h"

#include <cstdio>

namespace render {

SnesComponents SplitSNESColor(uint32_t value, ColorScratch& scratch) {
  const SnesComponents c = SplitSNESColor(value);
  scratch.SnesColorR = c.R;
  scratch.SnesColorG = c.G;
  scratch.SnesColorB = c.B;
  return c;
}

uint32_t SwapRGB(uint32_t color, ColorScratch& scratch) {
  scratch.SplitColorB = static_cast<uint8_t>(color & 0xFF);
  scratch.SplitColorG = static_cast<uint8_t>((color >> 8) & 0xFF);
  scratch.SplitColorR = static_cast<uint8_t>((color >> 16) & 0xFF);
  return SwapRGB(color);
}

std::string RGBToSNESHex(uint32_t windowColor, ColorScratch& scratch) {
  // The window form holds red in byte 0, blue in byte 2: the sheet conversion of its swap.
  const SnesComponents c = SplitSNESColor(PCtoSNESColor(SwapRGB(windowColor)));
  scratch.SnesColorR = c.R;
  scratch.SnesColorG = c.G;
  scratch.SnesColorB = c.B;
  char text[8];
  // Packs the components back as BGR555, for example R 31, G 0, B 1 gives 31 | 1024 = $041F,
  // printed as "041F".
  std::snprintf(text, sizeof text, "%04X", c.R | (c.G << 5) | (c.B << 10));
  return text;
}

std::string RGBToSNESHex(uint32_t windowColor) {
  ColorScratch unused;
  return RGBToSNESHex(windowColor, unused);
}

}  // namespace render
