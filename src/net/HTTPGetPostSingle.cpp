/*
 * Runs HTTP requests one at a time as a coroutine and holds the rest in a list. GET is a POST
 * without fields; a request either begins at once or is stored until Update finds the runner idle.
 * The single busy flag, raised and dropped inside callHTTP, decides between the two. A finished
 * request reports through at most one of its two callbacks.
 */
#include "net/HTTPGetPostSingle.h"

#include "engine/engine.h"
#include "net/RequestLimits.h"

engine::Routine HTTPGetPost::callHTTP(std::string url, std::optional<HTTPFields> post,
                                      HTTPRequestSuccessEvent requestSuccessEvent,
                                      HTTPRequestFailEvent requestFailEvent) {
  m_bDoing = true;
  engine::Platform& platform = engine::CurrentEngine().platform();
  engine::HttpRequest request;
  request.url = std::move(url);
  if (post) {
    // A field list that is present but empty still makes a POST; only nullopt keeps the request's
    // default method.
    request.method = engine::HttpMethod::Post;
    request.form = std::move(*post);
  }
  ApplyRequestLimits(request);
  engine::HttpOperationPtr op = platform.http.Start(std::move(request));
  while (!op->isDone()) co_await engine::NextFrame();
  if (!op->error().empty()) {
    engine::LogWarning("WWW Error: " + op->error());
    if (requestFailEvent) requestFailEvent();
  } else if (requestSuccessEvent) {
    requestSuccessEvent(*op);
  }
  // Dropped only after the callback has returned, so a request made inside a callback is queued,
  // not started beside this one.
  m_bDoing = false;
}

void HTTPGetPostSingle::GET(std::string url, HTTPRequestSuccessEvent requestSuccessEvent,
                            HTTPRequestFailEvent requestFailEvent) {
  POST(std::move(url), std::nullopt, std::move(requestSuccessEvent), std::move(requestFailEvent));
}

void HTTPGetPostSingle::POST(std::string url, std::optional<HTTPFields> post,
                             HTTPRequestSuccessEvent requestSuccessEvent, HTTPRequestFailEvent requestFailEvent) {
  stGetPostInfo info{std::move(url), std::move(post), std::move(requestSuccessEvent), std::move(requestFailEvent)};
  if (m_HTTPGetPost.IsDoing()) {
    m_listGetPostInfo.push_back(std::move(info));
    return;
  }
  Begin(std::move(info));
}

void HTTPGetPostSingle::Update() {
  if (m_HTTPGetPost.IsDoing() || m_listGetPostInfo.empty()) return;
  stGetPostInfo info = std::move(m_listGetPostInfo.front());
  m_listGetPostInfo.erase(m_listGetPostInfo.begin());
  Begin(std::move(info));
}

void HTTPGetPostSingle::Begin(stGetPostInfo info) {
  StartCoroutine(m_HTTPGetPost.callHTTP(std::move(info.strURL), std::move(info.dicPost),
                                        std::move(info.OnRequestSuccessEvent), std::move(info.OnRequestFailEvent)));
}
