// Server replies: any body goes through the reply envelope, and its data text (or the body itself)
// through every reply record. Nothing may crash; a record that reports success holds whole items; the
// error-page test and the envelope agree.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/engine.h"
#include "net/NetworkReplies.h"
#include "net/WebNetworkLib.h"

namespace {

class QuietLog final : public engine::Log {
 public:
  void Write(engine::LogLevel, std::string_view) override {}
};

template <class Record>
void Decode(std::string_view text) {
  Record r;
  r.StartJsonDecode(text);
  r.StartJsonDecode(text);  // again over what the first decode left
}

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static QuietLog log;
  static engine::Engine eng{engine::PlatformOptions{.log = &log}};
  const std::string_view body(reinterpret_cast<const char*>(data), size);

  WebNetworkLib::PacketResultData envelope;
  WebNetworkLib::DecodeReply(body, envelope);
  if (WebNetworkLib::GetFindErrorMsg(body)) Check(envelope.nResult == -2);

  for (std::string_view text : {std::string_view(envelope.strData), body}) {
    Decode<packetRecvBaseReward>(text);
    Decode<GDReceiveReawrdInfo>(text);
    Decode<GDReceiveOneReawrdInfo>(text);
    Decode<GDReceivePayItemInfo>(text);
    Decode<GDRankReawrdInfo>(text);

    packetRecvStageClear stage;
    if (stage.StartJsonDecode(text) && stage.rewardItemInfo) {
      // A reported item decodes again from its own text to the same kind.
      const std::string again = stage.rewardItemInfo->StartJsonEncodeToString();
      CItemInfoPtr copy = CItemInfo::Create(CItemInfo::GetJsonItemType(again));
      Check(copy->StartJsonDecode(again));
      Check(copy->GetItemInfoType() == stage.rewardItemInfo->GetItemInfoType());
    }
  }
  return 0;
}
