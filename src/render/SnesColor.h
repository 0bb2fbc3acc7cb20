#pragma once
// SNES colours (BGR555) and the two 32-bit PC forms: the sheet colour 0x00RRGGBB used everywhere
// inside the program, and the window colour 0x00BBGGRR kept only where stored values need it.
#include "platform/lunar/Lunar.h"
#include <cstdint>
#include <string>

namespace render {

// The 5-bit components left by the last colour split or conversion, and the bytes of the last
// colour swapped; the palette, enemy and map editors read them after a call.
struct ColorScratch {
  uint8_t SnesColorR = 0, SnesColorG = 0, SnesColorB = 0;
  uint8_t SplitColorB = 0, SplitColorG = 0, SplitColorR = 0;
};

struct SnesComponents {
  uint8_t R = 0, G = 0, B = 0;  // 0-31 each
};

constexpr uint32_t SheetRgb(uint8_t r, uint8_t g, uint8_t b) {
  return (uint32_t{r} << 16) | (uint32_t{g} << 8) | b;
}

// Bits 0-4 red, 5-9 green, 10-14 blue; bit 15 (and anything above) is ignored.
constexpr SnesComponents SplitSNESColor(uint32_t value) {
  return {static_cast<uint8_t>(value & 31), static_cast<uint8_t>((value >> 5) & 31),
          static_cast<uint8_t>((value >> 10) & 31)};
}
SnesComponents SplitSNESColor(uint32_t value, ColorScratch& scratch);

// Bytes 0 and 2 exchanged, byte 3 cleared: turns either PC form into the other.
constexpr uint32_t SwapRGB(uint32_t color) {
  return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF);
}
uint32_t SwapRGB(uint32_t color, ColorScratch& scratch);

// A SNES colour as a sheet colour: each 8-bit channel is the 5-bit component x 8.
inline uint32_t SNEStoPCColor(uint32_t snes) { return lunar::LunarSNEStoPCRGB(static_cast<uint16_t>(snes & 0x7FFF)); }

// A sheet colour as a SNES colour: each channel / 8.
inline uint16_t PCtoSNESColor(uint32_t sheetColor) { return lunar::LunarPCtoSNESRGB(sheetColor); }

// A window colour (red in the low byte) as the 4-digit upper-case hex text of its SNES colour.
// Byte 3 of the colour plays no part.
std::string RGBToSNESHex(uint32_t windowColor);
std::string RGBToSNESHex(uint32_t windowColor, ColorScratch& scratch);

}  // namespace render
