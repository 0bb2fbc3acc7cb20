// Which population entries move along with a dragged enemy.
#include <gtest/gtest.h>

#include <vector>

#include "editing/LinkedEnemies.h"

namespace {

// One population entry in short form. Special and Speed default to zero, which is what most cases
// need.
struct E {
  uint16_t species, special = 0, speed = 0;
};

std::vector<room::EnemyPopulationEntry> Pop(std::vector<E> list) {
  std::vector<room::EnemyPopulationEntry> out;
  for (const E& e : list) {
    room::EnemyPopulationEntry p;
    p.Species = e.species;
    p.Special = e.special;
    p.Speed = e.speed;
    out.push_back(p);
  }
  return out;
}

TEST(LinkedEnemies, SpeciesTable) {
  constexpr uint16_t X = 0xCEBF;  // a species in no row
  struct Case {
    const char* name;
    std::vector<E> pop;
    int dragged;
    std::vector<int> moved;
  };
  // Each case gives the population, the dragged index and the indexes expected to move with it, in
  // ascending order. As the table shows, D4BF's Special decides which neighbour moves, an E8BF
  // pair links only when the first has Speed 1, and an F07F chain moves the parts whose Speed
  // steps by 2 from a Speed-0 main part. A part numbered out of step (10 after 6) is left behind,
  // and so is one placed before the main part.
  const Case cases[] = {
      {"D07F takes every D07F and D0BF", {{0xD07F}, {X}, {0xD0BF}, {0xD07F}}, 3, {0, 2}},
      {"D4BF with 2000: the next only", {{X}, {X}, {X}, {0xD4BF, 0x2000}, {X}}, 3, {4}},
      {"D4BF with 2400: the previous only", {{X}, {X}, {X}, {0xD4BF, 0x2400}, {X}}, 3, {2}},
      {"D4BF with 0000: both", {{X}, {X}, {X}, {0xD4BF, 0x0000}, {X}}, 3, {2, 4}},
      {"E63F trio from the first", {{X}, {X}, {X}, {X}, {X}, {0xE63F}, {0xE63F}, {0xE67F}}, 5, {6, 7}},
      {"E63F trio from the middle", {{X}, {X}, {X}, {X}, {X}, {0xE63F}, {0xE63F}, {0xE67F}}, 6, {5, 7}},
      {"E63F trio from the last", {{X}, {X}, {X}, {X}, {X}, {0xE63F}, {0xE63F}, {0xE67F}}, 7, {5, 6}},
      {"E67F before E63F moves nothing", {{X}, {X}, {X}, {X}, {X}, {0xE67F}, {0xE63F}}, 5, {}},
      {"E8BF pair from the first", {{0xE8BF, 0, 1}, {0xE8BF, 0, 0}}, 0, {1}},
      {"E8BF pair from the second", {{0xE8BF, 0, 1}, {0xE8BF, 0, 0}}, 1, {0}},
      {"E8BF pair swapped", {{0xE8BF, 0, 0}, {0xE8BF, 0, 1}}, 0, {}},
      {"EAFF at 0 moves nothing", {{0xEAFF}, {X}}, 0, {}},
      {"EBFF takes the one before", {{X}, {X}, {X}, {X}, {0xEBFF}}, 4, {3}},
      {"the one before EBFF takes it", {{X}, {X}, {X}, {X}, {0xEBFF}}, 3, {4}},
      {"a lone species", {{X}, {X}}, 0, {}},
      {"F07F chain", {{X}, {X}, {0xF07F, 0, 0}, {0xF07F, 0, 2}, {0xF07F, 0, 4}, {0xF07F, 0, 6}}, 4, {2, 3, 5}},
      {"F07F part numbered wrong stays",
       {{X}, {X}, {0xF07F, 0, 0}, {0xF07F, 0, 2}, {0xF07F, 0, 4}, {0xF07F, 0, 6}, {0xF07F, 0, 10}}, 2, {3, 4, 5}},
      {"F07F before any main part stays", {{0xF07F, 0, 2}, {0xF07F, 0, 0}, {0xF07F, 0, 2}}, 1, {2}},
      {"an index outside", {{0xD07F}, {0xD07F}}, 5, {}},
  };
  // A dragged index outside the population, as in the last case, must give an empty list rather
  // than fail.
  for (const Case& c : cases) {
    EXPECT_EQ(editing::LinkedEnemies(Pop(c.pop), c.dragged), c.moved) << c.name;
  }
}

}  // namespace
