/*
 * Drives the quest manager with hand-built progress records and checks the quests it builds from
 * them. A test adjusts design rows if it needs to, loads the design, passes records to SetInfo,
 * then reports progress or takes rewards. Records are shared pointers, so a test that keeps one
 * sees the index, count and reward flag that the quest writes back. The manager is a singleton and
 * its list is sorted again as progress arrives, so quests are looked up by chain and not by
 * position.
 */
#include "player/QuestManager.h"

#include <gtest/gtest.h>

#include "PlayerGameInfoFixture.h"
#include "data/rtDataRows.h"
#include "player/ItemInfo.h"

namespace statetest {
namespace {

struct QuestTest : StateTest {
  void SetUp() override {
    StateTest::SetUp();
    // The exclamation mark is only in the second string, so an expected "Reach 100!" proves that
    // the text was looked up and not just the key filled in.
    design.Text("Reach {0}", "Reach {0}!");
  }
  static CQueestinfoPtr Record(int chain, int quest, double count = 0, bool rewarded = false) {
    auto r = std::make_shared<CQueestinfo>();
    r->m_nQuestListIndex = chain;
    r->m_nCurQuestIndex = quest;
    r->m_dCurConditionCount = count;
    r->m_bGetedReward = rewarded;
    return r;
  }
  QuestManager& Manager() { return *QuestManager::Instance(); }
  // Returns the first match, or null when no quest was built for the chain. Where records share a
  // chain, the later ones can't be reached this way.
  QuestInfo* Find(int chain) {
    for (QuestInfo* q : Manager().GetQuestInfoList())
      if (q->GetQuestListIndex() == chain) return q;
    return nullptr;
  }
  // A snapshot of the current order; take it again after each report, because a report can move
  // quests.
  std::vector<int> Order() {
    std::vector<int> chains;
    for (QuestInfo* q : Manager().GetQuestInfoList()) chains.push_back(q->GetQuestListIndex());
    return chains;
  }
};

TEST_F(QuestTest, BuildsOneQuestPerRecordAndSkipsWhatHasNoRows) {
  LoadDesign();
  auto bad = Record(kKillChain, 9999);
  // Chain 77 and quest 9999 have no rows, so two of the four records yield a quest.
  Manager().SetInfo({Record(kKillChain, 11), Record(77, 11), bad, Record(kStageChain, 21)});
  ASSERT_EQ(Manager().GetQuestInfoList().size(), 2u);
  QuestInfo* kill = Find(kKillChain);
  ASSERT_NE(kill, nullptr);
  EXPECT_EQ(kill->GetQuestType(), QT::QT_Monster);
  EXPECT_EQ(kill->GetQuestGrade(), 1);
  EXPECT_EQ(kill->GetMaxQuestGrade(), 3);
  EXPECT_EQ(Find(kStageChain)->GetQuestType(), QT::QT_StageClear);
  EXPECT_EQ(bad->m_nCurQuestIndex, 9999) << "a skipped record keeps its state";
  EXPECT_EQ(Manager().GetQuestInfo(21), Find(kStageChain));
  // The lookup goes by a chain's current quest: 12 belongs to the kill chain, but that chain
  // stands at 11, so the result is null.
  EXPECT_EQ(Manager().GetQuestInfo(12), nullptr);
}

TEST_F(QuestTest, EveryKindHasItsClass) {
  const QT kinds[] = {QT::QT_Monster,  QT::QT_ItemCollection, QT::QT_ItemEnchant,    QT::QT_UserLevel,
                      QT::QT_WeaponLevel, QT::QT_StageClear,  QT::QT_Rebirth,        QT::QT_UserWeaponFire,
                      QT::QT_ShowADS,  QT::QT_UseSkill,       QT::QT_ShopBuy,        QT::QT_CriticalDamage};
  for (QT kind : kinds) {
    auto quest = QuestManager::CreateQuestInfo(kind);
    ASSERT_NE(quest, nullptr);
    EXPECT_EQ(quest->GetQuestType(), kind);
  }
  // Values without a class give null, not a default quest.
  EXPECT_EQ(QuestManager::CreateQuestInfo(static_cast<QT>(0)), nullptr);
  EXPECT_EQ(QuestManager::CreateQuestInfo(static_cast<QT>(13)), nullptr);
}

TEST_F(QuestTest, TheCountCarriesOverFromQuestToQuest) {
  LoadDesign();
  // Kill chain 100, 500, 1000; a running count of 620 after taking the first reward.
  auto record = Record(kKillChain, 11, 620);
  Manager().SetInfo({record});
  QuestInfo* quest = Find(kKillChain);
  EXPECT_TRUE(quest->IsDone());
  // Taking the reward moves the record to the next quest and clears the reward flag but keeps the
  // count: 620 already exceeds the next target of 500, and 620/500 is capped to a rate of 1.
  quest->OnGetedReward();
  EXPECT_EQ(record->m_nCurQuestIndex, 12);
  EXPECT_FALSE(record->m_bGetedReward);
  EXPECT_TRUE(quest->IsDone()) << "the second target is met at once";
  EXPECT_EQ(quest->GetQuestGrade(), 2);
  EXPECT_EQ(quest->GetMaxQuestGrade(), 3);
  EXPECT_FLOAT_EQ(quest->GetQuestConditionRate(), 1);
  EXPECT_DOUBLE_EQ(quest->GetQuestCurConditionCount(), 620);

  quest->OnGetedReward();
  EXPECT_FALSE(quest->IsDone());
  EXPECT_FLOAT_EQ(quest->GetQuestConditionRate(), 0.62f);
  // 620 + 380 is exactly 1000, so this also pins down that reaching the target counts as done.
  Manager().OnQuestFill(380, UT_Monster, QT::QT_Monster);
  EXPECT_TRUE(quest->IsDone());
  quest->OnGetedReward();  // the last quest: the chain is finished and stays so
  EXPECT_EQ(record->m_nCurQuestIndex, 13);
  EXPECT_TRUE(record->m_bGetedReward);
  EXPECT_TRUE(quest->IsDone());
  EXPECT_EQ(quest->GetQuestGrade(), 3);
}

TEST_F(QuestTest, GradeOfAQuestInsideTheChain) {
  LoadDesign();
  // The grade comes from the quest's place in the chain, not from rewards taken in this session:
  // 13 is third after 11 and 12.
  Manager().SetInfo({Record(kKillChain, 13, 1200, true)});
  EXPECT_EQ(Find(kKillChain)->GetQuestGrade(), 3);
  EXPECT_TRUE(Find(kKillChain)->IsDone());
}

TEST_F(QuestTest, CountingRulesOfTheKinds) {
  LoadDesign();
  auto kills = Record(kKillChain, 11);
  auto bosses = Record(kBossChain, 41);
  auto stages = Record(kStageChain, 21);
  auto collect = Record(kCollectChain, 31);
  Manager().SetInfo({kills, bosses, stages, collect});

  Manager().OnQuestFill(1, UT_Monster, QT::QT_Monster);
  Manager().OnQuestFill(1, UT_Boss, QT::QT_Monster);
  EXPECT_EQ(kills->m_dCurConditionCount, 1) << "row parameter 0 counts monsters only";
  EXPECT_EQ(bosses->m_dCurConditionCount, 1) << "row parameter 1 counts bosses only";

  // The highest value comes in the middle, which tells a maximum (31) from a sum (84) and from the
  // last report (28).
  for (double stage : {25.0, 31.0, 28.0}) Manager().OnQuestFill(stage, 0, QT::QT_StageClear);
  EXPECT_EQ(stages->m_dCurConditionCount, 31) << "the highest stage reported";
  EXPECT_TRUE(Find(kStageChain)->IsDone());

  Manager().OnQuestFill(7, kGold, QT::QT_ItemCollection);
  Manager().OnQuestFill(3, kGem, QT::QT_ItemCollection);
  EXPECT_EQ(collect->m_dCurConditionCount, 10) << "row parameter 0 counts every item";
  Manager().OnQuestFill(5, 0, QT::QT_Rebirth);  // no quest of that kind: nothing changes
  EXPECT_EQ(kills->m_dCurConditionCount, 1);
}

TEST_F(QuestTest, RowParametersFilterReports) {
  // A monster quest of row parameter 2 counts nothing; a collection quest of the gold's id counts gold only.
  const_cast<rtDataQuest*>(design.Row<rtDataQuest>(41))->m_nConditionParam = 2;
  const_cast<rtDataQuest*>(design.Row<rtDataQuest>(31))->m_nConditionParam = kGold;
  LoadDesign();
  auto bosses = Record(kBossChain, 41);
  auto collect = Record(kCollectChain, 31);
  Manager().SetInfo({bosses, collect});
  // Unit 2 equals the row parameter and still isn't counted, so the parameter selects a rule and
  // is not compared with the unit.
  for (int unit : {1, 2, 3}) Manager().OnQuestFill(1, unit, QT::QT_Monster);
  EXPECT_EQ(bosses->m_dCurConditionCount, 0);
  // The return value says whether the report was counted.
  EXPECT_FALSE(Find(kCollectChain)->AddConditionCount(4, kGem));
  EXPECT_TRUE(Find(kCollectChain)->AddConditionCount(4, kGold));
  EXPECT_EQ(collect->m_dCurConditionCount, 4);
}

TEST_F(QuestTest, CreditsToOwnedItemsReachTheQuests) {
  LoadDesign();
  auto collect = Record(kCollectChain, 31);
  Manager().SetInfo({collect});
  GoodsItemInfo gold;
  gold.SetData(design.Row<rtDataGoods>(kGold), GlobalFunction::CreateItem(design.Row<rtDataGoods>(kGold), 0));
  // No quest report is made here; AddCount makes it itself. A net count would end at 2350, below
  // the target of 2500.
  gold.AddCount(2500);
  gold.SubCount(100);
  gold.AddCount(-50);
  EXPECT_EQ(collect->m_dCurConditionCount, 2500) << "positive credits only";
  EXPECT_TRUE(Find(kCollectChain)->IsDone());
}

TEST_F(QuestTest, SortOrder) {
  LoadDesign();
  // kill 0 of 100 (rate 0); stage chain finished (last quest, done, reward taken); collect 1250 of 2500
  // (0.5); boss done, reward not taken; enchant done, reward not taken.
  Manager().SetInfo({Record(kKillChain, 11), Record(kStageChain, 22, 70, true), Record(kCollectChain, 31, 1250),
                     Record(kBossChain, 41, 3), Record(kEnchantChain, 51, 1)});
  // Done quests awaiting their reward come first, then unfinished ones by falling rate, then
  // finished chains.
  EXPECT_EQ(Order(), (std::vector<int>{kBossChain, kEnchantChain, kCollectChain, kKillChain, kStageChain}));
  Manager().OnQuestFill(90, UT_Monster, QT::QT_Monster);  // 0.9 now beats 0.5
  EXPECT_EQ(Order(), (std::vector<int>{kBossChain, kEnchantChain, kKillChain, kCollectChain, kStageChain}));
}

TEST_F(QuestTest, SortIsAStrictWeakOrderingOverAllStates) {
  LoadDesign();
  // Many quests of every state, including equal rates and several finished chains: the sort must hold
  // its order rules without relying on a consistent comparator by luck.
  std::vector<CQueestinfoPtr> records;
  // Each state occurs eight times. Collect counts run from 200 to 3700 against 2500, so that chain
  // falls on both sides of done, while the enchant quests tie at rate 0 with the first kill quest.
  for (int i = 0; i < 40; ++i) {
    switch (i % 5) {
      case 0: records.push_back(Record(kKillChain, 11, i)); break;
      case 1: records.push_back(Record(kStageChain, 22, 70, true)); break;
      case 2: records.push_back(Record(kCollectChain, 31, 100 * i)); break;
      case 3: records.push_back(Record(kBossChain, 41, 3)); break;
      case 4: records.push_back(Record(kEnchantChain, 51, 0)); break;
    }
  }
  Manager().SetInfo(records);
  const auto& list = Manager().GetQuestInfoList();
  // Repeated chains are not merged: there is one quest per record.
  ASSERT_EQ(list.size(), 40u);
  auto group = [](const QuestInfo* q) { return q->IsDone() && q->IsGetedReward() ? 2 : q->IsDone() ? 0 : 1; };
  for (size_t i = 1; i < list.size(); ++i) {
    ASSERT_LE(group(list[i - 1]), group(list[i])) << "at " << i;
    // Finished chains are left out because no order by rate is required among them.
    if (group(list[i - 1]) == group(list[i]) && group(list[i]) != 2) {
      EXPECT_GE(list[i - 1]->GetQuestConditionRate(), list[i]->GetQuestConditionRate()) << "at " << i;
    }
  }
}

TEST_F(QuestTest, RatesAndTheirEdges) {
  const_cast<rtDataQuest*>(design.Row<rtDataQuest>(51))->m_dConditionCount = 0;
  LoadDesign();
  Manager().SetInfo({Record(kEnchantChain, 51, 0), Record(kCollectChain, 31, 9999)});
  EXPECT_FLOAT_EQ(Find(kEnchantChain)->GetQuestConditionRate(), 0) << "a count of 0 is rate 0, even for target 0";
  // 0 of 0 is done although its rate is 0, so a rate below 1 doesn't prove a quest unfinished.
  EXPECT_TRUE(Find(kEnchantChain)->IsDone());
  EXPECT_FLOAT_EQ(Find(kCollectChain)->GetQuestConditionRate(), 1) << "capped at 1";
}

TEST_F(QuestTest, TutorialFlagFromASavedCountAtLogin) {
  LoadDesign();
  Manager().SetInfo({Record(kKillChain, 11, 10)});
  EXPECT_FALSE(Manager().IsQuestCompleteForTutorial());
  Manager().SetInfo({Record(kKillChain, 11, 100)});
  EXPECT_TRUE(Manager().IsQuestCompleteForTutorial()) << "set without any report";
  // The order of these steps matters: the flag outlives a new SetInfo, so the false case has to be
  // checked first.
  Manager().SetInfo({Record(kKillChain, 11, 10)});
  EXPECT_TRUE(Manager().IsQuestCompleteForTutorial()) << "never cleared";
}

TEST_F(QuestTest, DescriptionsFillTheTarget) {
  LoadDesign();
  Manager().SetInfo({Record(kKillChain, 11), Record(kCollectChain, 31)});
  EXPECT_EQ(Find(kKillChain)->GetQuestDescription(), "Reach 100!");
  EXPECT_EQ(Find(kCollectChain)->GetQuestDescription(), "Reach 2.50K!") << "the goods counters' short form";
  // Building a description also leaves it in this shared string, so it holds the text of the
  // latest call.
  EXPECT_EQ(GlobalFunction::strLocal, "Reach 2.50K!");

  QuestUserWeaponFire fire;
  auto& row = const_cast<rtDataQuest&>(*OrbaltDataManager::GetMethod()->Get<rtDataQuest>(11));
  // Quest 11 is also the kill chain's current quest, so its target changes only after that
  // description has been checked.
  row.m_dConditionCount = 1e16;
  fire.SetInfo(OrbaltDataManager::GetMethod()->Get<rtDataQuestList>(kKillChain),
               OrbaltDataManager::GetMethod()->Get<rtDataQuest>(11), Record(kKillChain, 11));
  EXPECT_EQ(fire.GetQuestDescription(), "Reach 10000000000000000!") << "a decimal number, never in exponent form";
}

TEST_F(QuestTest, ACyclicChainIsWalkedOnceAndEndsWhereItLoops) {
  // 51 -> 52 -> 51
  auto* first = const_cast<rtDataQuest*>(design.Row<rtDataQuest>(51));
  auto* second = const_cast<rtDataQuest*>(design.Row<rtDataQuest>(52));
  // The link must be added before loading, which still succeeds: the loop is reported as an error
  // and the chain is cut after two quests.
  second->linkNextQuest.AppendLinkData(first->Index, first);
  ASSERT_TRUE(design.Load());
  auto record = Record(kEnchantChain, 51, 5);
  Manager().SetInfo({record});
  QuestInfo* quest = Find(kEnchantChain);
  ASSERT_NE(quest, nullptr);
  EXPECT_EQ(quest->GetMaxQuestGrade(), 2);
  EXPECT_EQ(Errors("QuestList 5: the quest chain loops back from Quest 52 to Quest 51"), 1u);
  quest->OnGetedReward();
  EXPECT_EQ(record->m_nCurQuestIndex, 52);
  quest->OnGetedReward();
  EXPECT_EQ(record->m_nCurQuestIndex, 52) << "the chain ends at the quest that loops back";
  EXPECT_EQ(quest->GetQuestGrade(), 2);
}

TEST_F(QuestTest, BaseNextQuestResetsTheCount) {
  LoadDesign();
  QuestUserLevel plain;  // a kind, used here through the base's advance
  auto record = Record(kKillChain, 11, 150);
  plain.SetInfo(OrbaltDataManager::GetMethod()->Get<rtDataQuestList>(kKillChain),
                OrbaltDataManager::GetMethod()->Get<rtDataQuest>(11), record);
  // The qualified name bypasses any override, so the base's own step runs: unlike the kill chain's
  // carry-over, the count of 150 drops to 0.
  plain.QuestInfo::NextQeust();
  EXPECT_EQ(record->m_nCurQuestIndex, 12);
  EXPECT_EQ(record->m_dCurConditionCount, 0);
  EXPECT_EQ(plain.GetQuestGrade(), 1) << "the base does not raise the grade";
}

}  // namespace
}  // namespace statetest
