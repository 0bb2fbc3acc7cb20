/*
 * Finds which other entries of an enemy population list belong with entry i, by matching its
 * Species against fixed groups of values. Each group has its own rule. Some link every other entry
 * of the same group. Some link only neighbours, chosen by the Special bits or Speed. One links a
 * chain of parts counted by Speed. OneOf tests membership in a group. The result lists indices in
 * ascending list order, and i itself is never among them.
 */
#include "editing/LinkedEnemies.h"

#include <initializer_list>

namespace editing {

namespace {

bool OneOf(uint16_t v, std::initializer_list<uint16_t> set) {
  for (uint16_t s : set) {
    if (v == s) return true;
  }
  return false;
}

// These species attach to the entry just before them, from both sides: a tail links back to its
// predecessor, and an entry of any species not matched above links forward to a tail right after
// it.
constexpr std::initializer_list<uint16_t> kTails = {0xEAFF, 0xEB7F, 0xEBFF};

}  // namespace

std::vector<int> LinkedEnemies(const std::vector<room::EnemyPopulationEntry>& pop, int i) {
  std::vector<int> out;
  const int n = static_cast<int>(pop.size());
  if (i < 0 || i >= n) return out;
  const room::EnemyPopulationEntry& e = pop[static_cast<size_t>(i)];
  const uint16_t s = e.Species;
  auto at = [&](int j) -> const room::EnemyPopulationEntry* {
    return j >= 0 && j < n ? &pop[static_cast<size_t>(j)] : nullptr;
  };
  auto sameGroup = [&](std::initializer_list<uint16_t> group) {
    for (int j = 0; j < n; ++j) {
      if (j != i && OneOf(pop[static_cast<size_t>(j)].Species, group)) out.push_back(j);
    }
  };
  if (OneOf(s, {0xD07F, 0xD0BF})) {
    sameGroup({0xD07F, 0xD0BF});
  } else if (s == 0xD4BF) {
    // Only bits 0x2000 and 0x0400 count. With 0x2000 alone the previous entry is left out, and
    // with both set the next one is. Any other combination links both neighbours, so Special
    // 0x2400 gives only i-1.
    const uint16_t bits = e.Special & 0x2400;
    if (bits != 0x2000 && at(i - 1)) out.push_back(i - 1);
    if (bits != 0x2400 && at(i + 1)) out.push_back(i + 1);
  } else if (OneOf(s, {0xDE3F, 0xDE7F, 0xDEBF, 0xDEFF})) {
    sameGroup({0xDE3F, 0xDE7F, 0xDEBF, 0xDEFF});
  } else if (OneOf(s, {0xE4BF, 0xE4FF, 0xE53F, 0xE57F})) {
    sameGroup({0xE4BF, 0xE4FF, 0xE53F, 0xE57F});
  } else if (OneOf(s, {0xE63F, 0xE67F})) {
    for (int d = -2; d <= 2; ++d) {
      const room::EnemyPopulationEntry* o = at(i + d);
      if (d == 0 || !o || !OneOf(o->Species, {0xE63F, 0xE67F})) continue;
      // The window is two entries either way. A 0xE63F takes the next such entry, and the one two
      // ahead if that is a 0xE67F. Any such entry takes a 0xE63F just before it. A 0xE67F takes
      // any such entry two before it.
      const bool moves = (d == 1 && s == 0xE63F) || (d == 2 && s == 0xE63F && o->Species == 0xE67F) ||
                         (d == -1 && o->Species == 0xE63F) || (d == -2 && s == 0xE67F);
      if (moves) out.push_back(i + d);
    }
  } else if (s == 0xE8BF) {
    // Speed chooses the direction: 0 links a matching predecessor, 1 a matching successor, and any
    // other Speed neither.
    if (const auto* o = at(i - 1); o && o->Species == 0xE8BF && e.Speed == 0) out.push_back(i - 1);
    if (const auto* o = at(i + 1); o && o->Species == 0xE8BF && e.Speed == 1) out.push_back(i + 1);
  } else if (OneOf(s, kTails)) {
    if (i > 0) out.push_back(i - 1);
  } else if (s == 0xF07F) {
    // Parts count from the last main part (Speed 0) before them; parts before any main part stay.
    int main = -1;
    // Take Speeds 0, 2, 4 at indices 3, 4, 5 with i = 4. Main becomes 3, and index 3 joins because
    // 0 == 2*0. Index 5 joins because 4 == 2*2. A part whose Speed is not twice its distance from
    // the last main part is left out.
    for (int j = 0; j < n; ++j) {
      const room::EnemyPopulationEntry& o = pop[static_cast<size_t>(j)];
      if (o.Species != 0xF07F) continue;
      if (o.Speed == 0) main = j;
      if (j != i && main >= 0 && o.Speed == 2 * (j - main)) out.push_back(j);
    }
  } else if (const auto* o = at(i + 1); o && OneOf(o->Species, kTails)) {
    out.push_back(i + 1);
  }
  return out;
}

}  // namespace editing
