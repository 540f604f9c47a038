// Every server path through the hub, table-driven: the body (keys, order, value types), the result and
// done callbacks in order, the error box for a failed result and for a transport failure, and the busy
// rule (refused while its own kind is pending, another kind accepted).
#include <functional>

#include "HubFixture.h"
#include "core/TextFormat.h"
#include "data/OrbaltDataManager.h"
#include "player/ItemInfo.h"
#include "player/rtDataShop.h"

using namespace nettest;

namespace {

// Stands for QuestInfo: what the quest-reward request reads of it.
struct FakeQuest {
  // These values appear in the quest/rewardQuest body as nQuestListIndex 2 and nCurQuestIndex 5.
  // OnSendQuestReward is a template, so a type with these two getters is enough.
  int32_t list = 2, quest = 5;
  int32_t GetQuestListIndex() const { return list; }
  int32_t GetQuestIndex() const { return quest; }
};

// Reply data reaches the callbacks with line breaks and indents; parsing and dumping it again
// gives the compact form used in kPaths. Empty data becomes "-" so that it shows in the journal.
std::string D(const std::string& data) { return data.empty() ? "-" : JsonObject::parse(data).dump(); }

// Holds the game records that the requests in kPaths are built from. The hooks and send lambdas
// hand out their addresses, so they live in the fixture and outlast every routine started in a
// test. Changing a value in SetUp means changing the bodies and journal lines in the table as
// well.
struct PathsTest : HubFixture {
  std::vector<CSlotInfoPtr> slots;
  std::vector<CSkillInfoPtr> skills;
  std::vector<CTutorialInfoPtr> tutorials;
  rtDataShop shop;
  ItemInfo character, spaceship;
  FakeQuest quest;
  std::vector<std::string> events;

  void SetUp() override {
    HubFixture::SetUp();
    auto s = std::make_shared<CSlotInfo>();
    s->m_bySlotPos = 3;
    s->m_nSlotLevel = 4;
    // Larger than 32 bits can hold, so a slot UID cut to int32_t would not survive unchanged.
    s->m_lEquipWeaponUID = 5000000001;
    s->m_nSkillIndex = 1;
    s->m_bOpened = true;
    slots.push_back(s);
    auto k = std::make_shared<CSkillInfo>();
    k->m_nSkillIndex = 7;
    k->m_nSkillLevel = 2;
    skills.push_back(k);
    auto t = std::make_shared<CTutorialInfo>();
    t->m_ePhase = FTP_Stage1Clear;
    t->m_bDone = true;
    tutorials.push_back(t);
    // Comes back as item_index 12 in the buy request and as "shop12" in its journal line.
    shop.Index = 12;
    // The enchant requests take an ItemInfo and send its index, which comes from this table row:
    // 1001 here and 2001 for the spaceship.
    character.m_rtItemData = OrbaltDataManager::GetMethod()->GetItem(1001);
    spaceship.m_rtItemData = OrbaltDataManager::GetMethod()->GetItem(2001);
    // The hub asks these hooks for state that a call does not pass in. UpdateInfoForStage takes no
    // arguments at all, so its token, gold, level, slots and skills come from here.
    WebNetworkHooks& h = WebNetwork::Hooks();
    // sendGetEventInfo takes no result callback; the hub delivers its data through this hook, so
    // the journal entry for that path is written here.
    h.SetEventInfo = [this](const std::string& data) { j.push_back("event " + D(data) + Busy(NDPT_GetEventInfo)); };
    h.GetAccessToken = [] { return std::string("tok"); };
    h.GetGoldCount = [] { return 1000.0; };
    h.GetPlayerLevel = [] { return 12; };
    h.GetSlotInfoList = [this] { return &slots; };
    h.GetSkillInfos = [this] { return &skills; };
  }

  // The body with the fixtures' list elements in place of $Q (quest), $S (slot), $K (skill), $T (tutorial).
  std::string Expected(std::string body) {
    auto put = [&](const std::string& mark, SerializerJson& record) {
      // Each search starts again from the front, so the loop ends only because a record's own JSON
      // does not contain its mark. Elements are written by the record's own encoder: the table
      // fixes where they stand in the body, not their inner keys.
      for (size_t p; (p = body.find(mark)) != std::string::npos;) body.replace(p, mark.size(), record.StartJsonEncode().dump());
    };
    put("$Q", *quests[0]);
    put("$S", *slots[0]);
    put("$K", *skills[0]);
    put("$T", *tutorials[0]);
    // Compacting after the marks are filled in puts the text in the form that Body returns, so the
    // two can be compared as strings.
    return Compact(body.c_str());
  }
};

// One row per server path, shared by all the tests below. A new path needs only a row here,
// provided its flags describe how the hub treats failures, since the failure tests take their
// expectations from them.
struct PathCase {
  const char* path;
  // The kind whose busy state is checked. Two paths may share one: both rank queries run as
  // NDPT_RankInfo.
  NetworkDataPacketType kind;
  bool guarded;          // a send operation that refuses while its kind is pending
  bool hasDone;          // calls a done callback
  // Kept apart from boxOnTransport because the two differ: event/onGetEvent is silent on a failed
  // result but reports a transport failure, and stage/updateInfo does the reverse. The two rank
  // queries show no box for either.
  bool boxOnResult;      // a result other than 1 shows the error box
  bool boxOnTransport;   // a transport failure shows the box for -1
  const char* body;      // what is sent, compact
  const char* reply;     // the data of a successful reply
  const char* onSuccess; // what the result callback records (empty: no callback)
  // Starts the request and returns whether it was accepted. The journal lines it leads to must
  // match onSuccess character for character.
  std::function<bool(PathsTest&)> send;
};

// Result callbacks record "result <context values> <data> busy|free".
const PathCase kPaths[] = {
    {"auth/login", NDPT_Login, true, false, true, true,
     R"({"uid":"uid-1","nickName":"Pilot","paltform":1,"device":1,"device_model":"Headless"})",
     R"({"access_token":"t2"})", R"(result {"access_token":"t2"} busy)",
     [](PathsTest& t) {
       // The two enum arguments go out as the number 1, and device_model is added by the hub. The
       // key paltform is the spelling on the wire and is compared exactly.
       return t.hub->OnSendLogin("uid-1", "Pilot", PT_PlayStore, DT_AOS, [&t](const std::string& d) {
         t.j.push_back("result " + D(d) + t.Busy(NDPT_Login));
       });
     }},
    {"auth/refreshTokenKey", NDPT_RefreshTokenKey, true, false, true, true, R"({"token_key":"tok"})",
     R"({"access_token":"t3"})", R"(result {"access_token":"t3"} busy)",
     [](PathsTest& t) {
       // The current token goes out as token_key and the new one comes back as access_token. Like
       // login, this path has no done callback.
       return t.hub->OnSendRefreshTokenKey("tok", [&t](const std::string& d) {
         t.j.push_back("result " + D(d) + t.Busy(NDPT_RefreshTokenKey));
       });
     }},
    {"event/onGetEvent", NDPT_GetEventInfo, false, false, false, true, "{}", R"({"EventInfoItem":[]})",
     R"(event {"EventInfoItem":[]} busy)",
     [](PathsTest& t) { return static_cast<bool>(t.caller->StartCoroutine(t.hub->sendGetEventInfo())); }},
    {"shop/onGetShopInfo", NDPT_GetShopInfo, false, true, true, true, "{}", R"({"shop":[]})",
     R"(result {"shop":[]} busy)",
     [](PathsTest& t) {
       // This operation is a routine that the caller starts itself, so acceptance means that
       // StartCoroutine gave a routine back. Such rows are marked unguarded and skipped by the
       // busy test.
       return static_cast<bool>(t.caller->StartCoroutine(t.hub->sendGetShopInfo(
           [&t](const std::string& d) { t.j.push_back("result " + D(d) + t.Busy(NDPT_GetShopInfo)); },
           t.Done(NDPT_GetShopInfo))));
     }},
    {"shop/onBuyShopItem", NDPT_BuyShopItem, true, true, true, true,
     R"({"token_key":"tok","gold":5000.0,"item_index":12})", R"({"ok":1})", R"(result shop12 {"ok":1} busy)",
     [](PathsTest& t) {
       // Gold is passed as a whole number but goes out as 5000.0: the body comparison tells a
       // floating-point value from an integer such as item_index.
       return t.hub->OnSendBuyShopItem(
           "tok", 5000, &t.shop,
           [&t](const rtDataShop* s, const std::string& d) {
             // The callback gets the shop row given to the send, so the caller can tell which
             // purchase was answered.
             t.j.push_back("result shop" + std::to_string(s->Index) + " " + D(d) + t.Busy(NDPT_BuyShopItem));
           },
           t.Done(NDPT_BuyShopItem));
     }},
    {"rank/getRankInfo", NDPT_RankInfo, false, true, false, false, R"({"token_key":"tok"})", R"({"rank_infos":[]})",
     R"(result {"rank_infos":[]} busy)",
     [](PathsTest& t) {
       // A failed rank query shows no box for either kind of failure; the caller learns of its end
       // only through the done callback.
       return static_cast<bool>(t.caller->StartCoroutine(t.hub->sendGetRankInfo(
           "tok", [&t](const std::string& d) { t.j.push_back("result " + D(d) + t.Busy(NDPT_RankInfo)); },
           t.Done(NDPT_RankInfo))));
     }},
    {"rank/getRankRewradResult", NDPT_RankInfo, false, true, false, false, R"({"token_key":"tok"})",
     R"({"rank_reweard_result":[]})", R"(result {"rank_reweard_result":[]} busy)",
     [](PathsTest& t) {
       // Uses the same kind as getRankInfo, so while either query is pending the hub reports
       // NDPT_RankInfo as busy.
       return static_cast<bool>(t.caller->StartCoroutine(t.hub->sendGetRankRewardResultInfo(
           "tok", [&t](const std::string& d) { t.j.push_back("result " + D(d) + t.Busy(NDPT_RankInfo)); },
           t.Done(NDPT_RankInfo))));
     }},
    {"rank/rewardRankResult", NDPT_GetRankReward, true, true, true, true, R"({"token_key":"tok","reward_id":4})",
     R"({"gem":30})", R"(result {"gem":30} busy)",
     [](PathsTest& t) {
       // The 4 goes out as reward_id and is not handed back: the callback gets the reply data
       // alone.
       return t.hub->OnSendGetRankReward(
           "tok", 4, [&t](const std::string& d) { t.j.push_back("result " + D(d) + t.Busy(NDPT_GetRankReward)); },
           t.Done(NDPT_GetRankReward));
     }},
    {"rank/playRank", NDPT_RankPlay, true, true, true, true, R"({"token_key":"tok"})", R"({"ok":1})",
     R"(result {"ok":1} busy)",
     [](PathsTest& t) {
       return t.hub->OnSendRankPlay(
           "tok", [&t](const std::string& d) { t.j.push_back("result " + D(d) + t.Busy(NDPT_RankPlay)); },
           t.Done(NDPT_RankPlay));
     }},
    {"equip/equipCharacter", NDPT_EquipCharacter, true, true, true, true,
     R"({"token_key":"tok","gold":100.0,"item_index":1001})", R"({"ok":1})", R"(result 1001 {"ok":1} busy)",
     [](PathsTest& t) {
       // The item index goes out in the body and comes back as the first callback argument, so one
       // handler can serve several characters.
       return t.hub->OnSendEquipCharacter(
           "tok", 100, 1001,
           [&t](int32_t i, const std::string& d) {
             t.j.push_back("result " + std::to_string(i) + " " + D(d) + t.Busy(NDPT_EquipCharacter));
           },
           t.Done(NDPT_EquipCharacter));
     }},
    {"equip/equipSpaceship", NDPT_EquipSpaceShip, true, true, true, true,
     R"({"token_key":"tok","gold":100.0,"item_index":2001})", R"({"ok":1})", R"(result 2001 {"ok":1} busy)",
     [](PathsTest& t) {
       // Same shape as equipCharacter but with a kind of its own, so the two do not hold each
       // other back.
       return t.hub->OnSendEquipSpaceship(
           "tok", 100, 2001,
           [&t](int32_t i, const std::string& d) {
             t.j.push_back("result " + std::to_string(i) + " " + D(d) + t.Busy(NDPT_EquipSpaceShip));
           },
           t.Done(NDPT_EquipSpaceShip));
     }},
    {"equip/equipWeapon", NDPT_EquipWeapon, true, true, true, true,
     R"({"token_key":"tok","gold":100.0,"equip_uid":5000000000,"unequip_uid":11})", R"({"ok":1})",
     R"(result 5000000000 11 {"ok":1} busy)",
     [](PathsTest& t) {
       // 5000000000 does not fit in 32 bits, so both the body and the callback must carry UIDs as
       // int64_t. The order is the equipped weapon first, then the one taken off.
       return t.hub->OnSendEquipWeapon(
           "tok", 100, 5000000000, 11,
           [&t](int64_t a, int64_t b, const std::string& d) {
             t.j.push_back("result " + std::to_string(a) + " " + std::to_string(b) + " " + D(d) +
                           t.Busy(NDPT_EquipWeapon));
           },
           t.Done(NDPT_EquipWeapon));
     }},
    {"equip/unequipWeapon", NDPT_UnEquipWeapon, true, true, true, true,
     R"({"token_key":"tok","gold":100.0,"unequip_uid":11})", R"({"ok":1})", R"(result 11 {"ok":1} busy)",
     [](PathsTest& t) {
       // Only the weapon taken off is named; there is no equip_uid key, not even with a zero.
       return t.hub->OnSendUnEquipWeapon(
           "tok", 100, 11,
           [&t](int64_t a, const std::string& d) {
             t.j.push_back("result " + std::to_string(a) + " " + D(d) + t.Busy(NDPT_UnEquipWeapon));
           },
           t.Done(NDPT_UnEquipWeapon));
     }},
    {"artifact/buyArtifact", NDPT_BuyArtifact, true, true, true, true, R"({"token_key":"tok"})",
     R"({"add_item":[]})", R"(result {"add_item":[]} busy)",
     [](PathsTest& t) {
       return t.hub->OnSendBuyArtifact(
           "tok", [&t](const std::string& d) { t.j.push_back("result " + D(d) + t.Busy(NDPT_BuyArtifact)); },
           t.Done(NDPT_BuyArtifact));
     }},
    {"artifact/levelupArtifact", NDPT_LevelupArtifact, true, true, true, true,
     R"({"token_key":"tok","item_index":3001})", R"({"ok":1})", R"(result 3001 {"ok":1} busy)",
     [](PathsTest& t) {
       // Unlike the equip and enchant requests, this one carries no gold.
       return t.hub->OnSendLevelupArtifact(
           "tok", 3001,
           [&t](int32_t i, const std::string& d) {
             t.j.push_back("result " + std::to_string(i) + " " + D(d) + t.Busy(NDPT_LevelupArtifact));
           },
           t.Done(NDPT_LevelupArtifact));
     }},
    {"stage/stageClear", NDPT_StageClear, true, true, true, true,
     R"({"token_key":"tok","stage_clear_num":7,"gold":1250.5,"player_level":12,"slot_info":[$S]})",
     R"({"gem":3,"gold":0,"video_reward":true})", "result gem=3 video=1 reward=1:250.5 busy",
     [](PathsTest& t) {
       // The gold sent is the total after the reward: 1000 + 250.5 = 1250.5. The reward itself is
       // not a key in the body but is handed to the callback unchanged.
       return t.hub->OnSendStageCleaer(
           "tok", 7, 1000, stItemInfo{1, 250.5}, 12, t.slots,
           [&t](packetRecvStageClear* r, stItemInfo reward) {
             // The hub decodes the reply into a packetRecvStageClear first. The amount goes
             // through TextFormat because std::to_string would write 250.5 as 250.500000.
             t.j.push_back("result gem=" + std::to_string(r->nGem) +
                           " video=" + std::to_string(r->bStageClearVideoReward) + " reward=" +
                           std::to_string(reward.nItemIndex) + ":" + TextFormat::Format("{0}", reward.dItemCount) +
                           t.Busy(NDPT_StageClear));
           },
           t.Done(NDPT_StageClear));
     }},
    {"stage/stageFail", NDPT_StageFail, true, true, true, true,
     R"({"token_key":"tok","quest_info":[$Q],"gold":1000.0,"player_level":12})", R"({"video_reward":true})",
     "result video=1 busy",
     [](PathsTest& t) {
       // quest_info is not an argument; the hub adds its own quest list. The slots passed here add
       // no key to the expected body.
       return t.hub->OnSendStageFail(
           "tok", 1000, 12, t.slots,
           [&t](packetRecvStageClear* r) {
             t.j.push_back("result video=" + std::to_string(r->bStageClearVideoReward) + t.Busy(NDPT_StageFail));
           },
           t.Done(NDPT_StageFail));
     }},
    {"stage/getVideoRewardItemIfno", NDPT_VRII, true, true, true, true,
     R"({"token_key":"tok","stage_clear_num":0,"gold":250.5})", R"({"gem":2,"gold":500})", "result gem=2 gold=500 busy",
     [](PathsTest& t) {
       // Gold goes out as given, with no reward added. stage_clear_num is not an argument here but
       // is still sent, as 0.
       return t.hub->OnSendVideoRewardItemInfo(
           "tok", 250.5,
           [&t](packetRecvStageClear* r) {
             t.j.push_back("result gem=" + std::to_string(r->nGem) + " gold=" + TextFormat::Format("{0}", r->dGold) +
                           t.Busy(NDPT_VRII));
           },
           t.Done(NDPT_VRII));
     }},
    {"stage/updateVideoRewardItemIfno", NDPT_UVRII, true, true, true, true, R"({"token_key":"tok"})",
     R"({"gem":2,"gold":500})", "result gem=2 gold=500 busy",
     [](PathsTest& t) {
       // Sends the token alone, yet the reply is decoded into the same record as for the other
       // stage rewards.
       return t.hub->OnSendUpdateVideoRewardItemInfo(
           "tok",
           [&t](packetRecvStageClear* r) {
             t.j.push_back("result gem=" + std::to_string(r->nGem) + " gold=" + TextFormat::Format("{0}", r->dGold) +
                           t.Busy(NDPT_UVRII));
           },
           t.Done(NDPT_UVRII));
     }},
    {"stage/updateInfo", NDPT_UpdateInfoForStage, true, false, true, false,
     R"({"token_key":"tok","quest_info":[$Q],"gold":1000.0,"player_level":12,"slot_info":[$S],"skill_info":[$K]})",
     R"({"ok":1})", "",
     [](PathsTest& t) {
       // UpdateInfoForStage reports nothing back, so a request that appears at once is the sign of
       // acceptance. This holds only while the transport is free: a request that had to wait would
       // not raise the count.
       const size_t before = t.http.requests().size();
       t.hub->UpdateInfoForStage();
       return t.http.requests().size() > before;
     }},
    {"stage/onTimeWarp", NDPT_TimeWarp, true, true, true, true, R"({"token_key":"tok","stage_level":40})",
     R"({"ok":1})", R"(result {"ok":1} busy)",
     [](PathsTest& t) {
       // The 40 is sent as stage_level.
       return t.hub->OnSendTimeWarp(
           "tok", 40, [&t](const std::string& d) { t.j.push_back("result " + D(d) + t.Busy(NDPT_TimeWarp)); },
           t.Done(NDPT_TimeWarp));
     }},
    {"game/onAdsReward", NDPT_AdsReward, true, true, true, true,
     R"({"token_key":"tok","quest_info":[$Q],"gold":620.0})", R"({"gem":10,"gold":5})",
     "result gem=10 gold=5 reward=1:120 busy",
     [](PathsTest& t) {
       // As in stageClear, the reward is added before sending: 500 + 120 = 620. The gem and gold
       // of the reply stay separate from it, and all three reach the callback.
       return t.hub->OnSendAdsReward(
           "tok", 500, stItemInfo{1, 120},
           [&t](packetRecvBaseReward* r, stItemInfo reward) {
             t.j.push_back("result gem=" + std::to_string(r->nGem) + " gold=" + std::to_string(r->nGold) +
                           " reward=" + std::to_string(reward.nItemIndex) + ":" +
                           TextFormat::Format("{0}", reward.dItemCount) + t.Busy(NDPT_AdsReward));
           },
           t.Done(NDPT_AdsReward));
     }},
    {"game/onGoldExchange", NDPT_GoldExchange, true, true, true, true,
     R"({"token_key":"tok","gem":20.0,"gold":9000.0})", R"({"ignored":1})", "result busy",
     [](PathsTest& t) {
       // The result callback takes no arguments, so the reply data is dropped and only the success
       // is reported. Both amounts go out as floating-point values.
       return t.hub->OnSendGoldExchange(
           "tok", 20, 9000, [&t] { t.j.push_back("result" + t.Busy(NDPT_GoldExchange)); }, t.Done(NDPT_GoldExchange));
     }},
    {"game/onRebirth", NDPT_Rebirth, true, true, true, true, R"({"token_key":"tok"})", R"({"gem":1})",
     R"(result {"gem":1} busy)",
     [](PathsTest& t) {
       return t.hub->OnSendRebirth(
           "tok", [&t](const std::string& d) { t.j.push_back("result " + D(d) + t.Busy(NDPT_Rebirth)); },
           t.Done(NDPT_Rebirth));
     }},
    {"game/onSpecialContents", NDPT_SpecialContens, true, true, true, true,
     R"({"token_key":"tok","data_index":3,"type":2,"data_value":1800})", R"({"ok":1})", R"(result {"ok":1} busy)",
     [](PathsTest& t) {
       // The argument order differs from the body: the value 1800 is passed before the type, but
       // type is written before data_value. SCT_AdsBuff goes out as 2.
       return t.hub->OnSendSpecialContents(
           "tok", 3, 1800, CommDefine::SpecialContentsType::SCT_AdsBuff,
           [&t](const std::string& d) { t.j.push_back("result " + D(d) + t.Busy(NDPT_SpecialContens)); },
           t.Done(NDPT_SpecialContens));
     }},
    {"game/onTutorial", NDPT_Tutorial, true, false, true, true, R"({"token_key":"tok","tutorial_info":[$T]})",
     R"({"ok":1})", "", [](PathsTest& t) { return t.hub->OnSendTutorial("tok", t.tutorials); }},
    {"quest/updateQuest", NDPT_Quest, true, false, true, true, R"({"token_key":"tok","quest_info":[$Q]})",
     R"({"ok":1})", "", [](PathsTest& t) { return t.hub->OnSendUpdateQuestInfo("tok"); }},
    {"quest/rewardQuest", NDPT_QuestReward, true, true, true, true,
     R"({"token_key":"tok","quest_info":[$Q],"gold":1000.0,"nQuestListIndex":2,"nCurQuestIndex":5})",
     R"({"add_item":[]})", R"(result quest2 {"add_item":[]} busy)",
     [](PathsTest& t) {
       return t.hub->OnSendQuestReward<FakeQuest>(
           "tok", 1000, &t.quest,
           [&t](FakeQuest* q, const std::string& d) {
             // Compares addresses, so a callback given some other quest would record "quest-1"
             // instead of "quest2".
             t.j.push_back("result quest" + std::to_string(q == &t.quest ? q->list : -1) + " " + D(d) +
                           t.Busy(NDPT_QuestReward));
           },
           t.Done(NDPT_QuestReward));
     }},
    {"enchant/onEnchantCharacter", NDPT_EnchantCharacter, true, true, true, true,
     R"({"token_key":"tok","gold":900.0,"item_index":1001})", R"({"ok":1})", R"(result item1001 {"ok":1} busy)",
     [](PathsTest& t) {
       // Takes the item itself rather than an index: the index is read from it for the body, and
       // the same pointer goes to the callback.
       return t.hub->OnSendEnchantCharacter(
           "tok", 900, &t.character,
           [&t](ItemInfo* i, const std::string& d) {
             t.j.push_back("result item" + std::to_string(i->GetItemIndex()) + " " + D(d) +
                           t.Busy(NDPT_EnchantCharacter));
           },
           t.Done(NDPT_EnchantCharacter));
     }},
    {"enchant/onEnchantSpaceShip", NDPT_EnchantSpaceShip, true, true, true, true,
     R"({"token_key":"tok","gold":900.0,"item_index":2001})", R"({"ok":1})", R"(result item2001 {"ok":1} busy)",
     [](PathsTest& t) {
       return t.hub->OnSendEnchantSpaceShip(
           "tok", 900, &t.spaceship,
           [&t](ItemInfo* i, const std::string& d) {
             t.j.push_back("result item" + std::to_string(i->GetItemIndex()) + " " + D(d) +
                           t.Busy(NDPT_EnchantSpaceShip));
           },
           t.Done(NDPT_EnchantSpaceShip));
     }},
    {"enchant/onEnchantWeapon", NDPT_EnchantWeapon, true, true, true, true,
     R"({"token_key":"tok","gold":900.0,"item_uid":11,"del_item_uid":12})", R"({"ok":1})",
     R"(result 11 12 {"ok":1} busy)",
     [](PathsTest& t) {
       // Two UIDs of the same type sit side by side, so the distinct values 11 and 12 expose a
       // swap. The first goes out as item_uid, the second as del_item_uid, and the callback gets
       // them in that order.
       return t.hub->OnSendEnchantWeapon(
           "tok", 900, 11, 12,
           [&t](int64_t a, int64_t b, const std::string& d) {
             t.j.push_back("result " + std::to_string(a) + " " + std::to_string(b) + " " + D(d) +
                           t.Busy(NDPT_EnchantWeapon));
           },
           t.Done(NDPT_EnchantWeapon));
     }},
    {"enchant/onDisassembleWeapon", NDPT_DisassembleWeapon, true, true, true, true,
     R"({"token_key":"tok","gold":900.0,"item_uid":11})", R"({"gem":5})", R"(result 11 {"gem":5} busy)",
     [](PathsTest& t) {
       // Here the reply data matters to the caller, so it is passed on along with the UID of the
       // weapon.
       return t.hub->OnSendDisassembleWeapon(
           "tok", 900, 11,
           [&t](int64_t a, const std::string& d) {
             t.j.push_back("result " + std::to_string(a) + " " + D(d) + t.Busy(NDPT_DisassembleWeapon));
           },
           t.Done(NDPT_DisassembleWeapon));
     }},
};

// Another guarded kind, to show that a pending request holds back only its own kind.
bool SendOther(PathsTest& t, NetworkDataPacketType kind) {
  // RankPlay serves for each kind but itself, and BuyArtifact steps in for that one, so the second
  // request can't be refused for being of the same kind.
  if (kind != NDPT_RankPlay) return t.hub->OnSendRankPlay("tok", nullptr, nullptr);
  return t.hub->OnSendBuyArtifact("tok", nullptr, nullptr);
}

}  // namespace

TEST_F(PathsTest, EachPathSendsItsBodyAndCallsBackInOrder) {
  for (const PathCase& c : kPaths) {
    SCOPED_TRACE(c.path);
    j.clear();
    // The client keeps finished operations in its list, so a new request shows as one more than
    // before and is the last entry.
    const size_t before = http.requests().size();
    ASSERT_TRUE(c.send(*this));
    ASSERT_EQ(http.requests().size(), before + 1);
    const engine::HttpOperationPtr& op = http.requests().back();
    EXPECT_EQ(op->request().url, std::string("http://game.test/api/") + c.path);
    EXPECT_EQ(op->request().method, engine::HttpMethod::Post);
    EXPECT_EQ(Body(op), Expected(c.body));
    EXPECT_TRUE(hub->IsDoingNetworkDataPacket(c.kind));
    // Sending alone must not call back; every entry in the journal comes from the answer.
    EXPECT_TRUE(j.empty());
    Answer(1, c.reply);
    Journal want;
    // The order is part of the contract: the result callback runs while its kind is still busy,
    // and done runs once it is free. A follow-up of the same guarded kind therefore belongs in
    // done; from the result callback it would be refused.
    if (*c.onSuccess) want.push_back(c.onSuccess);
    if (c.hasDone) want.push_back("done free");
    EXPECT_EQ(j, want);
    EXPECT_FALSE(hub->IsDoingNetworkDataPacket(c.kind));
    EXPECT_EQ(Box(), nullptr);
    EXPECT_EQ(http.activeCount(), 0u);
  }
}

TEST_F(PathsTest, AFailedResultShowsTheBoxAndSkipsTheResultCallback) {
  for (const PathCase& c : kPaths) {
    SCOPED_TRACE(c.path);
    j.clear();
    ASSERT_TRUE(c.send(*this));
    Answer(WNRS_CURRENCY_GOLD_NOT_ENOUGH);
    // Done runs on failure too, so a caller can rely on it to end a waiting state.
    EXPECT_EQ(j, c.hasDone ? Journal{"done free"} : Journal{});
    EXPECT_EQ(BoxText(), c.boxOnResult ? "Not enough gold." : "<no box>");
    if (c.boxOnResult) {
      EXPECT_EQ(BoxTitle(), "Information");
    }
    EXPECT_FALSE(hub->IsDoingNetworkDataPacket(c.kind));
    // Runs for rows without a box as well, so that a box from one row is not read as the result of
    // the next.
    CloseBox();
  }
}

TEST_F(PathsTest, ATransportFailureShowsTheBoxForMinusOne) {
  for (const PathCase& c : kPaths) {
    SCOPED_TRACE(c.path);
    j.clear();
    ASSERT_TRUE(c.send(*this));
    // No envelope arrives here, so there is no server result; the box carries the transport's own
    // error text in brackets.
    http.Fail(http.Next(), "Couldn't connect to server");
    Step();
    EXPECT_EQ(j, c.hasDone ? Journal{"done free"} : Journal{});
    EXPECT_EQ(BoxText(), c.boxOnTransport ? "Network error(Couldn't connect to server)" : "<no box>");
    EXPECT_FALSE(hub->IsDoingNetworkDataPacket(c.kind));
    EXPECT_FALSE(WebNetworkLib::Instance()->IsSending());
    CloseBox();
  }
}

TEST_F(PathsTest, APendingRequestRefusesOnlyItsOwnKind) {
  for (const PathCase& c : kPaths) {
    if (!c.guarded) continue;
    SCOPED_TRACE(c.path);
    j.clear();
    ASSERT_TRUE(c.send(*this));
    // The count is taken with the first request in flight; the expectations below are measured
    // against it.
    const size_t sent = http.requests().size();
    // A refusal returns false and puts nothing on the wire, and it leaves the pending request
    // untouched.
    EXPECT_FALSE(c.send(*this));
    EXPECT_EQ(http.requests().size(), sent);
    // Another kind is accepted at once and waits for the transport.
    EXPECT_TRUE(SendOther(*this, c.kind));
    EXPECT_EQ(http.requests().size(), sent);
    Answer(1, c.reply);
    ASSERT_EQ(http.requests().size(), sent + 1);  // sent in the frame that freed the transport
    // One more frame must not send anything further while the other kind's request is in flight.
    Step();
    ASSERT_EQ(http.requests().size(), sent + 1);
    // Finishes the other kind's request, which has no callbacks, so the transport is free for the
    // last round.
    Answer(1);
    // Accepted again once the first one is through.
    j.clear();
    ASSERT_TRUE(c.send(*this));
    Answer(1, c.reply);
    EXPECT_EQ(http.activeCount(), 0u);
  }
}

TEST_F(PathsTest, ARequestWithoutAnswerTimesOutAsATransportFailure) {
  // Set here so that the frame count below does not depend on a default.
  settings.Set("request_timeout", "15");
  for (const PathCase& c : kPaths) {
    SCOPED_TRACE(c.path);
    j.clear();
    ASSERT_TRUE(c.send(*this));
    // At 64 frames a second, 15 seconds are 960 frames. After 959 the request is still pending,
    // and the single Step that follows reaches the limit.
    Step(15 * 64 - 1);
    EXPECT_TRUE(j.empty());
    EXPECT_TRUE(hub->IsDoingNetworkDataPacket(c.kind));
    Step();
    // A time-out ends like any other transport failure: the result callback is skipped, done still
    // runs, and the box follows boxOnTransport.
    EXPECT_EQ(j, c.hasDone ? Journal{"done free"} : Journal{});
    EXPECT_EQ(BoxText(), c.boxOnTransport ? std::string("Network error(") + engine::FakeHttp::kTimeoutError + ")"
                                          : std::string("<no box>"));
    EXPECT_FALSE(hub->IsDoingNetworkDataPacket(c.kind));
    EXPECT_FALSE(WebNetworkLib::Instance()->IsSending());
    CloseBox();
    // The transport takes the next request at once.
    ASSERT_TRUE(c.send(*this));
    // Answering this second request leaves both the kind and the transport free for the next row;
    // without it, the next send would find the transport taken.
    Answer(1, c.reply);
    EXPECT_EQ(http.activeCount(), 0u);
  }
}
