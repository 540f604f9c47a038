// The stand-in server's fault switches on requests that spend: the client takes its error path (one error
// box, no result callback), its player state is as it was, the server's record is unchanged by the failed
// request, and the next request of the same kind goes through.
#include "PathsFixture.h"

using namespace pathse2e;

namespace {

using Kind = server::Fault::Kind;

struct FaultCase {
  const char* name;
  Kind kind;
  int result = 0;     // Kind::Result
  int delayMs = 0;    // waited before answering
  bool timeout = false;  // the client gives up first (a short "request_timeout")
};

const FaultCase kFaults[] = {
    {"ResultCode", Kind::Result, WNRS_CURRENCY_GEM_NOT_ENOUGH},
    {"ErrorPage", Kind::ErrorPage},
    {"NoAnswer", Kind::Hang, 0, 0, true},
    {"DroppedConnection", Kind::Drop},
    {"TruncatedBody", Kind::Truncate},
    {"DelayPastTheTimeOut", Kind::None, 0, 400, true},
    {"SlowFailure", Kind::Result, WNRS_SHOP_ALREADY_BUY_ITEM, 30},
};

// A request that spends (and the stage clear, which pays), after what it needs; its result callback applies
// the reply as the game does.
struct SpendCase {
  const char* name;
  const char* path;
  void (*prepare)(PathsE2E& f);
  bool (*send)(PathsE2E& f, WebNetwork::DoneEvent done);
};

const SpendCase kSpends[] = {
    {"StageClear", "stage/stageClear", [](PathsE2E& f) { f.ClearStage(); },
     [](PathsE2E& f, WebNetwork::DoneEvent done) { return f.SendStageClear(std::move(done)); }},
    {"BuyShopItem", "shop/onBuyShopItem",
     [](PathsE2E& f) {
       f.ClearStage();  // gems
       f.FetchShop();
     },
     [](PathsE2E& f, WebNetwork::DoneEvent done) {
       return f.hub->OnSendBuyShopItem(f.Token(), f.player->GetGoldCount(), f.ShopRowFor(4001),
                                       [&f](const rtDataShop*, const std::string& data) {
                                         ++f.results;
                                         EXPECT_TRUE(f.player->EditItemInfo(data));
                                       },
                                       std::move(done));
     }},
    {"EnchantCharacter", "enchant/onEnchantCharacter", [](PathsE2E& f) { f.ClearStage(); },
     [](PathsE2E& f, WebNetwork::DoneEvent done) {
       return f.hub->OnSendEnchantCharacter(f.Token(), f.player->GetGoldCount(), f.player->GetEquipCharacterItem(),
                                            [&f](ItemInfo* info, const std::string& data) {
                                              ++f.results;
                                              EXPECT_TRUE(f.player->EditItemInfo(data));
                                              f.player->OnItemEnchantUp(info);
                                            },
                                            std::move(done));
     }},
    {"LevelupArtifact", "artifact/levelupArtifact",
     [](PathsE2E& f) {
       f.SetLevel(30);
       f.Rebirth();
       ASSERT_NE(f.BuyArtifact(), nullptr);
     },
     [](PathsE2E& f, WebNetwork::DoneEvent done) {
       return f.hub->OnSendLevelupArtifact(f.Token(), f.player->GetArtifactItems()[0]->GetItemIndex(),
                                           [&f](int32_t index, const std::string& data) {
                                             ++f.results;
                                             f.player->OnArtifactLevelUp(index, data);
                                           },
                                           std::move(done));
     }},
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
void PrintTo(const SpendCase& c, std::ostream* os) { *os << c.path; }

struct Faults : PathsE2E, ::testing::WithParamInterface<std::tuple<FaultCase, SpendCase>> {
  // What the error box says for the fault.
  static std::string ExpectedText(const FaultCase& f) {
    switch (f.kind) {
      case Kind::Result: return WebNetwork::GetNetworkErrorText(f.result, "");
      case Kind::ErrorPage: return WebNetwork::GetNetworkErrorText(WNRS_SERVER_ERROR, "");
      case Kind::Truncate: return WebNetwork::GetNetworkErrorText(WNRS_FAIL, "");  // no JSON: result 0
      default: return WebNetwork::GetNetworkErrorText(WNRS_NETWORK_ERROR, "");     // "...()" with the error
    }
  }
};

TEST_P(Faults, ErrorPathLeavesBothSidesAsTheyWereAndTheNextRequestWorks) {
  const auto& [fault, spend] = GetParam();
  ASSERT_NO_FATAL_FAILURE(spend.prepare(*this));
  Settle();
  const std::string client = Snapshot();
  const Json stored = Entry();
  const uint64_t handled = srv.server().handled();

  server::Fault f;
  f.path = spend.path;
  f.kind = fault.kind;
  f.result = fault.result;
  f.delayMs = fault.delayMs;
  f.holdMs = 3000;
  f.times = 1;
  srv.server().faults().Add(f);
  if (fault.timeout) settings.Set("request_timeout", "0.1");
  results = 0;
  log.Clear();

  Send([&](WebNetwork::DoneEvent d) { return spend.send(*this, std::move(d)); });
  EXPECT_EQ(results, 0) << "the result callback ran";
  ASSERT_NE(Box(), nullptr) << "no error box";
  std::string expected = ExpectedText(fault);
  if (expected.back() == ')') expected.pop_back();  // the transport's error text follows
  EXPECT_EQ(BoxText().rfind(expected, 0), 0u) << BoxText();
  EXPECT_EQ(Snapshot(), client);
  // The server has ended the faulted request (a client that gave up is not waited for) without applying it.
  ASSERT_TRUE(RunUntil([&] { return srv.server().handled() > handled; }));
  EXPECT_EQ(Entry(), stored);
  for (auto& line : log.Lines()) {
    if (line.level < engine::LogLevel::Warning) continue;
    // Only the bodies that are no JSON object are told of.
    const bool notJson = fault.kind == Kind::Truncate || fault.kind == Kind::ErrorPage;
    EXPECT_TRUE(notJson && line.text.find("Unable to parse jsonObject") != std::string::npos) << line.text;
  }
  CloseBox();
  settings.Set("request_timeout", "15");

  // The next request of the same kind goes through.
  Send([&](WebNetwork::DoneEvent d) { return spend.send(*this, std::move(d)); });
  EXPECT_EQ(results, 1);
  EXPECT_EQ(Box(), nullptr) << BoxText();
  EXPECT_NE(Snapshot(), client);
  ExpectAgreesWithServer();
}

INSTANTIATE_TEST_SUITE_P(Spending, Faults,
                         ::testing::Combine(::testing::ValuesIn(kFaults), ::testing::ValuesIn(kSpends)),
                         [](const ::testing::TestParamInfo<std::tuple<FaultCase, SpendCase>>& info) {
                           return std::string(std::get<1>(info.param).name) + "_" + std::get<0>(info.param).name;
                         });

// A delay shorter than the client's time-out is only slow: the request is applied and answered.
TEST_F(PathsE2E, ADelayWithinTheTimeOutIsOnlySlow) {
  ClearStage();
  const double gems = player->GetDiaCount();
  server::Fault f;
  f.path = "enchant/onEnchantCharacter";
  f.delayMs = 40;
  f.times = 1;
  srv.server().faults().Add(f);
  settings.Set("request_timeout", "2");
  results = 0;
  Send([&](WebNetwork::DoneEvent d) {
    return hub->OnSendEnchantCharacter(Token(), player->GetGoldCount(), player->GetEquipCharacterItem(),
                                       [this](ItemInfo* info, const std::string& data) {
                                         ++results;
                                         EXPECT_TRUE(player->EditItemInfo(data));
                                         player->OnItemEnchantUp(info);
                                       },
                                       std::move(d));
  });
  EXPECT_EQ(results, 1);
  EXPECT_EQ(Box(), nullptr) << BoxText();
  EXPECT_EQ(player->GetEquipCharacterItem()->GetItemLevel(), 1);
  EXPECT_EQ(player->GetDiaCount(), gems - 10);
  ExpectAgreesWithServer();
  ExpectNoWarnings();
}

}  // namespace
