// The rules of every path: each takes the request object and the player's stored entry and returns the
// reply. Rules change only the working copy of the document they are given; the server keeps the copy
// when the result is success and drops it otherwise, so a failed request changes nothing.
#pragma once

#include <random>
#include <string>
#include <vector>

#include "server/options.h"
#include "server/wire.h"

namespace server {

struct Context {
  Json& doc;
  const Options& options;
  int64_t now = 0;  // unix seconds
  std::mt19937& rng;
  std::string uid;          // the token's player, for paths that carry one
  Json* player = nullptr;   // doc["players"][uid]

  const Catalog& catalog() const { return options.catalog; }
  Json& record() { return (*player)["record"]; }
  Json& state() { return (*player)["state"]; }
};

using RuleFn = Reply (*)(Context&, const Json& request);

struct PathRule {
  const char* path;
  bool token;  // the request carries "token_key" and needs a valid one
  RuleFn fn;
};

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
