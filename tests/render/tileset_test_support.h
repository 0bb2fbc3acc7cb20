/*
 * Test helpers for tileset loading that run in a fixed order. Load saves the fixture image into
 * the directory and opens it in a session. It then runs the tileset loader on the shared state.
 * SheetsMatch then checks the sheets left in that state against the model. If the image cannot be
 * opened, Load records a test failure and returns an empty result, so a later SheetsMatch reports
 * a mismatch instead of crashing.
 */
#pragma once
// Loading fixture tilesets and checking every pixel of both sheets against the fixture's model.
#include <gtest/gtest.h>

#include <string>

#include "fixtures/TempDir.h"
#include "fixtures/TilesetFixture.h"
#include "render/SnesColor.h"
#include "render/TilesetLoader.h"

namespace tileset_test {

inline render::TilesetLoadResult Load(render::TilesetState& state, const fixtures::RomBuilder& rom,
                                      const fixtures::TempDir& dir, render::TilesetLoadRequest request,
                                      const render::TilesetLoadHooks& hooks = {}) {
  const std::filesystem::path path = rom.SaveIn(dir);
  lunar::Session session;
  if (!session.Open(path)) {
    ADD_FAILURE() << "fixture image not readable";
    return {};
  }
  // An empty TempFolder is filled with the fixture directory's temp folder; a folder the caller
  // set is kept.
  if (request.TempFolder.empty()) request.TempFolder = dir.TempFolder();
  return render::LoadTileset(state, render::TilesetRom(session, rom.RomBase()), request, hooks);
}

// Colour and mask of every sheet pixel against the model; on area 6 the pictures hold the blocks
// one band (128 rows) higher and the bottom band is empty.
inline ::testing::AssertionResult SheetsMatch(const render::TilesetSheets& sheets,
                                              const fixtures::TilesetModel& m, bool area6 = false,
                                              int16_t brightness = 1) {
  if (sheets.ColorSheet.Width() != 512 || sheets.ColorSheet.Height() != 512 ||
      sheets.MaskSheet.Width() != 512 || sheets.MaskSheet.Height() != 512) {
    return ::testing::AssertionFailure() << "sheets are not 512 x 512";
  }
  int wrong = 0;
  std::string first;
  for (int y = 0; y < 512; ++y) {
    for (int x = 0; x < 512; ++x) {
      // On area 6, sheet row y reads model row y + 128, so rows 384 to 511 reach sourceY 512 and
      // above (y = 400 gives 528) and expect no colour index.
      const int sourceY = area6 ? y + 128 : y;
      std::optional<int> ci;
      if (sourceY < 512) ci = m.ColorIndex(x, sourceY);
      const uint32_t color =
          ci ? render::BrightenColor(render::SNEStoPCColor(fixtures::FixtureSnesColor(*ci)), brightness) : 0u;
      // Black mask where the model has a colour, white where it has none; an empty pixel also
      // expects colour 0.
      const uint32_t mask = ci ? 0x000000u : 0xFFFFFFu;
      // Only the low 24 bits are compared, so the top byte of a pixel never causes a mismatch.
      const uint32_t gotColor = sheets.ColorSheet.Pixel(x, y) & 0xFFFFFF;
      const uint32_t gotMask = sheets.MaskSheet.Pixel(x, y) & 0xFFFFFF;
      if (gotColor != color || gotMask != mask) {
        // Only the first mismatch is described and the rest are only counted; its block is 32
        // blocks of 16 pixels per row, so (x 40, sourceY 20) is block 1 * 32 + 2 = 34.
        if (wrong++ == 0) {
          char text[160];
          std::snprintf(text, sizeof text,
                        "first at (%d, %d), block %d: colour %06X want %06X, mask %06X want %06X", x, y,
                        (sourceY / 16) * 32 + x / 16, gotColor, color, gotMask, mask);
          first = text;
        }
      }
    }
  }
  if (wrong == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << wrong << " pixels differ; " << first;
}

}  // namespace tileset_test
