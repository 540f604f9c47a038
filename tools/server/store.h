// The server's one document: every player's record (in the login reply's shape) with the server-only
// state beside it, the access tokens (kept as digests, never in the clear) and the weekly rankings.
// It lives in "players.json" under the data folder and is replaced atomically at every change.
#pragma once

#include <string>

#include "server/wire.h"

namespace server {

enum class TokenState { Valid, Unknown, Expired };

class Store {
 public:
  explicit Store(std::string dataDir);

  // Reads the file when there is one; false (and the reason) when it exists but cannot be read.
  bool Load(std::string* error);
  bool Save() const;

  Json& doc() { return m_doc; }
  const Json& doc() const { return m_doc; }
  const std::string& path() const { return m_path; }

  // A fresh random token for the player, valid until `expiresAt` (unix seconds).
  static std::string IssueToken(Json& doc, const std::string& uid, int64_t expiresAt, int64_t now);
  static TokenState CheckToken(const Json& doc, const std::string& token, int64_t now, std::string* uid);

  static Json EmptyDocument();

 private:
  std::string m_path;
  Json m_doc;
};

std::string TokenDigest(const std::string& token);

}  // namespace server
