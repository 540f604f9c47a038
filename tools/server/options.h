// Everything a server is started with.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "server/catalog.h"
#include "server/faults.h"
#include "server/wire.h"

namespace server {

// The server's own reward rules, where the design data fixes nothing.
struct RuleOptions {
  int adsRewardGem = 5;              // gems for a quest-screen video ("game/onAdsReward")
  double videoBonusGoldRate = 1.0;   // stage-clear video bonus: this times the stage's gold reward
  int videoBonusGem = 0;             // and these gems
  int stageClearGem = 0;             // gems for every stage clear besides the stage's reward item
  int64_t specialCoolSlackSeconds = 5;  // clock difference forgiven in special-content cool-downs
  int rankType = 1;                  // 0 no ranking, 1 by player level, 2 by stage
  int rankListSize = 50;             // entries of "rank_my_info"
};

struct Options {
  std::string dataDir;  // where "players.json" lives; required
  int port = 0;         // 0 picks a free one; the server listens on 127.0.0.1 only
  int64_t tokenLifetimeSeconds = 3600;
  std::string clientVersion;  // the "version" of "check/onVersionCheck"; empty asks for no update
  Catalog catalog;
  Json events = Json::array();  // the "EventInfoItem" list of "event/onGetEvent"
  RuleOptions rules;
  std::vector<Fault> faults;  // switched on from the start
  bool admin = false;         // serve "__admin/faults" (loopback only, like everything else)
  engine::Clock* clock = nullptr;  // not owned; the machine's clock when none
  uint32_t seed = 0;               // random draws (boxes, artifacts); 0 for a random seed
};

}  // namespace server
