#include "net/RequestLimits.h"

#include <cstddef>

#include "engine/engine.h"

namespace {
constexpr double kDefaultTimeout = 15;
constexpr size_t kDefaultMaxReplyBytes = 4 * 1024 * 1024;
}  // namespace

void ApplyRequestLimits(engine::HttpRequest& request) {
  const engine::Settings& settings = engine::CurrentEngine().platform().settings;
  const double timeout = settings.GetDouble("request_timeout", kDefaultTimeout);
  request.timeoutSeconds = timeout > 0 ? timeout : kDefaultTimeout;
  const double bytes = settings.GetDouble("reply_max_bytes", static_cast<double>(kDefaultMaxReplyBytes));
  // Never without a limit: an endless reply would grow the game until its time-out.
  request.maxBodyBytes = bytes >= 1 && bytes < 1e15 ? static_cast<size_t>(bytes) : kDefaultMaxReplyBytes;
}
