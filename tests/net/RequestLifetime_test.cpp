// Requests that wait for the transport hold lists of the player record, a row of the shop catalogue, and
// the item or quest they hand back: a login that replaces the record with its items and quests, the intro
// dropping it and a catalogue reply freeing its rows must leave them readable until the request is through
// (the ASan build checks every read).
#include "HubFixture.h"
#include "data/OrbaltDataManager.h"
#include "player/PlayerGameInfo.h"
#include "player/QuestManager.h"
#include "player/rtDataShop.h"
#include "scenes/GameScenes.h"

using namespace nettest;

namespace {

// The player state's outside services, doing nothing.
struct QuietLinks : PlayerGameInfoLinks {
  void SendLeaderBoardScore(int32_t) override {}
  void InitAds() override {}
  engine::DateTime GetCurUtcTimeZone() override { return engine::DateTime::UtcNow(); }
  void SetCurRefreshTokenKeyTime() override {}
  void SaveEvenInfo(CEventInfo&) override {}
  void LoadEventInfo(CEventInfo&) override {}
};

struct LifetimeTest : HubFixture {
  QuietLinks links;
  PlayerGameInfo* player = nullptr;

  void SetUp() override {
    HubFixture::SetUp();
    player = PlayerGameInfo::Instance();
    player->SetLinks(&links);
    WireHubToPlayer(WebNetwork::Hooks());  // as the game wires it
  }
  void TearDown() override {
    player->SetLinks(nullptr);
    OrbaltDataManager::m_dicShop.Clear();
    HubFixture::TearDown();
  }
  JsonObject Sent(size_t i) const { return JsonObject::parse(DataField(http.requests().at(i))); }
};

TEST_F(LifetimeTest, PendingRequestsOutliveTheRecordAndTheCatalogueRowsTheyWereGiven) {
  ASSERT_TRUE(player->LoadData(R"({"access_token": "t1", "slot_info": [{"bySlotPos": 3, "nSlotLevel": 4}],
      "skill": [{"nSkillIndex": 7, "nSkillLevel": 2}], "tutorial_info": [{"ePhase": 4, "bDone": true}],
      "quest_info": [{"nQuestListIndex": 2, "nCurQuestIndex": 5}]})"));
  OrbaltDataManager::SetShopData(R"({"shop_info": [{"id": 12, "PaymentItemCount": 50, "ViewName": "Pack"}]})");

  // The transport is busy: the others wait holding what they were given.
  ASSERT_TRUE(hub->OnSendRankPlay("t1", nullptr, nullptr));
  ASSERT_TRUE(hub->OnSendStageCleaer("t1", 1, 0, {}, 1, player->GetSlotInfoList(), nullptr, nullptr));
  ASSERT_TRUE(hub->OnSendTutorial("t1", player->GetGameData()->m_listTutorialInfo));
  hub->UpdateInfoForStage();
  std::string bought;
  ASSERT_TRUE(hub->OnSendBuyShopItem(
      "t1", 0, OrbaltDataManager::m_dicShop.Find(12),
      [&](const rtDataShop* row, const std::string&) {
        bought = std::to_string(row->Index) + " " + row->m_strViewName + " " + std::to_string(row->m_PaymentItemCount);
      },
      nullptr));

  // A new login replaces the record, the intro drops it, a catalogue reply frees every row.
  ASSERT_TRUE(player->LoadData(R"({"access_token": "t2", "slot_info": [], "tutorial_info": []})"));
  player->m_GameData.reset();
  OrbaltDataManager::SetShopData(R"({"shop_info": []})");
  ASSERT_TRUE(OrbaltDataManager::m_dicShop.empty());

  for (int i = 0; i < 5; ++i) Answer(1);
  ASSERT_EQ(http.requests().size(), 5u);
  EXPECT_EQ(http.activeCount(), 0u);
  // Each wrote the lists of the record it was given.
  EXPECT_EQ(Sent(1)["slot_info"][0]["nSlotLevel"], 4);
  EXPECT_EQ(Sent(2)["tutorial_info"][0]["ePhase"], 4);
  EXPECT_EQ(Sent(3)["slot_info"][0]["bySlotPos"], 3);
  EXPECT_EQ(Sent(3)["skill_info"][0]["nSkillLevel"], 2);
  EXPECT_EQ(Sent(4)["item_index"], 12);
  // The purchase's callback gets the row as it was bought.
  EXPECT_EQ(bought, "12 Pack 50.000000");
}

TEST_F(LifetimeTest, PendingEnchantmentsAndQuestRewardsHandBackTheObjectsTheyWereGiven) {
  ASSERT_TRUE(player->LoadData(R"({"access_token": "t1", "character_equip_id": 1001, "spaceship_equip_id": 2001,
      "item_character": [{"ItemType": "CIIT_Base", "CUID": 11, "nDataIndex": 1001, "nLevel": 1, "dCount": 1}],
      "item_spaceship": [{"ItemType": "CIIT_Base", "CUID": 12, "nDataIndex": 2001, "nLevel": 2, "dCount": 1}],
      "quest_info": [{"nQuestListIndex": 1, "nCurQuestIndex": 11}]})"));
  ItemInfo* pilot = player->GetEquipCharacterItem();
  ItemInfo* ship = player->GetEquipSpaceShipItem();
  QuestInfo* quest = QuestManager::Instance()->GetQuestInfo(11);
  ASSERT_NE(pilot, nullptr);
  ASSERT_NE(ship, nullptr);
  ASSERT_NE(quest, nullptr);

  // The transport is busy: the others wait holding what they were given.
  ASSERT_TRUE(hub->OnSendRankPlay("t1", nullptr, nullptr));
  std::vector<std::string> seen;
  auto item = [&](ItemInfo* info, const std::string&) {
    seen.push_back(std::to_string(info->GetItemUID()) + " level " + std::to_string(info->GetItemLevel()));
  };
  ASSERT_TRUE(hub->OnSendEnchantCharacter("t1", 0, pilot, item, nullptr));
  ASSERT_TRUE(hub->OnSendEnchantSpaceShip("t1", 0, ship, item, nullptr));
  ASSERT_TRUE(hub->OnSendQuestReward<QuestInfo>(
      "t1", 0, quest,
      [&](QuestInfo* info, const std::string&) {
        seen.push_back("quest " + std::to_string(info->GetQuestListIndex()) + "/" + std::to_string(info->GetQuestIndex()));
      },
      nullptr));

  // A return to the title empties the runtime lists; the next login builds new items and quests.
  player->Init(true);
  ASSERT_TRUE(player->LoadData(R"({"access_token": "t2", "quest_info": []})"));
  ASSERT_TRUE(player->GetCharacterItems().empty());
  ASSERT_TRUE(QuestManager::Instance()->GetQuestInfoList().empty());

  for (int i = 0; i < 4; ++i) Answer(1);
  ASSERT_EQ(http.requests().size(), 4u);
  EXPECT_EQ(Sent(1)["item_index"], 1001);
  EXPECT_EQ(Sent(3)["nCurQuestIndex"], 11);
  // Each callback got the object it was given, as it was.
  EXPECT_EQ(seen, (std::vector<std::string>{"11 level 1", "12 level 2", "quest 1/11"}));
}

}  // namespace
