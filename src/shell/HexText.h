#pragma once
// Hex text of the address and value boxes, and the small integer helpers that go with it.
#include <QString>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace shell {

// Upper-case hexadecimal of the value's own width (a negative 16-bit value gives its four-digit two's
// complement, a negative 32-bit value eight digits), left-padded with "0" and cut to its last n digits.
std::string HexPadBits(uint32_t bits, int valueBytes, int n);
template <std::integral T>
requires(sizeof(T) <= 4) std::string HexPad(T value, int n) {
  return HexPadBits(static_cast<uint32_t>(static_cast<std::make_unsigned_t<T>>(value)),
                    static_cast<int>(sizeof(T)), n);
}
// The same as a QString, for the boxes.
template <std::integral T>
requires(sizeof(T) <= 4) QString HexPadText(T value, int n) {
  return QString::fromStdString(HexPad(value, n));
}

// Key codes the filter knows besides the characters themselves.
inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyEnter = 13;

// Filters one typed character of a hex box: Backspace (8), Enter (13), "." and the digits pass; a-f
// become A-F; everything else gives 0 (dropped). A decimal-only box drops the letters too.
// The "." passes as in every box; whoever reads the box must refuse text that does not parse.
int HexKeyFilter(int keyCode, bool decimalOnly);
// The key code the filter takes for a key press of a box: Backspace 8, Enter/Return 13, else the typed
// character's code; -1 for a key that types nothing (arrows, Delete, Home), which the box handles as usual.
int KeyPressCode(int qtKey, const QString& text);
// Pasted text run through the same filter, character by character.
std::string FilterHexText(std::string_view text, bool decimalOnly);

// The bits of a 16-bit value as 0..65535.
constexpr int32_t UnsignedWord(int16_t v) {
  return static_cast<uint16_t>(v);
}

// Shift kinds: 1 gives a 16-bit result (the low 16 bits), 2 a 32-bit result; any other kind no value.
inline constexpr int kShift16 = 1;
inline constexpr int kShift32 = 2;
// value x 2^n (low bits kept); no value for another kind or a negative n.
std::optional<int32_t> ShiftLeft(int32_t value, int n, int kind);
// value / 2^n, truncated toward zero; no value for another kind or a negative n.
std::optional<int32_t> ShiftRight(int32_t value, int n, int kind);

// The text itself, or its first `head` characters, "... " and its last `tail` characters when it is
// longer than `max` characters. The callers' triples (50,21,25), (34,13,17), (43,17,22) give exactly max.
QString ShortenText(const QString& text, int max, int head, int tail);

}  // namespace shell
