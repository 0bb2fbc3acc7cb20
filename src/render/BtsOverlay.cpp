#include "render/BtsOverlay.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QString>
#include <cmath>

#include "render/SlopeShapes.h"
#include "shell/FileHelpers.h"
#include "shell/Settings.h"

namespace render {

namespace {

// The largest strip picture accepted; the program's own is 144 x 16.
constexpr int kMaxStripSide = 4096;

// The canvas font: Verdana where the system has it, else a sans face of the same build, bold, sized
// in pixels as the points would be on a 96-dpi screen, without smoothing so that the digits keep
// their two pure colours.
QFont BtsTextFont(int points) {
  QFont f;
  f.setFamilies(
      {QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
  f.setStyleHint(QFont::SansSerif);
  f.setBold(true);
  f.setPixelSize(std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0))));
  f.setStyleStrategy(QFont::NoAntialias);
  return f;
}

bool CanDrawText() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// Puts a premultiplied ARGB stamp onto dest at (left, top), clipped.
void Composite(PixelBuffer& dest, const PixelBuffer& stamp, int64_t left, int64_t top) {
  for (int j = 0; j < stamp.Height(); ++j) {
    const int64_t dy = top + j;
    if (dy < 0 || dy >= dest.Height()) continue;
    const uint32_t* s = stamp.Row(j);
    uint32_t* d = dest.Row(static_cast<int>(dy));
    const int i0 = static_cast<int>(std::max<int64_t>(0, -left));
    const int i1 = static_cast<int>(std::min<int64_t>(stamp.Width(), dest.Width() - left));
    for (int i = i0; i < i1; ++i) {
      const uint32_t p = s[i];
      const uint32_t a = p >> 24;
      if (a == 0) continue;
      uint32_t& q = d[left + i];
      if (a == 255) {
        q = p & 0x00FFFFFFu;
        continue;
      }
      uint32_t out = 0;
      for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t c = ((p >> shift) & 0xFF) + ((q >> shift) & 0xFF) * (255 - a) / 255;
        out |= std::min<uint32_t>(c, 255) << shift;
      }
      q = out;
    }
  }
}

}  // namespace

BtsSpecialMark BtsSpecialMarkOf(int blockType, uint8_t bts) {
  using namespace bts_types;
  const SizeBox oneWithYellow{1, 1, true}, oneWithout{1, 1, false};
  switch (blockType) {
    case kTreadmill:
      if (bts == 0x08) return {4, {}};
      if (bts == 0x09) return {5, {}};
      if (bts == 0x81 || bts == 0x82 || bts == 0x83 || bts == 0x85) return {6, {}};
      break;
    case kSpike:
      if (bts == 0x0F) return {7, {}};
      break;
    case kCrumble:
      if (bts <= 0x07) return {-1, BtsSizeBox(bts)};
      if (bts == 0x0B) return {8, {}};
      if (bts == 0x0E) return {2, oneWithYellow};
      if (bts == 0x0F) return {2, oneWithout};
      break;
    case kShot:
      if (bts <= 0x07) return {-1, BtsSizeBox(bts)};
      if (bts == 0x08) return {1, oneWithYellow};
      if (bts == 0x09) return {1, oneWithout};
      if (bts == 0x0A) return {0, oneWithYellow};
      if (bts == 0x0B) return {0, oneWithout};
      break;
    case kGrapple:
      if (bts == 0x01) return {3, oneWithYellow};
      if (bts == 0x02) return {3, oneWithout};
      break;
    case kBomb:
      if (bts <= 0x07) return {-1, BtsSizeBox(bts)};
      break;
    default:
      break;
  }
  return {};
}

// A special slot's Tag gives its cell in two decimal digits, and the stored word takes the Tag's
// digits as hex: cell 12 is stored as $12. Its digits read back as decimal, up to the first that is not.
QuickBtsSlot QuickBtsSlot::FromWord(int16_t word) {
  if (word == 0) return {};
  const auto w = static_cast<uint16_t>(word);
  const auto low = static_cast<uint8_t>(w & 0xFF), kind = static_cast<uint8_t>(w >> 8);
  if (kind == kSlopeKind) return Slope(low);
  const int tens = low >> 4, ones = low & 15;
  const int cell = tens > 9 ? 0 : ones > 9 ? tens : tens * 10 + ones;
  return Special(static_cast<uint8_t>(cell), kind);
}

int16_t QuickBtsSlot::Word() const {
  if (Empty) return 0;
  const int low = IsSlope() ? Value : (Value / 10 % 10) * 16 + Value % 10;
  return static_cast<int16_t>(low | (Kind << 8));
}

QuickBtsSlot QuickBtsSlot::FromTag(std::string_view tag) {
  return FromWord(shell::QuickBtsSlotWordFromTag(tag));
}

std::string QuickBtsSlot::Tag() const {
  return shell::QuickBtsSlotTag(Word());
}

const PixelBuffer* BtsTextStamps::Stamp(int z, uint8_t bts) {
  const int points = PointSize(z);
  if (points <= 0 || z > 256 || !CanDrawText()) return nullptr;
  std::unique_ptr<ForZoom>& slot = zooms_[z];
  if (!slot) slot = std::make_unique<ForZoom>();
  PixelBuffer& stamp = slot->Stamps[bts];
  if (!slot->Made[bts]) {
    slot->Made[bts] = true;
    // Room for two digits of a font twice the point size, and the shadow's extra pixel.
    const int w = 2 * z + 2, h = z + 2;
    if (!stamp.Create(w, h)) return nullptr;
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter p(&image);
      p.setFont(BtsTextFont(points));
      p.setBackgroundMode(Qt::TransparentMode);
      static constexpr char kDigits[] = "0123456789ABCDEF";
      const QString text = QString(QChar(kDigits[bts >> 4])) + QChar(kDigits[bts & 15]);
      p.setPen(QColor::fromRgb(bts_colors::kTextShadow));
      p.drawText(QRect(1, 1, w - 1, h - 1), Qt::AlignLeft | Qt::AlignTop, text);
      p.setPen(QColor::fromRgb(bts_colors::kText));
      p.drawText(QRect(0, 0, w, h), Qt::AlignLeft | Qt::AlignTop, text);
    }
    for (int y = 0; y < h; ++y) {
      const auto* src = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
      std::copy(src, src + w, stamp.Row(y));
    }
  }
  return stamp.IsEmpty() ? nullptr : &stamp;
}

bool LoadSpecialStrip(BtsPickerState& pictures, const std::filesystem::path& file) {
  pictures.Special1.CleanUp();
  // Decoded from bytes read with the size and file-type checks, so a FIFO or a huge file never stalls.
  const shell::FileBytes bytes = shell::ReadFileBounded(file, shell::kPictureFileMaxBytes);
  if (!bytes.ok()) return false;
  QImage image;
  if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes.bytes.data()),
                          static_cast<int>(bytes.bytes.size())))
    return false;
  if (image.width() <= 0 || image.height() <= 0 || image.width() > kMaxStripSide ||
      image.height() > kMaxStripSide) {
    return false;
  }
  image = image.convertToFormat(QImage::Format_RGB32);
  if (!pictures.Special1.Create(image.width(), image.height())) return false;
  for (int y = 0; y < image.height(); ++y) {
    const auto* src = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
    uint32_t* d = pictures.Special1.Row(y);
    for (int x = 0; x < image.width(); ++x) d[x] = src[x] & 0x00FFFFFFu;
  }
  return true;
}

void DrawBtsText(LevelRenderer& renderer, BtsTextStamps& stamps, int32_t x, int32_t y, uint8_t bts) {
  const PixelBuffer* stamp = stamps.Stamp(renderer.Zoom(), bts);
  if (!stamp) return;
  const CanvasSurface& s = renderer.Surface();
  if (!s.Intersects(int64_t{x} + 2, int64_t{y} + 1, stamp->Width(), stamp->Height())) return;
  Composite(renderer.Surface().Image, *stamp, int64_t{x} + 2 - s.OriginX, int64_t{y} + 1 - s.OriginY);
}

void DrawTileBTSOverlay(LevelRenderer& renderer, BtsPickerState& pictures, int32_t x, int32_t y) {
  const room::RoomWorkingSet& room = renderer.Room();
  const int32_t n = renderer.View().DrawBlockIndex;
  if (n < 0 || static_cast<size_t>(n) >= room.Bts.size() || static_cast<size_t>(n) >= room.Layer1.size())
    return;
  const int type = room.Layer1[static_cast<size_t>(n)] >> 12;
  const uint8_t bts = room.Bts[static_cast<size_t>(n)];
  const int z = renderer.Zoom();
  CanvasSurface& surface = renderer.Surface();
  if (z <= 0 || surface.Image.IsEmpty()) return;

  // A slope shows its figure and nothing else, whatever its BTS.
  if (type == bts_types::kSlope) {
    DrawFigure(surface.Image, SlopeFigureOf(x, y, z, bts), surface.OriginX, surface.OriginY);
    return;
  }
  if (type == bts_types::kDoor) {
    renderer.Square(x + 1, y + 1, x + z - 2, y + z - 2, bts_colors::kDoor);
    renderer.Square(x + 3, y + 3, x + z - 4, y + z - 4, bts_colors::kDoor);
  }
  const BtsSpecialMark mark = BtsSpecialMarkOf(type, bts);
  if (mark.HasPicture()) {
    StretchBlt(surface.Image, x - surface.OriginX, y - surface.OriginY, z, z, pictures.Special1,
               kSpecialCellSize * mark.Cell, 0, kSpecialCellSize, kSpecialCellSize);
  }
  if (mark.Box) renderer.DrawSelectionBox(x, y, mark.Box->W, mark.Box->H, mark.Box->Yellow, false);
  if (bts != 0 && !mark.HasPicture()) DrawBtsText(renderer, pictures.TextStamps, x, y, bts);
}

void DrawSlopePalette(BtsPickerState& pictures, uint8_t base, bool refreshSlots) {
  PixelBuffer& p = pictures.Slopes1;
  if (p.Width() != kSlopePickerSide || p.Height() != kSlopePickerSide)
    p.Create(kSlopePickerSide, kSlopePickerSide);
  p.Fill(bts_colors::kPickerBack);
  for (int i = 0; i < 64; ++i) {
    // Bases above $C0 would run past $FF; the value wraps within the byte.
    DrawSlopeIcon(p, kSlopePickerCell * (i % 8), kSlopePickerCell * (i / 8), static_cast<uint8_t>(base + i));
  }
  if (!refreshSlots) return;
  for (int slot = 0; slot < 2; ++slot) DrawQuickBtsSlot(pictures, slot);
}

void DrawQuickBtsSlot(BtsPickerState& pictures, int slot) {
  if (slot < 0 || slot > 1) return;
  PixelBuffer& pic = pictures.QuickBTS[slot];
  if (pic.Width() != kQuickSlotSide || pic.Height() != kQuickSlotSide)
    pic.Create(kQuickSlotSide, kQuickSlotSide);
  pic.Fill(bts_colors::kQuickSlotBack);
  const QuickBtsSlot& s = pictures.QuickBtsSlots[slot];
  if (s.Empty) return;
  if (s.IsSpecial()) {
    pictures.Special1.Render(pic, 1, 1, kSpecialCellSize, kSpecialCellSize, kSpecialCellSize * s.Value, 0);
    return;
  }
  // The unflipped picker cell, mirrored by the slot's own flips: cut from the picker as it stands, a
  // flipped base would flip the figure twice.
  PixelBuffer cell(kSlopePickerCell, kSlopePickerCell);
  cell.Fill(bts_colors::kPickerBack);
  DrawSlopeIcon(cell, 0, 0, s.Value & 0x3F);
  const bool fx = s.Value & 0x40, fy = s.Value & 0x80;
  StretchBlt(pic, fx ? 16 : 1, fy ? 16 : 1, fx ? -16 : 16, fy ? -16 : 16, cell, 0, 0, kSlopePickerCell,
             kSlopePickerCell);
}

void InstallBtsOverlay(LevelView& view, BtsPickerState& pictures) {
  view.Hooks.DrawTileBTSOverlay = [&pictures](LevelRenderer& r, int32_t x, int32_t y) {
    DrawTileBTSOverlay(r, pictures, x, y);
  };
}

}  // namespace render
