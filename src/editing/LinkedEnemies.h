#pragma once
// Enemies the game builds from more than one population entry: the entries that belong with entry i
// by their species, their order in the list, their Special bits or their Speed.
#include <vector>

#include "room/EnemyPopulationEntry.h"

namespace editing {

// The indices (other than i, in list order) that move along with entry i; none when i is outside.
std::vector<int> LinkedEnemies(const std::vector<room::EnemyPopulationEntry>& population, int i);

}  // namespace editing
