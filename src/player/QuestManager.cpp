/*
 * Builds one live quest object per usable saved chain record, passes progress reports to the
 * quests of the reported kind and keeps the list in display order. Two lists hold the same
 * objects: m_listQuestOwned keeps them alive in record order, m_listQuest holds raw pointers that
 * sorting moves around. Item credits arrive through the hook set in Awake, and both loading and
 * reporting end in SortQuest.
 */
#include "player/QuestManager.h"

#include <algorithm>
#include <cmath>

#include "data/OrbaltDataManager.h"
#include "data/rtDataRows.h"
#include "player/ItemInfo.h"

void QuestManager::Awake() {
  // The hook captures nothing and looks the manager up on each call, so a credit that arrives
  // while there is no manager is dropped.
  ItemInfo::SetQuestFillEvent([](double count, int param, QuestType kind) {
    if (QuestManager::IsInited()) QuestManager::Instance()->OnQuestFill(count, param, kind);
  });
}

std::unique_ptr<QuestInfo> QuestManager::CreateQuestInfo(QuestType questType) {
  switch (questType) {
    case QuestType::QT_Monster: return std::make_unique<QuestMonsterKill>();
    case QuestType::QT_ItemCollection: return std::make_unique<QuestItemCollection>();
    case QuestType::QT_ItemEnchant: return std::make_unique<QuestItemEnchant>();
    case QuestType::QT_UserLevel: return std::make_unique<QuestUserLevel>();
    case QuestType::QT_WeaponLevel: return std::make_unique<QuestWeaponLevel>();
    case QuestType::QT_StageClear: return std::make_unique<QuestStageClear>();
    case QuestType::QT_Rebirth: return std::make_unique<QuestRebirth>();
    case QuestType::QT_UserWeaponFire: return std::make_unique<QuestUserWeaponFire>();
    case QuestType::QT_ShowADS: return std::make_unique<QuestADSPlay>();
    case QuestType::QT_UseSkill: return std::make_unique<QuestUseSkill>();
    case QuestType::QT_ShopBuy: return std::make_unique<QuestShopBuy>();
    case QuestType::QT_CriticalDamage: return std::make_unique<QuestCriticalDamage>();
  }
  return nullptr;
}

void QuestManager::SetInfo(const std::vector<CQueestinfoPtr>& listQuestInfo) {
  m_listQuest.clear();
  m_listQuestOwned.clear();
  const rtDataMethod* method = OrbaltDataManager::GetMethod();
  for (const CQueestinfoPtr& record : listQuestInfo) {
    if (!record || !method) continue;
    const auto* chain = method->Get<rtDataQuestList>(record->m_nQuestListIndex);
    const auto* quest = method->Get<rtDataQuest>(record->m_nCurQuestIndex);
    if (!chain || !quest) continue;
    std::unique_ptr<QuestInfo> info = CreateQuestInfo(quest->m_eQuestType);
    if (!info) continue;
    // Set before SetInfo, whose check of the saved count can already find the quest done and call
    // back.
    info->OnQuestCompleteTutorialEvent = [this](QuestInfo* q) { OnQuestCompleteTutorial(q); };
    info->SetInfo(chain, quest, record);
    // The raw pointer must be taken before the move on the next line empties info. That move also
    // turns it into a shared_ptr, and shared_from_this works only from then on.
    m_listQuest.push_back(info.get());
    m_listQuestOwned.push_back(std::move(info));
  }
  SortQuest();
}

void QuestManager::OnQuestFill(double dCount, int nConditionParam, QuestType questType) {
  for (QuestInfo* quest : m_listQuest)
    if (quest->GetQuestType() == questType) quest->AddConditionCount(dCount, nConditionParam);
  // Sorted once after the loop, because reordering m_listQuest while it is iterated could skip a
  // quest or count it twice.
  SortQuest();
}

QuestInfo* QuestManager::GetQuestInfo(int nIndex) const {
  for (QuestInfo* quest : m_listQuest)
    if (quest->GetQuestIndex() == nIndex) return quest;
  return nullptr;
}

namespace {

// The sort key: finished chains form the last group and are equal among themselves; done quests the first;
// within the other groups the higher rate comes first.
struct SortKey {
  int group;
  float rate;
};

SortKey KeyOf(const QuestInfo& q) {
  if (q.IsDone() && q.IsGetedReward()) return {2, 0};
  const float rate = q.GetQuestConditionRate();
  // A NaN rate compares false with everything, which would break the strict ordering stable_sort
  // requires, so it counts as 0.
  return {q.IsDone() ? 0 : 1, std::isnan(rate) ? 0.0f : rate};
}

}  // namespace

void QuestManager::SortQuest() {
  // Stable, so quests with equal keys keep their order and do not jump about on each report. Keys
  // {1, 0.2}, {2, 0}, {0, 1}, {1, 0.5} end as {0, 1}, {1, 0.5}, {1, 0.2}, {2, 0}.
  std::stable_sort(m_listQuest.begin(), m_listQuest.end(), [](const QuestInfo* x, const QuestInfo* y) {
    const SortKey a = KeyOf(*x);
    const SortKey b = KeyOf(*y);
    if (a.group != b.group) return a.group < b.group;
    return a.rate > b.rate;
  });
}

void QuestManager::OnQuestCompleteTutorial(QuestInfo* quest) {
  if (quest && quest->IsDone()) m_bQuestCompleteForTutorial = true;
}
