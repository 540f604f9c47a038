// The local progression commands: player level, skill level, slot level and slot skill are paid from the
// gold at once (never when it is short), the player unit follows, and a skill use is reported with a stage
// update. The player state is the stand-in server's new player.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "BattleFixture.h"
#include "CommandRig.h"
#include "core/AudioManager.h"
#include "data/rtDataRows.h"
#include "engine/audio.h"
#include "net/WebNetwork.h"
#include "player/GlobalFunction.h"
#include "player/PlayerGameInfo.h"
#include "player/SkillInfo.h"
#include "support/test_server.h"

namespace battletest {
namespace {

struct LocalCommands : BattleFixture {
  testsupport::TestServer srv{testsupport::DesignOptions()};
  commandtest::CommandRig rig;
  PlayerGameInfo* state = PlayerGameInfo::Instance();

  LocalCommands() {
    EXPECT_TRUE(GlobalFunction::InitGlobalInfo());
    const auto login = srv.Post("auth/login", server::Json{{"uid", "local-player"}, {"nickName", "Pilot"}});
    EXPECT_EQ(login.result(), 1);
    state->Init(true);
    EXPECT_TRUE(state->LoadData(login.data().dump()));
    rig.Build(e, &container->transform());
  }
  ~LocalCommands() override { state->Init(true); }

  GameMode& Mode() { return *rig.mode; }
  double Gold() const { return state->GetGoldCount(); }
  void SetGold(double gold) {
    state->SubGold(Gold());
    state->AddGold(gold);
    ASSERT_EQ(Gold(), gold);
  }
  // The first active skill (its level row index) and slot record.
  SkillInfo* Skill() const { return state->GetActiveSkillInfo().empty() ? nullptr : state->GetActiveSkillInfo()[0]; }
  static float Rate(const char* key) { return GetKeyValueFloat(key); }
  // The player level (or rebirth count) that opens the slot at that position.
  void Reach(int nSlotPos) {
    const rtDataAutoWeaponSlot* row = GlobalFunction::GetSlotData(nSlotPos);
    ASSERT_NE(row, nullptr);
    GameData& data = *state->GetGameData();
    if (row->m_eOpenConditionType == CommDefine::AutoWeaponOpenConditionType::AWOCT_Rebirth)
      data.m_nRebirthCount = std::max(data.m_nRebirthCount, row->m_nLevelLimit);
    else
      data.m_nPlayerLevel = std::max(data.m_nPlayerLevel, row->m_nLevelLimit);
  }

  // What the commands change, as text.
  std::string Progress() const {
    std::ostringstream s;
    s << "level " << state->GetPlayerLevel() << " unit " << (rig.player ? rig.player->GetPlayerUnitInfo()->GetLevel() : -1);
    for (const SkillInfo* k : state->GetActiveSkillInfo()) s << " skill" << k->GetSkillIndex() << "=" << k->GetSkillLevel();
    for (const CSlotInfoPtr& slot : state->GetSlotInfoList())
      s << " slot" << int(slot->m_bySlotPos) << "=L" << slot->m_nSlotLevel << "s" << slot->m_nSkillIndex
        << (slot->m_bOpened ? "o" : "");
    return s.str();
  }
};

// One local command with the price it asks in the state it is tried in.
struct Priced {
  const char* name;
  std::function<void(LocalCommands&)> prepare;  // brings the state to where the command can be bought
  std::function<double(LocalCommands&)> price;
  std::function<void(LocalCommands&)> run;
};

const Priced kPriced[] = {
    {"player level", [](LocalCommands&) {},
     [](LocalCommands& t) { return GlobalFunction::CalPlayerLevelCost(t.state->GetPlayerLevel() + 1); },
     [](LocalCommands& t) { t.Mode().OnPlayerLevelUp(); }},
    {"skill level",
     // Its first level is priced like player level 1, which costs nothing: the second is tried.
     [](LocalCommands& t) { t.Mode().OnSkillLevelUp(t.Skill()->GetSkillIndex()); },
     [](LocalCommands& t) {
       const rtDataSkillLevel* next = t.Skill()->GetDataSkillLevel(t.Skill()->GetSkillLevel() + 1);
       return next ? GlobalFunction::CalPlayerLevelCost(next->m_nLevelLimit) *
                         static_cast<double>(LocalCommands::Rate("InGameSkillGoldRate"))
                   : -1.0;
     },
     [](LocalCommands& t) { t.Mode().OnSkillLevelUp(t.Skill()->GetSkillIndex()); }},
    {"slot level", [](LocalCommands& t) { t.Reach(1); },
     [](LocalCommands& t) { return GlobalFunction::CalAutoWeaponSlotLevelCost(t.state->GetSlotLevel(1) + 1, 1); },
     [](LocalCommands& t) { t.Mode().OnAutoWeaponSlotLevelUp(1); }},
    {"slot skill",
     // The slot is raised to the level its first skill needs.
     [](LocalCommands& t) {
       const rtDataAutoWeaponSlot* row = GlobalFunction::GetSlotData(0);
       const int needed = std::max(1, row->listSlotAbility.ToList()[0]->m_nActiveLevel);
       t.SetGold(1e12);
       while (t.state->GetSlotLevel(0) < needed) t.Mode().OnAutoWeaponSlotLevelUp(0);
     },
     [](LocalCommands& t) {
       return GlobalFunction::CalAutoWeaponSlotLevelCost(t.state->GetSlotLevel(0), 0) *
              static_cast<double>(LocalCommands::Rate("InGameWeaponSkillGoldRate"));
     },
     [](LocalCommands& t) { t.Mode().OnAutoWeaponSlotBuySkill(0); }},
};

TEST_F(LocalCommands, EachCommandIsPaidOnlyWhenTheGoldReachesItsPrice) {
  ASSERT_NE(Skill(), nullptr);
  for (const Priced& c : kPriced) {
    SCOPED_TRACE(c.name);
    c.prepare(*this);
    const double price = c.price(*this);
    ASSERT_GT(price, 0) << "the case needs a price";
    // One short: nothing changes, nothing is paid.
    SetGold(price - 1);
    const std::string before = Progress();
    c.run(*this);
    EXPECT_EQ(Progress(), before);
    EXPECT_EQ(Gold(), price - 1);
    // Exactly the price: bought, and the gold is spent to 0.
    SetGold(price);
    c.run(*this);
    EXPECT_NE(Progress(), before);
    EXPECT_EQ(Gold(), 0);
  }
}

TEST_F(LocalCommands, APlayerLevelUpRaisesTheUnitAndPlaysItsSound) {
  SetGold(1e9);
  auto* audio = dynamic_cast<engine::HeadlessAudio*>(&e.platform().audio);
  ASSERT_NE(audio, nullptr);
  AudioManager::Instance();
  Step();  // the sound service starts
  Mode().OnPlayerLevelUp();
  Step();
  EXPECT_EQ(state->GetPlayerLevel(), 2);
  EXPECT_EQ(rig.player->GetPlayerUnitInfo()->GetLevel(), 2);
  EXPECT_EQ(audio->PlayCount("character_levelup"), 1u);
}

TEST_F(LocalCommands, ASkillAtItsLastLevelIsNotRaisedWhateverTheGold) {
  SkillInfo* skill = Skill();
  ASSERT_NE(skill, nullptr);
  SetGold(1e15);
  const int rows = static_cast<int>(skill->GetDataSkillLevel().size());
  for (int i = 0; i < rows + 3; ++i) Mode().OnSkillLevelUp(skill->GetSkillIndex());
  int last = 0;
  for (const rtDataSkillLevel* row : skill->GetDataSkillLevel()) last = std::max(last, row->m_nLevel);
  EXPECT_EQ(skill->GetSkillLevel(), last);
  const double gold = Gold();
  Mode().OnSkillLevelUp(skill->GetSkillIndex());
  EXPECT_EQ(skill->GetSkillLevel(), last);
  EXPECT_EQ(Gold(), gold);
}

TEST_F(LocalCommands, OpeningASlotMountsTheWeaponAssignedToIt) {
  ASSERT_NE(state->GetEquipAutoWeaponItem(2), nullptr);
  EXPECT_FALSE(rig.player->IsEquipedSlotAutoWeapon(2));
  SetGold(1e9);
  Reach(2);
  Mode().OnAutoWeaponSlotLevelUp(2);
  EXPECT_TRUE(state->GetSlotInfo(2)->m_bOpened);
  EXPECT_EQ(state->GetSlotLevel(2), 1);
  EXPECT_TRUE(rig.player->IsEquipedSlotAutoWeapon(2));
}

TEST_F(LocalCommands, SlotsThatCannotTakeTheCommandCostNothing) {
  SetGold(1e9);
  const std::string before = Progress();
  // No record at that position; a closed slot's skill; an open slot below its next skill's level.
  Mode().OnAutoWeaponSlotLevelUp(40);
  Mode().OnAutoWeaponSlotBuySkill(40);
  Mode().OnAutoWeaponSlotBuySkill(3);
  EXPECT_EQ(Progress(), before);
  EXPECT_EQ(Gold(), 1e9);
  const rtDataAutoWeaponSlot* row = GlobalFunction::GetSlotData(3);
  ASSERT_NE(row, nullptr);
  const int needed = row->listSlotAbility.ToList()[0]->m_nActiveLevel;
  ASSERT_GT(needed, 1) << "the case needs a skill above the first level";
  Reach(3);
  Mode().OnAutoWeaponSlotLevelUp(3);
  const double gold = Gold();
  const std::string open = Progress();
  Mode().OnAutoWeaponSlotBuySkill(3);
  EXPECT_EQ(Progress(), open);
  EXPECT_EQ(Gold(), gold);
}

TEST_F(LocalCommands, ALockedSlotIsNeitherOpenedNorLevelledWhateverTheGold) {
  // Slot 1 opens at player level 5, slot 7 after one rebirth.
  struct Case {
    int slot, playerLevel, rebirths;
    bool opens;
  } cases[] = {{1, 4, 0, false}, {1, 5, 0, true}, {7, 99, 0, false}, {7, 1, 1, true}};
  // A new player has records for slots 0 to 6 only: the eighth is added as a reborn player's would be.
  auto eighth = std::make_shared<CSlotInfo>();
  eighth->m_bySlotPos = 7;
  state->GetGameData()->m_listSlotInfo.push_back(eighth);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "slot " << c.slot << " level " << c.playerLevel << " rebirths " << c.rebirths);
    const rtDataAutoWeaponSlot* row = GlobalFunction::GetSlotData(c.slot);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(state->GetSlotInfo(c.slot), nullptr);
    ASSERT_EQ(GlobalFunction::IsAutoWeaponSlotLock(row, c.playerLevel, c.rebirths), !c.opens) << "the case's data";
    state->GetGameData()->m_nPlayerLevel = c.playerLevel;
    state->GetGameData()->m_nRebirthCount = c.rebirths;
    SetGold(1e9);
    const int level = state->GetSlotLevel(c.slot);
    log.Clear();
    Mode().OnAutoWeaponSlotLevelUp(c.slot);
    EXPECT_EQ(state->GetSlotLevel(c.slot), c.opens ? level + 1 : level);
    EXPECT_EQ(state->GetSlotInfo(c.slot)->m_bOpened, c.opens || level > 0);
    EXPECT_EQ(Gold() < 1e9, c.opens);
    EXPECT_EQ(log.Contains("is locked"), !c.opens);
  }
}

TEST_F(LocalCommands, AShortSlotLevelUpChangesNothingAndSaysSo) {
  Reach(1);
  const double price = GlobalFunction::CalAutoWeaponSlotLevelCost(state->GetSlotLevel(1) + 1, 1);
  SetGold(price - 1);
  const std::string before = Progress();
  Mode().OnAutoWeaponSlotLevelUp(1);
  EXPECT_EQ(Progress(), before);
  EXPECT_EQ(Gold(), price - 1);
  EXPECT_TRUE(log.Contains("does not cover"));
}

TEST_F(LocalCommands, ASkillUseIsReportedWithAStageUpdate) {
  WebNetwork* hub = WebNetwork::Instance();
  ASSERT_FALSE(hub->IsDoingNetworkDataPacket(NDPT_UpdateInfoForStage));
  // Not learned yet: the unit does not fire it, the use is reported all the same.
  Mode().OnUseSkill(Skill()->GetSkillIndex());
  EXPECT_TRUE(hub->IsDoingNetworkDataPacket(NDPT_UpdateInfoForStage));
}

}  // namespace
}  // namespace battletest
