#include "shell/Settings.h"

// The file's layout. No Qt and no file access here, so the fuzzer builds it alone.
#include <algorithm>
#include <initializer_list>

namespace shell {

namespace {

// Byte offsets of the fixed fields (the file's positions minus one).
constexpr size_t kPathPositions = 1;   // four i16: position - 1 of path values A-D
constexpr size_t kWindowOpen = 9;      // u8[8]
constexpr size_t kSections = 17;       // u8[16]
constexpr size_t kWindowLeft = 33;     // i32[8]
constexpr size_t kWindowTop = 65;      // i32[8]
constexpr size_t kLevelSize = 97;      // u8
constexpr size_t kCustomWidth = 98;    // i16
constexpr size_t kCustomHeight = 100;  // i16
constexpr size_t kLevelTileSize = 102;
constexpr size_t kTableTileSize = 103;
constexpr size_t kMapTileSize = 104;
constexpr size_t kBrightness = 105;
constexpr size_t kDoSnap = 106;
constexpr size_t kMovePossessors = 107;
constexpr size_t kEnableMode7 = 108;
constexpr size_t kAutoFocus = 109;
constexpr size_t kAlwaysOnTop = 110;
constexpr size_t kSaveSettings = 111;
constexpr size_t kPaletteType = 112;
constexpr size_t kFullMap = 113;
constexpr size_t kQuickSlots = 114;  // i16[2]
constexpr size_t kShowPLMScrolls = 118;
constexpr size_t kShowRoomSize = 119;
constexpr size_t kDefaultPlm = 120;    // i16
constexpr size_t kDefaultEnemy = 122;  // i16
// 124-135: reserved, written as zeros.
constexpr size_t kSaveWarning = 136;
constexpr size_t kSuppressMask = 137;  // i32
constexpr size_t kYesMask = 141;       // i32
constexpr size_t kLastMdb = 145;       // char[5]
constexpr size_t kLastMdbLength = 5;
static_assert(kLastMdb + kLastMdbLength == kSettingsFixedSize);

constexpr uint8_t kTicked = 255;

class Writer {
 public:
  explicit Writer(std::vector<uint8_t>& out) : out_(out) {}
  void U8(size_t at, uint8_t v) { out_[at] = v; }
  void U16(size_t at, uint16_t v) {
    out_[at] = static_cast<uint8_t>(v);
    out_[at + 1] = static_cast<uint8_t>(v >> 8);
  }
  void U32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out_[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }
  void Flag(size_t at, bool v) { out_[at] = v ? kTicked : 0; }
  void AppendU16(uint16_t v) {
    out_.push_back(static_cast<uint8_t>(v));
    out_.push_back(static_cast<uint8_t>(v >> 8));
  }
  // One path value at the end; its position - 1 goes into the header slot.
  void AppendPath(size_t slot, const std::optional<std::string>& text) {
    U16(kPathPositions + 2 * slot, static_cast<uint16_t>(out_.size()));
    if (!text) {
      AppendU16(kSettingsKindEmpty);
      return;
    }
    AppendU16(kSettingsKindText);
    AppendU16(static_cast<uint16_t>(text->size()));
    out_.insert(out_.end(), text->begin(), text->end());
  }

 private:
  std::vector<uint8_t>& out_;
};

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> in) : in_(in) {}
  bool Has(size_t at, size_t n) const { return at <= in_.size() && n <= in_.size() - at; }
  std::optional<uint8_t> U8(size_t at) const {
    if (!Has(at, 1)) return std::nullopt;
    return in_[at];
  }
  std::optional<uint16_t> U16(size_t at) const {
    if (!Has(at, 2)) return std::nullopt;
    return static_cast<uint16_t>(in_[at] | (in_[at + 1] << 8));
  }
  std::optional<uint32_t> U32(size_t at) const {
    if (!Has(at, 4)) return std::nullopt;
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(in_[at + i]) << (8 * i);
    return v;
  }
  void I16(size_t at, int16_t& into) const {
    if (auto v = U16(at)) into = static_cast<int16_t>(*v);
  }
  void I32(size_t at, int32_t& into) const {
    if (auto v = U32(at)) into = static_cast<int32_t>(*v);
  }
  // Ticked when the byte is not 0.
  void Flag(size_t at, bool& into) const {
    if (auto v = U8(at)) into = *v != 0;
  }
  // Ticked only for the stored mark itself (the options applied through their Click handlers).
  void FlagExact(size_t at, bool& into) const {
    if (auto v = U8(at)) into = *v == kTicked;
  }
  // A menu index, kept only when it names an entry of that menu.
  template <size_t N>
  void Index(size_t at, uint8_t& into, const std::array<uint8_t, N>& valid) const {
    auto v = U8(at);
    if (!v) return;
    for (uint8_t ok : valid) {
      if (*v == ok) into = *v;
    }
  }
  // The path value whose position - 1 is stored in header slot `slot`; nothing when the position is
  // not past the fixed start, the kind is unknown, or the text reaches past the end.
  std::optional<std::string> Path(size_t slot) const {
    const auto stored = U16(kPathPositions + 2 * slot);
    if (!stored) return std::nullopt;
    const int16_t pos = static_cast<int16_t>(*stored);
    if (pos <= 1) return std::nullopt;
    const size_t at = static_cast<size_t>(pos);
    const auto kind = U16(at);
    if (!kind || *kind != kSettingsKindText) return std::nullopt;
    const auto length = U16(at + 2);
    if (!length || !Has(at + 4, *length)) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(in_.data() + at + 4), *length);
  }
  std::span<const uint8_t> Bytes(size_t at, size_t n) const {
    return Has(at, n) ? in_.subspan(at, n) : std::span<const uint8_t>{};
  }

 private:
  std::span<const uint8_t> in_;
};

std::optional<std::string> Writable(const std::optional<std::string>& text) {
  if (!text || text->size() > kSettingsMaxPathBytes) return std::nullopt;
  return text;
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

std::optional<uint8_t> HexByte(std::string_view two) {
  if (two.size() != 2 || !IsHexDigit(two[0]) || !IsHexDigit(two[1])) return std::nullopt;
  auto digit = [](char c) {
    if (c <= '9') return c - '0';
    if (c <= 'F') return c - 'A' + 10;
    return c - 'a' + 10;
  };
  return static_cast<uint8_t>(digit(two[0]) * 16 + digit(two[1]));
}

}  // namespace

std::vector<uint8_t> BuildSettingsBytes(const SettingsData& d) {
  std::vector<uint8_t> out(kSettingsFixedSize, 0);
  Writer w(out);
  for (int i = 0; i < kSettingsToolWindows; ++i) w.U8(kWindowOpen + i, d.WindowOpen[i] ? 1 : 0);
  for (int i = 0; i < kSettingsSections; ++i) w.U8(kSections + i, d.SectionCollapsed[i] ? 1 : 0);
  for (int i = 0; i < 8; ++i) {
    w.U32(kWindowLeft + 4 * i, static_cast<uint32_t>(d.WindowLeft[i]));
    w.U32(kWindowTop + 4 * i, static_cast<uint32_t>(d.WindowTop[i]));
  }
  w.U8(kLevelSize, d.LevelSizeIndex);
  w.U16(kCustomWidth, static_cast<uint16_t>(d.CustomLevelWidth));
  w.U16(kCustomHeight, static_cast<uint16_t>(d.CustomLevelHeight));
  w.U8(kLevelTileSize, d.LevelTileSizeIndex);
  w.U8(kTableTileSize, d.TableTileSizeIndex);
  w.U8(kMapTileSize, d.MapTileSizeIndex);
  w.U8(kBrightness, d.BrightnessIndex);
  w.Flag(kDoSnap, d.DoSnap);
  w.Flag(kMovePossessors, d.MovePossessors);
  w.Flag(kEnableMode7, d.EnableMode7);
  w.Flag(kAutoFocus, d.AutoFocus);
  w.Flag(kAlwaysOnTop, d.AlwaysOnTop);
  w.Flag(kSaveSettings, d.SaveSettings);
  w.U8(kPaletteType, d.PaletteTypeIndex);
  w.U8(kFullMap, d.FullMapSetting);
  w.U16(kQuickSlots, static_cast<uint16_t>(d.QuickBtsSlotWord[0]));
  w.U16(kQuickSlots + 2, static_cast<uint16_t>(d.QuickBtsSlotWord[1]));
  w.Flag(kShowPLMScrolls, d.ShowPLMScrolls);
  w.Flag(kShowRoomSize, d.ShowRoomSize);
  w.U16(kDefaultPlm, static_cast<uint16_t>(d.DefaultPlmId));
  w.U16(kDefaultEnemy, static_cast<uint16_t>(d.DefaultEnemySpecies));
  w.Flag(kSaveWarning, d.SaveWarning);
  w.U32(kSuppressMask, d.AlertSuppressMask);
  w.U32(kYesMask, d.AlertYesMask);
  // An unset last room stays five zero bytes; a set one is padded with blanks.
  if (!d.LastMdbText.empty()) {
    for (size_t i = 0; i < kLastMdbLength; ++i) {
      w.U8(kLastMdb + i, i < d.LastMdbText.size() ? static_cast<uint8_t>(d.LastMdbText[i]) : ' ');
    }
  }
  // Path A is always text; an over-long one is stored empty rather than cut into a wrong path.
  w.AppendPath(0, d.RomPath.size() <= kSettingsMaxPathBytes ? d.RomPath : std::string());
  w.AppendPath(1, Writable(d.EmulatorPath));
  w.AppendPath(2, Writable(d.AssemblerPath));
  w.AppendPath(3, Writable(d.SrmFolder));
  return out;
}

SettingsData ParseSettingsBytes(std::span<const uint8_t> bytes) {
  SettingsData d;
  const Reader r(bytes);
  for (int i = 0; i < kSettingsToolWindows; ++i) {
    if (auto v = r.U8(kWindowOpen + i)) d.WindowOpen[i] = *v == 1;
  }
  for (int i = 0; i < kSettingsSections; ++i) {
    if (auto v = r.U8(kSections + i)) d.SectionCollapsed[i] = *v == 1;
  }
  for (int i = 0; i < 8; ++i) {
    r.I32(kWindowLeft + 4 * i, d.WindowLeft[i]);
    r.I32(kWindowTop + 4 * i, d.WindowTop[i]);
  }
  if (auto v = r.U8(kLevelSize)) {
    // A larger index is lowered to the custom entry; the hidden separator is no size.
    const uint8_t index = *v > kLevelSizeCustom ? kLevelSizeCustom : *v;
    if (index != 3) d.LevelSizeIndex = index;
  }
  r.I16(kCustomWidth, d.CustomLevelWidth);
  r.I16(kCustomHeight, d.CustomLevelHeight);
  r.Index<5>(kLevelTileSize, d.LevelTileSizeIndex, {0, 1, 2, 3, 5});
  r.Index<2>(kTableTileSize, d.TableTileSizeIndex, {0, 1});
  r.Index<2>(kMapTileSize, d.MapTileSizeIndex, {0, 1});
  r.Index<3>(kBrightness, d.BrightnessIndex, {0, 1, 2});
  r.Flag(kDoSnap, d.DoSnap);
  r.Flag(kMovePossessors, d.MovePossessors);
  r.Flag(kEnableMode7, d.EnableMode7);
  r.Flag(kAutoFocus, d.AutoFocus);
  r.FlagExact(kAlwaysOnTop, d.AlwaysOnTop);
  r.Flag(kSaveSettings, d.SaveSettings);
  r.Index<3>(kPaletteType, d.PaletteTypeIndex, {0, 1, 2});
  r.Index<2>(kFullMap, d.FullMapSetting, {0, 1});
  r.I16(kQuickSlots, d.QuickBtsSlotWord[0]);
  r.I16(kQuickSlots + 2, d.QuickBtsSlotWord[1]);
  r.Flag(kShowPLMScrolls, d.ShowPLMScrolls);
  r.FlagExact(kShowRoomSize, d.ShowRoomSize);
  r.I16(kDefaultPlm, d.DefaultPlmId);
  r.I16(kDefaultEnemy, d.DefaultEnemySpecies);
  r.Flag(kSaveWarning, d.SaveWarning);
  if (auto v = r.U32(kSuppressMask)) d.AlertSuppressMask = *v;
  if (auto v = r.U32(kYesMask)) d.AlertYesMask = *v;
  // The last room is five printable characters; zeros mean none, anything else is not a room.
  const auto mdb = r.Bytes(kLastMdb, kLastMdbLength);
  if (!mdb.empty()) {
    bool printable = true;
    for (uint8_t c : mdb) printable = printable && c >= 0x20 && c < 0x7F;
    if (printable) d.LastMdbText.assign(mdb.begin(), mdb.end());
  }
  if (auto a = r.Path(0)) d.RomPath = *a;
  d.EmulatorPath = r.Path(1);
  d.AssemblerPath = r.Path(2);
  d.SrmFolder = r.Path(3);
  return d;
}

std::optional<std::string> SettingsBytesProblem(std::span<const uint8_t> bytes) {
  if (bytes.empty()) return std::nullopt;  // what a first start leaves: every value its default
  if (bytes.size() < kSettingsFixedSize) return "it ends inside its fixed fields";
  auto anyOf = [&](size_t at, size_t n, std::initializer_list<uint8_t> values) {
    for (size_t i = at; i < at + n; ++i) {
      if (std::find(values.begin(), values.end(), bytes[i]) == values.end()) return false;
    }
    return true;
  };
  if (!anyOf(kWindowOpen, 8, {0, 1}) || !anyOf(kSections, 16, {0, 1}) || !anyOf(kFullMap, 1, {0, 1}))
    return "a window or section flag is neither 0 nor 1";
  for (size_t at : {kDoSnap, kMovePossessors, kEnableMode7, kAutoFocus, kAlwaysOnTop, kSaveSettings, kShowPLMScrolls,
                    kShowRoomSize, kSaveWarning}) {
    if (!anyOf(at, 1, {0, kTicked})) return "an option flag is neither 0 nor 255";
  }
  const Reader r(bytes);
  // Value A starts right after the fixed fields, and each stored value right after the one before.
  size_t next = kSettingsFixedSize;
  for (size_t slot = 0; slot < 4; ++slot) {
    const int16_t pos = static_cast<int16_t>(*r.U16(kPathPositions + 2 * slot));
    if (slot > 0 && pos <= 1) continue;  // not stored: not read
    if (pos < 0 || static_cast<size_t>(pos) != next) return "a path value is not where the one before it ends";
    const auto kind = r.U16(next);
    if (!kind || (*kind != kSettingsKindText && *kind != kSettingsKindEmpty))
      return "a path value is of no kind the file holds";
    next += 2;
    if (*kind == kSettingsKindEmpty) continue;
    const auto length = r.U16(next);
    if (!length || !r.Has(next + 2, *length)) return "a path value runs past the end of the file";
    next += 2 + *length;
  }
  return std::nullopt;
}

int16_t QuickBtsSlotWordFromTag(std::string_view tag) {
  if (tag.size() < 2 || tag.substr(tag.size() - 2) == "No") return 0;
  const auto low = HexByte(tag.substr(0, 2));
  const auto high = HexByte(tag.substr(tag.size() - 2));
  if (!low || !high) return 0;
  return static_cast<int16_t>(*low | (*high << 8));
}

std::string QuickBtsSlotTag(int16_t word) {
  if (word == 0) return "No";
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const auto w = static_cast<uint16_t>(word);
  const uint8_t low = w & 0xFF, high = w >> 8;
  return {kDigits[low >> 4], kDigits[low & 15], ' ', ' ', kDigits[high >> 4], kDigits[high & 15]};
}

}  // namespace shell
