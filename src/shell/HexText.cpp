/*
 * Formats values as cut-to-width upper-case hex, maps Qt key presses to codes for HexKeyFilter,
 * runs pasted text through that filter, and shortens long text.
 */
#include "shell/HexText.h"

#include <QtCore/qnamespace.h>

#include <algorithm>
#include <cstdint>

namespace shell {

std::string HexPadBits(uint32_t bits, int valueBytes, int n) {
  if (n <= 0) return {};
  const int width = std::clamp(valueBytes, 1, 4) * 2;
  // Keeps only the digits of the value's width (2 to 8); at width 8 the mask is skipped, since
  // shifting 1u by 32 bits is undefined.
  if (width < 8) bits &= (1u << (width * 4)) - 1u;
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  do {
    hex.insert(hex.begin(), kDigits[bits & 0xF]);
    bits >>= 4;
  } while (bits != 0);
  // Ten zeros in front, then the last n characters: more than ten pad digits never appear.
  std::string s = std::string(10, '0') + hex;
  // Example: bits 0x1A, n 4: s is "00000000001A", cut to "001A"; an n above the length of s keeps
  // all of s.
  if (static_cast<size_t>(n) < s.size()) s.erase(0, s.size() - static_cast<size_t>(n));
  return s;
}

int HexKeyFilter(int keyCode, bool decimalOnly) {
  if (keyCode == kKeyBackspace || keyCode == kKeyEnter || keyCode == '.') return keyCode;
  if (keyCode >= '0' && keyCode <= '9') return keyCode;
  if (decimalOnly) return 0;
  if (keyCode >= 'a' && keyCode <= 'f') return keyCode - 'a' + 'A';
  if (keyCode >= 'A' && keyCode <= 'F') return keyCode;
  return 0;
}

int KeyPressCode(int qtKey, const QString& text) {
  if (qtKey == Qt::Key_Backspace) return kKeyBackspace;
  if (qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter) return kKeyEnter;
  if (text.size() != 1 || !text.at(0).isPrint()) return -1;
  return text.at(0).unicode();
}

std::string FilterHexText(std::string_view text, bool decimalOnly) {
  std::string out;
  for (unsigned char c : text) {
    const int k = HexKeyFilter(c, decimalOnly);
    // Backspace and Enter pass the key filter but are commands, not text, so pasted bytes 8 and 13
    // are dropped.
    if (k != 0 && k != kKeyBackspace && k != kKeyEnter) out.push_back(static_cast<char>(k));
  }
  return out;
}

QString ShortenText(const QString& text, int max, int head, int tail) {
  if (text.size() <= max) return text;
  head = std::clamp<int>(head, 0, static_cast<int>(text.size()));
  tail = std::clamp<int>(tail, 0, static_cast<int>(text.size()));
  return text.left(head) + QStringLiteral("... ") + text.right(tail);
}

}  // namespace shell
