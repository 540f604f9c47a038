// The stand-in server's replies, as the records read them: whatever the peer sends for the records of this
// folder decodes without a conversion failure and lands in the expected fields.
#include <gtest/gtest.h>

#include "data/OrbaltDataManager.h"
#include "data/rtDataRows.h"
#include "engine/engine.h"
#include "player/CEventInfo.h"
#include "player/CRankManager.h"
#include "player/GameData.h"
#include "player/rtDataShop.h"
#include "support/DesignData.h"
#include "support/test_server.h"

namespace {

// The engine is built before the test server and destroyed after it, and the log outlives both.
struct ServerShapes : ::testing::Test {
  engine::CaptureLog log;
  engine::Engine e{engine::PlatformOptions{.log = &log}};
  testsupport::TestServer srv{testsupport::DesignOptions()};

  void SetUp() override {
    // The currency count below is compared with the design tables, so without them the test is
    // skipped, not failed.
    if (!orbalt_test::LoadDesignData()) GTEST_SKIP() << "design tables not built";
  }
  // The shop table is static and would carry its rows into later tests.
  void TearDown() override { OrbaltDataManager::m_dicShop.Clear(); }
  std::string DataText(const testsupport::TestServer::Response& r) {
    EXPECT_EQ(r.result(), 1) << r.body;
    // A reply without JSON gives empty text, which StartJsonDecode refuses without logging.
    return r.json ? r.data().dump() : std::string();
  }
};

TEST_F(ServerShapes, LoginAndTheFetchesDecode) {
  GameData data;
  ASSERT_TRUE(data.StartJsonDecode(DataText(srv.Post("auth/login", {{"uid", "p-1"}, {"nickName", "Pia"}}))));
  EXPECT_FALSE(data.m_strAccessToken.empty());
  ASSERT_NE(data.m_dataPlayer, nullptr);
  EXPECT_EQ(data.m_listSlotInfo.size(), 7u);
  EXPECT_FALSE(data.m_listItem.empty());
  EXPECT_EQ(data.m_listCurrencyItem.size(), OrbaltDataManager::GetMethod()->Rows<rtDataGoods>().size());
  for (const auto& slot : data.m_listSlotInfo) {
    // A slot with UID 0 names no weapon. Any other UID must belong to an item in the same login
    // reply.
    if (slot->m_lEquipWeaponUID != 0) {
      EXPECT_NE(data.GetItemInfo(slot->m_lEquipWeaponUID), nullptr);
    }
  }
  EXPECT_NE(data.GetItemInfo(data.m_lEquipUserWeaponUID), nullptr);

  OrbaltDataManager::SetShopData(DataText(srv.Post("shop/onGetShopInfo", server::Json::object())));
  CEventInfo events;
  events.StartJsonDecode(DataText(srv.Post("event/onGetEvent", server::Json::object())));
  CRankManager rank;
  // The token comes from the login reply, so the login has to be decoded first.
  rank.StartJsonDecode(DataText(srv.Post("rank/getRankInfo", {{"token_key", data.m_strAccessToken}})));
  // The shop, event and rank reads report a failed conversion through this log line.
  EXPECT_EQ(log.Count("Unable to parse jsonObject"), 0u);
}

}  // namespace
