// Palette files: the three formats written and read back, the headers checked on import, short and
// long files, and export names that stay beside the image whatever palette_entries.txt says.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "fixtures/TempDir.h"
#include "tables/Palette.h"
#include "tables/PaletteFile.h"

namespace {

using tables::PaletteRgb;

// Reads in binary mode so that bytes such as $0D or $1A come back unchanged.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(PaletteFile, EachFormatRoundTripsThroughTheDisk) {
  fixtures::TempDir dir;
  std::vector<uint32_t> colors;
  for (int i = 0; i < 16; ++i) colors.push_back(PaletteRgb(i * 8, 248 - i * 8, (i * 24) % 256));
  colors[1] = PaletteRgb(248, 128, 0);  // R 31, G 16, B 0
  struct Case {
    int type;
    const char* name;
    size_t size;
    std::string header;
  };
  // TPL has a 4-byte header and FPL a 7-byte one, each followed by 16 × 3 = 48 colour bytes. The
  // mixed-case "FpL" must still be written as FPL.
  const Case cases[] = {
      {0, "a.tpl", 52, std::string("TPL\0", 4)},
      {1, "a.pal", 48, ""},
      {2, "a.FpL", 55, std::string("\x06" "FTP1.0", 7)},
  };
  for (const Case& c : cases) {
    const auto path = dir.Path() / c.name;
    ASSERT_TRUE(tables::WritePaletteFile(path, tables::BuildPaletteFile(c.type, colors)));
    const std::string bytes = ReadAll(path);
    ASSERT_EQ(bytes.size(), c.size) << c.name;
    EXPECT_EQ(bytes.substr(0, c.header.size()), c.header);
    // Colour 1 starts 3 bytes after the header and is stored as its 8-bit channels.
    EXPECT_EQ(bytes.substr(c.header.size() + 3, 3), std::string("\xF8\x80\x00", 3));
    const tables::PaletteFileRead read = tables::ReadPaletteFile(path);
    ASSERT_EQ(read.status, tables::PaletteFileStatus::Ok) << c.name;
    EXPECT_EQ(read.colors, colors) << c.name;
  }
  // Writing again replaces the file whole.
  const auto path = dir.Path() / "a.pal";
  ASSERT_TRUE(tables::WritePaletteFile(path, tables::BuildPaletteFile(1, std::vector<uint32_t>{PaletteRgb(255, 127, 1)})));
  // The old 48-byte file is replaced whole. Each channel is written with its low 3 bits cleared:
  // 255 → $F8, 127 → $78, 1 → 0.
  EXPECT_EQ(ReadAll(path), std::string("\xF8\x78\x00", 3));
  // No marked format: neither header nor extension.
  EXPECT_EQ(tables::BuildPaletteFile(tables::kPaletteTypeNone, colors).size(), 48u);
  EXPECT_TRUE(tables::PaletteFileExtension(tables::kPaletteTypeNone).empty());
}

TEST(PaletteFile, ImportTakesExactBytesAndRefusesWhatItCannotUse) {
  struct Case {
    const char* name;
    std::string bytes;
    tables::PaletteFileStatus status;
    size_t colors;
  };
  const std::string tpl("TPL\0", 4), fpl("\x06" "FTP1.0", 7);
  // Extensions match whatever their case. The header's length is skipped whatever it holds, and
  // only whole triples are counted. A .pal file is capped at 256 colours. An unknown extension is
  // read as headerless.
  const Case cases[] = {
      {"x.pal", std::string("\xFF\x7F\x01", 3), tables::PaletteFileStatus::Ok, 1},
      {"x.PAL", std::string(3 * 300, '\x10'), tables::PaletteFileStatus::Ok, 256},
      {"x.pal", std::string(7, '\x10'), tables::PaletteFileStatus::Ok, 2},  // a part triple left out
      {"x.tpl", tpl + std::string(6, '\x20'), tables::PaletteFileStatus::Ok, 2},
      {"x.tpl", std::string("TPL\x02", 4) + std::string(6, '\x20'), tables::PaletteFileStatus::Ok, 2},
      {"x.TPL", "JASC" + std::string(3, '\x20'), tables::PaletteFileStatus::Ok, 1},  // another program's header
      {"x.fpl", std::string(7, '\xAA') + "\x01\x02\x03", tables::PaletteFileStatus::Ok, 1},
      {"x.tpl", "TP", tables::PaletteFileStatus::NoColors, 0},
      {"x.fpl", fpl + "\x01\x02", tables::PaletteFileStatus::NoColors, 0},
      {"x.Fpl", fpl + "\x01\x02\x03", tables::PaletteFileStatus::Ok, 1},
      {"x.pal", "", tables::PaletteFileStatus::NoColors, 0},
      {"x.bin", "abc", tables::PaletteFileStatus::Ok, 1},
  };
  for (const Case& c : cases) {
    const auto read = tables::ParsePaletteFile(c.name, c.bytes);
    EXPECT_EQ(read.status, c.status) << c.name << " " << c.bytes.size();
    EXPECT_EQ(read.colors.size(), c.colors) << c.name << " " << c.bytes.size();
  }
  // Import keeps the bytes exactly, without clearing low bits: FF 7F 01 gives $FF7F01.
  EXPECT_EQ(tables::ParsePaletteFile("x.pal", std::string("\xFF\x7F\x01", 3)).colors[0], 0xFF7F01u);
  EXPECT_EQ(tables::ParsePaletteFile("x.fpl", fpl + "\x01\x02\x03").colors[0], 0x010203u);
  EXPECT_EQ(tables::ReadPaletteFile("/nonexistent/x.pal").status, tables::PaletteFileStatus::Unreadable);
}

// Slashes, backslashes, control characters and every dot except the extension's become '_'. For
// example, "_../../" turns into seven underscores, so the name cannot leave the image's folder.
TEST(PaletteFile, ExportNamesStayBesideTheImage) {
  const std::filesystem::path rom = "/hacks/game.smc";
  struct Case {
    const char* suffix;
    const char* want;
  };
  const Case cases[] = {
      {"_Samus_Default.tpl", "/hacks/game_Samus_Default.tpl"},
      {"_$0D9400_$0F.fpl", "/hacks/game_$0D9400_$0F.fpl"},
      {"_../../etc/passwd.pal", "/hacks/game_______etc_passwd.pal"},
      {"_..\\..\\x.pal", "/hacks/game_______x.pal"},
      {"_a\nb\x01.pal", "/hacks/game_a_b_.pal"},
      {"_...pal", "/hacks/game___.pal"},
  };
  for (const Case& c : cases) {
    const auto path = tables::PaletteExportPath(rom, c.suffix);
    EXPECT_EQ(path.parent_path(), rom.parent_path()) << c.suffix;
    EXPECT_EQ(path.string().find(".."), std::string::npos) << path;
    EXPECT_EQ(path, std::filesystem::path(c.want));
  }
  // An empty image path gives an empty export path.
  EXPECT_TRUE(tables::PaletteExportPath("", "_x.pal").empty());
}

}  // namespace
