// Enemy and PLM markers: pictures from the data folders, places at the zoom, visibility.
#include <gtest/gtest.h>

#include <vector>

#include "fixtures/Gif.h"
#include "fixtures/RomBuilder.h"
#include "fixtures/TempDir.h"
#include "room/MarkerPictures.h"
#include "room/Markers.h"
#include "room/PlmOffsets.h"
#include "room/Populations.h"
#include "shell/RomFile.h"

namespace {

using fixtures::RomBuilder;
using room::EnemyPopulationEntry;
using room::PLMPopulationEntry;

// Solid colours for the fixture pictures, written without the alpha byte so they compare directly
// with what Colour returns.
constexpr QRgb kRed = 0xFF0000, kGreen = 0x00FF00, kGrey = 0x808080;  // as pixels read back, less alpha

// Reads only the top-left pixel, which stands for the whole of a solid fixture picture; a null
// image gives 0, which matches none of the three colours.
QRgb Colour(const QImage& img) {
  return img.isNull() ? 0 : img.pixel(0, 0) & 0xFFFFFF;
}

// An enemy marker is centred on its point scaled by t/16: at 24 pixels a block, X 100 becomes 150
// and a 24-wide picture starts at 138. A PLM marker sits at its block times t, with 250 and 248
// read as blocks -6 and -8, and the offset's X of 1 moves it on to -7.
TEST(MarkerGeometry, AtTwoZooms) {
  const EnemyPopulationEntry enemy{.Species = 0xCEBF, .X = 100, .Y = 40};
  const PLMPopulationEntry plm{.Plm = 0xB70B, .X = 250, .Y = 248};
  const struct {
    int t;
    QRectF enemy;  // 16 x 16 picture
    QRectF plm;    // 48 x 16 picture, drawn one block left
  } cases[] = {
      {16, QRectF(92, 32, 16, 16), QRectF(-7 * 16, -8 * 16, 48, 16)},
      {32, QRectF(184, 64, 32, 32), QRectF(-7 * 32, -8 * 32, 96, 32)},
      {24, QRectF(138, 48, 24, 24), QRectF(-7 * 24, -8 * 24, 72, 24)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    EXPECT_EQ(room::EnemyMarkerRect(enemy, QSize(16, 16), c.t), c.enemy);
    // The last argument is the draw offset for this PLM id, here one block in X and none in Y.
    EXPECT_EQ(room::PlmMarkerRect(plm, QSize(48, 16), c.t, {0xB70B, 1, 0}), c.plm);
  }
  // An odd picture at 24 pixels a block: 22.5 wide; the room load cuts the half to 11.
  EXPECT_EQ(room::EnemyMarkerRect(enemy, QSize(15, 15), 24).left(), 150 - 11.25);
  // Only the final flag differs from the call above; without it the exact 11.25 is kept.
  EXPECT_EQ(room::EnemyMarkerRect(enemy, QSize(15, 15), 24, true).left(), 150 - 11);
  // With an empty offset nothing shifts: X 3 lands at 48, and Y 255 reads as block -1, so -16.
  EXPECT_EQ(room::PlmMarkerRect({.X = 3, .Y = 255}, QSize(16, 16), 16, {}), QRectF(48, -16, 16, 16));
}

// The id is four hex digits in either case, X the two characters at positions 6-7 counting from 1,
// and Y the last two, after a trailing CR is dropped. A seven-character line, an empty one or a
// non-hex field gives no value.
TEST(PlmOffsets, Lines) {
  const struct {
    const char* line;
    bool ok;
    uint16_t id;
    uint8_t x, y;
  } cases[] = {
      {"B70B 01 02", true, 0xB70B, 1, 2},
      {"B70B 01 02\r", true, 0xB70B, 1, 2},
      {"b70b 1F 0a", true, 0xB70B, 0x1F, 0x0A},
      {"B70B,0102", true, 0xB70B, 1, 2},           // nine characters: fields still apart
      {"B70B 0102 extra 03", true, 0xB70B, 1, 3},  // X at 6-7, Y the last two
      {"B70B 01", false, 0, 0, 0},
      {"", false, 0, 0, 0},
      {"XYZW 01 02", false, 0, 0, 0},
      {"B70B zz 02", false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const auto p = room::ParsePlmOffsetLine(c.line);
    ASSERT_EQ(p.has_value(), c.ok);
    if (c.ok) {
      EXPECT_EQ(p->Plm, c.id);
      EXPECT_EQ(p->X, c.x);
      EXPECT_EQ(p->Y, c.y);
    }
  }
  const std::vector<std::string> lines = {"short", "C842 zz 00", "C842 02 03", "C842 04 05"};
  // Lines that fail to parse are passed over, and the first line matching the id wins, so the
  // result is 2, 3 rather than 4, 5.
  const auto first = room::FindPlmDrawOffset(lines, 0xC842);
  EXPECT_EQ(first.X, 2);
  EXPECT_EQ(first.Y, 3);
  // An id with no line gives a zero offset, not an error.
  const auto none = room::FindPlmDrawOffset(lines, 0xB703);
  EXPECT_EQ(none.X, 0);
  EXPECT_EQ(none.Y, 0);

  fixtures::TempDir dir;
  // A folder without the offset file gives no lines.
  EXPECT_TRUE(room::ReadPlmOffsets(dir.Files() / "PLM").empty());
  // The mixed-case file name, CR LF and LF endings and an unterminated last line are all read; the
  // fixture room further down writes the same file as plm_offset.txt.
  dir.Write("Files/PLM/PLM_Offset.TXT", "C842 02 03\r\nB70B 01 00\nlast");
  EXPECT_EQ(room::ReadPlmOffsets(dir.Files() / "PLM"),
            (std::vector<std::string>{"C842 02 03", "B70B 01 00", "last"}));
}

// The id's own file is found whatever the case of its name. An empty or unreadable file falls back
// to unknown.gif, and to a 16 x 16 box when that is missing too. Both the fallback and a picture
// changed on disk are looked up again on the next call.
TEST(MarkerPictures, FoundWhateverTheCaseOfTheirNames) {
  fixtures::TempDir dir;
  const auto folder = dir.Files() / "Enemies";
  dir.Write("Files/Enemies/cebf.GIF", fixtures::SolidGif(16, 16, kRed));
  dir.Write("Files/Enemies/CEFF.gif", std::string_view{});  // empty: counts as missing, and is kept
  room::MarkerPictures pics;
  // Each Picture call that takes this argument sets it: true only when the id's own file gave the
  // picture.
  bool own = false;

  // The lower-case file name is found although MarkerPictureName forms names in upper case.
  EXPECT_EQ(Colour(pics.Picture(folder, 0xCEBF, own)), kRed);
  EXPECT_TRUE(own);
  // Without unknown.gif, a plain box stands in.
  const QImage box = pics.Picture(folder, 0xCEFF, own);
  EXPECT_FALSE(own);
  EXPECT_EQ(box.size(), QSize(16, 16));
  // The empty file is left on disk, not deleted.
  EXPECT_TRUE(std::filesystem::exists(folder / "CEFF.gif"));

  // The fallback is looked up again on each call, so an unknown.gif written after the box was
  // returned is used at once.
  dir.Write("Files/Enemies/UNKNOWN.Gif", fixtures::SolidGif(8, 24, kGrey));
  EXPECT_EQ(pics.Picture(folder, 0xCEFF, own).size(), QSize(8, 24));
  EXPECT_FALSE(own);
  dir.Write("Files/Enemies/CF3F.gif", std::string_view("not a picture"));
  EXPECT_EQ(Colour(pics.Picture(folder, 0xCF3F, own)), kGrey) << "an unreadable picture falls back";

  // A picture changed on disk is read again.
  dir.Write("Files/Enemies/cebf.GIF", fixtures::SolidGif(32, 16, kGreen));
  // The new 32 x 16 size shows the earlier red picture was not kept once its file changed.
  EXPECT_EQ(pics.Picture(folder, 0xCEBF).size(), QSize(32, 16));
  EXPECT_EQ(room::MarkerPictureName(0x0A0F), "0A0F.gif");
}

// A room state with three enemies and three PLMs, pictures for some of them.
struct MarkerRoom {
  fixtures::TempDir dir;
  std::optional<shell::RomFile> file;
  // Filled by the loads with the populations and their markers.
  room::RoomWorkingSet ws;
  // Carries the zoom, the picture folders and the view options to marker placement.
  room::MarkerContext ctx;

  MarkerRoom() {
    RomBuilder rom;
    // The third enemy, at 0x200, 0x100, checks coordinates beyond one byte.
    rom.AddEnemyPopulation(0xA1A000, {{.Species = 0xCEBF, .X = 100, .Y = 40},
                                      {.Species = 0xD03F, .X = 8, .Y = 8},
                                      {.Species = 0xCEBF, .X = 0x200, .Y = 0x100}});
    // B70B has an offset line and a 48-wide picture, C842 sits at block coordinates that read as
    // negative, and EED7 has no picture of its own, so it falls back to unknown.
    rom.AddPlmPopulation(0x8F8400, {{.Plm = 0xB70B, .X = 4, .Y = 2},
                                    {.Plm = 0xC842, .X = 250, .Y = 248},
                                    {.Plm = 0xEED7, .X = 1, .Y = 1}});
    dir.Write("Files/Enemies/CEBF.gif", fixtures::SolidGif(16, 16, kRed));
    dir.Write("Files/Enemies/Unknown.gif", fixtures::SolidGif(16, 16, kGrey));
    dir.Write("Files/PLM/b70b.gif", fixtures::SolidGif(48, 16, kGreen));
    dir.Write("Files/PLM/C842.gif", fixtures::SolidGif(16, 64, kGreen));
    dir.Write("Files/PLM/unknown.GIF", fixtures::SolidGif(16, 16, kGrey));
    // Only B70B gets an offset; C842 is placed without one.
    dir.Write("Files/PLM/plm_offset.txt", "B70B 01 00\r\n");
    // RomBase 1: the builder's image has no copier header.
    file = shell::RomFile::Open(rom.SaveIn(dir), 1);
    // The labels are the file offsets of the two populations above under the LoROM mapping: bank
    // $A1 at $A000 gives 0x10A000, and bank $8F at $8400 gives 0x78400.
    ws.EnemyLabel = 0x10A000;
    ws.PLMLabel = 0x78400;
    ctx.EnemiesFolder = dir.Files() / "Enemies";
    ctx.PlmFolder = dir.Files() / "PLM";
  }
  // The zoom must be set before loading, since each load places its markers at ctx.LevelTileSize.
  void Load(int t) {
    ctx.LevelTileSize = t;
    room::LoadEnemyPopulation(*file, ws, ctx);
    room::LoadPLMPopulation(*file, ws, ctx);
  }
};

TEST(Markers, PlacedByTheRoomLoadAtTwoZooms) {
  for (int t : {16, 32}) {
    SCOPED_TRACE(t);
    MarkerRoom room;
    room.Load(t);
    const auto& e = room.ws.Markers.EnemyBox;
    const auto& p = room.ws.Markers.PLMBox;
    // k scales 16-pixel sizes: at t = 32 the first enemy's 16 x 16 picture becomes 32 x 32,
    // starting at 200 - 16 = 184.
    const double k = t / 16.0;
    EXPECT_EQ(e[0].Rect(), QRectF(100 * k - 8 * k, 40 * k - 8 * k, 16 * k, 16 * k));
    EXPECT_EQ(Colour(e[0].Picture), kRed);
    EXPECT_EQ(Colour(e[1].Picture), kGrey) << "no picture of its own";
    EXPECT_EQ(e[2].Rect().topLeft(), QPointF(0x200 * k - 8 * k, 0x100 * k - 8 * k));
    EXPECT_EQ(p[0].Rect(), QRectF((4 - 1) * t, 2 * t, 48 * k, 16 * k)) << "drawn one block left";
    // C842 has no offset line here, so it stays at blocks -6, -8.
    EXPECT_EQ(p[1].Rect(), QRectF(-6 * t, -8 * t, 16 * k, 64 * k));
    EXPECT_EQ(Colour(p[2].Picture), kGrey);
    // Only the three loaded slots of each kind are shown; the loops cover 32 enemy and 40 PLM
    // slots.
    for (size_t i = 0; i < 32; ++i) EXPECT_EQ(e[i].Shown(), i < 3) << i;
    for (size_t i = 0; i < 40; ++i) EXPECT_EQ(p[i].Shown(), i < 3) << i;
  }
}

// PlaceAllMarkers recomputes from the edited population at the new zoom: enemy X 200 at 48 pixels
// a block is 600, less half of 48. PLM 2 at blocks 10, 1 lands at 480, 48, and its 16 x 16
// fallback is scaled to 48.
TEST(Markers, PlacedAgainAfterEditsAndZoomChanges) {
  MarkerRoom room;
  room.Load(16);
  auto& ws = room.ws;
  ws.EnemyPopulation[0].X = 200;
  ws.PlmPopulation[2].X = 10;
  room.ctx.LevelTileSize = 48;
  room::PlaceAllMarkers(ws, room.ctx);
  EXPECT_EQ(ws.Markers.EnemyBox[0].Rect(), QRectF(600 - 24, 120 - 24, 48, 48));
  EXPECT_EQ(ws.Markers.PLMBox[2].Rect(), QRectF(480, 48, 48, 48));

  // The scroll editor's zoom and the view options hide markers without disabling them.
  room.ctx.LevelTileSize = 8;
  // At 8 pixels a block the marker is hidden yet stays enabled.
  room::PlaceEnemyMarker(ws, 0, room.ctx);
  EXPECT_TRUE(ws.Markers.EnemyBox[0].Enabled);
  EXPECT_FALSE(ws.Markers.EnemyBox[0].Visible);
  room.ctx.LevelTileSize = 16;
  // Turning off the PLM view hides only PLM markers; the enemy marker stays shown.
  room.ctx.mnuViewPLM = false;
  room::PlaceAllMarkers(ws, room.ctx);
  EXPECT_TRUE(ws.Markers.EnemyBox[0].Shown());
  EXPECT_FALSE(ws.Markers.PLMBox[0].Visible);

  // Beyond the population a marker is disabled; a disabled one inside it stays hidden.
  ws.EnemyPopulation.resize(1);
  room::PlaceEnemyMarker(ws, 2, room.ctx);
  EXPECT_FALSE(ws.Markers.EnemyBox[2].Enabled);
  EXPECT_FALSE(ws.Markers.EnemyBox[2].Visible);
  ws.Markers.EnemyBox[0].Enabled = false;
  room::PlaceEnemyMarker(ws, 0, room.ctx);
  EXPECT_FALSE(ws.Markers.EnemyBox[0].Visible);
  room::PlaceEnemyMarker(ws, 32, room.ctx);  // no such marker: ignored
  // Index -1 for a PLM is ignored the same way; the test only needs both calls to return.
  room::PlacePLMMarker(ws, -1, room.ctx);
}

// During a PLM search pass the population is still read and its markers enabled, but they stay
// hidden and no picture is loaded.
TEST(Markers, PlmSearchPassLoadsNoPictures) {
  MarkerRoom room;
  room.ws.PlmSearchPass = true;
  room.Load(16);
  EXPECT_EQ(room.ws.PlmPopulation.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(room.ws.Markers.PLMBox[i].Enabled);
    EXPECT_FALSE(room.ws.Markers.PLMBox[i].Visible);
    EXPECT_TRUE(room.ws.Markers.PLMBox[i].Picture.isNull());
  }
  EXPECT_TRUE(room.ws.Markers.EnemyBox[0].Shown()) << "enemies load as always";
}

// Zero labels load an empty room: every marker left over from the first load ends disabled and
// hidden.
TEST(Markers, ANewRoomClearsTheLastOnesMarkers) {
  MarkerRoom room;
  room.Load(16);
  room.ws.EnemyLabel = 0;
  room.ws.PLMLabel = 0;
  room.Load(16);
  for (const auto& m : room.ws.Markers.EnemyBox) EXPECT_FALSE(m.Enabled || m.Visible);
  for (const auto& m : room.ws.Markers.PLMBox) EXPECT_FALSE(m.Enabled || m.Visible);
}

}  // namespace
