// The kind of weekly ranking the server runs: none, ranked by player level, or a competition ranked by stage.
#pragma once

#include <cstdint>

enum Rank_Type : uint8_t { RT_None = 0, RT_Ranking = 1, RT_Competition = 2 };
