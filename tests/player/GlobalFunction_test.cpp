/*
 * Checks the game's formulas for attack, prices, rewards, random boxes, uids and skill texts
 * against values worked out by hand. InitGlobalInfo copies tuning constants from the design data
 * into static caches, and the formulas read those caches, so the data must be loaded before a
 * formula is called. Several tests then overwrite a cache directly to reach an edge case without
 * building new design data. The closing tests give the cache check broken constants and a looping
 * quest chain, then run it over the game's real data.
 */
#include "player/GlobalFunction.h"

#include <gtest/gtest.h>

#include "PlayerGameInfoFixture.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataRows.h"
#include "player/ItemSkillInfo.h"
#include "player/SkillInfo.h"
#include "player/WeaponItemInfo.h"
#include "support/DesignData.h"

namespace statetest {
namespace {

using GF = GlobalFunction;
using WT = CommDefine::WeaponType;

// Loads unaltered design data before each test. Tests that need altered rows start from StateTest
// instead, because rows have to be changed before the load.
struct FormulaTest : StateTest {
  void SetUp() override {
    StateTest::SetUp();
    LoadDesign();
  }
};

TEST_F(FormulaTest, CachesHoldTheTuningValues) {
  EXPECT_EQ(GF::g_arrayStageRewardGoldRateValue, (std::vector<float>{0.5f, 1.0f}));
  EXPECT_EQ(GF::g_arrayDisassembleGetGemCount, (std::vector<int32_t>{1, 2, 5, 10, 20}));
  EXPECT_EQ(GF::g_nFirstDamageUpValueLevel, 5);
  EXPECT_EQ(GF::g_nDamageUpValueLevel, 10);
  EXPECT_EQ(GF::g_arrayAutoDamageUpRateValue, (std::vector<double>{1.5, 2.0}));
  EXPECT_EQ(GF::g_listAutoWeaponSlotData.size(), 7u);
  EXPECT_EQ(GF::g_ArtifactBuyCostGap, 30);
  EXPECT_EQ(GF::g_nRebirthMinPoint, 5);
  ASSERT_NE(GF::GetFirstRebirthData(), nullptr);
  EXPECT_EQ(GF::GetFirstRebirthData()->m_nRebirthCount, 0);
}

TEST_F(FormulaTest, WeaponAndSlotCachesFillOncePerProcess) {
  design.FindKey("InGameBaseDamageUpValueLevel")->m_fValue = 99;  // the loaded store keeps its own rows
  const size_t slots = GF::g_listAutoWeaponSlotData.size();
  // A marker value: reading the constant again would replace the 7, so finding it unchanged proves
  // that the second call skipped it.
  GF::g_nDamageUpValueLevel = 7;
  ASSERT_TRUE(GF::InitGlobalInfo());
  EXPECT_EQ(GF::g_nDamageUpValueLevel, 7) << "the weapon values are read only the first time";
  EXPECT_EQ(GF::g_listAutoWeaponSlotData.size(), slots) << "the slot rows are not appended twice";
  GF::g_arrayArtifactBuyCost.clear();
  GF::InitArtifactBuyCostInfo();
  EXPECT_EQ(GF::g_arrayArtifactBuyCost, (std::vector<int32_t>{10, 20, 40})) << "the others are read again";
}

// The gain per level starts at the initial value and is multiplied by the next rate at level 5 and
// then every 10 levels, cycling through the list. With 10 it is 10 up to level 4, 15 from level 5,
// 30 from 15 and 45 from 25. So level 14 gives 40 + 10 x 15 = 190, level 24 gives 190 + 10 x 30 =
// 490 and level 25 gives 535.
TEST_F(FormulaTest, AttackValueGrowsByBlocks) {
  // init 10 (slot 0), F 5, S 10, t [1.5:2.0]
  const std::pair<int, double> cases[] = {{1, 10}, {4, 40}, {5, 55}, {6, 70}, {14, 190}, {15, 220}, {24, 490}, {25, 535}};
  for (auto [level, attack] : cases) {
    EXPECT_DOUBLE_EQ(GF::CalAttackValue(level, 0, WT_Auto), attack) << "level " << level;
    EXPECT_DOUBLE_EQ(GF::CalAttackValue(level, -1, WT_User), attack / 10) << "user weapon, init 1, level " << level;
  }
  // Positions without a slot row fall back to an initial attack of 1, which the user weapon relies
  // on by passing -1.
  EXPECT_DOUBLE_EQ(GF::GetWaponSlotInitAttackValue(-1), 1);
  EXPECT_DOUBLE_EQ(GF::GetWaponSlotInitAttackValue(9), 1);

  GF::g_arrayUserDamageUpRateValue = {3.0};  // the user weapon has its own list
  // Four levels of 1 and then one of 3 make 7, while the auto weapon still reads its own rates and
  // stays at 55.
  EXPECT_DOUBLE_EQ(GF::CalAttackValue(5, -1, WT_User), 4 + 3);
  EXPECT_DOUBLE_EQ(GF::CalAttackValue(5, 0, WT_Auto), 55);
}

TEST_F(FormulaTest, AttackWithBonusesAndNextLevelGain) {
  AbilityInfo a;
  a.m_fAllDamage = 0.5f;
  a.m_fUserDamage = 0.25f;
  a.m_fAutoWeaponDamage = 0.1f;
  a.m_fSmallWeaponDamage = 1.0f;
  a.m_fMediumWeaponDamage = 2.0f;
  a.m_fLargeWeaponDamage = 3.0f;
  // A user weapon adds the general and the user bonus, 1 + 0.5 + 0.25 = 1.75, and ignores the size
  // bonus although WT_Small is passed.
  EXPECT_DOUBLE_EQ(GF::CalAttackResultValue(100, a, WT_User, WT::WT_Small), 175);
  // The expected sum is made in float and only then widened, because 0.1f is not exactly 0.1;
  // adding in double would differ by more than EXPECT_DOUBLE_EQ allows.
  EXPECT_DOUBLE_EQ(GF::CalAttackResultValue(100, a, WT_Auto, WT::WT_None), static_cast<double>(1.5f + 0.1f) * 100);
  EXPECT_DOUBLE_EQ(GF::CalAttackResultValue(100, a, WT_Auto, WT::WT_Small), static_cast<double>(1.5f + 0.1f + 1.0f) * 100);
  EXPECT_DOUBLE_EQ(GF::CalAttackResultValue(100, a, WT_Auto, WT::WT_Medium), static_cast<double>(1.5f + 0.1f + 2.0f) * 100);
  EXPECT_DOUBLE_EQ(GF::CalAttackResultValue(100, a, WT_Auto, WT::WT_Larger), static_cast<double>(1.5f + 0.1f + 3.0f) * 100);

  // level 4 -> 5 of slot 0: 40 -> 55, times 1.75 for the user weapon's bonuses
  EXPECT_DOUBLE_EQ(GF::CalAttackNextLevelUpBetweenValue(4, 0, a, WT_User, WT::WT_None), 15 * 1.75);
  // This overload is given the present attack value and subtracts it from the next level's result:
  // 55 x 1.75 = 96.25, less 50 is 46.25.
  EXPECT_DOUBLE_EQ(GF::CalAttackNextLevelUpBetweenValue(50.0, 4, 0, a, WT_User, WT::WT_None), 55 * 1.75 - 50);
}

TEST_F(FormulaTest, PlayerLevelPrices) {
  // init 100, rate 1.1
  const std::pair<int, double> cases[] = {{1, 0}, {2, 110}, {3, 121}, {10, 236}};
  for (auto [level, price] : cases) EXPECT_EQ(GF::CalPlayerLevelCost(level), price) << "level " << level;

  GF::g_fPlayerLevelUpGoldPaymentRateValue = 1.0f;
  // With a rate of 1 the price is the initial value itself, which leaves the rounding bare: exact
  // halves go to the even neighbour, 2.5 to 2 and 3.5 to 4.
  const std::pair<float, double> halves[] = {{2.5f, 2}, {3.5f, 4}, {0.5f, 0}, {2.4f, 2}, {2.6f, 3}};
  for (auto [init, price] : halves) {
    GF::g_fPlayerLevelUpInitGoldPaymentValue = init;
    EXPECT_EQ(GF::CalPlayerLevelCost(2), price) << "init " << init;
  }
}

TEST_F(FormulaTest, SlotLevelPrices) {
  // initial price 1000 (slot 6: 0.5), rate 1.12
  EXPECT_EQ(GF::CalAutoWeaponSlotLevelCost(1, 3), 1000) << "opening the slot costs the initial price";
  // Four steps above level 1: 1000 x 1.12^4 = 1573.52, rounded to 1574. Unlike the player level,
  // level 1 has a price here.
  EXPECT_EQ(GF::CalAutoWeaponSlotLevelCost(5, 3), 1574);
  EXPECT_EQ(GF::CalAutoWeaponSlotLevelCost(1, 6), 0) << "0.5 rounds to the even 0";
  EXPECT_EQ(GF::CalAutoWeaponSlotLevelCost(3, 7), 0) << "no slot row";
  EXPECT_EQ(GF::CalAutoWeaponSlotLevelCost(3, -1), 0);
  EXPECT_EQ(GF::GetSlotData(-1), nullptr);
  ASSERT_NE(GF::GetSlotData(4), nullptr);
  EXPECT_EQ(GF::GetSlotData(4)->m_nSlotUniqueNumber, 4);
}

TEST_F(FormulaTest, ArtifactPrices) {
  // [10:20:40], gap 30
  const std::pair<int, int> cases[] = {{0, 10}, {1, 20}, {2, 40}, {3, 70}, {5, 130}, {-2, 10}};
  for (auto [owned, price] : cases) EXPECT_EQ(GF::GetArtifactBuyCost(owned), price) << "owned " << owned;
  GF::g_arrayArtifactBuyCost.clear();
  // With no list there is no last entry to build on, so the price is 0.
  EXPECT_EQ(GF::GetArtifactBuyCost(2), 0);
}

TEST_F(FormulaTest, RebirthPoints) {
  // T [10:20:30], R [1:2:3], M 5
  const std::pair<int, double> cases[] = {{9, 5}, {10, 5}, {15, 10}, {20, 15}, {25, 25}, {29, 33}, {30, 35}, {99, 35}};
  for (auto [stage, points] : cases) EXPECT_DOUBLE_EQ(GF::GetRebirthPoint(stage), points) << "stage " << stage;

  GF::g_arrayRebirthPointAddRate = {1};  // a missing rate adds nothing, never reads past the list
  // The stretch from 20 has no rate now, which leaves 5 + 10 = 15.
  EXPECT_DOUBLE_EQ(GF::GetRebirthPoint(25), 15);
}

TEST_F(FormulaTest, RebirthRows) {
  ASSERT_NE(GF::GetRebirthData(1), nullptr);
  EXPECT_EQ(GF::GetRebirthData(1)->m_nRebirthCount, 1);
  ASSERT_NE(GF::GetRebirthData(7), nullptr);
  EXPECT_EQ(GF::GetRebirthData(7)->m_nRebirthCount, 2) << "a count no row has gives the last row";
}

TEST_F(FormulaTest, StageLevelsCycleOverTheTable) {
  // The table has 50 rows and starts over after the last: level 123 maps to (123 - 1) % 50 + 1 =
  // 23.
  const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {50, 50}, {51, 1}, {100, 50}, {123, 23}};
  for (auto [level, row] : cases) {
    const rtDataStage* stage = GF::GetStageData(level);
    ASSERT_NE(stage, nullptr) << "level " << level;
    EXPECT_EQ(stage->Index, row) << "level " << level;
  }
  for (int level : {0, -3}) {
    EXPECT_EQ(GF::GetStageData(level), nullptr) << "level " << level;
  }
  EXPECT_EQ(Errors("stage level 0 is below 1"), 1u);
  EXPECT_EQ(Errors("stage level -3 is below 1"), 1u);
}

TEST_F(FormulaTest, StageGold) {
  // rates [0.5:1.0]
  EXPECT_DOUBLE_EQ(GF::GetStageRewardGoldCount(1, 100), 150);
  EXPECT_DOUBLE_EQ(GF::GetStageRewardGoldCount(2, 100), 200);
  EXPECT_DOUBLE_EQ(GF::GetStageRewardGoldCount(3, 100), 150);
  EXPECT_DOUBLE_EQ(GF::GetStageRewardGoldCount(0, 100), 100);
  EXPECT_EQ(Errors("no gold rate for stage level 0"), 1u);
}

TEST_F(FormulaTest, DisassemblyGemsByGrade) {
  auto record = GF::CreateItem(design.Row<rtDataWeapon>(kSmallGun), 1);
  AutoWeaponItemInfo grade_s;
  grade_s.SetData(design.Row<rtDataWeapon>(kSmallGun), record);
  AutoWeaponItemInfo grade_b;
  grade_b.SetData(design.Row<rtDataWeapon>(kSmallBase), GF::CreateItem(design.Row<rtDataWeapon>(kSmallBase), 1));
  // The weapon's grade picks the entry in [1:2:5:10:20]: the last one for grade_s and the third
  // for grade_b. That is why a list of two entries below has nothing for grade_b.
  EXPECT_EQ(GF::GetDisassembleGetGemCount(&grade_s), 20);
  EXPECT_EQ(GF::GetDisassembleGetGemCount(&grade_b), 5);
  EXPECT_EQ(GF::GetDisassembleGetGemCount(nullptr), 0);
  GF::g_arrayDisassembleGetGemCount = {1, 2};
  EXPECT_EQ(GF::GetDisassembleGetGemCount(&grade_b), 0) << "a list too short is never read past its end";
}

TEST_F(FormulaTest, RandomBoxDrawsEachRowInProportionToItsWeight) {
  // Box 1: weights 1, 1 (gem, gold); box 2: weights 0, 3, 1 (gem, gold, rebirth point). Three items each.
  random.Ints({0, 1, 1});
  // The result is a reference to one shared list, so it has to be checked before the next call
  // refills it.
  const auto& first = GF::CalRandomBox(design.Row<rtDataRandomBox>(kBox));
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0]->Index, kGem);
  EXPECT_EQ(first[1]->Index, kGold);
  EXPECT_EQ(first[2]->Index, kGold);

  random.Ints({0, 2, 3});
  const auto& second = GF::CalRandomBox(design.Row<rtDataRandomBox>(kBoxZeroFirst));
  ASSERT_EQ(second.size(), 3u) << "the shared list is emptied by each call";
  EXPECT_EQ(second[0]->Index, kGold) << "a row of weight 0 is never drawn";
  EXPECT_EQ(second[1]->Index, kGold);
  EXPECT_EQ(second[2]->Index, kRebirth);

  ASSERT_EQ(random.intDraws().size(), 6u);
  // The upper bound handed to the generator is the sum of the box's weights, 2 for the first box
  // and 4 for the second; draw 3 is the second box's first.
  EXPECT_EQ(random.intDraws()[0].max, 2);
  EXPECT_EQ(random.intDraws()[3].max, 4);
  EXPECT_EQ(random.intDraws()[3].min, 0);
  EXPECT_TRUE(GF::CalRandomBox(nullptr).empty());
}

TEST_F(FormulaTest, UnitIdsCountUpFrom101) {
  // The counter is raised before it is returned, so 100 gives 101.
  GF::gCUID = 100;
  EXPECT_EQ(GF::GetCreateCUID(), 101);
  EXPECT_EQ(GF::GetCreateCUID(), 102);
}

TEST_F(FormulaTest, ItemUidsFromTheClockAndACounter) {
  GF::gItemCUID = 0;
  EXPECT_EQ(GF::GetCreateItemUID(), 201735973'0001);
  EXPECT_EQ(GF::GetCreateItemUID(), 201735973'0002);
  // Four digits are a minimum width, not a limit: counter 12345 is written in full and makes the
  // uid one digit longer.
  GF::gItemCUID = 12344;
  EXPECT_EQ(GF::GetCreateItemUID(), 201735973'12345);
}

TEST_F(FormulaTest, CreatedRecordsFollowTheRow) {
  auto user = GF::CreateItem(design.Row<rtDataWeapon>(kUserGun), 5);
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->GetItemInfoType(), CIIT_UserWeapon);
  // The requested count of 5 is ignored for a weapon, while the gold below keeps its 250.
  EXPECT_EQ(user->m_dCount, 1) << "a weapon is one item";
  EXPECT_EQ(GF::CreateItem(design.Row<rtDataWeapon>(kSmallGun), 1)->GetItemInfoType(), CIIT_AutoWeapon);
  // A weapon that is neither a user nor an auto weapon gets a plain record, without the weapon
  // fields.
  EXPECT_EQ(GF::CreateItem(design.Row<rtDataWeapon>(kNormalGun), 1)->GetItemInfoType(), CIIT_Base);
  auto gold = GF::CreateItem(design.Row<rtDataGoods>(kGold), 250);
  EXPECT_EQ(gold->GetItemInfoType(), CIIT_Base);
  EXPECT_EQ(gold->m_dCount, 250);
  EXPECT_EQ(gold->m_nDataIndex, kGold);
  EXPECT_EQ(gold->m_nLevel, 0);
  EXPECT_EQ(GF::CreateItem(nullptr, 1), nullptr);
}

// ---- the skill texts ----


struct SkillTextTest : StateTest {
  void SetUp() override {
    StateTest::SetUp();
    // Texts without a language entry read as themselves.
    auto text = [&](int skill, const char* format) {
      // The cast gets past the const row so the text can be set. This has to happen before
      // LoadDesign, as the loaded store keeps its own rows and would not see a later change.
      const_cast<rtDataSkill*>(design.Row<rtDataSkill>(skill))->m_strViewDescription = format;
    };
    text(kLaser, "Laser {0} for {1}s");
    text(kVolley, "Volley {0}");
    text(kHeal, "Heal {0}%");
    text(kDamageUp, "Damage {0}");
    text(kFireBomb, "Fire {0}");
    LoadDesign();
  }
  // Pairs the row from the loaded store, which carries the replaced text, with a record of the
  // wanted level. Level 0 stands for a skill not yet learned.
  std::string Describe(int index, int level, const IPlayerUnit* unit) {
    SkillInfo skill;
    auto record = std::make_shared<CSkillInfo>();
    record->m_nSkillIndex = index;
    record->m_nSkillLevel = level;
    skill.SetInfo(OrbaltDataManager::GetMethod()->Get<rtDataSkill>(index), record);
    return GF::GetSkillDescription(&skill, unit);
  }
};

TEST_F(SkillTextTest, DescriptionsCarryTheSkillsFigures) {
  // The bonuses are sums that a float holds exactly, so the rounding can be seen: 2.25 x 0.5 =
  // 1.125 is shown as 1.13. Figures keep at most two decimals and halves go up, unlike the prices,
  // which round halves to even.
  FakeUnit unit;
  unit.attack = 100;
  unit.abilities.m_fLaserBeamSkillEffect = 0.5f;
  unit.abilities.m_fAllSkillEffect = 0.25f;
  unit.abilities.m_fVolleyFireSkillEffect = 1.0f;
  unit.abilities.m_fHealSkillEffect = 0.5f;
  // laser level 2: user damage 4 -> 100 x 4 x 1.75 = 700, running time 5
  EXPECT_EQ(Describe(kLaser, 2, &unit), "Laser 700 for 5s");
  // an unlearned skill shows level 1: 100 x 2 x 1.75
  EXPECT_EQ(Describe(kLaser, 0, &unit), "Laser 350 for 5s");
  // volley level 1: (1 + 1 + 0.25) x 0.5
  EXPECT_EQ(Describe(kVolley, 1, &unit), "Volley 1.13");
  // damage up: (0 + 1 + 0.25) x 1.5
  EXPECT_EQ(Describe(kDamageUp, 1, &unit), "Damage 1.88");
  // heal: (0.5 + 1 + 0.25) x 30
  EXPECT_EQ(Describe(kHeal, 1, &unit), "Heal 52.5%");
  // The builder is shared and still holds the last text, so a later call overwrites it.
  EXPECT_EQ(GF::strLocal, "Heal 52.5%") << "built in the shared builder";

  ItemSkillInfo bomb;
  bomb.SetInfo(OrbaltDataManager::GetMethod()->Get<rtDataSpecialItem>(kFireItem));
  EXPECT_EQ(GF::GetSkillDescription(&bomb, &unit), "Fire {0}") << "bombs have no figures";
}

TEST_F(SkillTextTest, WithoutAUserWeaponTheLaserShowsNoDamage) {
  FakeUnit unit;
  // A unit without a weapon and no unit at all give the same text; the running time comes from the
  // skill and is still shown.
  EXPECT_EQ(Describe(kLaser, 1, &unit), "Laser 0 for 5s");
  EXPECT_EQ(Describe(kLaser, 1, nullptr), "Laser 0 for 5s");
}

// ---- what the cache check catches ----

TEST_F(StateTest, CacheCheckNamesEmptyListsAndCyclicChains) {
  // Four constants are broken and one chain is looped before the load, so a single check has five
  // separate faults to report.
  design.FindKey("InGameStageRewardGoldRate")->m_strValue = "";
  design.FindKey("InGameWeaponDisassembleGem")->m_strValue = "[1:2]";
  design.FindKey("InGameRebirthPointAddRate")->m_strValue = "[1]";
  design.FindKey("InGameBaseDamageUpValueLevel")->m_fValue = 0;
  // The stage chain's second quest links back to its first.
  auto* first = const_cast<rtDataQuest*>(design.Row<rtDataQuest>(kStageChain * 10 + 1));
  auto* second = const_cast<rtDataQuest*>(design.Row<rtDataQuest>(kStageChain * 10 + 2));
  // The first quest already leads to the second, so this link closes the circle 21, 22, 21. A
  // check that follows the links without remembering where it has been would not end.
  second->linkNextQuest.AppendLinkData(first->Index, first);
  // The load itself accepts these values; it is InitGlobalInfo that refuses them.
  ASSERT_TRUE(design.Load());

  EXPECT_FALSE(GF::InitGlobalInfo());
  // One run logs a separate error for each fault, so the check does not stop at the first one it
  // finds.
  EXPECT_EQ(Errors("\"InGameStageRewardGoldRate\" needs at least 1 list entries, has 0"), 1u);
  EXPECT_EQ(Errors("\"InGameWeaponDisassembleGem\" needs at least 5 list entries, has 2"), 1u);
  EXPECT_EQ(Errors("\"InGameRebirthPointAddRate\" needs at least 2 list entries, has 1"), 1u);
  EXPECT_EQ(Errors("\"InGameBaseDamageUpValueLevel\" must be at least 1"), 1u);
  EXPECT_EQ(Errors("QuestList 2: the quest chain loops back to Quest 21"), 1u);

  // The formulas stay safe over the broken values.
  EXPECT_DOUBLE_EQ(GF::GetStageRewardGoldCount(4, 100), 100);
  // With a block length of 0 the rates are left out and attack stays linear, 12 x 10 = 120, where
  // the intact data would give 40 + 8 x 15 = 160.
  EXPECT_DOUBLE_EQ(GF::CalAttackValue(12, 0, WT_Auto), 120);
  EXPECT_DOUBLE_EQ(GF::GetRebirthPoint(25), 15);
}

TEST_F(StateTest, CacheCheckNamesAMissingConstant) {
  // Renaming the key leaves the row in place, so the data still loads and just the lookup by name
  // fails.
  design.FindKey("InGameArtifactBuyCostGap")->m_strKey = "Renamed";
  ASSERT_TRUE(design.Load());
  EXPECT_FALSE(GF::InitGlobalInfo());
  EXPECT_EQ(Errors("tuning constant \"InGameArtifactBuyCostGap\" is missing"), 1u);
}

// ---- the game's own design data ----

TEST(GlobalFunctionContent, TheGamesDesignDataLoadsAndPassesTheCacheCheck) {
  // Declared before the engine, which is given its address, so that the log is destroyed after the
  // engine.
  engine::CaptureLog log;
  engine::Engine e{engine::PlatformOptions{.log = &log}};
  OrbaltDataManager::Reset();
  // Some caches fill once per process, so values left by the fixture's data would otherwise be
  // kept and the real ones not read.
  GF::ClearCache();
  OrbaltDataManager::SetResourceFolder(orbalt_test::DesignDataDir());
  EXPECT_TRUE(GF::InitGlobalInfo()) << "loads the design data when it is not loaded";
  EXPECT_TRUE(OrbaltDataManager::IsLoaded());
  // Prints the text of each error line, so a failure names the design row or constant at fault.
  for (const auto& line : log.Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
  EXPECT_FALSE(GF::g_listAutoWeaponSlotData.empty());
  EXPECT_EQ(GF::CalPlayerLevelCost(2), 110);
  // Drops the real data and its caches again, so tests that run later in this process do not start
  // from them.
  GF::ClearCache();
  OrbaltDataManager::Reset();
}

}  // namespace
}  // namespace statetest
