// Every server path the client sends, through its send operation or routine, against the stand-in game
// server: each reply carries the keys the client reads, decodes and merges without a warning, changes the
// player state as the game expects, and leaves it agreeing with the server's stored record.
#include <set>

#include "PathsFixture.h"
#include "data/rtDataRows.h"
#include "player/CGameVersion.h"
#include "server/rules.h"

using namespace pathse2e;

namespace {

using QT = CommDefine::QuestType;
using GT = CommDefine::GoodsType;

// One row of kCases, which becomes one run of the EveryPath test. The body is called first with
// the fixture and does the sending and its own checks; afterwards the test looks up the reply by
// path, tests it for the keys, and compares client and server. A plain function pointer is enough
// because the state of a case lives in the fixture or in locals of the body.
struct PathCase {
  const char* name;  // the test's name
  const char* path;  // the server path it sends
  // True drops just the demand that the body raised results above 0. The reply must still have
  // arrived and the comparison with the server still runs.
  bool quiet;        // the request has no result callback
  void (*body)(PathsE2E& f);
  // Split at white space by the test, so an empty string asks for no key at all. Two rows with the
  // same path may list different keys: BuyCharacter wants "item gem", BuyRandomBox also wants
  // "add_item".
  const char* keys;  // what the client reads of the reply's data (space-separated keys), in this case
};

// googletest finds this through argument-dependent lookup, so it has to stay in the namespace of
// PathCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.path; }

// ---- helpers of the cases ----

QuestInfo* Quest(int chain) {
  // The argument is matched with the list index, not with GetQuestIndex, which moves on when a
  // reward is taken (RewardQuest relies on that). The result is nullptr if no entry matches.
  for (QuestInfo* q : QuestManager::Instance()->GetQuestInfoList())
    if (q->GetQuestListIndex() == chain) return q;
  return nullptr;
}

// Gives the first slot, in list order, whose size equals the weapon's type taken as a number, or
// nullptr. The pointer is borrowed from the player's slot list, which keeps ownership.
const CSlotInfo* SlotOfSize(PathsE2E& f, const WeaponItemInfo* weapon) {
  const int size = static_cast<int>(weapon->GetWeaponType());
  for (auto& s : f.player->GetSlotInfoList()) {
    const int pos = s->m_bySlotPos;
    // Positions up to 2 count as size 1, positions 3 and 4 as size 2, and higher ones as size 3.
    // For position 4 the first test fails and 4 <= 4 holds, so the size is 2 and a weapon of type
    // 2 fits.
    const int slotSize = pos <= 2 ? 1 : pos <= 4 ? 2 : 3;
    if (slotSize == size) return s.get();
  }
  return nullptr;
}

// Looks the item up in the record as the server holds it at the time of the call, so call it after
// the request that removes the item has ended. A null JSON value means the id was not found.
bool ServerItemGone(PathsE2E& f, int64_t cuid) { return PathsE2E::ServerItem(f.Record(), cuid).is_null(); }

void EquipCharacterOrShip(PathsE2E& f, int index, bool ship) {
  f.ClearStages(2);  // 200 gems
  f.Buy(index);
  // A fatal assertion leaves just this helper, not the case that called it. The callers therefore
  // test the equipped item for nullptr again before they read it.
  ASSERT_NE(f.player->GetItem(index), nullptr);
  f.Send([&](WebNetwork::DoneEvent done) {
    auto cb = [&f, ship](int32_t, const std::string& data) {
      ++f.results;
      EXPECT_TRUE(f.player->EditItemInfo(data));
      // This has to follow EditItemInfo: the call takes no data, so the freshly merged state is
      // what it has to work from.
      ship ? f.player->OnEquipSpaceShipItem() : f.player->OnEquipCharacterItem();
    };
    return ship ? f.hub->OnSendEquipSpaceship(f.Token(), f.player->GetGoldCount(), index, cb, std::move(done))
                : f.hub->OnSendEquipCharacter(f.Token(), f.player->GetGoldCount(), index, cb, std::move(done));
  });
}

// A bought weapon put into the slot of its size, in place of the weapon mounted there.
WeaponItemInfo* EquipBoughtWeapon(PathsE2E& f, int* slotPos) {
  f.ClearStage();
  WeaponItemInfo* bought = f.BuyWeapon();
  // The helper returns a pointer, so it can't use the ASSERT macros, which need a void function.
  // Failure is reported with EXPECT and passed on as nullptr, and the callers assert on that.
  if (!bought) return nullptr;
  const CSlotInfo* slot = SlotOfSize(f, bought);
  EXPECT_NE(slot, nullptr);
  if (!slot) return nullptr;
  *slotPos = slot->m_bySlotPos;
  // The request names both weapons by their ids, the one going in and the one coming out, so the
  // slot must already hold a weapon.
  WeaponItemInfo* mounted = f.player->GetEquipAutoWeaponItem(*slotPos);
  EXPECT_NE(mounted, nullptr);
  if (!mounted) return nullptr;
  f.Send([&](WebNetwork::DoneEvent done) {
    return f.hub->OnSendEquipWeapon(
        f.Token(), f.player->GetGoldCount(), bought->GetItemUID(), mounted->GetItemUID(),
        [&f](int64_t, int64_t, const std::string& data) {
          ++f.results;
          EXPECT_TRUE(f.player->EditItemInfo(data));
          f.player->OnEquipAutoWeapon();
        },
        std::move(done));
  });
  // This compares pointers, not ids: the merge is expected to update the existing weapon objects
  // in place. The checks below depend on it too, since they read bought and mounted through
  // pointers taken before the request.
  EXPECT_EQ(f.player->GetEquipAutoWeaponItem(*slotPos), bought);
  EXPECT_TRUE(bought->IsEquiped());
  EXPECT_FALSE(mounted->IsEquiped());
  const auto& spare = f.player->GetUnEquipAutoWeaponItems();
  EXPECT_NE(std::find(spare.begin(), spare.end(), mounted), spare.end());
  return bought;
}

void RankPlay(PathsE2E& f) {
  f.SetLevel(30);
  f.Rebirth();
  // Looked up after the rebirth because the rebirth count selects the row: the count is 1 for a
  // player reborn once, and that row is handed to OnRebirthStart with the reply.
  const rtDataRebirth* row = GlobalFunction::GetRebirthData(f.player->GetRebirthCount());
  f.Send([&](WebNetwork::DoneEvent done) {
    return f.hub->OnSendRankPlay(f.Token(), [&f, row](const std::string& data) {
      ++f.results;
      // One reply feeds both calls: the ranking part goes in here, and the same data then restarts
      // the run at level 1 and stage 1, as RankPlayCase checks.
      f.player->SetRankInfo(data);
      f.player->OnRebirthStart(row, &f.unit, data);
    }, std::move(done));
  });
}

// A week after a ranked run: logged in again (the old token has expired) and the results fetched.
void RankResults(PathsE2E& f) {
  RankPlay(f);
  // That is 604,800 seconds on the server's clock. The steps can't be swapped: the token argument
  // of the fetch below is read after Login, so it is the new one.
  f.srv.clock().Advance(7 * 86400);
  f.Login();
  // The operations starting with a small "send" take no done event; what they return is run to its
  // end by Await. Those starting with "OnSend" are given the done event by Send instead.
  f.Await(f.hub->sendGetRankRewardResultInfo(f.Token(), [&f](const std::string& data) {
    ++f.results;
    f.player->SetRankInfo(data);
  }, nullptr));
}

// ---- the cases ----

void Login(PathsE2E& f) {
  // The fixture has logged in before a body starts, so this token belongs to that first login and
  // the one below is the second.
  const std::string first = f.Token();
  const auto items = f.player->GetItems().size();
  f.Login();  // again: the state is rebuilt from the new reply
  // Counted by hand once the login has come back, because this row is not quiet and the test
  // demands a count above 0.
  ++f.results;
  EXPECT_NE(f.Token(), first);
  EXPECT_EQ(f.srv.server().TokenOwner(f.Token()), kUid);
  // One restart for the login before the body and one for the login here.
  EXPECT_EQ(f.links.tokenClockRestarts, 2);
  // An unchanged number of items shows that the second reply replaced the state. Had it been added
  // on top, the list would have grown.
  EXPECT_EQ(f.player->GetItems().size(), items);
  EXPECT_EQ(f.player->GetCurStageLevel(), 1);
  ASSERT_NE(f.player->GetCurStageData(), nullptr);
  EXPECT_EQ(f.player->GetEquipAutoWeaponItems().size(), 7u);
  ASSERT_NE(f.player->GetPlayerData(), nullptr);
  EXPECT_EQ(f.player->GetActiveSkillInfo().size(), f.player->GetPlayerData()->linkActiveSkill.Size());
  EXPECT_EQ(QuestManager::Instance()->GetQuestInfoList().size(), f.Catalog().questChains.size());
}

void RefreshToken(PathsE2E& f) {
  // Kept before sending for two uses: it is the token the request is made with, and the one that
  // the new token must differ from.
  const std::string old = f.Token();
  // OnSendRefreshTokenKey has no done event to pass on, so SendQuiet is given the kind of request
  // instead. The row is still not quiet, since the operation has a data callback that counts a
  // result.
  f.SendQuiet(NDPT_RefreshTokenKey, [&] {
    return f.hub->OnSendRefreshTokenKey(old, [&f](const std::string& data) {
      ++f.results;
      f.player->OnRefreshAccessToken(data);
    });
  });
  EXPECT_NE(f.Token(), old);
  EXPECT_EQ(f.srv.server().TokenOwner(f.Token()), kUid);
  EXPECT_EQ(f.links.tokenClockRestarts, 2);
}

void ServerCheck(PathsE2E& f) {
  f.Await(f.hub->sendServerCheck());  // ends only once the check passed
  // No callback exists to count in, so getting past the await is itself the result.
  ++f.results;
}

void VersionCheck(PathsE2E& f) {
  // As the title sends it: through the transport, with a handler of its own.
  packetVersionCheck packet;
  packet.m_nStore = 1;
  CGameVersion version;
  // Sending through the transport bypasses the hub, so this case has to judge the result code
  // itself and turn a transport error into a test failure. The store number 1 goes out in the
  // packet and is expected back in the decoded version.
  f.Await(WebNetworkLib::Instance()->StartSend(
      "check/onVersionCheck", packet,
      [&](int32_t result, const std::string& data) {
        ++f.results;
        EXPECT_EQ(result, WNRS_SUCCESS);
        EXPECT_TRUE(version.StartJsonDecode(data));
      },
      [](const std::string& error) { ADD_FAILURE() << error; }));
  EXPECT_TRUE(version.m_bHasVersion);
  EXPECT_EQ(version.m_strVersion, "1.0.0");
  EXPECT_EQ(version.m_nStore, 1);
}

void Events(PathsE2E& f) {
  WebNetworkHooks& h = WebNetwork::Hooks();
  // sendGetEventInfo takes no callback; the reply comes back through this hook. It must be set
  // before the request is sent, or the count and the player's event list would not be updated
  // here.
  h.SetEventInfo = [&f](const std::string& data) {
    ++f.results;
    f.player->SetEventInfo(data);
  };
  f.Await(f.hub->sendGetEventInfo());
  ASSERT_EQ(f.player->GetEventInfo().size(), 1u);
  const CEventInfoItem& e = *f.player->GetEventInfo()[0];
  EXPECT_EQ(e.m_nID, 7);
  EXPECT_EQ(e.m_strUrl, "https://example.test/7");
  EXPECT_EQ(e.m_strButtonText, "Go");
  // The expected start is built as UTC, so the check doesn't depend on the time zone of the
  // machine running it.
  EXPECT_EQ(e.m_dateStartEvent, engine::DateTime(2026, 3, 1, 0, 0, 0, 0, engine::DateTimeKind::Utc));
  EXPECT_EQ(f.links.eventSaves, 1);
}

void ShopCatalogue(PathsE2E& f) {
  f.FetchShop();
  ++f.results;
  const auto& rows = f.Catalog().shop;
  // Equal sizes together with the lookup of each id below rule out both missing and extra rows,
  // given that ids are unique. The expected values are the server's own catalogue, so a change of
  // price there needs no change here.
  ASSERT_EQ(OrbaltDataManager::m_dicShop.size(), rows.size());
  ASSERT_FALSE(rows.empty());
  for (auto& r : rows) {
    const rtDataShop* row = OrbaltDataManager::m_dicShop.Find(r.id);
    ASSERT_NE(row, nullptr) << r.id;
    EXPECT_EQ(row->m_PaymentItemCount, r.price);
    EXPECT_EQ(row->m_BuyItemCount, r.buyCount);
    // The reply names items by index, while the client's row holds pointers to item data. The
    // pointer has to be checked first because the next line reads the index through it.
    ASSERT_NE(row->linkBuyItem, nullptr) << r.id;
    EXPECT_EQ(row->linkBuyItem->Index, r.buyItem);
    ASSERT_NE(row->linkPaymentItem, nullptr) << r.id;
    EXPECT_EQ(row->linkPaymentItem->Index, r.paymentItem);
    EXPECT_EQ(static_cast<int>(row->m_eShopCategoryType), r.category);
  }
}

void BuyCharacter(PathsE2E& f) {
  f.ClearStages(2);
  // Read after the stage clears and before the purchase, so the difference below is the price
  // alone: two clears bring in 200 gems, and the character costs 200.
  const double gems = f.player->GetDiaCount();
  f.Buy(1002);
  EXPECT_EQ(f.player->GetDiaCount(), gems - 200);
  ItemInfo* bought = f.player->GetItem(1002);
  ASSERT_NE(bought, nullptr);
  EXPECT_EQ(bought->GetItemType(), CommDefine::ItemType::IT_Character);
  EXPECT_TRUE(f.player->IsNewCharacterItem());
  // The starting character plus the bought one.
  EXPECT_EQ(f.player->GetCharacterItems().size(), 2u);
}

void BuyRandomBox(PathsE2E& f) {
  f.ClearStage();
  const double gems = f.player->GetDiaCount();
  const auto weapons = f.player->GetWeaponItems().size();
  GDReceiveReawrdInfo reveal = f.Buy(4001);
  EXPECT_EQ(f.player->GetDiaCount(), gems - 30);
  ASSERT_EQ(reveal.m_listRewardItem.size(), 1u);
  // The reveal carries the id of the drawn weapon. Finding that id among the player's weapons
  // shows that what is revealed and what is owned are the same item.
  WeaponItemInfo* w = f.player->GetWeaponItem(reveal.m_listRewardItem[0]->m_CUID);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->IsNewItem());
  EXPECT_FALSE(w->IsEquiped());
  EXPECT_EQ(f.player->GetWeaponItems().size(), weapons + 1);
  const auto& spare = f.player->GetUnEquipAutoWeaponItems();
  EXPECT_NE(std::find(spare.begin(), spare.end(), w), spare.end());
}

void RankInfo(PathsE2E& f) {
  f.Await(f.hub->sendGetRankInfo(f.Token(), [&f](const std::string& data) {
    ++f.results;
    f.player->SetRankInfo(data);
  }, nullptr));
  EXPECT_EQ(f.player->GetRankType(), RT_Ranking);
  ASSERT_NE(f.player->GetRankInfo(), nullptr);
  EXPECT_GT(f.player->GetRankInfo()->rank_week, 0);
  ASSERT_NE(f.player->GetMyRank(), nullptr);
  EXPECT_EQ(f.player->GetMyRank()->nickname, "Pilot");
  // The expected number of reward rows is taken from the server's brackets, so it follows the
  // catalogue.
  EXPECT_EQ(f.player->GetRankRewardList().size(), f.Catalog().rankBrackets.size());
}

void RankRewardResults(PathsE2E& f) {
  RankResults(f);
  ASSERT_EQ(f.player->GetRankRewardResultList().size(), 1u);
  const CRankRewardResult& r = f.player->GetRankRewardResultList()[0];
  // The player from the fixture comes first in the ranking, and first place pays 500 gems as its
  // first reward.
  EXPECT_EQ(r.m_nRank, 1);
  EXPECT_EQ(r.indexRewadItem1, kGem);
  EXPECT_EQ(r.indexRewadItemCount1, 500);
}

void RankReward(PathsE2E& f) {
  RankResults(f);
  ASSERT_EQ(f.player->GetRankRewardResultList().size(), 1u);
  // A copy, not a reference, so the id and the reward count stay readable even if the claim
  // changes the player's result list.
  const CRankRewardResult result = f.player->GetRankRewardResultList()[0];
  const double gems = f.player->GetDiaCount();
  GDRankReawrdInfo reward;
  f.Send([&](WebNetwork::DoneEvent done) {
    return f.hub->OnSendGetRankReward(f.Token(), result.m_nID, [&](const std::string& data) {
      ++f.results;
      // As the reward screen takes it: merged (the reply's "gem" is the balance after the claim), then read
      // for its reveals; the first reward flies only as a show, crediting nothing.
      EXPECT_TRUE(f.player->EditItemInfo(data));
      EXPECT_TRUE(reward.StartJsonDecode(data));
      // Here m_nRewardGem is a balance, not an amount: with 200 gems before and a reward of 500 it
      // reads 700. Adding it to the player's gems would pay the old balance twice.
      EXPECT_EQ(reward.m_nRewardGem, gems + result.indexRewadItemCount1);
    }, std::move(done));
  });
  EXPECT_EQ(f.player->GetDiaCount(), gems + result.indexRewadItemCount1);
  // The second reward, a random box, is revealed opened.
  ASSERT_EQ(reward.m_listRewardItem.size(), 1u);
  // The ids revealed must exist among the player's items, which works because EditItemInfo merged
  // the same reply before the reveal was read.
  for (auto& item : reward.m_listRewardItem[0]) EXPECT_NE(f.player->GetItem(item->m_CUID), nullptr);
}

void RankPlayCase(PathsE2E& f) {
  RankPlay(f);
  EXPECT_EQ(f.player->GetPlayerLevel(), 1);
  EXPECT_EQ(f.player->GetCurStageLevel(), 1);
  EXPECT_EQ(f.unit.level, 1);
  bool listed = false;
  // The flag stays true once a match is found, so later entries can't reset it. It shows that
  // starting a ranked run puts the player into the list the reply brings.
  for (auto& e : f.player->GetRankList()) listed = listed || e.nickname == "Pilot";
  EXPECT_TRUE(listed);
}

void EquipCharacter(PathsE2E& f) {
  EquipCharacterOrShip(f, 1002, false);
  ASSERT_NE(f.player->GetEquipCharacterItem(), nullptr);
  EXPECT_EQ(f.player->GetEquipCharacterItem()->GetItemIndex(), 1002);
}

void EquipSpaceship(PathsE2E& f) {
  EquipCharacterOrShip(f, 2002, true);
  ASSERT_NE(f.player->GetEquipSpaceShipItem(), nullptr);
  EXPECT_EQ(f.player->GetEquipSpaceShipItem()->GetItemIndex(), 2002);
}

void EquipWeapon(PathsE2E& f) {
  int pos = -1;
  WeaponItemInfo* w = EquipBoughtWeapon(f, &pos);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->GetSlotPos(), pos);
}

void UnEquipWeapon(PathsE2E& f) {
  int pos = -1;
  WeaponItemInfo* w = EquipBoughtWeapon(f, &pos);
  ASSERT_NE(w, nullptr);
  f.Send([&](WebNetwork::DoneEvent done) {
    return f.hub->OnSendUnEquipWeapon(f.Token(), f.player->GetGoldCount(), w->GetItemUID(),
                                      [&f](int64_t, const std::string& data) {
                                        ++f.results;
                                        EXPECT_TRUE(f.player->EditItemInfo(data));
                                        f.player->OnEquipAutoWeapon();
                                      },
                                      std::move(done));
  });
  EXPECT_FALSE(w->IsEquiped());
  // Position -1 stands for being in no slot. The weapon object itself stays with the player, so w
  // can still be read after the merge.
  EXPECT_EQ(w->GetSlotPos(), -1);
  // A slot is not left empty when its weapon is taken out: a base weapon takes the place.
  WeaponItemInfo* base = f.player->GetEquipAutoWeaponItem(pos);
  ASSERT_NE(base, nullptr);
  EXPECT_TRUE(base->IsBaseWeapon());
}

void BuyArtifact(PathsE2E& f) {
  f.SetLevel(30);
  f.Rebirth();
  // Rebirth points pay for artifacts, which is why the case needs a rebirth first. The balance is
  // read after it, so the difference below is the price alone, and that comes from the server's
  // catalogue.
  const double points = f.player->GetRebirthPointCount();
  ArtifactItemInfo* a = f.BuyArtifact();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(f.player->GetArtifactItems().size(), 1u);
  EXPECT_EQ(f.player->GetRebirthPointCount(), points - f.Catalog().ArtifactBuyCost(0));
}

void LevelupArtifact(PathsE2E& f) {
  f.SetLevel(30);
  f.Rebirth();
  ArtifactItemInfo* a = f.BuyArtifact();
  ASSERT_NE(a, nullptr);
  // Read again after the purchase; otherwise the price of the artifact would hide whether the
  // level-up itself cost anything.
  const double points = f.player->GetRebirthPointCount();
  const int index = a->GetItemIndex();
  f.Send([&](WebNetwork::DoneEvent done) {
    return f.hub->OnSendLevelupArtifact(f.Token(), index, [&f](int32_t i, const std::string& data) {
      ++f.results;
      f.player->OnArtifactLevelUp(i, data);
    }, std::move(done));
  });
  EXPECT_EQ(a->GetItemLevel(), 1);
  EXPECT_LT(f.player->GetRebirthPointCount(), points);
}

void StageClear(PathsE2E& f) {
  const double gems = f.player->GetDiaCount(), gold = f.player->GetGoldCount();
  packetRecvStageClear* r = f.ClearStage();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->nGem, 100);
  EXPECT_TRUE(r->bStageClearVideoReward);
  EXPECT_EQ(r->rewardItemInfo, nullptr);  // stage 1 pays no item
  EXPECT_EQ(f.player->GetDiaCount(), gems + 100);
  EXPECT_EQ(f.player->GetGoldCount(), gold + kStageGold);
  EXPECT_EQ(f.player->GetCurStageLevel(), 2);
  // Comparing the whole vector checks the number of reports as well as the value: exactly one
  // score was sent, the new stage level 2.
  EXPECT_EQ(f.links.scores, std::vector<int32_t>{2});
}

void StageClearWithReward(PathsE2E& f) {
  // A new player starts at stage 1, so four clears lead to stage 5, the one whose reward is
  // tested.
  f.ClearStages(4);
  packetRecvStageClear* r = f.ClearStage();  // stage 5 pays the first random box
  ASSERT_NE(r, nullptr);
  ASSERT_NE(r->rewardItemInfo, nullptr);
  EXPECT_EQ(r->rewardItemInfo->m_nDataIndex, 4001);
  ItemInfo* box = f.player->GetItem(4001);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetItemCount(), 1);
  // The next stage pays none: nothing of the previous reply's item is left.
  r = f.ClearStage();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->rewardItemInfo, nullptr);
  // The pointer still refers to the box from stage 5. A count of 2 here would mean that the
  // earlier reward had been credited again.
  EXPECT_EQ(box->GetItemCount(), 1);
}

void StageFail(PathsE2E& f) {
  const std::string before = f.Snapshot();
  f.Send([&](WebNetwork::DoneEvent done) {
    return f.hub->OnSendStageFail(f.Token(), f.player->GetGoldCount(), f.player->GetPlayerLevel(),
                                  f.player->GetSlotInfoList(), [&f](packetRecvStageClear* r) {
                                    ++f.results;
                                    EXPECT_TRUE(r->bStageClearVideoReward);
                                    // A failed stage uses the same reply type as a clear but pays
                                    // no gems, where clearing stage 1 pays 100. The snapshot
                                    // comparison below confirms that the player's state did not
                                    // move.
                                    EXPECT_EQ(r->nGem, 0);
                                    EXPECT_EQ(r->rewardItemInfo, nullptr);
                                  }, std::move(done));
  });
  EXPECT_EQ(f.Snapshot(), before);
}

double OfferVideoBonus(PathsE2E& f) {
  // Stays at -1 if the callback never runs, a value that can't be mistaken for the expected gold.
  // Asking for the offer credits nothing; the claim in UpdateVideoReward does.
  double offered = -1;
  f.Send([&](WebNetwork::DoneEvent done) {
    return f.hub->OnSendVideoRewardItemInfo(f.Token(), kStageGold, [&](packetRecvStageClear* r) {
      ++f.results;
      offered = r->dGold;
      EXPECT_EQ(r->rewardItemInfo, nullptr);
    }, std::move(done));
  });
  return offered;
}

void GetVideoReward(PathsE2E& f) {
  f.ClearStage();
  EXPECT_EQ(OfferVideoBonus(f), kStageGold);
}

void UpdateVideoReward(PathsE2E& f) {
  f.ClearStage();
  const double offered = OfferVideoBonus(f);
  // Taken after the offer and before the claim, so a credit made by the offer itself would not
  // pass as part of the claim.
  const double gold = f.player->GetGoldCount();
  // The video was watched: the quests count it, then the bonus is claimed and flown to the counters.
  QuestManager::Instance()->OnQuestFill(1, 0, QT::QT_ShowADS);
  f.hub->OnSendUpdateQuestInfo(f.Token());
  f.Send([&](WebNetwork::DoneEvent done) {
    return f.hub->OnSendUpdateVideoRewardItemInfo(f.Token(), [&f](packetRecvStageClear* r) {
      ++f.results;
      // This reply is not merged with EditItemInfo, so the flights are what credits the gold and
      // gems to the player. Leaving one out would make the client differ from the server.
      f.Fly(kGold, r->dGold);
      f.Fly(kGem, r->nGem);
    }, std::move(done));
  });
  EXPECT_EQ(f.player->GetGoldCount(), gold + offered);
}

void UpdateInfo(PathsE2E& f) {
  // Applied on the device at once, reported with the stage update.
  f.player->AddGold(5000);
  f.player->OnPlayerLevelUp();
  f.player->OnSlotLevelUp(0);
  ASSERT_FALSE(f.player->GetActiveSkillInfo().empty());
  SkillInfo* skill = f.player->GetActiveSkillInfo()[0];
  f.player->OnSkillLevelUp(skill, 10);
  skill->OnUseSkill();  // last use now, with the clock's fraction of a second
  // The saved form of the same skill, found by its index. Its time keeps the fraction of a second
  // and is compared with the server's date further down.
  const CSkillInfo* used = f.Game().GetSkillInfo(skill->GetSkillIndex());
  ASSERT_NE(used, nullptr);
  f.Report();
  const Json r = f.Record();
  EXPECT_EQ(r["player_level"], 2);
  EXPECT_EQ(r["gold"].get<double>(), f.player->GetGoldCount());
  // 5000 gold was added and the level-ups were paid out of it, so a lower balance shows that their
  // cost was taken before the report.
  EXPECT_LT(f.player->GetGoldCount(), 5000.0);
  EXPECT_EQ(r["slot_info"][0]["nSlotLevel"], 1);
  EXPECT_EQ(r["slot_info"][0]["bOpened"], true);
  for (auto& k : r["skill"]) {
    if (k["nSkillIndex"] != skill->GetSkillIndex()) continue;
    EXPECT_EQ(k["nSkillLevel"], 1);
    const auto stored = server::ParseDate(k["LastUseTime"].get<std::string>());
    ASSERT_TRUE(stored.has_value()) << k.dump();
    // Whole seconds since the Unix epoch. The integer division drops the fraction, since the
    // stored date is compared in full seconds: a use 12.7 seconds after the epoch gives 12.
    const int64_t seconds =
        (used->m_dateLastUseTime.Ticks() - engine::DateTime::UnixEpochTicks) / engine::DateTime::TicksPerSecond;
    EXPECT_EQ(*stored, seconds) << k.dump();
  }
}

void TimeWarp(PathsE2E& f) {
  f.ClearStages(10);  // best stage 11: a warp reaches stage 2 after a rebirth
  f.SetLevel(30);
  f.Rebirth();
  // Makes sure the warp starts from stage 1, so that stage 2 afterwards can only come from the
  // warp and not from the earlier clears.
  ASSERT_EQ(f.player->GetCurStageLevel(), 1);
  f.Send([&](WebNetwork::DoneEvent done) {
    return f.hub->OnSendTimeWarp(f.Token(), 2, [&f](const std::string& data) {
      ++f.results;
      EXPECT_TRUE(f.player->EditItemInfo(data));
      // The stage level is read back from the player, so EditItemInfo must have merged the reply
      // first; otherwise the stage data would be loaded for the old stage.
      f.player->OnChangeNextStage(f.player->GetCurStageLevel());
    }, std::move(done));
  });
  EXPECT_EQ(f.player->GetCurStageLevel(), 2);
  ASSERT_NE(f.player->GetCurStageData(), nullptr);
}

void AdsReward(PathsE2E& f) {
  const double gems = f.player->GetDiaCount(), gold = f.player->GetGoldCount();
  QuestManager::Instance()->OnQuestFill(1, 0, QT::QT_ShowADS);
  f.Send([&](WebNetwork::DoneEvent done) {
    // The gold to be paid travels through the hub and comes back to the callback as reward, while
    // the gems come from the server's reply. That is why two separate flights follow, giving 120
    // gold and 5 gems.
    return f.hub->OnSendAdsReward(f.Token(), f.player->GetGoldCount(), stItemInfo{kGold, 120},
                                  [&f](packetRecvBaseReward* r, stItemInfo reward) {
                                    ++f.results;
                                    f.player->SetShowAdsNextTime();
                                    f.Fly(kGem, r->nGem);
                                    f.Fly(reward.nItemIndex, reward.dItemCount);
                                  }, std::move(done));
  });
  EXPECT_EQ(f.player->GetDiaCount(), gems + 5);
  EXPECT_EQ(f.player->GetGoldCount(), gold + 120);
}

void GoldExchange(PathsE2E& f) {
  f.ClearStage();
  const double gems = f.player->GetDiaCount(), gold = f.player->GetGoldCount();
  const int price = 10;
  const double got = 500;
  f.Send([&](WebNetwork::DoneEvent done) {
    // The request carries the balances after the exchange, not the differences: gems less 10 and
    // gold plus 500. Its callback gets no data, so the client has to make the same change itself,
    // and the final comparison fails if the two drift apart.
    return f.hub->OnSendGoldExchange(f.Token(), gems - price, gold + got, [&f, price, got] {
      ++f.results;
      f.player->SubDia(price);
      f.Fly(kGold, got);
    }, std::move(done));
  });
  EXPECT_EQ(f.player->GetDiaCount(), gems - price);
  EXPECT_EQ(f.player->GetGoldCount(), gold + got);
}

void SpecialContents(PathsE2E& f) {
  const double gems = f.player->GetDiaCount();
  f.Send([&](WebNetwork::DoneEvent done) {
    return f.hub->OnSendSpecialContents(f.Token(), 3, 0, CommDefine::SpecialContentsType::SCT_GetGem,
                                        [&f](const std::string&) {
                                          ++f.results;
                                          QuestManager::Instance()->OnQuestFill(1, 0, QT::QT_ShowADS);
                                          f.hub->OnSendUpdateQuestInfo(f.Token());
                                          f.player->SetSCGetGemNowTime();
                                          f.Fly(kGem, 5);  // the row's get item and count
                                        }, std::move(done));
  });
  EXPECT_EQ(f.player->GetDiaCount(), gems + 5);
  // The server's record starts with the zero date; any other value shows that the time of this use
  // was stored.
  EXPECT_NE(f.Record()["sc_get_gem_time"], server::kZeroDate);
}

void Rebirth(PathsE2E& f) {
  f.ClearStages(2);
  f.SetLevel(30);
  // Read after the clears and the level change but before the rebirth, so that the gain can be
  // compared with m_dTempRebirthPoint, which holds just the points of this rebirth.
  const double points = f.player->GetRebirthPointCount();
  f.Rebirth();
  EXPECT_EQ(f.player->GetRebirthCount(), 1);
  EXPECT_EQ(f.player->GetPlayerLevel(), 1);
  EXPECT_EQ(f.player->GetCurStageLevel(), 1);
  // Two clears had led to stage 3. The rebirth sends the current stage back to 1 but keeps the
  // best one.
  EXPECT_EQ(f.player->GetBestStageLevel(), 3);
  EXPECT_EQ(f.player->GetGoldCount(), 0);
  EXPECT_GT(f.player->GetRebirthPointCount(), points);
  EXPECT_EQ(f.player->m_dTempRebirthPoint, f.player->GetRebirthPointCount() - points);
  EXPECT_EQ(f.unit.level, 1);
  EXPECT_EQ(f.unit.dropped.size(), 7u);
}

void RebirthWithReward(PathsE2E& f) {
  f.SetLevel(30);
  f.Rebirth();
  f.SetLevel(40);
  // Counted after the first rebirth, so the three extra weapons checked at the end belong to the
  // second one alone.
  const auto weapons = f.player->GetWeaponItems().size();
  GDReceiveReawrdInfo reward = f.Rebirth();  // the second rebirth pays a box of three draws
  EXPECT_EQ(f.player->GetRebirthCount(), 2);
  ASSERT_EQ(reward.m_listRewardItem.size(), 3u);
  for (auto& item : reward.m_listRewardItem) EXPECT_NE(f.player->GetItem(item->m_CUID), nullptr);
  EXPECT_EQ(f.player->GetWeaponItems().size(), weapons + 3);
}

void Tutorial(PathsE2E& f) {
  // A new player has no record of the phase: completing it adds the record and sends the list.
  EXPECT_FALSE(f.player->GetTutorialCompleted(FTP_5Gold));
  // This sends the tutorial list by itself, hence the Settle before the server's record is read.
  // The explicit send further down repeats the same list and must leave the record as it is.
  f.player->SetTutorialComplete(FTP_5Gold);
  f.Settle();
  EXPECT_EQ(f.Record()["tutorial_info"], Json::parse(R"([{"ePhase":1,"bDone":true}])"));
  f.SendQuiet(NDPT_Tutorial, [&] { return f.hub->OnSendTutorial(f.Token(), f.Game().m_listTutorialInfo); });
  // The next login finds the phase done.
  f.Login();
  EXPECT_TRUE(f.player->GetTutorialCompleted(FTP_5Gold));
  // Another phase has to stay open, which shows that the login restored single phases rather than
  // marking the tutorial done as a whole.
  EXPECT_FALSE(f.player->GetTutorialCompleted(FTP_Stage1Clear));
}

void UpdateQuest(PathsE2E& f) {
  // Filling changes the client's counters; the send below reports them. With 3 monsters the first
  // quest's stored count must read 3.
  QuestManager::Instance()->OnQuestFill(3, UT_Monster, QT::QT_Monster);
  f.SendQuiet(NDPT_Quest, [&] { return f.hub->OnSendUpdateQuestInfo(f.Token()); });
  EXPECT_EQ(f.Record()["quest_info"][0]["dCurConditionCount"], 3.0);
}

void RewardQuest(PathsE2E& f) {
  QuestInfo* q = Quest(1);
  ASSERT_NE(q, nullptr);
  QuestManager::Instance()->OnQuestFill(q->GetQuestConditionCount(), UT_Monster, QT::QT_Monster);
  ASSERT_TRUE(q->IsDone());
  // The finished count has to reach the server before the reward is claimed, so this send is
  // completed first.
  f.SendQuiet(NDPT_Quest, [&] { return f.hub->OnSendUpdateQuestInfo(f.Token()); });
  const int first = q->GetQuestIndex();
  const double gems = f.player->GetDiaCount();
  double rewardCount = 0;
  f.Send([&](WebNetwork::DoneEvent done) {
    return f.hub->OnSendQuestReward<QuestInfo>(
        f.Token(), f.player->GetGoldCount(), q,
        [&](QuestInfo* info, const std::string& data) {
          ++f.results;
          EXPECT_TRUE(f.player->EditItemInfo(data));
          GDReceiveOneReawrdInfo reward;
          EXPECT_TRUE(reward.StartJsonDecode(data));
          // A fatal assertion in a lambda leaves just the lambda. rewardCount then stays 0, and
          // the check for a positive reward after the request fails as well.
          ASSERT_NE(reward.rewardItem, nullptr);
          rewardCount = reward.rewardItem->m_dCount;
          // The reward screen flies a goods reward to its counter.
          auto* row = OrbaltDataManager::GetMethod()->GetItem<rtDataGoods>(reward.rewardItem->m_nDataIndex);
          // The lookup gives nullptr when the reward is not a goods item; then nothing is flown
          // and the merge above has already taken the item in.
          if (row) f.Fly(row->Index, rewardCount);
          // Moves the same QuestInfo object on to the next quest of its chain, which is why q has
          // a different quest index at the end. The new state is sent straight away so that the
          // server's quest list matches.
          info->OnGetedReward();
          QuestManager::Instance()->SortQuest();
          f.hub->OnSendUpdateQuestInfo(f.Token());
        },
        std::move(done));
  });
  EXPECT_EQ(f.player->GetDiaCount(), gems + rewardCount);
  EXPECT_GT(rewardCount, 0);
  EXPECT_NE(q->GetQuestIndex(), first);
}

void EnchantCharacterOrShip(PathsE2E& f, bool ship) {
  f.ClearStage();
  // The two getters return different pointer types, and the conditional operator needs one common
  // type, hence the casts to the base class.
  ItemInfo* item = ship ? static_cast<ItemInfo*>(f.player->GetEquipSpaceShipItem())
                        : static_cast<ItemInfo*>(f.player->GetEquipCharacterItem());
  ASSERT_NE(item, nullptr);
  const double gems = f.player->GetDiaCount();
  f.Send([&](WebNetwork::DoneEvent done) {
    auto cb = [&f](ItemInfo* info, const std::string& data) {
      ++f.results;
      EXPECT_TRUE(f.player->EditItemInfo(data));
      f.player->OnItemEnchantUp(info);
      QuestManager::Instance()->OnQuestFill(1, 0, QT::QT_ItemEnchant);
      f.hub->OnSendUpdateQuestInfo(f.Token());
    };
    return ship ? f.hub->OnSendEnchantSpaceShip(f.Token(), f.player->GetGoldCount(), item, cb, std::move(done))
                : f.hub->OnSendEnchantCharacter(f.Token(), f.player->GetGoldCount(), item, cb, std::move(done));
  });
  EXPECT_EQ(item->GetItemLevel(), 1);
  EXPECT_EQ(f.player->GetDiaCount(), gems - 10);
}

void EnchantCharacter(PathsE2E& f) { EnchantCharacterOrShip(f, false); }
void EnchantSpaceShip(PathsE2E& f) { EnchantCharacterOrShip(f, true); }

void EnchantWeapon(PathsE2E& f) {
  // The two currencies have separate jobs: this gold pays for the enchantment, while the gems from
  // the clears pay for the boxes.
  f.EarnGold(5000);
  f.ClearStages(2);
  // Boxes until a drawn weapon has a twin of the same row (a base weapon, most often).
  WeaponItemInfo *target = nullptr, *material = nullptr;
  // Six boxes at 30 gems cost 180 of the 200 gems from two clears, so a seventh could not be paid.
  // The loop stops early once a material is set, because the break inside leaves just the inner
  // loop.
  for (int i = 0; i < 6 && !material; ++i) {
    WeaponItemInfo* w = f.BuyWeapon();
    ASSERT_NE(w, nullptr);
    for (WeaponItemInfo* other : f.player->GetWeaponItems())
      if (other != w && other->GetItemIndex() == w->GetItemIndex()) {
        // The weapon owned earlier is improved and the new draw is used up. Comparing against w
        // itself is excluded, or a weapon would count as its own twin.
        target = other;
        material = w;
        break;
      }
  }
  ASSERT_NE(material, nullptr) << "no two weapons of one row";
  // The ids are kept because the callback deletes the material; after the request its pointer must
  // not be used, and the lookups below go by id.
  const int64_t targetUid = target->GetItemUID(), materialUid = material->GetItemUID();
  const double gold = f.player->GetGoldCount();
  f.Send([&](WebNetwork::DoneEvent done) {
    return f.hub->OnSendEnchantWeapon(f.Token(), gold, targetUid, materialUid,
                                      [&f](int64_t uid1, int64_t uid2, const std::string& data) {
                                        ++f.results;
                                        EXPECT_TRUE(f.player->EditItemInfo(data));
                                        f.player->OnWeaponEnchantUp(uid1);
                                        EXPECT_TRUE(f.player->DelItem(f.player->GetItem(uid2)));
                                      }, std::move(done));
  });
  EXPECT_EQ(target->GetItemLevel(), 1);
  EXPECT_EQ(f.player->GetItem(materialUid), nullptr);
  EXPECT_LT(f.player->GetGoldCount(), gold);
  EXPECT_TRUE(ServerItemGone(f, materialUid));
}

void DisassembleWeapon(PathsE2E& f) {
  f.ClearStage();
  WeaponItemInfo* w = f.BuyWeapon();
  ASSERT_NE(w, nullptr);
  // Saved while the weapon exists, since the callback removes it and w is no longer valid for the
  // checks afterwards.
  const int64_t uid = w->GetItemUID();
  const double gems = f.player->GetDiaCount();
  double reward = -1;
  f.Send([&](WebNetwork::DoneEvent done) {
    return f.hub->OnSendDisassembleWeapon(f.Token(), f.player->GetGoldCount(), uid,
                                          [&](int64_t lUID, const std::string& data) {
                                            ++f.results;
                                            GDReceiveReawrdInfo r;
                                            EXPECT_TRUE(r.StartJsonDecode(data));
                                            // Here the decoded gems are the amount paid, unlike in
                                            // RankReward, where the same field holds a balance. So
                                            // the amount is flown to the counter and added to the
                                            // old balance in the check.
                                            reward = r.m_nRewardGem;
                                            EXPECT_TRUE(f.player->OnWeaponDisassemble(lUID));
                                            f.Fly(kGem, r.m_nRewardGem);  // the result screen's flight
                                          }, std::move(done));
  });
  EXPECT_GT(reward, 0);
  EXPECT_EQ(f.player->GetItem(uid), nullptr);
  EXPECT_EQ(f.player->GetDiaCount(), gems + reward);
}

// The paths are compared as text with those in server::PathRules, so their spelling has to match
// the server's exactly. A path may have several rows, but one without a row fails the table test
// below. Names become test names and so must be unique and made of letters, digits or underscores.
const PathCase kCases[] = {
    {"Login", "auth/login", false, Login,
     "access_token player_select_id player_level spaceship_equip_id character_equip_id user_weapon_uid slot_info "
     "cur_adventure_stage_level best_adventure_stage_level stage_clear_reweard_level tutorial_info item "
     "item_character item_spaceship item_weapon item_artifact gem gold rebirth_point skill quest_info "
     "next_show_ads_last_time sc_power_time sc_get_gem_time sc_skill_cool_time rebirth_count event"},
    {"RefreshToken", "auth/refreshTokenKey", false, RefreshToken, "access_token"},
    {"ServerCheck", "check/onServerCheck", false, ServerCheck, ""},
    {"VersionCheck", "check/onVersionCheck", false, VersionCheck, "store version"},
    {"Events", "event/onGetEvent", false, Events, "EventInfoItem"},
    {"ShopCatalogue", "shop/onGetShopInfo", false, ShopCatalogue, "shop_info"},
    {"BuyCharacter", "shop/onBuyShopItem", false, BuyCharacter, "item gem"},
    {"BuyRandomBox", "shop/onBuyShopItem", false, BuyRandomBox, "add_item item gem"},
    {"RankInfo", "rank/getRankInfo", false, RankInfo, "rank_infos rank_my rank_my_info rank_reweard_info"},
    {"RankRewardResults", "rank/getRankRewradResult", false, RankRewardResults, "rank_reweard_result"},
    {"RankReward", "rank/rewardRankResult", false, RankReward, "add_item item"},
    {"RankPlay", "rank/playRank", false, RankPlayCase,
     "rank_infos rank_my rank_my_info player_level cur_adventure_stage_level gold slot_info skill"},
    {"EquipCharacter", "equip/equipCharacter", false, EquipCharacter, "character_equip_id"},
    {"EquipSpaceship", "equip/equipSpaceship", false, EquipSpaceship, "spaceship_equip_id"},
    {"EquipWeapon", "equip/equipWeapon", false, EquipWeapon, "slot_info item"},
    {"UnEquipWeapon", "equip/unequipWeapon", false, UnEquipWeapon, "slot_info item"},
    {"BuyArtifact", "artifact/buyArtifact", false, BuyArtifact, "add_item item rebirth_point"},
    {"LevelupArtifact", "artifact/levelupArtifact", false, LevelupArtifact, "item rebirth_point"},
    {"StageClear", "stage/stageClear", false, StageClear, "gem video_reward"},
    {"StageClearWithReward", "stage/stageClear", false, StageClearWithReward, "gem video_reward"},
    {"StageFail", "stage/stageFail", false, StageFail, "gem video_reward"},
    {"GetVideoReward", "stage/getVideoRewardItemIfno", false, GetVideoReward, "gem gold video_reward"},
    {"UpdateVideoReward", "stage/updateVideoRewardItemIfno", false, UpdateVideoReward, "gem gold"},
    {"UpdateInfo", "stage/updateInfo", true, UpdateInfo, ""},
    {"TimeWarp", "stage/onTimeWarp", false, TimeWarp, "cur_adventure_stage_level"},
    {"AdsReward", "game/onAdsReward", false, AdsReward, "gem"},
    {"GoldExchange", "game/onGoldExchange", false, GoldExchange, ""},
    {"SpecialContents", "game/onSpecialContents", false, SpecialContents, ""},
    {"Rebirth", "game/onRebirth", false, Rebirth,
     "player_level cur_adventure_stage_level rebirth_count gold rebirth_point slot_info skill add_item"},
    {"RebirthWithReward", "game/onRebirth", false, RebirthWithReward,
     "player_level cur_adventure_stage_level rebirth_count gold rebirth_point slot_info skill add_item item"},
    {"Tutorial", "game/onTutorial", true, Tutorial, ""},
    {"UpdateQuest", "quest/updateQuest", true, UpdateQuest, ""},
    {"RewardQuest", "quest/rewardQuest", false, RewardQuest, "add_item"},
    {"EnchantCharacter", "enchant/onEnchantCharacter", false, EnchantCharacter, "item gem"},
    {"EnchantSpaceShip", "enchant/onEnchantSpaceShip", false, EnchantSpaceShip, "item gem"},
    {"EnchantWeapon", "enchant/onEnchantWeapon", false, EnchantWeapon, "item gold"},
    {"DisassembleWeapon", "enchant/onDisassembleWeapon", false, DisassembleWeapon, "gem"},
};

// PathsE2E is already a test fixture, so just the parameter interface is added; deriving from
// TestWithParam would bring in a second Test base.
struct EveryPath : PathsE2E, ::testing::WithParamInterface<PathCase> {};

TEST_P(EveryPath, AnsweredAsTheClientReadsItAndAgreesWithTheServer) {
  const PathCase& c = GetParam();
  // Assertions in a body return from the body alone. This wrapper carries a fatal failure over to
  // the test, so that no later check runs on a half-finished case.
  ASSERT_NO_FATAL_FAILURE(c.body(*this));
  if (!c.quiet) {
    EXPECT_GT(results, 0) << "no result callback";
  }
  // The reply carries the keys the client reads.
  auto reply = replies.find(c.path);
  ASSERT_NE(reply, replies.end()) << "no successful reply";
  // An empty reply is treated as an object without keys. Parsing is told not to throw, so
  // malformed text gives a discarded value, which fails the object check below with the text in
  // the message.
  const Json data = reply->second.empty() ? Json::object() : Json::parse(reply->second, nullptr, false);
  ASSERT_TRUE(data.is_object()) << reply->second;
  std::istringstream keys(c.keys);
  // Reading from the stream skips white space and ends the loop when no word is left. A missing
  // key is reported without stopping, so one run shows all that are absent.
  for (std::string key; keys >> key;) EXPECT_TRUE(data.contains(key)) << key << " missing from " << reply->second;
  EXPECT_EQ(Box(), nullptr) << BoxText();
  // The body may have passed its own checks and still have left a value the server doesn't share;
  // this catches such differences for every row.
  ExpectAgreesWithServer();
  ExpectNoWarnings();
}

// Uses the row's name instead of a running number, so a case keeps its name when rows are added or
// moved.
INSTANTIATE_TEST_SUITE_P(Paths, EveryPath, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

// Compares the paths of the table with those the server has rules for, in both directions: a
// served path without a case and a case for an unknown path both fail.
TEST(EveryPathTable, CoversEveryPathOfTheServer) {
  std::set<std::string> covered;
  for (auto& c : kCases) covered.insert(c.path);
  std::set<std::string> served;
  for (auto& r : server::PathRules()) served.insert(r.path);
  // The table has 37 rows, and three paths (buying, stage clear and rebirth) appear twice; the set
  // merges those, leaving 34. A new server path needs a row in the table and a new number here.
  EXPECT_EQ(served.size(), 34u);
  EXPECT_EQ(covered, served);
}

}  // namespace
