/*
 * Turns a slope BTS byte into a SlopeFigure, a list of square and line primitives in absolute
 * pixels for a block at (x, y) of size z, coloured by bit 0x20. Shapes are written once in a
 * size-free form (Pos: an edge or the centre, whole pixels, 24ths of z), and Resolve maps them to
 * pixels, mirroring an axis for flip bits 0x40 and 0x80. Some flipped values have hand-written
 * figures that take precedence, and the picker icons use their own 16-pixel figures for a few
 * shapes. DrawFigure passes each primitive, shifted by an origin, to the companion drawing
 * routines.
 */
#include "render/SlopeShapes.h"

#include <initializer_list>

#include "platform/companion/Companion.h"

namespace render {

namespace {

using Kind = SlopePrimitive::Kind;

// A position inside the square, on one axis: an edge (0 the left column or top row, 2 the right
// column or bottom row) or the centre (1), plus whole pixels, plus a multiple of z / 24 (the
// fractions in use, z/8, z/4, z/3 and 2z/3, are all whole 24ths).
struct Pos {
  int8_t base = 0;
  int8_t off = 0;
  // In 24ths of z, so Z4 (6) at z = 16 is 4 pixels.
  int8_t z24 = 0;
};
struct Frac {
  int8_t z24;
};
// Adding an int moves a position by whole pixels; adding a Frac moves it by 24ths of z.
constexpr Pos operator+(Pos p, int k) {
  p.off = static_cast<int8_t>(p.off + k);
  return p;
}
constexpr Pos operator-(Pos p, int k) {
  p.off = static_cast<int8_t>(p.off - k);
  return p;
}
constexpr Pos operator+(Pos p, Frac f) {
  p.z24 = static_cast<int8_t>(p.z24 + f.z24);
  return p;
}
constexpr Pos operator-(Pos p, Frac f) {
  p.z24 = static_cast<int8_t>(p.z24 - f.z24);
  return p;
}

constexpr Pos X0{0}, Xc{1}, X1{2};
constexpr Pos Y0{0}, Yc{1}, Y1{2};
constexpr Frac Z8{3}, Z4{6}, Z3{8}, Z23{16};  // z/8, z/4, z/3, 2z/3

struct Prim {
  Kind kind;
  Pos x1, y1, x2, y2;
};
constexpr Prim R(Pos a, Pos b, Pos c, Pos d) {
  return {Kind::Square, a, b, c, d};
}
constexpr Prim L(Pos a, Pos b, Pos c, Pos d) {
  return {Kind::Line, a, b, c, d};
}

struct Shape {
  std::array<Prim, SlopeFigure::kMaxPrimitives> p{};
  int n = 0;
};
constexpr Shape S(std::initializer_list<Prim> list) {
  Shape s;
  // n counts the primitives given; the rest of p keep their default values.
  for (const Prim& q : list) s.p[s.n++] = q;
  return s;
}

// A whole-pixel offset from the cell's top-left corner, for the picker's own figures; mirrored like
// any edge position, offset o becomes 15 - o in a 16-pixel cell.
constexpr Pos O(int k) {
  return X0 + k;
}
constexpr Prim R(int a, int b, int c, int d) {
  return R(O(a), O(b), O(c), O(d));
}
constexpr Prim L(int a, int b, int c, int d) {
  return L(O(a), O(b), O(c), O(d));
}

// Values $08-$0D and $13 share this figure: the block outline with a line z/8 below its top.
constexpr Shape kBlockWithLine = S({R(X0, Y0, X1, Y1), L(X0, Y0 + Z8, X1, Y0 + Z8)});

// Indexed by the low five bits of the value. The fourth line of $17, the left side, is the one
// left out when it is flipped.
constexpr std::array<Shape, 32> kShapes = {
    /* $00 */ S({R(X0, Yc, X1, Y1), R(X0 + 1, Yc + 1, X1 - 1, Y1 - 1)}),
    /* $01 */ S({R(Xc, Y1, X1, Y0), R(Xc + 1, Y1 - 1, X1 - 1, Y0 + 1)}),
    /* $02 */ S({R(Xc, Yc, X1, Y1), R(Xc + 1, Yc + 1, X1 - 1, Y1 - 1)}),
    /* $03 */
    S({R(X0, Y1, Xc, Yc), R(X0 + 1, Y1 - 1, Xc - 1, Yc + 1), R(Xc, Y0, X1, Y1),
       R(Xc + 1, Y0 + 1, X1 - 1, Y1 - 1)}),
    /* $04 */ S({R(X0, Y0, X1, Y1), R(X0 + 1, Y0 + 1, X1 - 1, Y1 - 1)}),
    /* $05 */ S({L(X0, Y1, Xc, Yc - 1), L(Xc, Yc, X1, Y1), L(X0, Y1, X1, Y1)}),
    /* $06 */ S({L(X0, Y1, Xc, Y0), L(Xc, Y0, X1, Y1), L(X0, Y1, X1, Y1)}),
    /* $07 */ S({R(X0, Yc, X1, Y1)}),
    /* $08 */ kBlockWithLine,
    /* $09 */ kBlockWithLine,
    /* $0A */ kBlockWithLine,
    /* $0B */ kBlockWithLine,
    /* $0C */ kBlockWithLine,
    /* $0D */ kBlockWithLine,
    /* $0E */
    S({R(X0, Y1, X1, Y1 - Z4), R(X0 + Z4, Y1 - Z4, X1, Yc), R(Xc, Yc, X1, Y0 + Z4),
       R(X1 - Z4, Y0 + Z4, X1, Y0)}),
    /* $0F */
    S({L(X0, Y1, Xc, Y0 + Z23), L(Xc, Y0 + Z23, X1, Y0), L(X1, Y0, X1, Y1), L(X0, Y1, X1, Y1)}),
    /* $10 */
    S({L(X0, Y1, X1, Y1), L(X0, Y1 - Z4, X1, Y1 - Z4), L(X0, Yc, X1, Yc), L(X0, Y0 + Z4, X1, Y0 + Z4)}),
    /* $11 */
    S({L(X0, Y0, X0, Y1), L(X0 + Z4, Y0, X0 + Z4, Y1), L(Xc, Y0, Xc, Y1), L(X1 - Z4, Y0, X1 - Z4, Y1)}),
    /* $12 */ S({L(X0, Y1, X1, Y0), L(X1, Y0, X1, Y1), L(X0, Y1, X1, Y1)}),
    /* $13 */ kBlockWithLine,
    /* $14 */ S({L(Xc, Y1, X1, Yc), L(X1, Yc + 1, X1, Y1), L(Xc, Y1, X1, Y1)}),
    /* $15 */
    S({L(X0, Yc, Xc, Y0), L(Xc, Y0, X1, Y0), L(X1, Y1, X1, Y0), L(X0, Y1, X1, Y1), L(X0, Y1, X0, Yc)}),
    /* $16 */ S({L(X0, Y1, X1, Yc), L(X1, Yc, X1, Y1), L(X0, Y1, X1, Y1)}),
    /* $17 */ S({L(X0, Yc, X1, Y0), L(X1, Y0, X1, Y1), L(X0, Y1, X1, Y1), L(X0, Yc, X0, Y1)}),
    /* $18 */ S({L(X0, Y1, X1, Y1), L(X1, Y1, X1, Y1 - Z3), L(X0, Y1, X1, Y1 - Z3)}),
    /* $19 */ S({L(X0, Y1, X1, Y1), L(X1, Y1, X1, Y0 + Z3), L(X0, Y1 - Z3, X1, Y0 + Z3)}),
    /* $1A */ S({L(X0, Y1, X1, Y1), L(X1, Y1, X1, Y0), L(X0, Y0 + Z3, X1, Y0)}),
    /* $1B */ S({L(Xc, Y1, X1, Y0), L(X1, Y0, X1, Y1), L(Xc, Y1, X1, Y1)}),
    /* $1C */ S({L(X0, Y1, Xc, Y0), L(X1, Y0, X1, Y1), L(X0, Y1, X1, Y1), L(Xc, Y0, X1, Y0)}),
    /* $1D */ S({L(X1, Y0, X1, Y1), L(X1 - Z3, Y1, X1, Y1), L(X1 - Z3, Y1, X1, Y0)}),
    /* $1E */
    S({L(X1, Y0, X1, Y1), L(X0 + Z3, Y1, X1, Y1), L(X0 + Z3, Y1, X1 - Z3, Y0), L(X1 - Z3, Y0, X1, Y0)}),
    /* $1F */
    S({L(X1, Y0, X1, Y1), L(X0, Y1, X1, Y1), L(X0, Y1, X0 + Z3, Y0), L(X0 + Z3, Y0, X1, Y0)}),
};

// Flipped values whose figures are lists of their own rather than the mirrored shape; drawn as
// they stand.
struct OwnFigure {
  uint8_t value;
  Shape shape;
};
// Searched before kShapes, using the value with the colour bit cleared, so these figures win over
// mirroring.
constexpr std::array<OwnFigure, 10> kOwnFigures = {{
    {0x45, S({L(X0, Y1, Xc, Yc - 1), L(Xc, Yc, X1, Y1), L(X0, Y1, X1, Y1)})},
    {0x85, S({L(X0, Y0, Xc, Yc), L(Xc, Yc - 1, X1, Y0), L(X0, Y0, X1, Y0)})},
    {0xC5, S({L(X0, Y0, Xc, Yc), L(Xc - 1, Yc - 1, X1 - 1, Y0), L(X0, Y0, X1, Y0)})},
    {0x8F, S({L(X0, Y0, Xc, Y0 + Z3), L(Xc, Y0 + Z3, X1, Y1), L(X1, Y1, X1, Y0), L(X0, Y0, X1, Y0)})},
    {0xCF, S({L(X1, Y0, Xc, Y0 + Z3), L(Xc, Y0 + Z3, X0, Y1), L(X0, Y1, X0, Y0), L(X1, Y0, X0, Y0)})},
    {0x54, S({L(Xc, Y1, X0, Yc - 1), L(X0, Yc, X0, Y1), L(X0 + 1, Y1, Xc, Y1)})},
    {0x94, S({L(Xc, Y0, X1, Yc - 1), L(X1, Yc - 1, X1, Y0), L(Xc, Y0, X1, Y0)})},
    {0xD4, S({L(Xc, Y0, X0, Yc), L(X0, Yc, X0, Y0), L(Xc, Y0, X0, Y0)})},
    {0x55, S({L(X1, Yc, Xc - 1, Y0), L(Xc - 1, Y0, X0, Y0), L(X0, Y1, X0, Y0), L(X1, Y1, X0, Y1),
              L(X1, Y1, X1, Yc)})},
    {0x95, S({L(X0, Yc - 1, Xc, Y1), L(Xc, Y1, X1, Y1), L(X1, Y0, X1, Y1), L(X0, Y0, X1, Y0),
              L(X0, Y0, X0, Yc - 1)})},
}};

// The picker's own 16-pixel figures.
constexpr Shape kIcon0E = S({R(0, 15, 15, 11), R(4, 11, 15, 7), R(8, 7, 15, 3), R(12, 3, 15, 0)});
constexpr Shape kIcon10 = S({L(0, 15, 15, 15), L(0, 11, 15, 11), L(0, 7, 15, 7), L(0, 3, 15, 3)});
constexpr Shape kIcon11 = S({L(0, 0, 0, 15), L(4, 0, 4, 15), L(8, 0, 8, 15), L(12, 0, 12, 15)});
constexpr Shape kIcon19 = S({L(0, 15, 15, 15), L(15, 15, 15, 4), L(0, 10, 15, 5)});
constexpr Shape kIcon1A = S({L(0, 15, 15, 15), L(15, 15, 15, -1), L(0, 5, 15, 0)});
constexpr Shape kIcon43 = S({R(15, 15, 8, 8), R(14, 14, 9, 9), R(7, 0, 0, 15), R(6, 1, 1, 14)});

// The nearest integer to n / 24, halves to even.
int64_t RoundHalfEven24(int64_t n) {
  // Rounds down for negative n too: n = -1 gives q = -1, r = 23, then 2r > 24 raises q to 0. A tie
  // rounds to even: 36 gives 2, 12 gives 0.
  int64_t q = n >= 0 ? n / 24 : -((-n + 23) / 24);
  const int64_t r = n - q * 24;
  if (2 * r > 24 || (2 * r == 24 && (q & 1))) ++q;
  return q;
}

int32_t Resolve(Pos p, int32_t origin, int z, bool flip) {
  if (flip) {
    // X0 + a and X1 - a trade places; Xc + a becomes Xc - a.
    p.base = static_cast<int8_t>(2 - p.base);
    p.off = static_cast<int8_t>(-p.off);
    p.z24 = static_cast<int8_t>(-p.z24);
  }
  // The centre is z / 2 and the far edge z - 1, the block's last pixel. For z = 16, X1 - Z4 at
  // origin 0 gives 24 * 15 - 6 * 16 = 264, and 264 / 24 = 11.
  const int64_t edge = p.base == 0 ? 0 : p.base == 1 ? z / 2 : z - 1;
  // Everything is scaled by 24 and rounded once, so the whole pixels and the fractions of z add up
  // exactly.
  return static_cast<int32_t>(RoundHalfEven24(24 * (int64_t{origin} + edge + p.off) + int64_t{p.z24} * z));
}

void Emit(SlopeFigure& f, const Shape& s, int count, int32_t x, int32_t y, int z, bool fx, bool fy) {
  // Stops at kMaxPrimitives; any further primitives are dropped.
  for (int i = 0; i < count && f.Count < SlopeFigure::kMaxPrimitives; ++i) {
    const Prim& q = s.p[i];
    f.Items[f.Count++] = {q.kind, Resolve(q.x1, x, z, fx), Resolve(q.y1, y, z, fy), Resolve(q.x2, x, z, fx),
                          Resolve(q.y2, y, z, fy)};
  }
}

const Shape* OwnFigureOf(uint8_t value) {
  for (const OwnFigure& o : kOwnFigures) {
    if (o.value == value) return &o.shape;
  }
  return nullptr;
}

constexpr int kIconSize = 16;

}  // namespace

SlopeFigure SlopeFigureOf(int32_t x, int32_t y, int z, uint8_t bts) {
  SlopeFigure f;
  // Bit 0x20 only picks the colour; it is removed before the shape is chosen.
  f.Color = (bts & 0x20) ? slope_colors::kYellow : slope_colors::kGreen;
  const uint8_t value = bts & ~0x20;
  // The low five bits index kShapes; bits 0x40 and 0x80 flip the shape horizontally and
  // vertically.
  const int n = value & 0x1F;
  const bool fx = value & 0x40, fy = value & 0x80;
  // An own figure already has the flip built in, so it is emitted unflipped.
  if (const Shape* own = OwnFigureOf(value)) {
    Emit(f, *own, own->n, x, y, z, false, false);
  } else if (n == 0x10 || n == 0x11) {
    Emit(f, kShapes[n], kShapes[n].n, x, y, z, false, false);  // the flips change nothing
  } else if (n == 0x17 && (fx || fy)) {
    Emit(f, kShapes[n], 3, x, y, z, fx, fy);  // flipped, its short side is left out
  } else {
    Emit(f, kShapes[n], kShapes[n].n, x, y, z, fx, fy);
  }
  return f;
}

SlopeFigure SlopeIconFigureOf(int32_t x, int32_t y, uint8_t bts) {
  const uint8_t value = bts & ~0x20;
  const int n = value & 0x1F;
  const bool fx = value & 0x40, fy = value & 0x80;
  const Shape* own = nullptr;
  bool mirrored = true;
  // 0x43 is matched exactly and never mirrored; the other icon figures are chosen by shape number
  // and mirrored by the flip bits, except the stripes $10 and $11.
  if (value == 0x43) {
    own = &kIcon43;
    mirrored = false;
  } else if (n == 0x0E) {
    own = &kIcon0E;
  } else if (n == 0x19) {
    own = &kIcon19;
  } else if (n == 0x1A) {
    own = &kIcon1A;
  } else if (n == 0x10 || n == 0x11) {
    own = n == 0x10 ? &kIcon10 : &kIcon11;
    mirrored = false;
  }
  // Any other value uses the block figure at the 16-pixel icon size.
  if (!own) return SlopeFigureOf(x, y, kIconSize, bts);
  SlopeFigure f;
  f.Color = (bts & 0x20) ? slope_colors::kYellow : slope_colors::kGreen;
  Emit(f, *own, own->n, x, y, kIconSize, mirrored && fx, mirrored && fy);
  return f;
}

void DrawFigure(PixelBuffer& surface, const SlopeFigure& figure, int32_t originX, int32_t originY) {
  for (const SlopePrimitive& p : figure.Primitives()) {
    // Subtracting the origin moves each primitive into the surface's own coordinates.
    const int x1 = p.X1 - originX, y1 = p.Y1 - originY, x2 = p.X2 - originX, y2 = p.Y2 - originY;
    if (p.kind == Kind::Square) {
      companion::DrawSquare(surface, x1, y1, x2, y2, figure.Color);
    } else {
      companion::DrawLine(surface, x1, y1, x2, y2, figure.Color);
    }
  }
}

void DrawSlopeIcon(PixelBuffer& slopes1, int32_t x, int32_t y, uint8_t bts) {
  // Drawn with DrawFigure's default origin, so (x, y) are taken as given.
  DrawFigure(slopes1, SlopeIconFigureOf(x, y, bts));
}

}  // namespace render
