// The game server's HTTP transport: one request record becomes one POST of the form field "data" (the
// record's JSON text) to the base address + path; one request is in flight at a time; the reply body
// {"result", "data"} becomes a result code and a data text for the caller's callbacks.
//
//   while (lib->IsSending()) co_await engine::NextFrame();         // callers wait for the transport
//   co_await lib->StartSend("auth/login", packet, onResult, onFail);
//
// The transport neither refuses nor queues a second request; callers test IsSending() each frame. The
// record is written in the routine's first step (at once, inside the start), so lists it holds go out as
// they stand at that moment; the record is not read after that step. A request without an answer within
// the setting "request_timeout" (seconds), or whose body grows past the setting "reply_max_bytes", fails
// like any transport failure. Bodies and the token it carries are never logged.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/KilnSingleton.h"
#include "engine/http.h"
#include "engine/routine.h"
#include "player/SerializerJson.h"

class WebNetworkLib : public KilnSingleton<WebNetworkLib> {
 public:
  // The reply envelope; reused for every reply.
  class PacketResultData : public SerializerJson {
   public:
    int32_t nResult = 0;  // the server's result code, or -2 for a server error page
    std::string strData;  // "data" as text: an object's or array's JSON text, a string's content

    JsonObject& JsonEncode() override { return m_JsonObject; }
    void JsonDecode() override;
    void Reset() {
      nResult = 0;
      strData.clear();
    }
  };

  using SuccessResultEvent = std::function<void(int32_t result, const std::string& data)>;
  using FailResultEvent = std::function<void(const std::string& error)>;

  void Awake() override;

  bool IsSending() const { return m_bSending; }

  // POST base + path with the form field "data" = the record's JSON text. Either callback may be empty.
  engine::Routine StartSend(std::string path, SerializerJson& jsonData, SuccessResultEvent successResultEvent,
                            FailResultEvent failResultEvent);
  // GET base + path + strGetData, every "+" of strGetData written as "%20".
  engine::Routine StartSend(std::string path, std::string strGetData, SuccessResultEvent successResultEvent,
                            FailResultEvent failResultEvent);

  // The reply handling of both: the transport is free before any callback runs; an HTTP failure goes to
  // the failure callback; otherwise the body is decoded into m_PacketResult for the success callback.
  void OnReceiveResult(const engine::HttpOperation& request, const SuccessResultEvent& successResultEvent,
                       const FailResultEvent& failResultEvent);

  // Decodes a reply body into the envelope: reset to result 0 and empty data, then "result" and "data"
  // when the body is a JSON object; result -2 when the body is a server error page.
  static void DecodeReply(std::string_view body, PacketResultData& out);
  // True when one of the server error page's markers stands past the text's first two characters.
  static bool GetFindErrorMsg(std::string_view text);

  const std::string& address() const { return m_strAddress; }
  // A base address that does not end with "/" gets one.
  void SetAddress(std::string address);

  // Told of every request's end: its path and result code (-1 for a transport failure). For progress
  // output of headless runs; never given bodies or the token. Empty: nobody is told.
  using RequestEndedEvent = std::function<void(std::string_view path, int32_t result)>;
  void SetOnRequestEnded(RequestEndedEvent onRequestEnded) { m_onRequestEnded = std::move(onRequestEnded); }

  std::string m_strAddress;
  PacketResultData m_PacketResult;
  bool m_bSending = false;

 private:
  engine::Routine Run(engine::HttpRequest request, SuccessResultEvent successResultEvent,
                      FailResultEvent failResultEvent);
  void NotifyEnded(const engine::HttpOperation& request, int32_t result);

  std::string m_strURL;  // where the request address is put together
  RequestEndedEvent m_onRequestEnded;
};
