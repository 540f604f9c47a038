// Everything a server is started with.
#pragma once

#include <cstddef>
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
  // The video cool-downs (the quest screen's video, the special contents) last their design time times
  // this. A headless client's simulated clock runs far ahead of this server's, so its runs use 0.
  double coolDownRate = 1.0;
  int rankType = 1;                  // 0 no ranking, 1 by player level, 2 by stage
  int rankListSize = 50;             // entries of "rank_my_info"
};

// How the server holds its connections, so that no client can hold it. At a cap, the connection that has
// sent nothing useful (a whole request) for longest is closed to make room, never one being answered.
struct ConnectionLimits {
  int perClient = 64;          // connections held at once per client address
  int maxConnections = 4096;   // connections held at once in all (and no more than the file limit allows)
  int readTimeoutMs = 2000;    // silence while a request is being read; a new connection's wait for one
  int requestTimeoutMs = 5000;  // from a request's first byte until it has been read whole
  int keepAliveMs = 2000;      // an idle kept-alive connection is closed after this
  int keepAliveMax = 100;      // requests per connection
  size_t maxWorkers = 1024;    // whole requests answered at once; later ones wait for a worker
};

struct Options {
  std::string dataDir;  // where the store ("players.db") lives; required
  std::string importFile;  // a JSON document that replaces the store at the start; none when empty
  int port = 0;         // 0 picks a free one; the server listens on 127.0.0.1 only
  int64_t tokenLifetimeSeconds = 3600;
  std::string clientVersion;  // the "version" of "check/onVersionCheck"; empty asks for no update
  Catalog catalog;
  Json events = Json::array();  // the "EventInfoItem" list of "event/onGetEvent"
  RuleOptions rules;
  std::vector<Fault> faults;  // switched on from the start
  ConnectionLimits connections;
  bool admin = false;         // serve "__admin/faults" (loopback only, like everything else)
  engine::Clock* clock = nullptr;  // not owned; the machine's clock when none
  uint32_t seed = 0;               // random draws (boxes, artifacts); 0 for a random seed
};

}  // namespace server
