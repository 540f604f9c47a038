// The ranking screens and the hub's ranking button: which screen opens, the texts of each kind, the
// player's own place and bracket, the countdown, the reward table's places, and a claimed result that is
// credited once by its merge however its presentation goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuFixture.h"
#include "engine/clock.h"
#include "menus/UIRankRewardScreens.h"
#include "menus/UIRankScreens.h"
#include "menus/UIRewardWeaponComplete.h"
#include "ui/UIGameManager.h"
#include "ui/UIGetItem.h"
#include "ui/UIGoods.h"

namespace {

using menutest::kDt;
using menutest::kGemIndex;

// A bare member without outer braces, so it can be put into a larger reply or wrapped by
// Brackets(). Place 1 earns 500 and 1, places 2 to 10 earn 100 and 2. The odd key spellings are
// the ones the decoder reads.
constexpr const char* kBrackets = R"("rank_reweard_info": [
    {"RankMin": 1, "RankMax": 1, "indexRewadItem1": 1, "RewardItemCount1": 500, "indexRewadItem2": 4001, "RewardItemCount2": 1},
    {"RankMin": 2, "RankMax": 10, "indexRewadItem1": 1, "RewardItemCount1": 100, "indexRewadItem2": 4001, "RewardItemCount2": 2}])";

// Goes through the real decoder so that the screens get brackets as a reply would give them.
// EXPECT is used because ASSERT cannot return from a function that yields a value.
std::vector<CRankRewardInfo> Brackets() {
  CRankManager m;
  EXPECT_TRUE(m.StartJsonDecode(std::string("{") + kBrackets + "}"));
  return m.m_listRankReward;
}

// Sets the name, character and level that the tests compare and leaves the other fields at their
// defaults.
CRanking Entry(const std::string& nick, int character, int level) {
  CRanking r;
  r.nickname = nick;
  r.player_select_id = character;
  r.level = level;
  return r;
}

struct Rank : menutest::MenuFixture {
  void RegisterMenus() override {
    RegisterRankTemplates(res);
    // A claimed result can open the weapon reveal on top of the ranking screens, so its template
    // is needed as well.
    UIRewardWeaponComplete::RegisterTemplate(res);
  }
  template <class T>
  T* OpenRank(UI_ID id) {
    // T has to be the class registered under the id. A failed open is recorded here and handed
    // back as null for the caller to check.
    auto* p = manager->OpenPopUpUI<T>(id);
    EXPECT_NE(p, nullptr);
    return p;
  }
};

// ---- the ranking button ----

struct RankButton : Rank {
  UIGameManager* hub = nullptr;
  std::vector<std::string> played;
  void SetUp() override {
    Rank::SetUp();
    // A bare hub component is enough here, since these tests use its ranking entry points and none
    // of its goods counters.
    hub = e.Create("Hub")->AddComponent<UIGameManager>();
    hub->SetInfo(state, nullptr, 10, 0);
    // Just the event for a started ranked run is given; the designated initializer leaves the rest
    // at their defaults.
    hub->SetEvent({.rankPlayEvent = [this](std::string data) { played.push_back(data); }});
  }
};

// The rebirth is checked before the ranking: the first case has a running ranking the player has
// joined, and still gets just the line message. Without a ranking the click does nothing visible.
// Otherwise the player's own entry decides between the intro and the board.
TEST_F(RankButton, OpensTheIntroOrTheBoardOnlyAfterARebirthAndWhileARankingRuns) {
  struct Case {
    const char* name;
    int rebirths;
    int type;
    bool joined;
    UI_ID opens;
    bool line;
  } cases[] = {
      {"no rebirth", 0, 1, true, UI_NONE, true},
      {"no ranking", 1, 0, true, UI_NONE, false},
      {"not joined", 1, 1, false, UI_RANK, false},
      {"joined", 1, 2, true, UI_RANK_INFO, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Closes what the previous case opened, so the checks below see the result of this click
    // alone.
    manager->AllOpenPopUpUIClose();
    state->GetGameData()->m_nRebirthCount = c.rebirths;
    // An empty "rank_my_info" stands for a player who has not joined. In the joined cases its
    // single entry matches "rank_my" in name, character and level.
    state->SetRankInfo(std::string(R"({"rank_infos": {"rank_game_type": )") + std::to_string(c.type) +
                       R"(}, "rank_my": {"nickname": "guest", "player_select_id": 1001, "level": 3},
                           "rank_my_info": )" + (c.joined ? R"([{"nickname": "guest", "player_select_id": 1001, "level": 3}])" : "[]") +
                       ", " + kBrackets + "}");
    hub->OnClickRank();
    for (UI_ID id : {UI_RANK, UI_RANK_INFO}) EXPECT_EQ(manager->IsPopupUIOpened(id), id == c.opens) << id;
    EXPECT_EQ(manager->IsPopupUIOpened(UI_LINE_MESSAGE), c.line);
  }
  // Relies on "joined" being the last case, which leaves the board open. The player is the sole
  // entry and so holds place 1.
  auto* board = manager->GetPopUpUI<UIRankInfo>(UI_RANK_INFO);
  EXPECT_EQ(board->m_labelRank->text, "1" + Loc("$strKey_Rank_Ranking"));
}

TEST_F(RankButton, TheInvitationsOKOpensTheIntroAndTheIntrosReplyStartsTheRankedRunOnce) {
  state->GetGameData()->m_nRebirthCount = 1;
  state->SetRankInfo(std::string(R"({"rank_infos": {"rank_game_type": 1}, "rank_my_info": [], )") + kBrackets + "}");
  auto* ask = dynamic_cast<UIRankAsk*>(hub->OpenRankAsk());
  ASSERT_NE(ask, nullptr);
  EXPECT_EQ(ask->m_labelAsk->text, Loc("$strKey_Rank_Ask"));
  // The second tap falls on an invitation already answered and must not disturb the intro it
  // opened.
  Tap(ask->m_btnOK);
  Tap(ask->m_btnOK);
  auto* intro = manager->GetPopUpUI<UIRank>(UI_RANK);
  ASSERT_TRUE(intro && intro->IsOpened());
  intro->OnRankPlaySuccess("reply");
  intro->OnRankPlaySuccess("reply");
  RunUntilClosed(intro);
  // The intro passes the reply text on unchanged and does not filter repeats: two calls give two
  // entries, even though the first already sets it closing.
  EXPECT_EQ(played, (std::vector<std::string>{"reply", "reply"})) << "each reply the server sent starts its run";
  EXPECT_FALSE(intro->IsOpened());
  // The preview's texture has to be given up when the intro closes, or it would stay held by a
  // screen nobody sees.
  EXPECT_FALSE(intro->m_preview.HoldsTexture());
}

// ---- intro ----

TEST_F(Rank, TheIntroWritesTheTextsOfItsKindAndTheTopBracket) {
  struct Case {
    Rank_Type kind;
    const char* title;
  } cases[] = {{RT_Ranking, "$strKey_Rank_Info_Title"}, {RT_Competition, "$strKey_Rank_Competition_Info_Title"}};
  for (const Case& c : cases) {
    auto* intro = OpenRank<UIRank>(UI_RANK);
    ASSERT_NE(intro, nullptr);
    intro->SetInfo(state->GetEquipCharacterItem(), Brackets(), c.kind);
    EXPECT_EQ(intro->m_labelTitle->text, Loc(c.title));
    EXPECT_TRUE(intro->m_objRankOneReward->activeSelf());
    EXPECT_EQ(intro->m_labelRankOneRewardCount1->text, "500" + Loc("$strKey_UI_Count"));
    EXPECT_EQ(intro->m_labelRankOneRewardCount2->text, "x 1");
    EXPECT_FALSE(intro->m_spriteRankOneRewrad->spriteName.empty());
    // The intro is not closed between the two kinds, so a single lent model after the second
    // SetInfo shows that filling it again does not borrow another.
    EXPECT_EQ(ModelsLent(), 1u);
  }
}

TEST_F(Rank, AnIntroWithoutBracketsHidesTheTopReward) {
  auto* intro = OpenRank<UIRank>(UI_RANK);
  ASSERT_NE(intro, nullptr);
  intro->SetInfo(state->GetEquipCharacterItem(), {}, RT_Ranking);
  EXPECT_FALSE(intro->m_objRankOneReward->activeSelf());
  EXPECT_EQ(intro->m_labelRankOneRewardCount1->text, "");
  // The reward table must open even though there are no brackets to list.
  intro->OnClickShowReward();
  auto* table = manager->GetPopUpUI<UIRankRewardInfo>(UI_RANK_REWARD_INFO);
  ASSERT_TRUE(table && table->IsOpened());
}

// ---- board ----

TEST_F(Rank, TheBoardFindsThePlayersOwnPlaceAndItsBracket) {
  const CRanking me = Entry("Me", 1001, 7);
  struct Case {
    const char* name;
    int before;             // entries ahead of the player's
    // With one entry ahead and the twin, the list runs P0, Me at level 8, Me at level 7. Matching
    // by name alone would stop at place 2; the right answer is 3.
    bool twin;              // an entry of the same name but another level just ahead
    const char* rank;       // "" when unwritten
    const char* reward1;
  } cases[] = {
      {"first", 0, false, "1", "500"},
      {"tenth", 9, false, "10", "100"},
      {"beyond", 10, false, "11", ""},
      {"twin ahead", 1, true, "3", "100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CRanking> list;
    for (int i = 0; i < c.before; ++i) list.push_back(Entry("P" + std::to_string(i), 1001, 99 - i));
    if (c.twin) list.push_back(Entry("Me", 1001, 8));
    list.push_back(me);
    list.push_back(Entry("After", 1001, 1));
    auto* board = OpenRank<UIRankInfo>(UI_RANK_INFO);
    ASSERT_NE(board, nullptr);
    // Cleared beforehand so that a label the board does not write reads as empty, rather than
    // showing text left there earlier, such as the "100" of the case before "beyond".
    board->m_labelRank->text = board->m_labelRewardItemCount_1->text = "";
    board->SetInfo(state->GetEquipCharacterItem(), &me, list, Brackets(), RT_Ranking);
    EXPECT_EQ(board->m_labelRank->text, std::string(c.rank) + Loc("$strKey_Rank_Ranking"));
    EXPECT_EQ(board->m_labelRankLevel->text, "7");
    // The first character tells whether a reward is expected; an empty string stands for a label
    // without even the suffix.
    EXPECT_EQ(board->m_labelRewardItemCount_1->text, *c.reward1 ? c.reward1 + Loc("$strKey_UI_Count") : "");
    manager->ClosePopUpUI(board);
    // Gives the closing time to finish before the next case opens the same screen.
    Frames(30);
  }
}

TEST_F(Rank, BoardRowsShowPlaceCharacterNameAndTheValueOfTheKind) {
  auto* board = OpenRank<UIRankInfo>(UI_RANK_INFO);
  ASSERT_NE(board, nullptr);
  const CRanking me = Entry("Me", 1001, 7);
  board->SetInfo(state->GetEquipCharacterItem(), &me, {Entry("Ace", 1001, 40), me}, Brackets(), RT_Competition);
  auto* row = static_cast<UIRankInfoListItem*>(board->m_UIRankInfoList->GetItem(1));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->m_labelRank->text, "2" + Loc("$strKey_Rank_Ranking"));
  EXPECT_EQ(row->m_labelNickName->text, "Me");
  // For a competition the entry's level is shown as a stage, with its own text format.
  EXPECT_EQ(row->m_labelValue->text, TextFormat::Format(Loc("$strKey_Rank_Stage_Value"), 7));
  EXPECT_EQ(row->m_spriteChar->spriteName, "icon_character_mini_1001");
  EXPECT_EQ(board->m_labelTitleName->text, Loc("$strKey_Rank_Show_Competition"));
  // A list of two may have no third row at all or keep a hidden one; both are accepted.
  EXPECT_EQ(board->m_UIRankInfoList->GetItem(2) == nullptr || !board->m_UIRankInfoList->GetItem(2)->gameObject().activeSelf(),
            true);
}

TEST_F(Rank, TheCountdownRunsToTheNextMidnightUTCAndThenShowsTheEnd) {
  auto* board = OpenRank<UIRankInfo>(UI_RANK_INFO);
  ASSERT_NE(board, nullptr);
  auto* clock = dynamic_cast<engine::SimulatedClock*>(&e.platform().clock);
  ASSERT_NE(clock, nullptr);
  // The board must accept a missing player and an empty list, since the countdown depends on
  // neither.
  board->SetInfo(state->GetEquipCharacterItem(), nullptr, {}, Brackets(), RT_Ranking);
  // Set after SetInfo so that the test counts to a fixed end, whatever day it runs on.
  board->m_dateEndTime = engine::DateTime(2026, 3, 2, 0, 0, 0, 0, engine::DateTimeKind::Utc);
  const std::string left = Loc("$strKey_Rank_RemainTime");
  clock->SetUtc(engine::DateTime(2026, 3, 1, 23, 59, 59, 0, engine::DateTimeKind::Utc).ToSystemTime());
  board->RefreshRemainTime();
  EXPECT_EQ(board->m_labelRankState->text, left + "00:00:01");
  // Twelve hours are left when the clock is set, and the 64 frames take one second off, hence
  // 11:59:59. No explicit refresh is called, so this also proves that the board updates itself.
  clock->SetUtc(engine::DateTime(2026, 3, 1, 12, 0, 0, 0, engine::DateTimeKind::Utc).ToSystemTime());
  Frames(64);  // refreshed every frame, a second of game clock later
  EXPECT_EQ(board->m_labelRankState->text, left + "11:59:59");
  // At the exact end the closing text already replaces the time; "00:00:00" is not shown.
  clock->SetUtc(engine::DateTime(2026, 3, 2, 0, 0, 0, 0, engine::DateTimeKind::Utc).ToSystemTime());
  board->RefreshRemainTime();
  EXPECT_EQ(board->m_labelRankState->text, Loc("$strKey_Rank_Ranking_End"));
}

// ---- reward table ----

TEST_F(Rank, TheRewardTableWritesOnePlaceOrARangeWithTheSuffix) {
  auto* table = OpenRank<UIRankRewardInfo>(UI_RANK_REWARD_INFO);
  ASSERT_NE(table, nullptr);
  std::vector<CRankRewardInfo> brackets = Brackets();
  // Equal ends make a single place, written "3". The second bracket keeps its maximum of 10 and
  // becomes the range "4~10".
  brackets[0].rank_min = brackets[0].rank_max = 3;
  brackets[1].rank_min = 4;
  table->SetInfo(brackets);
  auto* first = static_cast<UIRankRewardInfoListItem*>(table->m_UIRankRewardList->GetItem(0));
  auto* second = static_cast<UIRankRewardInfoListItem*>(table->m_UIRankRewardList->GetItem(1));
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->m_labelRank->text, "3" + Loc("$strKey_Rank_Ranking"));
  EXPECT_EQ(second->m_labelRank->text, "4~10" + Loc("$strKey_Rank_Ranking"));
  EXPECT_EQ(second->m_labelRewardCount_2->text, "x 2");
  // A shorter table uses the first row again with new texts and hides the second, which would
  // otherwise keep showing an old bracket.
  table->SetInfo({brackets[1]});
  EXPECT_TRUE(first->gameObject().activeSelf());
  EXPECT_FALSE(second->gameObject().activeSelf());
  EXPECT_EQ(first->m_labelRank->text, "4~10" + Loc("$strKey_Rank_Ranking"));
}

// ---- a claimed result ----

struct RankResult : Rank {
  // Amounts handed to the flight event, one entry per call, so both the number of flights and
  // their sizes can be compared.
  std::vector<double> flown;
  CRankRewardResult Result() {
    CRankRewardResult r;
    r.m_nID = 9;
    r.m_nRankType = RT_Ranking;
    r.m_nRank = 2;
    r.player_select_id = 1001;
    r.level = 12;
    r.indexRewadItem1 = kGemIndex;
    // The result promises 300 gems, while the reply built below carries the new balance of 350.
    // The different numbers show which of the two a screen used.
    r.indexRewadItemCount1 = 300;
    r.indexRewadItem2 = 4001;
    r.indexRewadItemCount2 = 1;
    return r;
  }
  // Without a flight the event is set to null, which the popup has to cope with when the claim
  // succeeds.
  UIRankReward* OpenResult(bool withFlight = true) {
    auto* p = OpenRank<UIRankReward>(UI_RANK_REWARD);
    if (!p) return nullptr;
    if (withFlight) p->SetEvent([this](int, double n, engine::Camera*, engine::Vector3) { flown.push_back(n); });
    else p->SetEvent(nullptr);
    p->SetInfo(Result(), "Pilot");
    return p;
  }
  // Each reveal is an array of its own inside "add_item", so two reveals are two groups of one
  // weapon, with ids 500 and 501. Zero reveals leave the outer array empty.
  static std::string Reply(int reveals) {
    std::string adds;
    for (int i = 0; i < reveals; ++i)
      adds += std::string(i ? "," : "") + R"([{"ItemType": "CIIT_UserWeapon", "CUID": )" + std::to_string(500 + i) +
              R"(, "nDataIndex": 3001, "nLevel": 0, "dCount": 1, "nEquipPos": -1, "bBaseWeapon": false}])";
    return R"({"gem": 350, "add_item": [)" + adds + "]}";
  }
  // Counts each change of the weapon popup from closed to open and closes it at once so the
  // sequence can go on. Remembering the last frame's state keeps a popup that takes several frames
  // to close from being counted twice. The loop ends when the result screen closes, or after 1920
  // frames if it never does.
  int RevealsSeen(UIRankReward* p) {
    int seen = 0;
    bool open = false;
    for (int i = 0; i < 30 * 64 && p->IsOpened(); ++i) {
      const bool now = manager->IsPopupUIOpened(UI_REWARD_WEAPON_COMPLETE);
      if (now && !open) ++seen;
      if (now) manager->ClosePopUpUI(UI_REWARD_WEAPON_COMPLETE);
      open = now;
      Frames(1);
    }
    return seen;
  }
};

TEST_F(RankResult, TheResultShowsThePlaceThePlayerAndBothRewards) {
  UIRankReward* p = OpenResult();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->m_labelRank->text, "2" + Loc("$strKey_Rank_Ranking"));
  EXPECT_EQ(p->m_labelNickName->text, "Pilot");
  EXPECT_EQ(p->m_labelLevel->text, TextFormat::Format(Loc("$strKey_Rank_Level_Value"), 12));
  EXPECT_EQ(p->m_labelRewardItemCount1->text, "300" + Loc("$strKey_UI_Count"));
  EXPECT_EQ(p->m_labelRewardItemCount2->text, "x 1");
}

TEST_F(RankResult, TheClaimIsCreditedOnceByItsMergeWhateverIsFlownOrRevealed) {
  struct Case {
    const char* name;
    int reveals;
    bool flight;
  } cases[] = {{"no reveal", 0, true}, {"two reveals", 2, true}, {"no flight", 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    flown.clear();
    // The previous case leaves 350 gems behind, so the balance goes back to 50 to make this case's
    // merge visible.
    ASSERT_TRUE(state->EditItemInfo(R"({"gem": 50})"));
    UIRankReward* p = OpenResult(c.flight);
    ASSERT_NE(p, nullptr);
    Frames(20);
    p->OnRankRewardSuccess(Reply(c.reveals));
    // The balance is complete as soon as the reply is merged. It is checked again after the screen
    // has closed, since neither flight nor reveals may change it.
    EXPECT_EQ(state->GetDiaCount(), 350) << "the reply's gem is the balance";
    EXPECT_EQ(RevealsSeen(p), c.reveals);
    EXPECT_FALSE(p->IsOpened());
    EXPECT_EQ(state->GetDiaCount(), 350);
    // One flight carries the reply's 350, not the result's 300. With no event set, nothing is
    // recorded and the claim still finishes.
    EXPECT_EQ(flown, c.flight ? std::vector<double>{350} : std::vector<double>{}) << "the reply's gems fly";
    EXPECT_FALSE(manager->IsPopupUIOpened(UI_SCREENBLOCK));
  }
}

TEST_F(RankResult, ClosedWhileItsRewardsShowTheOverlayGoesAndNothingIsCreditedTwice) {
  UIRankReward* p = OpenResult();
  ASSERT_NE(p, nullptr);
  Frames(20);
  p->OnRankRewardSuccess(Reply(1));
  Back();  // the back key waits for the sequence
  Frames(3);
  EXPECT_TRUE(p->IsOpened());
  // Closes the screen from outside in the middle of its sequence. The sequence cannot reach its
  // normal end, so the closing itself must remove the overlay and the rewarding state.
  manager->AllOpenPopUpUIClose();
  Frames(5);
  EXPECT_FALSE(manager->IsPopupUIOpened(UI_SCREENBLOCK));
  EXPECT_FALSE(p->IsRewarding());
  EXPECT_EQ(state->GetDiaCount(), 350);
}

// The hub's result flies the gems only as a show: the merged balance is not raised again.
TEST_F(RankResult, TheHubsResultScreenShowsTheMergedGemsWithoutAddingThem) {
  engine::GameObject* root = e.Create("HubRoot");
  root->AddComponent<engine::UIRoot>();
  auto* cam = e.Create("Camera", root)->AddComponent<engine::Camera>();
  cam->orthographicSize = 1;
  // The whole hub is built here because the gems have to fly to a real counter, which the bare
  // component of the button tests is not set up for.
  UIGameManager* hub = UIGameManager::Build(root, cam);
  ASSERT_NE(hub, nullptr);
  hub->SetInfo(state, nullptr, 10, 0);
  hub->OnInitGoods();
  auto* p = dynamic_cast<UIRankReward*>(hub->OpenRankReward(Result()));
  ASSERT_NE(p, nullptr);
  Frames(20);
  p->OnRankRewardSuccess(Reply(0));
  // Waits for both the screen and the flying goods, at most 1280 frames, then runs 128 more so
  // that a late credit would still be seen.
  for (int i = 0; i < 20 * 64 && (p->IsOpened() || hub->IsGoodsFlying()); ++i) Frames(1);
  Frames(2 * 64);
  EXPECT_EQ(state->GetDiaCount(), 350);
  // The merge sets 350 and the flight carries 350 too; a counter that added what lands would show
  // more than the balance held.
  EXPECT_EQ(hub->m_UIGoods->GetGem(), 350);
}

}  // namespace
