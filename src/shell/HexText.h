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

// The text itself, or its first `head` characters, "... " and its last `tail` characters when it is
// longer than `max` characters. The callers' triples (50,21,25), (34,13,17), (43,17,22) give exactly max.
QString ShortenText(const QString& text, int max, int head, int tail);

}  // namespace shell
