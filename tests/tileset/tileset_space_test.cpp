// The space check before a tileset part is written back: its lookup in tileset_entries.txt, alert 4,
// and the sizes in the tileset editor's caption.
#include <gtest/gtest.h>

#include "fixtures/RomBuilder.h"
#include "fixtures/ScriptedAlerts.h"
#include "fixtures/TempDir.h"
#include "shell/ShellState.h"
#include "shell/ToolWindows.h"
#include "tileset/TilesetSpace.h"

namespace {

constexpr const char* kEntries =
    "' tileset data blocks\r\n"
    "1C0000 CRE table\r\n"
    "1C0100 next\r\n"
    "0F8000 below $100000\r\n"
    "0F8040\r\n"
    "1D0000 followed by a comment\r\n"
    "' no address here\r\n"
    "1E0000 last block\r\n";

TEST(TilesetSpace, LookupGivesTheNextAddressOrTheLastListedOne) {
  struct Case {
    const char* name;
    int32_t address;
    bool listed;
    int32_t limit;
    int64_t space;
  };
  const Case cases[] = {
      {"listed", 0x1C0000, true, 0x1C0100, 0x100},
      {"listed below $100000", 0x0F8000, true, 0x0F8040, 0x40},
      {"a comment follows", 0x1D0000, true, 0, -0x1D0000},
      {"nothing follows", 0x1E0000, true, 0, -0x1E0000},
      {"unlisted, before the last", 0x1C0080, false, 0x1E0000, 0x1E0000 - 0x1C0080},
      {"unlisted, past the last", 0x1F0000, false, 0x1E0000, 0x1E0000 - 0x1F0000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto e = tileset::LookupTilesetEntry(kEntries, c.address);
    EXPECT_EQ(e.Listed, c.listed);
    EXPECT_EQ(e.Limit, c.limit);
    EXPECT_EQ(e.Space, c.space);
  }
  // LF-only lines read the same; an empty list gives no limit.
  std::string lf = kEntries;
  for (size_t p; (p = lf.find('\r')) != std::string::npos;) lf.erase(p, 1);
  EXPECT_EQ(tileset::LookupTilesetEntry(lf, 0x1C0000).Limit, 0x1C0100);
  EXPECT_EQ(tileset::LookupTilesetEntry("", 0x1C0000).Limit, 0);
}

struct Check {
  fixtures::TempDir dir;
  fixtures::ScriptedAlerts alerts;
  shell::ShellState s;
  shell::ToolWindowState windows;
  std::string caption = " Tileset Editor";
  int32_t oldSize = 0;

  Check() {
    fixtures::RomBuilder rom;
    std::vector<uint8_t> raw(0x90, 0x11);
    oldSize = static_cast<int32_t>(rom.AddCompressed(0xB88000, raw));  // PC $1C0000
    s.RomPath = rom.SaveIn(dir, "t.sfc");
    s.RomBase = 1;
    s.Located.TilesetEntriesPath = dir.Write("Files/Data/tileset_entries.txt", kEntries);
    s.alerts.Presenter = &alerts;
  }
  tileset::TilesetSpaceResult Run(int32_t n, int32_t address, uint8_t kind) {
    windows.TilesetCaptionAge = 321;
    return tileset::CheckTilesetSpace(s, windows, n, address, kind, caption);
  }
};

TEST(TilesetSpace, AtUnderAndOverTheLimit) {
  const std::string saved = " Tileset Editor       CRE Tiles Compressed Size: ";
  struct Case {
    int32_t n;
    std::vector<int> answers;  // alert 4's answers
    bool asked, write;
    std::string caption;
  };
  const std::string notSaved = " Tileset Editor       CRE Tiles Not Saved.   Compressed Size: ";
  const Case cases[] = {
      {0xFF, {}, false, true, saved + "255 / 256"},
      {0x100, {}, false, true, saved + "256 / 256"},
      {0x101, {shell::kAlertOK}, true, true, saved + "257 / 256"},
      {0x101, {shell::kAlertCancel}, true, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    Check f;
    f.alerts.answers.assign(c.answers.begin(), c.answers.end());
    const auto r = f.Run(c.n, 0x1C0000, tileset::kCreTilesetGraphics);
    EXPECT_EQ(r.Asked, c.asked);
    EXPECT_EQ(r.Write, c.write);
    EXPECT_EQ(f.alerts.asked, c.asked ? std::vector<int32_t>{4} : std::vector<int32_t>{});
    EXPECT_EQ(f.windows.TilesetCaptionAge, 0);
    if (c.asked) { EXPECT_EQ(f.s.alerts.AlertPartKind, tileset::kCreTilesetGraphics); }
    if (!c.write) {
      // Both sizes against the same space, the old one measured in the image.
      EXPECT_EQ(r.OldCompressedSize, f.oldSize);
      EXPECT_EQ(f.caption, notSaved + "257 / 256   Old Size: " + std::to_string(f.oldSize) + " / 256");
    } else {
      EXPECT_EQ(f.caption, c.caption);
    }
  }
}

TEST(TilesetSpace, UnlistedAddressesUnknownSpaceAndNothingCompressed) {
  const std::string unsized = " / ??? (Unknown Size Available - Invalid Tileset Entry)";
  {
    // Before the last listed address: measured against it.
    Check f;
    const auto r = f.Run(0x20000, 0x1C0080, tileset::kTilesetPalette);
    EXPECT_TRUE(r.Asked);  // 0x1FF80 bytes of room for 0x20000
    EXPECT_FALSE(r.Write);
    EXPECT_EQ(r.Space, 0x1E0000 - 0x1C0080);
  }
  {
    // Past it: no room at all; OK writes with the unsized caption.
    Check f;
    f.alerts.answers = {shell::kAlertOK};
    const auto r = f.Run(10, 0x1F0000, tileset::kTilesetPalette);
    EXPECT_TRUE(r.Asked);
    EXPECT_TRUE(r.Write);
    EXPECT_EQ(f.caption, " Tileset Editor       Palette Compressed Size: 10" + unsized);
  }
  {
    // A comment after the address: no limit to check, written, and the caption says so.
    Check f;
    const auto r = f.Run(5000, 0x1D0000, tileset::kCreTilesetTable);
    EXPECT_FALSE(r.Asked);
    EXPECT_TRUE(r.Write);
    EXPECT_EQ(f.caption, " Tileset Editor       CRE Table Compressed Size: 5000" + unsized);
  }
  {
    // Nothing compressed: nothing written, the caption and its age left alone.
    Check f;
    const auto r = f.Run(0, 0x1C0000, tileset::kCreTilesetTable);
    EXPECT_FALSE(r.Write);
    EXPECT_EQ(f.caption, " Tileset Editor");
    EXPECT_EQ(f.windows.TilesetCaptionAge, 321);
  }
}

TEST(TilesetSpace, BothTileTablesShareOneCaption) {
  Check f;
  EXPECT_TRUE(f.Run(0x80, 0x1C0000, tileset::kCreTilesetTable).Write);
  EXPECT_TRUE(f.Run(0x20, 0x0F8000, tileset::kSceTilesetTable).Write);
  EXPECT_EQ(f.caption,
            " Tileset Editor       CRE Table Compressed Size: 128 / 256   SCE Table Compressed Size: 32 / 64");
  // A kind outside 0-4 leaves the caption.
  const std::string before = f.caption;
  f.Run(1, 0x1C0000, 9);
  EXPECT_EQ(f.caption, before);
}

}  // namespace
