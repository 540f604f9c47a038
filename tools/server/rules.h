// The rules of every path: each takes the request object and the player's stored entry and returns the
// reply. Rules change only the working copy of the document they are given; the server keeps the copy
// when the result is success and drops it otherwise, so a failed request changes nothing.
#pragma once

#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "server/options.h"
#include "server/wire.h"

namespace server {

class Store;

// A request's working document: {"players": {uid: entry}} and the shared values it used, each loaded from
// the store on first use; "issued_tokens" lists the tokens it gave out. The server writes back what
// changed when the request succeeds. Every key is there from the start (WorkingDocument), since a key
// added later would move the others and with them the entry that `player` points to.
struct Context {
  Json& doc;
  const Options& options;
  int64_t now = 0;  // unix seconds
  std::mt19937& rng;
  std::string uid;          // the token's player, for paths that carry one
  Json* player = nullptr;   // doc["players"][uid]
  Store* store = nullptr;   // none: only what is in doc exists
  // What was loaded, as it was: players by uid, shared values by key.
  std::map<std::string, std::shared_ptr<const Json>, std::less<>> loadedPlayers, loadedShared;

  const Catalog& catalog() const { return options.catalog; }
  Json& record() { return (*player)["record"]; }
  Json& state() { return (*player)["state"]; }

  // A player's entry in doc, loaded on first use; null when there is none.
  Json* FindPlayer(const std::string& uid);
  // A shared value in doc ("ranking", "next_rank_result_id"), loaded on first use, else the fallback.
  Json& Shared(const char* key, const Json& fallback);
  // A fresh token for the player, valid for the token lifetime; empty when none could be made.
  std::string IssueToken(const std::string& uid);
};

using RuleFn = Reply (*)(Context&, const Json& request);

struct PathRule {
  const char* path;
  bool token;  // the request carries "token_key" and needs a valid one
  RuleFn fn;
};

Json WorkingDocument();

// All 34 paths.
const std::vector<PathRule>& PathRules();
const PathRule* FindRule(const std::string& path);

// The data of the login reply for a stored player entry and a fresh token.
Json LoginData(const Json& player, const std::string& token, const Catalog& catalog);
// A new player's entry.
Json NewPlayer(const Catalog& catalog, const std::string& uid, int64_t now);
// The maintenance notice answered with result 97 by "check/onServerCheck".
Json MaintenanceNotice(int64_t now);

}  // namespace server
