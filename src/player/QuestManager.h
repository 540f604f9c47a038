// The quest chains of the player: one QuestInfo per saved chain record, built at login; every progress
// report of the game goes to the quests of its kind, and the list stays sorted for the quest screen.
//
//   QuestManager::Instance()->OnQuestFill(1, UT_Boss, CommDefine::QuestType::QT_Monster);
//   for (QuestInfo* q : QuestManager::Instance()->GetQuestInfoList()) ...
#pragma once

#include <memory>
#include <vector>

#include "core/KilnSingleton.h"
#include "player/QuestInfo.h"

class QuestManager : public KilnSingleton<QuestManager> {
 public:
  using QuestType = CommDefine::QuestType;

  // Builds the list from the chain records, skipping a record whose chain or quest row is missing or whose
  // kind is none of the twelve; then sorts.
  void SetInfo(const std::vector<CQueestinfoPtr>& listQuestInfo);
  // Every quest of the kind counts the report under its own rule; then the list is re-sorted.
  void OnQuestFill(double dCount, int nConditionParam, QuestType questType);
  // The live, sorted list.
  const std::vector<QuestInfo*>& GetQuestInfoList() const { return m_listQuest; }
  // The first quest whose current quest row has that index, or none.
  QuestInfo* GetQuestInfo(int nIndex) const;
  bool IsQuestCompleteForTutorial() const { return m_bQuestCompleteForTutorial; }
  // Finished chains (done, reward taken) last; other done quests first; then the higher progress rate.
  void SortQuest();
  // The callback of every quest: sets the tutorial flag once a quest is done.
  void OnQuestCompleteTutorial(QuestInfo* quest);

  // The object of a kind, none for a value that is no quest kind.
  static std::unique_ptr<QuestInfo> CreateQuestInfo(QuestType questType);

  std::vector<QuestInfo*> m_listQuest;
  bool m_bQuestCompleteForTutorial = false;

 protected:
  // Credits to owned items reach the quests through the item objects' hook.
  void Awake() override;

 private:
  std::vector<std::shared_ptr<QuestInfo>> m_listQuestOwned;
};
