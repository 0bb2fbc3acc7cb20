#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>
#include <fstream>
#include <vector>

#include "render/PixelBuffer.h"

namespace {

using render::PixelBuffer;

// Each pixel a distinct value, so any misplaced copy shows.
PixelBuffer Numbered(int w, int h) {
  PixelBuffer b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, static_cast<uint32_t>((y << 12) | x));
  return b;
}

TEST(PixelBuffer, FreshSurfaceIsZeroAndBadSizesAreRefused) {
  PixelBuffer b;
  EXPECT_TRUE(b.Create(512, 512));
  EXPECT_EQ(b.BytesPerScanLine(), 2048);
  for (uint32_t p : b.Pixels()) ASSERT_EQ(p, 0u);
  b.SetPixel(3, 3, 0x123456);
  EXPECT_TRUE(b.Create(4, 4));  // re-created: the old pixels are gone
  EXPECT_EQ(b.Pixel(3, 3), 0u);

  for (auto [w, h] : {std::pair{0, 4}, {4, -1}, {1 << 16, 1 << 16}}) {
    EXPECT_FALSE(b.Create(w, h)) << w << "x" << h;
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_TRUE(b.Image().isNull());
  }
}

TEST(PixelBuffer, OutsideAccessIsIgnored) {
  PixelBuffer b(4, 4);
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {4, 0}, {0, 4}}) {
    b.SetPixel(x, y, 0xFFFFFF);
    EXPECT_EQ(b.Pixel(x, y), 0u);
  }
  for (uint32_t p : b.Pixels()) EXPECT_EQ(p, 0u);
  b.FillRect(-2, 2, 4, 10, 7);  // covers columns 0-1, rows 2-3 only
  EXPECT_EQ(b.Pixel(1, 3), 7u);
  EXPECT_EQ(b.Pixel(2, 2), 0u);
  EXPECT_EQ(b.Pixel(0, 1), 0u);
}

TEST(PixelBuffer, RenderWholeAndClippedAtTheTop) {
  const PixelBuffer src = Numbered(8, 8);
  PixelBuffer whole(8, 8);
  src.Render(whole, 0, 0);  // -1 sizes: the whole surface
  EXPECT_TRUE(std::equal(src.Pixels().begin(), src.Pixels().end(), whole.Pixels().begin()));

  // A destination top of -3 drops the first three rows (the area-6 shift of the sheets).
  PixelBuffer shifted(8, 8);
  shifted.Fill(0xAA);
  src.Render(shifted, 0, -3);
  for (int y = 0; y < 5; ++y) EXPECT_EQ(shifted.Pixel(5, y), src.Pixel(5, y + 3));
  for (int y = 5; y < 8; ++y) EXPECT_EQ(shifted.Pixel(5, y), 0xAAu);

  // A source corner and a destination past the right edge.
  PixelBuffer part(4, 4);
  src.Render(part, 2, 1, 3, 2, 4, 5);
  EXPECT_EQ(part.Pixel(2, 1), src.Pixel(4, 5));
  EXPECT_EQ(part.Pixel(3, 2), src.Pixel(5, 6));
  EXPECT_EQ(part.Pixel(1, 1), 0u);
  EXPECT_EQ(part.Pixel(2, 3), 0u);
}

TEST(PixelBuffer, FlipsMirrorAndTwiceRestore) {
  const PixelBuffer orig = Numbered(5, 7);
  PixelBuffer b = orig;
  b.VFlip();
  EXPECT_EQ(b.Pixel(2, 0), orig.Pixel(2, 6));
  EXPECT_EQ(b.Pixel(4, 3), orig.Pixel(4, 3));
  b.VFlip();
  EXPECT_TRUE(std::equal(b.Pixels().begin(), b.Pixels().end(), orig.Pixels().begin()));
  b.HFlip();
  EXPECT_EQ(b.Pixel(0, 1), orig.Pixel(4, 1));
  b.HFlip();
  EXPECT_TRUE(std::equal(b.Pixels().begin(), b.Pixels().end(), orig.Pixels().begin()));
}

TEST(PixelBuffer, ImageViewSharesMemory) {
  PixelBuffer b(16, 8);
  b.SetPixel(1, 2, 0x00102030);
  QImage img = b.Image();
  EXPECT_EQ(img.format(), QImage::Format_RGB32);
  EXPECT_EQ(img.constBits(), reinterpret_cast<const uchar*>(b.DIBSectionBitsPtr()));
  EXPECT_EQ(qRed(img.pixel(1, 2)), 0x10);
  EXPECT_EQ(qBlue(img.pixel(1, 2)), 0x30);
  {
    QPainter p(&img);
    p.fillRect(4, 4, 2, 2, QColor(1, 2, 3));
  }
  EXPECT_EQ(b.Pixel(5, 5) & 0xFFFFFF, 0x010203u);

  // The read-only view detaches on a write and leaves the buffer alone.
  const PixelBuffer& cb = b;
  QImage ro = cb.Image();
  ro.setPixel(0, 0, 0xFFFFFFFF);
  EXPECT_EQ(b.Pixel(0, 0), 0u);
}

TEST(PixelBuffer, InvertTurnsBlackWhiteAndKeepsTheTopByte) {
  PixelBuffer b(2, 1);
  b.SetPixel(1, 0, 0x00FFFFFF);
  b.InvertRgb();
  EXPECT_EQ(b.Pixel(0, 0), 0x00FFFFFFu);
  EXPECT_EQ(b.Pixel(1, 0), 0u);
}

TEST(PixelBuffer, HeaderFieldsAndSize) {
  PixelBuffer b(3, 2);
  EXPECT_EQ(PixelBuffer::BITSPERPIXEL(), 32);
  EXPECT_EQ(PixelBuffer::ColorsUsed(), 0);
  EXPECT_EQ(PixelBuffer::DotsPerMeterX(), 0);
  EXPECT_EQ(PixelBuffer::DotsPerMeterY(), 0);
  EXPECT_EQ(b.DIBSize(), 12 * 2 + 44);
  EXPECT_EQ(PixelBuffer().DIBSize(), 44);
}

TEST(PixelBuffer, CopiedFromAPicture) {
  QImage picture(3, 2, QImage::Format_ARGB32);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) picture.setPixel(x, y, 0xFF000000u | static_cast<uint32_t>((y << 12) | x));
  PixelBuffer b(3, 2);
  b.LoadPictureBlt(picture);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(b.Pixel(x, y), static_cast<uint32_t>((y << 12) | x));  // no alpha kept

  // A source corner and a width; a negative height is the surface's own; the rest stays.
  PixelBuffer c(4, 4);
  c.Fill(0x777777);
  c.LoadPictureBlt(picture, 1, 0, 1, -1);
  EXPECT_EQ(c.Pixel(0, 0), 0x000001u);
  EXPECT_EQ(c.Pixel(0, 1), 0x001001u);
  EXPECT_EQ(c.Pixel(1, 0), 0x777777u);
  EXPECT_EQ(c.Pixel(0, 2), 0x777777u);  // past the picture's bottom
  c.LoadPictureBlt(picture, -1, -1);    // a corner outside the picture skips what lies there
  EXPECT_EQ(c.Pixel(0, 0), 0x000001u);
  EXPECT_EQ(c.Pixel(0, 1), 0x001001u);
  EXPECT_EQ(c.Pixel(1, 1), 0x000000u);
  EXPECT_EQ(c.Pixel(3, 2), 0x001002u);
}

TEST(PixelBuffer, SubEdgeTakesTheDifferenceToTheUpRightNeighbour) {
  struct Events : render::SubEdgeEvents {
    std::vector<int32_t> progress;
    int completes = 0;
    void Progress(int32_t p) override { progress.push_back(p); }
    void Complete(int32_t ms) override {
      EXPECT_GE(ms, 0);
      ++completes;
    }
  };
  PixelBuffer b(4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) b.SetPixel(x, y, 0xAA000000u | static_cast<uint32_t>(0x102030 * (x + 4 * y)));
  const PixelBuffer before = b;
  Events events;
  b.SubEdge(&events);
  auto absdiff = [](uint32_t a, uint32_t c) {
    uint32_t out = a & 0xFF000000u;
    for (int s = 0; s < 24; s += 8) {
      const int d = static_cast<int>((a >> s) & 0xFF) - static_cast<int>((c >> s) & 0xFF);
      out |= static_cast<uint32_t>(d < 0 ? -d : d) << s;
    }
    return out;
  };
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) {
      const uint32_t want = x == 3 || y == 0 ? before.Pixel(x, y) : absdiff(before.Pixel(x, y), before.Pixel(x + 1, y - 1));
      EXPECT_EQ(b.Pixel(x, y), want) << x << "," << y;
    }
  EXPECT_EQ(events.progress, (std::vector<int32_t>{0, 50, 100}));
  EXPECT_EQ(events.completes, 1);

  // Two pixels wide: one column, all of the work; one wide or empty: nothing but the end.
  for (int w : {2, 1, 0}) {
    PixelBuffer n;
    if (w > 0) n.Create(w, 2);
    Events e;
    n.SubEdge(&e);
    EXPECT_EQ(e.progress, w == 2 ? std::vector<int32_t>{100} : std::vector<int32_t>{}) << w;
    EXPECT_EQ(e.completes, 1);
  }
  b.SubEdge();  // without listeners
}

TEST(StretchBlt, ScalesMirrorsAndClips) {
  const PixelBuffer src = Numbered(4, 4);
  // 2x, X mirrored: anchor column 9 is the right-most, covering columns 2-9.
  PixelBuffer d(12, 12);
  render::StretchBlt(d, 9, 0, -8, 8, src, 0, 0, 4, 4);
  EXPECT_EQ(d.Pixel(9, 0), src.Pixel(0, 0));
  EXPECT_EQ(d.Pixel(8, 1), src.Pixel(0, 0));
  EXPECT_EQ(d.Pixel(2, 7), src.Pixel(3, 3));
  EXPECT_EQ(d.Pixel(1, 0), 0u);
  EXPECT_EQ(d.Pixel(10, 0), 0u);
  EXPECT_EQ(d.Pixel(5, 8), 0u);

  // Half size, Y mirrored, half off the bottom-left corner.
  PixelBuffer small(4, 4);
  render::StretchBlt(small, -1, 4, 2, -2, src, 0, 0, 4, 4);
  // Local rows: 0 -> y 3 (source row 2), 1 -> y 4 (clipped); columns -1 (clipped) and 0.
  EXPECT_EQ(small.Pixel(0, 3), src.Pixel(2, 2));
  int painted = 0;
  for (uint32_t p : small.Pixels()) painted += p != 0;
  EXPECT_EQ(painted, 1);

  // A source rectangle hanging off the source: those pixels are skipped, not read.
  PixelBuffer e(4, 4);
  e.Fill(0xEE);
  render::StretchBlt(e, 0, 0, 4, 4, src, 2, 2, 4, 4);
  EXPECT_EQ(e.Pixel(0, 0), src.Pixel(2, 2));
  EXPECT_EQ(e.Pixel(1, 1), src.Pixel(3, 3));
  EXPECT_EQ(e.Pixel(2, 0), 0xEEu);
  EXPECT_EQ(e.Pixel(0, 2), 0xEEu);
}

class MetaTable : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  std::filesystem::path Write(const std::vector<uint8_t>& bytes) {
    std::filesystem::path p = dir.path().toStdString() + "/tiles.gfx";
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return p;
  }
};

TEST_F(MetaTable, RipsTilesAndPaintsThemInTheRowPalette) {
  // Two tiles after a 4-byte lead-in: tile 1 row 0 has plane 3 set in column 0 (value 8) and
  // plane 0 in column 7 (value 1); the file ends inside tile 1, the rest reads as 0.
  std::vector<uint8_t> bytes(4 + 32 + 20, 0);
  bytes[4 + 32 + 0] = 0x01;   // tile 1, row 0, plane 0: column 7
  bytes[4 + 32 + 17] = 0x80;  // tile 1, row 0, plane 3: column 0 (past the end: 17 < 20, inside)
  const auto path = Write(bytes);
  render::cDIBSection s;
  EXPECT_TRUE(s.CreateMetaTable(path, 4, 3).Ok);
  ASSERT_EQ(s.MetaTable().size(), 3u * 64);
  EXPECT_EQ(s.MetaTable()[64 + 0], 8);
  EXPECT_EQ(s.MetaTable()[64 + 7], 1);
  EXPECT_EQ(std::count(s.MetaTable().begin(), s.MetaTable().end(), 0), 3 * 64 - 2);

  std::vector<uint32_t> display(129, 0);
  for (int i = 0; i < 128; ++i) display[i] = 0x010000u * i;
  s.CreatePalette(2, display);
  EXPECT_EQ(s.TilePalette()[8], 0x010000u * 40);
  PixelBuffer out(8, 8);
  EXPECT_TRUE(s.RenderToDC(out, 1, 0, 0, 0));
  EXPECT_EQ(out.Pixel(0, 0), 0x010000u * 40);
  EXPECT_EQ(out.Pixel(7, 0), 0x010000u * 33);
  EXPECT_EQ(out.Pixel(1, 0), 0x010000u * 32);

  // Rows past the palette's end are black; tiles past the table and palettes other than 0 paint nothing.
  s.CreatePalette(8, display);
  EXPECT_EQ(s.TilePalette()[0], 0u);
  EXPECT_EQ(s.TilePalette()[1], 0u);
  EXPECT_FALSE(s.RenderToDC(out, 3, 0, 0, 0));
  EXPECT_FALSE(s.RenderToDC(out, -1, 0, 0, 0));
  EXPECT_FALSE(s.RenderToDC(out, 0, 1, 0, 0));
}

TEST_F(MetaTable, MissingFileAndZeroTilesKeepTheTable) {
  const auto path = Write(std::vector<uint8_t>(64, 0xFF));
  render::cDIBSection s;
  ASSERT_TRUE(s.CreateMetaTable(path, 0, 1).Ok);
  const auto missing = path.parent_path() / "none.gfx";
  auto r = s.CreateMetaTable(missing, 0, 1);
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(r.Message, "File not found [" + missing.string() + "]");
  r = s.CreateMetaTable(path, 0, 0);
  EXPECT_FALSE(r.Ok);
  EXPECT_EQ(r.Message, "Can't rip 0 tiles.");
  EXPECT_STREQ(render::cDIBSection::kMetaTableTitle, "cls4BPP Class");
  ASSERT_EQ(s.MetaTable().size(), 64u);
  EXPECT_EQ(s.MetaTable()[0], 15);
}

}  // namespace
