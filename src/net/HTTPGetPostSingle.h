// A general HTTP helper: one GET or form POST at a time, the others queued in arrival order and started
// one per frame at the earliest. The game's server traffic goes through WebNetworkLib instead.
//
//   HTTPGetPostSingle::Instance()->POST(url, {{"name", "value"}}, onSuccess, onFail);
//
// A failed request logs "WWW Error: " with the client's error text and calls only the failure callback;
// nothing is retried. A request without an answer within the setting "request_timeout", or whose reply
// grows past the setting "reply_max_bytes", fails too (RequestLimits.h), so the queue cannot stall for good.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/KilnSingleton.h"
#include "engine/http.h"
#include "engine/routine.h"

using HTTPFields = std::vector<std::pair<std::string, std::string>>;
// The finished response: body() holds the body bytes, which are also its text.
using HTTPRequestSuccessEvent = std::function<void(const engine::HttpOperation& response)>;
using HTTPRequestFailEvent = std::function<void()>;

struct stGetPostInfo {
  std::string strURL;
  std::optional<HTTPFields> dicPost;  // the form fields in order; none for a GET
  HTTPRequestSuccessEvent OnRequestSuccessEvent;
  HTTPRequestFailEvent OnRequestFailEvent;
};

class HTTPGetPost {
 public:
  // One request: a form POST of the fields, or a GET without them.
  engine::Routine callHTTP(std::string url, std::optional<HTTPFields> post,
                           HTTPRequestSuccessEvent requestSuccessEvent, HTTPRequestFailEvent requestFailEvent);
  bool IsDoing() const { return m_bDoing; }

  bool m_bDoing = false;
};

class HTTPGetPostSingle : public KilnSingleton<HTTPGetPostSingle> {
 public:
  void GET(std::string url, HTTPRequestSuccessEvent requestSuccessEvent, HTTPRequestFailEvent requestFailEvent);
  // Starts at once when no request runs, otherwise joins the queue.
  void POST(std::string url, std::optional<HTTPFields> post, HTTPRequestSuccessEvent requestSuccessEvent,
            HTTPRequestFailEvent requestFailEvent);
  // Starts the first queued request when none runs.
  void Update() override;

  HTTPGetPost m_HTTPGetPost;
  std::vector<stGetPostInfo> m_listGetPostInfo;

 private:
  void Begin(stGetPostInfo info);
};
