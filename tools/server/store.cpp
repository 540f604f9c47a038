#include "server/store.h"

#include <filesystem>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include "engine/files.h"

namespace server {

namespace {

std::string Hex(const unsigned char* p, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    out.push_back(digits[p[i] >> 4]);
    out.push_back(digits[p[i] & 15]);
  }
  return out;
}

constexpr int64_t kExpiredTokenKeptSeconds = 86400;

}  // namespace

std::string TokenDigest(const std::string& token) {
  unsigned char md[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(token.data(), token.size(), md, &len, EVP_sha256(), nullptr);
  return Hex(md, len);
}

Store::Store(std::string dataDir) : m_path((std::filesystem::path(dataDir) / "players.json").string()),
                                    m_doc(EmptyDocument()) {}

Json Store::EmptyDocument() {
  Json doc = Json::object();
  doc["version"] = 1;
  doc["players"] = Json::object();
  doc["tokens"] = Json::object();
  doc["ranking"] = Json::object();
  doc["next_rank_result_id"] = 1;
  return doc;
}

bool Store::Load(std::string* error) {
  std::error_code ec;
  if (!std::filesystem::exists(m_path, ec)) {
    m_doc = EmptyDocument();
    return true;
  }
  std::string text;
  if (!engine::ReadWholeFile(m_path, text)) {
    if (error) *error = "cannot read " + m_path;
    return false;
  }
  Json doc = Json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("players") || !doc["players"].is_object()) {
    if (error) *error = m_path + " is not a player store";
    return false;
  }
  Json base = EmptyDocument();
  for (auto& [k, v] : base.items())
    if (!doc.contains(k)) doc[k] = v;
  m_doc = std::move(doc);
  return true;
}

bool Store::Save() const {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(m_path).parent_path(), ec);
  return engine::WriteFileAtomic(m_path, m_doc.dump(1));
}

std::string Store::IssueToken(Json& doc, const std::string& uid, int64_t expiresAt, int64_t now) {
  unsigned char bytes[24];
  if (RAND_bytes(bytes, sizeof bytes) != 1) return std::string();
  std::string token = Hex(bytes, sizeof bytes);
  Json& tokens = doc["tokens"];
  // Tokens expired for a day are dropped when a new one is issued, so the list stays short; until then
  // an expired token is still told apart from an unknown one.
  for (auto it = tokens.begin(); it != tokens.end();) {
    if ((*it).value("expires", int64_t{0}) + kExpiredTokenKeptSeconds <= now) it = tokens.erase(it);
    else ++it;
  }
  tokens[TokenDigest(token)] = Json{{"uid", uid}, {"expires", expiresAt}};
  return token;
}

TokenState Store::CheckToken(const Json& doc, const std::string& token, int64_t now, std::string* uid) {
  if (token.empty()) return TokenState::Unknown;
  const Json& tokens = doc["tokens"];
  auto it = tokens.find(TokenDigest(token));
  if (it == tokens.end()) return TokenState::Unknown;
  if (uid) *uid = it->value("uid", std::string());
  return it->value("expires", int64_t{0}) <= now ? TokenState::Expired : TokenState::Valid;
}

}  // namespace server
