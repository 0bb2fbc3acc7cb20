/*
 * Tests the hex-text helpers and the SNES/PC address converter. HexPad zero-pads a value to a
 * digit count, and the key filters decide which typed characters reach a hex or decimal box.
 * ShortenText cuts long text into a head and a tail, and SnesPcAddressChange turns one converter
 * box's text into the other box's. Each test checks tables of inputs against their expected
 * outputs.
 */
#include "shell/HexText.h"

#include <gtest/gtest.h>

#include "shell/AddressConverter.h"

namespace {

TEST(HexPad, WidthsAndTwosComplement) {
  EXPECT_EQ(shell::HexPad(255, 4), "00FF");
  // A negative value is padded from its two's complement at its own type's width, not
  // sign-extended: int16_t -1 gives "FF" at width 2 and "0000FFFF" at width 8.
  EXPECT_EQ(shell::HexPad(int16_t{-1}, 2), "FF");
  EXPECT_EQ(shell::HexPad(int16_t{-1}, 8), "0000FFFF");
  EXPECT_EQ(shell::HexPad(int32_t{-1}, 8), "FFFFFFFF");
  EXPECT_EQ(shell::HexPad(uint8_t{0xAB}, 6), "0000AB");
  EXPECT_EQ(shell::HexPad(0x0791F8, 6), "0791F8");
  EXPECT_EQ(shell::HexPad(0x12345678, 4), "5678");  // cut to the last n digits
  EXPECT_EQ(shell::HexPad(0, 2), "00");
  EXPECT_EQ(shell::HexPad(1, 14), "00000000001");  // never more than ten pad digits
  EXPECT_EQ(shell::HexPad(1, 0), "");
  EXPECT_EQ(shell::HexPadText(0xBEEF, 4), QStringLiteral("BEEF"));
}

TEST(HexKeyFilter, PlainAndDecimalBoxes) {
  struct Case {
    int key;
    // plain is the expected result in a hex box and decimal in a decimal box; 0 means the key is
    // refused, so 'a' becomes 'A' in a hex box and is refused in a decimal one.
    int plain, decimal;
  } cases[] = {
      {'a', 'A', 0}, {'f', 'F', 0},   {'F', 'F', 0},   {'g', 0, 0},     {'G', 0, 0},
      {'A', 'A', 0}, {'0', '0', '0'}, {'9', '9', '9'}, {'.', '.', '.'}, {8, 8, 8},
      {13, 13, 13},  {' ', 0, 0},     {'$', 0, 0},     {0x20AC, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shell::HexKeyFilter(c.key, false), c.plain) << c.key;
    EXPECT_EQ(shell::HexKeyFilter(c.key, true), c.decimal) << c.key;
  }
  EXPECT_EQ(shell::KeyPressCode(Qt::Key_Backspace, "\b"), 8);
  EXPECT_EQ(shell::KeyPressCode(Qt::Key_Return, "\r"), 13);
  EXPECT_EQ(shell::KeyPressCode(Qt::Key_Enter, "\r"), 13);
  EXPECT_EQ(shell::KeyPressCode(Qt::Key_A, "a"), 'a');
  // Keys that carry no text, and Delete with its 0x7f, give -1, while Return and Enter both give
  // 13.
  EXPECT_EQ(shell::KeyPressCode(Qt::Key_Left, ""), -1);
  EXPECT_EQ(shell::KeyPressCode(Qt::Key_Delete, "\x7f"), -1);
  EXPECT_EQ(shell::FilterHexText("8f:91 f8\r\n", false), "8F91F8");
  EXPECT_EQ(shell::FilterHexText("12ab", true), "12");
}

TEST(ShortenText, CallerTriplesGiveExactlyMax) {
  const QString sixty = QStringLiteral("/home/user/roms/hacks/a-rather-long-folder-name/game_v02.sfc");
  ASSERT_EQ(sixty.size(), 60);
  // Each triple keeps head + 4 + tail equal to max, 4 being the length of "... "; for example 21 +
  // 4 + 25 = 50.
  const struct { int max, head, tail; } triples[] = {{50, 21, 25}, {34, 13, 17}, {43, 17, 22}};
  for (const auto& t : triples) {
    const QString s = shell::ShortenText(sixty, t.max, t.head, t.tail);
    EXPECT_EQ(s.size(), t.max);
    EXPECT_EQ(s, sixty.left(t.head) + "... " + sixty.right(t.tail));
  }
  EXPECT_EQ(shell::ShortenText(sixty.left(50), 50, 21, 25), sixty.left(50));  // not longer than max
  // With max below the text's length but head and tail both past it, both sides hold the whole
  // text.
  EXPECT_EQ(shell::ShortenText("abcdef", 2, 10, 10), QStringLiteral("abcdef... abcdef"));
}

TEST(SnesPcAddressChange, ConverterBoxes) {
  using shell::kPcBox;
  using shell::kSnesBox;
  struct Case {
    int box;
    const char* typed;
    bool large;
    // other is the other box's expected text: "" clears it, as for an address with no counterpart,
    // and nullopt leaves it alone, as for fewer than six typed digits.
    std::optional<std::string> other;
  } cases[] = {
      {kSnesBox, "8F91F8", false, "0791F8"},
      {kSnesBox, "807FFF", false, ""},
      {kSnesBox, "807FFF", true, ""},
      {kSnesBox, "7F8000", false, ""},
      {kSnesBox, "008000", true, "400000"},
      {kSnesBox, "8f91f8", false, "0791F8"},
      {kPcBox, "0791F8", false, "8F91F8"},
      {kPcBox, "400000", false, ""},
      {kPcBox, "400000", true, "008000"},
      {kPcBox, "7FFFFF", true, "7FFFFF"},
      {kPcBox, "800000", true, ""},
      {kSnesBox, "8F91F", false, std::nullopt},
      {kPcBox, "07911", true, std::nullopt},
      // Text the filter or a paste let in is converted to nothing, never guessed at.
      {kSnesBox, "8F.1F8", false, ""},
      {kPcBox, "07 1F8", false, ""},
      {kPcBox, "0791F80", false, ""},
  };
  for (const auto& c : cases) {
    // The box not typed into holds fixed text, so each result depends only on the typed box.
    const std::string_view snes = c.box == kSnesBox ? c.typed : "808000";
    const std::string_view pc = c.box == kPcBox ? c.typed : "000000";
    EXPECT_EQ(shell::SnesPcAddressChange(c.box, snes, pc, c.large), c.other)
        << c.typed << " large=" << c.large;
  }
  // Box 2 is neither kSnesBox nor kPcBox, so no change is returned.
  EXPECT_FALSE(shell::SnesPcAddressChange(2, "8F91F8", "0791F8", false));
}

}  // namespace
