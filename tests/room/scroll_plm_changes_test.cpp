// Scroll-PLM change lists: what a stored list gives the room, and the bytes an edited one becomes.
#include <gtest/gtest.h>

#include <vector>

#include "room/ScrollPlmChanges.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Pairs = std::vector<std::pair<uint8_t, uint8_t>>;

TEST(ScrollPlmChanges, ReadingStopsAtTheEndMarkTheBytesEndOrAfter128Pairs) {
  const Bytes full = [] {
    Bytes b;
    for (int i = 0; i < 200; ++i) b.insert(b.end(), {0x00, 0x01});
    return b;
  }();
  struct Case {
    const char* name;
    Bytes bytes;
    size_t screens;
    Bytes marks;
    Pairs kept;
    size_t stored;
    bool endMark;
  };
  const Case cases[] = {
      {"end mark", {0x02, 0x01, 0x00, 0x02, 0x80, 0x03, 0x00}, 4, {3, 0, 2, 0}, {}, 5, true},
      {"any byte with bit 7 ends it", {0x01, 0x00, 0xFF, 0x02, 0x02}, 3, {0, 1, 0}, {}, 3, true},
      {"no end mark: the bytes end", {0x00, 0x01, 0x01, 0x02}, 2, {2, 3}, {}, 4, false},
      {"a screen byte without its value", {0x00, 0x01, 0x01}, 2, {2, 0}, {}, 3, false},
      {"screens outside the room and values above 2 are kept aside",
       {0x06, 0x01, 0x01, 0x07, 0x7F, 0x00, 0x80}, 6, {0, 0, 0, 0, 0, 0}, {{6, 1}, {1, 7}, {0x7F, 0}}, 7, true},
      {"a later pair for a screen wins", {0x01, 0x05, 0x01, 0x02, 0x02, 0x00, 0x02, 0x09, 0x80}, 3, {0, 3, 0},
       {{2, 9}}, 9, true},
      {"empty", {}, 2, {0, 0}, {}, 0, false},
      {"128 pairs at most", full, 1, {2}, {}, 256, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const room::ScrollPlmList list = room::ReadScrollPlmChanges(c.bytes, c.screens);
    EXPECT_EQ(list.Marks, c.marks);
    EXPECT_EQ(list.Kept, c.kept);
    EXPECT_EQ(list.StoredBytes, c.stored);
    EXPECT_EQ(list.EndMark, c.endMark);
  }
}

TEST(ScrollPlmChanges, WritingGivesAscendingPairsThenTheEndMark) {
  // Changes on screens 5 and 2 (set green, set red): 02 00 05 02 80.
  EXPECT_EQ(room::EncodeScrollPlmChanges(Bytes{0, 0, 1, 0, 0, 3}), (Bytes{0x02, 0x00, 0x05, 0x02, 0x80}));
  EXPECT_EQ(room::EncodeScrollPlmChanges(Bytes{0, 0, 0}), (Bytes{0x80}));
  // Kept pairs go in screen order; a screen the user marked takes the mark.
  EXPECT_EQ(room::EncodeScrollPlmChanges(Bytes{0, 2, 0, 1}, Pairs{{9, 1}, {1, 7}, {2, 5}}),
            (Bytes{0x01, 0x01, 0x02, 0x05, 0x03, 0x00, 0x09, 0x01, 0x80}));
  // A list read and written back unchanged is the same bytes, when in order.
  const Bytes stored = {0x01, 0x00, 0x04, 0x02, 0x05, 0x01, 0x09, 0x01, 0x80};
  const room::ScrollPlmList list = room::ReadScrollPlmChanges(stored, 6);
  EXPECT_EQ(room::EncodeScrollPlmChanges(list.Marks, list.Kept), stored);
}

TEST(ScrollPlmChanges, OnlyPlmB703IsAScrollPlm) {
  std::vector<room::PLMPopulationEntry> plms(3);
  plms[0].Plm = 0xB703;
  plms[1].Plm = 0xB63B;
  plms[2].Plm = 0x03B7;
  EXPECT_TRUE(room::IsScrollPLM(plms, 0));
  EXPECT_FALSE(room::IsScrollPLM(plms, 1));
  EXPECT_FALSE(room::IsScrollPLM(plms, 2));
  EXPECT_FALSE(room::IsScrollPLM(plms, 3));
  EXPECT_FALSE(room::IsScrollPLM(plms, -1));
}

}  // namespace
