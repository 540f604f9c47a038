/*
 * Sends one HTTP request at a time and hands its outcome to callbacks. Both StartSend overloads
 * put the address together in m_strURL and pass the request to Run, which raises m_bSending, waits
 * frame by frame until the operation is done and gives it to OnReceiveResult. That lowers the
 * flag, tells the observer and calls the matching callback. m_strURL and m_PacketResult are shared
 * by all requests, so a caller must see IsSending() false before it starts one.
 */
#include "net/WebNetworkLib.h"

#include "engine/engine.h"
#include "net/NetworkData.h"
#include "net/RequestLimits.h"

namespace {

// Set while a request is in flight; clears the transport's flag and cancels the request when the routine
// ends without its reply (its owner was destroyed), so later requests are not held back for good.
struct InFlight {
  engine::Ref<WebNetworkLib> lib;
  engine::Http* http = nullptr;
  engine::HttpOperationPtr op;
  bool armed = true;

  InFlight(WebNetworkLib* l, engine::Http* h) : lib(l), http(h) {}
  InFlight(const InFlight&) = delete;
  InFlight& operator=(const InFlight&) = delete;
  ~InFlight() {
    if (!armed) return;
    if (WebNetworkLib* l = lib.get()) l->m_bSending = false;
    if (op && !op->isDone() && http) http->Cancel(op);
  }
};

// UTF-16 units before byte position pos (the server's page markers are counted in characters).
size_t UnitsBefore(std::string_view text, size_t pos) {
  size_t units = 0;
  for (size_t i = 0; i < pos && i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // UTF-8 continuation bytes (10xxxxxx) are skipped, so a three-byte character counts 1 and a
    // four-byte one counts 2.
    if ((c & 0xC0) != 0x80) ++units;
    if (c >= 0xF0) ++units;  // outside the basic plane: a surrogate pair
  }
  return units;
}

}  // namespace

void WebNetworkLib::PacketResultData::JsonDecode() {
  GetJsonObjectValue("result", nResult);
  GetJsonObjectValue("data", strData);
}

void WebNetworkLib::Awake() {
  m_strURL.reserve(1024);
  SetAddress(engine::CurrentEngine().platform().settings.Get("server_url"));
}

void WebNetworkLib::SetAddress(std::string address) {
  if (!address.empty() && address.back() != '/') address.push_back('/');
  m_strAddress = std::move(address);
}

bool WebNetworkLib::GetFindErrorMsg(std::string_view text) {
  static constexpr std::string_view kMarkers[] = {"Fatal error</b>:", "fatal error</b>:", "Parse error</b>:",
                                                  "Notice</b>:", "Warning</b>:"};
  for (std::string_view marker : kMarkers) {
    // A marker at unit 0 or 1 does not count, so the search goes on one byte further. In
    // "<b>Warning</b>:" the marker stands at 3, which gives true.
    for (size_t pos = text.find(marker); pos != std::string_view::npos; pos = text.find(marker, pos + 1))
      if (UnitsBefore(text, pos) > 1) return true;
  }
  return false;
}

void WebNetworkLib::DecodeReply(std::string_view body, PacketResultData& out) {
  out.Reset();
  // An empty body is not parsed and ends as result 0 with empty data.
  if (!body.empty()) {
    // A body that is no JSON object, or whose "result" is no integer, leaves the envelope as reset.
    if (!out.StartJsonDecode(body)) out.Reset();
  }
  // Tested last so that -2 replaces any decoded result; an error page that is no JSON would
  // otherwise keep result 0.
  if (GetFindErrorMsg(body)) out.nResult = -2;
}

engine::Routine WebNetworkLib::StartSend(std::string path, SerializerJson& jsonData,
                                         SuccessResultEvent successResultEvent, FailResultEvent failResultEvent) {
  engine::HttpRequest request;
  request.method = engine::HttpMethod::Post;
  request.form.emplace_back("data", jsonData.StartJsonEncodeToString());
  m_strURL.clear();
  m_strURL += m_strAddress;
  m_strURL += path;
  request.url = m_strURL;
  co_await Run(std::move(request), std::move(successResultEvent), std::move(failResultEvent));
}

engine::Routine WebNetworkLib::StartSend(std::string path, std::string strGetData,
                                         SuccessResultEvent successResultEvent, FailResultEvent failResultEvent) {
  engine::HttpRequest request;
  request.method = engine::HttpMethod::Get;
  m_strURL.clear();
  m_strURL += m_strAddress;
  m_strURL += path;
  // Only "+" is rewritten, so "?name=a+b" goes out as "?name=a%20b"; any other escaping must
  // already be done by the caller.
  for (char c : strGetData) {
    if (c == '+') m_strURL += "%20";
    else m_strURL.push_back(c);
  }
  request.url = m_strURL;
  co_await Run(std::move(request), std::move(successResultEvent), std::move(failResultEvent));
}

engine::Routine WebNetworkLib::Run(engine::HttpRequest request, SuccessResultEvent successResultEvent,
                                   FailResultEvent failResultEvent) {
  engine::Http& http = engine::CurrentEngine().platform().http;
  m_bSending = true;
  // From here an early end of the routine lowers the flag through the guard. Its op stays empty
  // until Start returns, hence the null test in the destructor.
  InFlight flight(this, &http);
  ApplyRequestLimits(request);
  flight.op = http.Start(std::move(request));
  while (!flight.op->isDone()) co_await engine::NextFrame();
  // Disarmed before the callbacks run: a callback may start the next request, and an armed guard
  // would then lower that request's m_bSending when this routine ends.
  flight.armed = false;
  OnReceiveResult(*flight.op, successResultEvent, failResultEvent);
}

void WebNetworkLib::NotifyEnded(const engine::HttpOperation& request, int32_t result) {
  if (!m_onRequestEnded) return;
  // With base "host/" the address "host/auth/login?id=5" is reported as "auth/login"; the query is
  // cut off first. The observer gets a view, so it must copy a path it wants to keep.
  std::string_view url = request.request().url;
  std::string_view path = url.substr(0, url.find('?'));
  if (path.substr(0, m_strAddress.size()) == m_strAddress) path.remove_prefix(m_strAddress.size());
  m_onRequestEnded(path, result);
}

void WebNetworkLib::OnReceiveResult(const engine::HttpOperation& request, const SuccessResultEvent& successResultEvent,
                                    const FailResultEvent& failResultEvent) {
  m_bSending = false;
  // Nothing is decoded on a transport failure, so m_PacketResult still holds the previous reply.
  if (!request.error().empty()) {
    NotifyEnded(request, WNRS_NETWORK_ERROR);
    if (failResultEvent) failResultEvent(request.error());
    return;
  }
  DecodeReply(request.body(), m_PacketResult);
  NotifyEnded(request, m_PacketResult.nResult);
  // Called for every decoded reply whatever its result code, -2 included. The data is a reference
  // into m_PacketResult, which the next reply overwrites, so a callback that needs it longer must
  // copy it.
  if (successResultEvent) successResultEvent(m_PacketResult.nResult, m_PacketResult.strData);
}
