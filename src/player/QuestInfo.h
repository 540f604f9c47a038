// One quest chain at run time: the chain row, the current quest row and the chain's saved record, which the
// quest changes in place. The running count carries over from quest to quest of a chain, so later quests are
// higher targets of the same count. One class per quest kind.
//
// States: running (count < target) -> done (count >= target) -> reward taken -> the next quest (running or
// done at once, count kept), or finished (the last quest, done, reward taken; it stays so).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "data/CommDefine.h"
#include "player/AbilityInfo.h"
#include "player/GameData.h"

class rtDataItem;
class rtDataQuest;
class rtDataQuestList;

// How a kind writes the target into its description: a plain number, the shortened amount of the goods
// counters, or a decimal number (never in exponent form).
enum class QuestTargetText { Number, Measure, Decimal };

// Owned through shared_ptr (the quest manager's list), so that a pending reward request can keep its quest
// alive after a login has replaced the quests.
class QuestInfo : public std::enable_shared_from_this<QuestInfo> {
 public:
  using QuestType = CommDefine::QuestType;
  using CompleteEvent = std::function<void(QuestInfo*)>;

  virtual ~QuestInfo() = default;

  virtual QuestType GetQuestType() const = 0;
  // Stores the three, counts the chain (grade of the current quest and number of quests), then checks the
  // count. A chain that loops back is walked once, logged, and treated as ending where it loops.
  virtual void SetInfo(const rtDataQuestList* dataQuestList, const rtDataQuest* dataQuest, CQueestinfoPtr questInfo);
  // Advances to the next quest; the base resets the count, every kind keeps it (NextQeustForAccrue).
  virtual void NextQeust();
  // A report: false when the row's parameter (> 0) differs from the report's; else the count is added.
  virtual bool AddConditionCount(double dCount, int nParam);
  // Adds to the running count and checks it.
  virtual void AddConditionCount(double dCount);
  // The chain's description (or the quest row's without a chain), localised; the kinds fill its {0}.
  virtual std::string GetQuestDescription();

  // Done once the running count reaches the target (never cleared here), then the tutorial callback.
  void CheckConditionCount();
  // The next quest of the chain keeping the count; nothing at the end of the chain.
  void NextQeustForAccrue();
  // Marks the reward taken, then NextQeust().
  void OnGetedReward();

  int32_t GetQuestIndex() const;
  int32_t GetQuestListIndex() const;
  std::string GetQuestTitleName() const;
  std::string GetQuestIconName() const;
  double GetQuestCurConditionCount() const { return m_QuestInfo ? m_QuestInfo->m_dCurConditionCount : 0; }
  double GetQuestConditionCount() const;
  // 0 for a count of 0, else count / target, at most 1.
  float GetQuestConditionRate() const;
  const rtDataItem* GetQuestRewardItem() const;
  double GetQuestRewardCount() const;
  int32_t GetQuestGrade() const { return m_nQuestGrade; }
  int32_t GetMaxQuestGrade() const { return m_nMaxQuestGrade; }
  bool IsDone() const { return m_bDone; }
  bool IsGetedReward() const { return m_QuestInfo && m_QuestInfo->m_bGetedReward; }
  void SetEvent(CompleteEvent event) { OnQuestCompleteTutorialEvent = std::move(event); }

  const rtDataQuestList* m_dataQuestList = nullptr;  // owned by the design store
  const rtDataQuest* m_dataQuest = nullptr;          // the current quest row
  CQueestinfoPtr m_QuestInfo;                        // shared with the player record
  int32_t m_nQuestGrade = 0;
  int32_t m_nMaxQuestGrade = 0;
  bool m_bDone = false;
  CompleteEvent OnQuestCompleteTutorialEvent;

 protected:
  // The base description with {0} = the current target written as asked, built in the shared text builder.
  std::string DescribeTarget(QuestTargetText text);
  // The quest of the chain whose next link loops back (none for a chain that ends).
  const rtDataQuest* m_dataLoopQuest = nullptr;

 private:
  const rtDataQuest* NextOf(const rtDataQuest* quest) const;
  bool StepToNext(bool resetCount);
};

// Monster kills: a row parameter 0 counts monsters (param 1), 1 counts bosses (param 2), others nothing.
class QuestMonsterKill final : public QuestInfo {
 public:
  QuestType GetQuestType() const override { return QuestType::QT_Monster; }
  void NextQeust() override { NextQeustForAccrue(); }
  bool AddConditionCount(double dCount, int nParam) override;
  using QuestInfo::AddConditionCount;
  std::string GetQuestDescription() override;
};

// The highest stage cleared: the greater of the count and the report; the parameter plays no part.
class QuestStageClear final : public QuestInfo {
 public:
  QuestType GetQuestType() const override { return QuestType::QT_StageClear; }
  void NextQeust() override { NextQeustForAccrue(); }
  bool AddConditionCount(double dCount, int nParam) override;
  using QuestInfo::AddConditionCount;
  std::string GetQuestDescription() override;
};

// The kinds that follow the base counting rule; they differ in their kind and in how {0} is written.
template <CommDefine::QuestType Kind, QuestTargetText Text>
class QuestOfKind final : public QuestInfo {
 public:
  QuestType GetQuestType() const override { return Kind; }
  void NextQeust() override { NextQeustForAccrue(); }
  std::string GetQuestDescription() override { return DescribeTarget(Text); }
};

using QuestItemCollection = QuestOfKind<CommDefine::QuestType::QT_ItemCollection, QuestTargetText::Measure>;
using QuestItemEnchant = QuestOfKind<CommDefine::QuestType::QT_ItemEnchant, QuestTargetText::Number>;
using QuestUserLevel = QuestOfKind<CommDefine::QuestType::QT_UserLevel, QuestTargetText::Number>;
using QuestWeaponLevel = QuestOfKind<CommDefine::QuestType::QT_WeaponLevel, QuestTargetText::Number>;
using QuestRebirth = QuestOfKind<CommDefine::QuestType::QT_Rebirth, QuestTargetText::Number>;
using QuestUserWeaponFire = QuestOfKind<CommDefine::QuestType::QT_UserWeaponFire, QuestTargetText::Decimal>;
using QuestADSPlay = QuestOfKind<CommDefine::QuestType::QT_ShowADS, QuestTargetText::Number>;
using QuestUseSkill = QuestOfKind<CommDefine::QuestType::QT_UseSkill, QuestTargetText::Number>;
using QuestShopBuy = QuestOfKind<CommDefine::QuestType::QT_ShopBuy, QuestTargetText::Number>;
using QuestCriticalDamage = QuestOfKind<CommDefine::QuestType::QT_CriticalDamage, QuestTargetText::Number>;
