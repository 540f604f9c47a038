// The whole client against the stand-in game server on a loopback port: the request hub over the libcurl
// client, the player state wired to the hub as the game wires it, a popup manager (so error boxes really
// open) and the design data's English texts. A player is logged in through the hub; helpers play the
// game's side of the requests (the merges and re-derivations the callers do) and compare the player
// state with the server's stored record.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "data/OrbaltDataManager.h"
#include "net/HubFixture.h"
#include "player/GlobalFunction.h"
#include "player/PlayerGameInfo.h"
#include "player/rtDataShop.h"
#include "player/QuestManager.h"
#include "scenes/GameScenes.h"
#include "support/test_server.h"

namespace pathse2e {

using nettest::kDt;
using server::Json;

inline constexpr const char* kUid = "paths-player";
inline constexpr int kGem = 1, kGold = 2, kRebirthPoint = 3;  // the goods rows
inline constexpr double kStageGold = 100;                      // the gold reward the tests' stage clears pay

// The services the player state reaches beyond the hub, recorded instead of run.
struct RecordingLinks : PlayerGameInfoLinks {
  int tokenClockRestarts = 0;
  int eventSaves = 0;
  std::vector<int32_t> scores;

  void SendLeaderBoardScore(int32_t nScore) override { scores.push_back(nScore); }
  void InitAds() override {}
  engine::DateTime GetCurUtcTimeZone() override { return engine::DateTime::UtcNow(); }
  void SetCurRefreshTokenKeyTime() override { ++tokenClockRestarts; }
  void SaveEvenInfo(CEventInfo&) override { ++eventSaves; }
  void LoadEventInfo(CEventInfo&) override {}
};

// Battle's player unit, as the rebirth update calls it.
struct FakeUnit : IPlayerUnit {
  std::vector<int> dropped;
  int level = 0;
  void OnDeleteAutoWeapon(int nSlotPos) override { dropped.push_back(nSlotPos); }
  void SetLevel(int nLevel) override { level = nLevel; }
  std::optional<double> GetUserWeaponAttackValue() const override { return std::nullopt; }
  AbilityInfo GetAbilityInfo() const override { return {}; }
};

// Runs a waited-on routine to its end and notes that it ended.
inline engine::Routine Awaited(engine::Routine routine, bool* finished) {
  co_await std::move(routine);
  *finished = true;
}

struct PathsE2E : nettest::HubFixture {
  testsupport::TestServer srv{ServerOptions()};
  engine::CurlHttp curl;  // gone before the server, so no kept-alive connection holds up its stop
  RecordingLinks links;
  FakeUnit unit;
  PlayerGameInfo* player = nullptr;
  int done = 0;     // done callbacks seen
  int results = 0;  // result callbacks seen
  std::map<std::string, std::string, std::less<>> replies;  // the data of each path's last successful reply

  // Design-data catalogue, fixed draws, gems for every stage clear (the shop and the enchantments are paid
  // in gems), plenty of rebirth points (artifacts), a version and one event notice.
  static server::Options ServerOptions() {
    server::Options o = testsupport::DesignOptions();
    o.seed = 11;
    o.rules.stageClearGem = 100;
    o.catalog.rebirthMinPoint = 300;
    o.clientVersion = "1.0.0";
    o.events = Json::array();
    o.events.push_back(Json{{"id", 7},
                            {"image", "event_7"},
                            {"button_text", "Go"},
                            {"url", "https://example.test/7"},
                            {"start_event", "2026-03-01T00:00:00Z"},
                            {"end_event", "2026-04-01T00:00:00Z"},
                            {"only_one", false}});
    return o;
  }

  engine::Http& Client() override { return curl; }

  void SetUp() override {
    HubFixture::SetUp();
    settings.Set("server_url", srv.BaseUrl());
    WebNetworkLib::Instance()->SetOnRequestEnded([this](std::string_view path, int32_t result) {
      if (result == WNRS_SUCCESS) replies[std::string(path)] = WebNetworkLib::Instance()->m_PacketResult.strData;
    });
    OrbaltDataManager::m_dicShop.Clear();
    player = PlayerGameInfo::Instance();
    player->SetLinks(&links);
    // As the game wires the hub into the player state.
    WireHubToPlayer(WebNetwork::Hooks());
    ASSERT_TRUE(GlobalFunction::InitGlobalInfo());
    player->SetNickName("Pilot");
    player->SetUniqueID(kUid);
    Login();
  }
  void TearDown() override {
    if (player) player->SetLinks(nullptr);
    OrbaltDataManager::m_dicShop.Clear();
    HubFixture::TearDown();
  }

  // ---- frames ----

  // Frames (with a short real pause each, as a real frame would take) until the predicate holds.
  bool RunUntil(const std::function<bool()>& until, double seconds = 5) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!until()) {
      if (std::chrono::steady_clock::now() > end) return false;
      Step();
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    return true;
  }
  // No request pending or in flight.
  bool Settled() const {
    if (WebNetworkLib::Instance()->IsSending() || curl.activeCount() != 0) return false;
    for (auto& [kind, busy] : hub->m_dicDoingNetwrokDataPacket)
      if (busy) return false;
    return true;
  }
  void Settle() { ASSERT_TRUE(RunUntil([this] { return Settled(); })) << "requests still pending"; }

  // A send operation with a done callback: accepted, and its done callback seen.
  void Send(const std::function<bool(WebNetwork::DoneEvent)>& start) {
    const int before = done;
    ASSERT_TRUE(start([this] { ++done; })) << "the request was refused";
    ASSERT_TRUE(RunUntil([&] { return done > before; })) << "no done callback";
    Settle();
  }
  // A send operation without a done callback (its kind's mark tells when it is over).
  void SendQuiet(NetworkDataPacketType kind, const std::function<bool()>& start) {
    ASSERT_TRUE(start()) << "the request was refused";
    ASSERT_TRUE(RunUntil([&] { return !hub->IsDoingNetworkDataPacket(kind); }));
    Settle();
  }
  // A waited-on routine, started on the caller's component as the title starts it.
  void Await(engine::Routine routine) {
    bool finished = false;
    ASSERT_TRUE(caller->StartCoroutine(Awaited(std::move(routine), &finished)));
    ASSERT_TRUE(RunUntil([&] { return finished; })) << "the routine did not end";
    Settle();
  }

  // ---- the server's side ----

  Json Entry() { return srv.server().Player(kUid); }
  Json Record() { return Entry()["record"]; }
  const server::Catalog& Catalog() { return srv.server().options().catalog; }
  static Json ServerItem(const Json& record, int64_t cuid) {
    for (auto& i : record["item"])
      if (i.value("CUID", int64_t{0}) == cuid) return i;
    return Json();
  }

  // ---- the game's side of the requests ----

  std::string Token() const { return player->GetAccessToken(); }
  GameData& Game() const { return *player->GetGameData(); }

  // As the title logs in: the runtime lists emptied first, then the state built from the reply.
  void Login() {
    player->Init(true);
    bool loaded = false;
    ASSERT_TRUE(hub->OnSendLogin(kUid, "Pilot", PT_PlayStore, DT_AOS, [&](const std::string& data) {
      player->LoadData(data);
      loaded = true;
    }));
    ASSERT_TRUE(RunUntil([&] { return loaded; }));
    Settle();
    ASSERT_FALSE(Token().empty());
  }

  // A goods flight landing on its counter: the amount is credited to the goods item of that row.
  void Fly(int goodsIndex, double amount) {
    if (amount > 0) player->AddItem(goodsIndex, amount);
  }

  // What the game applies locally and reports with the next stage update (gold earned in battle, levels).
  void Report() {
    SendQuiet(NDPT_UpdateInfoForStage, [this] {
      hub->UpdateInfoForStage();
      return hub->IsDoingNetworkDataPacket(NDPT_UpdateInfoForStage);
    });
  }
  void EarnGold(double gold) {
    player->AddGold(gold);
    Report();
  }
  void SetLevel(int level) {
    Game().m_nPlayerLevel = level;
    Report();
  }

  // A stage clear as the game mode plays it: the gold reward and the reply's gems fly to their counters,
  // the reward item (when the reply names a row) is added, the quests count the clear, the next stage.
  bool SendStageClear(WebNetwork::DoneEvent doneEvent, packetRecvStageClear** got = nullptr) {
    return hub->OnSendStageCleaer(
        Token(), player->GetCurStageLevel(), player->GetGoldCount(), stItemInfo{kGold, kStageGold},
        player->GetPlayerLevel(), player->GetSlotInfoList(),
        [this, got](packetRecvStageClear* r, stItemInfo reward) {
          if (got) *got = r;
          ++results;
          Fly(kGem, r->nGem);
          Fly(reward.nItemIndex, reward.dItemCount);
          if (r->rewardItemInfo && OrbaltDataManager::GetMethod()->GetItem(r->rewardItemInfo->m_nDataIndex))
            player->AddItem(r->rewardItemInfo);
          QuestManager::Instance()->OnQuestFill(player->GetCurStageLevel(), 0, CommDefine::QuestType::QT_StageClear);
          hub->OnSendUpdateQuestInfo(Token());
          player->OnChangeNextStage(player->GetCurStageLevel() + 1);
        },
        std::move(doneEvent));
  }
  packetRecvStageClear* ClearStage() {
    packetRecvStageClear* got = nullptr;
    Send([&](WebNetwork::DoneEvent doneEvent) { return SendStageClear(std::move(doneEvent), &got); });
    return got;
  }
  void ClearStages(int n) {
    for (int i = 0; i < n; ++i) ClearStage();
  }

  // The shop catalogue, fetched as the title fetches it.
  void FetchShop() {
    Await(hub->sendGetShopInfo([](const std::string& d) { OrbaltDataManager::SetShopData(d); }, nullptr));
  }
  const rtDataShop* ShopRowFor(int buyItem) const {
    for (auto& row : OrbaltDataManager::m_dicShop)
      if (row->linkBuyItem && row->linkBuyItem->Index == buyItem) return row.get();
    return nullptr;
  }
  // A purchase as the shop screen makes it: the reply merged; a random box's reveal read from it.
  GDReceiveReawrdInfo Buy(int buyItem) {
    GDReceiveReawrdInfo reveal;
    if (OrbaltDataManager::m_dicShop.empty()) FetchShop();
    const rtDataShop* row = ShopRowFor(buyItem);
    EXPECT_NE(row, nullptr) << "no shop row sells " << buyItem;
    if (!row) return reveal;
    Send([&](WebNetwork::DoneEvent doneEvent) {
      return hub->OnSendBuyShopItem(
          Token(), player->GetGoldCount(), row,
          [&](const rtDataShop* info, const std::string& data) {
            ++results;
            EXPECT_TRUE(player->EditItemInfo(data));
            if (info->linkBuyItem && info->linkBuyItem->m_eItemType == CommDefine::ItemType::IT_RandomBox) {
              EXPECT_TRUE(reveal.StartJsonDecode(data));
            }
            QuestManager::Instance()->OnQuestFill(1, static_cast<int>(info->m_eShopCategoryType),
                                                  CommDefine::QuestType::QT_ShopBuy);
            hub->OnSendUpdateQuestInfo(Token());
          },
          std::move(doneEvent));
    });
    return reveal;
  }
  // A weapon from the first random box (an auto weapon of the small, medium or large class).
  WeaponItemInfo* BuyWeapon() {
    GDReceiveReawrdInfo reveal = Buy(4001);
    EXPECT_EQ(reveal.m_listRewardItem.size(), 1u);
    if (reveal.m_listRewardItem.empty()) return nullptr;
    return player->GetWeaponItem(reveal.m_listRewardItem[0]->m_CUID);
  }

  // The rebirth as the game mode applies it.
  GDReceiveReawrdInfo Rebirth() {
    GDReceiveReawrdInfo reward;
    const rtDataRebirth* row = GlobalFunction::GetRebirthData(player->GetRebirthCount());
    Send([&](WebNetwork::DoneEvent doneEvent) {
      return hub->OnSendRebirth(Token(), [&](const std::string& data) {
        ++results;
        player->OnRebirthStart(row, &unit, data);
        EXPECT_TRUE(reward.StartJsonDecode(data));
        QuestManager::Instance()->OnQuestFill(1, 0, CommDefine::QuestType::QT_Rebirth);
        hub->OnSendUpdateQuestInfo(Token());
      }, std::move(doneEvent));
    });
    return reward;
  }

  // An artifact bought with rebirth points (after a rebirth).
  ArtifactItemInfo* BuyArtifact() {
    int index = 0;
    Send([&](WebNetwork::DoneEvent doneEvent) {
      return hub->OnSendBuyArtifact(Token(), [&](const std::string& data) {
        ++results;
        EXPECT_TRUE(player->EditItemInfo(data));
        GDReceiveOneReawrdInfo got;
        EXPECT_TRUE(got.StartJsonDecode(data));
        if (got.rewardItem) index = got.rewardItem->m_nDataIndex;
      }, std::move(doneEvent));
    });
    return player->GetArtifactItemInfo(index);
  }

  // ---- comparisons ----

  // The player state as text: everything a failed request must leave as it was.
  std::string Snapshot() const {
    std::ostringstream s;
    GameData& g = Game();
    s << "gold " << player->GetGoldCount() << " gem " << player->GetDiaCount() << " rp "
      << player->GetRebirthPointCount() << " level " << g.m_nPlayerLevel << " stage " << g.m_nCurAdventureStageLevel
      << "/" << g.m_nBestAdventureStageLevel << " rebirths " << g.m_nRebirthCount << " char "
      << g.m_nEquipCharacterIndex << " ship " << g.m_nEquipSpaceShipIndex << " user " << g.m_lEquipUserWeaponUID
      << " items " << player->GetItems().size() << "/" << g.m_listItem.size() << "\n";
    for (auto& i : g.m_listItem) {
      s << " item " << i->m_CUID << " " << i->m_nDataIndex << " L" << i->m_nLevel << " x" << i->m_dCount;
      if (auto* w = dynamic_cast<CWeaponItemInfo*>(i.get())) s << " @" << w->m_nSlotPos;
      s << "\n";
    }
    for (auto& sl : g.m_listSlotInfo)
      s << " slot " << int(sl->m_bySlotPos) << " L" << sl->m_nSlotLevel << " w" << sl->m_lEquipWeaponUID << " s"
        << sl->m_nSkillIndex << (sl->m_bOpened ? " open" : "") << "\n";
    for (auto& q : g.m_listQuestInfo)
      s << " quest " << q->m_nQuestListIndex << " " << q->m_nCurQuestIndex << " " << q->m_dCurConditionCount
        << (q->m_bGetedReward ? " taken" : "") << "\n";
    for (auto* a : player->GetArtifactItems())
      s << " artifact " << a->GetItemIndex() << " L" << a->GetItemLevel() << "\n";
    return s.str();
  }

  // The player state agrees with the server's record wherever both keep a value. Quest counts made on the
  // device reach the server with the next quest report, which is sent first.
  void ExpectAgreesWithServer() {
    Settle();
    SendQuiet(NDPT_Quest, [this] { return hub->OnSendUpdateQuestInfo(Token()); });
    const Json r = Record();
    GameData& g = Game();
    EXPECT_EQ(player->GetGoldCount(), r.value("gold", -1.0)) << "gold";
    EXPECT_EQ(player->GetDiaCount(), r.value("gem", -1.0)) << "gems";
    EXPECT_EQ(player->GetRebirthPointCount(), r.value("rebirth_point", -1.0)) << "rebirth points";
    EXPECT_EQ(g.m_nPlayerLevel, r.value("player_level", -1));
    EXPECT_EQ(g.m_nCurAdventureStageLevel, r.value("cur_adventure_stage_level", -1));
    EXPECT_EQ(g.m_nBestAdventureStageLevel, r.value("best_adventure_stage_level", -1));
    EXPECT_EQ(g.m_nRebirthCount, r.value("rebirth_count", -1));
    EXPECT_EQ(g.m_nEquipCharacterIndex, r.value("character_equip_id", -1));
    EXPECT_EQ(g.m_nEquipSpaceShipIndex, r.value("spaceship_equip_id", -1));
    EXPECT_EQ(g.m_lEquipUserWeaponUID, r.value("user_weapon_uid", int64_t{-1}));
    ASSERT_NE(player->GetEquipCharacterItem(), nullptr);
    EXPECT_EQ(player->GetEquipCharacterItem()->GetItemIndex(), g.m_nEquipCharacterIndex);
    ASSERT_NE(player->GetEquipSpaceShipItem(), nullptr);
    EXPECT_EQ(player->GetEquipSpaceShipItem()->GetItemIndex(), g.m_nEquipSpaceShipIndex);
    ASSERT_NE(player->GetEquipUserWeaponItem(), nullptr);
    EXPECT_EQ(player->GetEquipUserWeaponItem()->GetItemUID(), g.m_lEquipUserWeaponUID);

    // Every record the server keeps, the same on the client and held by an owned item; no other owned
    // item but the goods (whose amounts the server keeps as the three currencies).
    size_t owned = 0;
    for (auto* item : player->GetItems())
      if (item->GetItemType() != CommDefine::ItemType::IT_Goods) ++owned;
    EXPECT_EQ(owned, r["item"].size()) << "owned items";
    for (auto& si : r["item"]) {
      const int64_t cuid = si.value("CUID", int64_t{0});
      ItemInfo* item = player->GetItem(cuid);
      if (!item) {
        ADD_FAILURE() << "the client owns no item " << si.dump();
        continue;
      }
      EXPECT_EQ(item->GetItemIndex(), si.value("nDataIndex", 0)) << si.dump();
      EXPECT_EQ(item->GetItemLevel(), si.value("nLevel", 0)) << si.dump();
      EXPECT_EQ(item->GetItemCount(), si.value("dCount", 0.0)) << si.dump();
      if (auto* w = dynamic_cast<WeaponItemInfo*>(item)) {
        EXPECT_EQ(w->GetSlotPos(), si.value("nEquipPos", -1)) << si.dump();
        EXPECT_EQ(w->IsBaseWeapon(), si.value("bBaseWeapon", false)) << si.dump();
      }
    }
    for (auto& ss : r["slot_info"]) {
      const int pos = ss.value("bySlotPos", -1);
      CSlotInfo* slot = player->GetSlotInfo(pos);
      if (!slot) {
        ADD_FAILURE() << "no slot " << pos;
        continue;
      }
      EXPECT_EQ(slot->m_nSlotLevel, ss.value("nSlotLevel", -1)) << "slot " << pos;
      EXPECT_EQ(slot->m_lEquipWeaponUID, ss.value("lEquipWeaponUID", int64_t{-1})) << "slot " << pos;
      EXPECT_EQ(slot->m_nSkillIndex, ss.value("nSkillIndex", -1)) << "slot " << pos;
      EXPECT_EQ(slot->m_bOpened, ss.value("bOpened", false)) << "slot " << pos;
      WeaponItemInfo* mounted = player->GetEquipAutoWeaponItem(pos);
      if (slot->m_lEquipWeaponUID != 0) {
        EXPECT_TRUE(mounted && mounted->GetItemUID() == slot->m_lEquipWeaponUID) << "slot " << pos << " mounts another";
      }
    }
    for (auto& sq : r["quest_info"]) {
      const int chain = sq.value("nQuestListIndex", -1);
      const CQueestinfo* q = nullptr;
      for (auto& c : g.m_listQuestInfo)
        if (c->m_nQuestListIndex == chain) q = c.get();
      if (!q) {
        ADD_FAILURE() << "no quest chain " << chain;
        continue;
      }
      EXPECT_EQ(q->m_nCurQuestIndex, sq.value("nCurQuestIndex", -1)) << "chain " << chain;
      EXPECT_EQ(q->m_dCurConditionCount, sq.value("dCurConditionCount", -1.0)) << "chain " << chain;
      EXPECT_EQ(q->m_bGetedReward, sq.value("bGetedReward", false)) << "chain " << chain;
    }
    for (auto& sk : r["skill"]) {
      const CSkillInfo* k = g.GetSkillInfo(sk.value("nSkillIndex", -1));
      if (!k) {
        ADD_FAILURE() << "no skill " << sk.dump();
        continue;
      }
      EXPECT_EQ(k->m_nSkillLevel, sk.value("nSkillLevel", -1));
    }
    for (auto& st : r["tutorial_info"]) {
      bool found = false;
      for (auto& t : g.m_listTutorialInfo)
        if (static_cast<int>(t->m_ePhase) == st.value("ePhase", -1)) {
          found = true;
          EXPECT_EQ(t->m_bDone, st.value("bDone", false)) << st.dump();
          break;
        }
      EXPECT_TRUE(found) << st.dump();
    }
  }

  // No decode or merge complained.
  void ExpectNoWarnings() const {
    for (auto& line : log.Lines())
      EXPECT_LT(line.level, engine::LogLevel::Warning) << line.text;
  }
};

}  // namespace pathse2e
