/*
 * Tracks a player's progress along a chain of linked quest rows. SetInfo ties the chain, the
 * current row and the player's record together; counts then come in through AddConditionCount, and
 * CheckConditionCount compares them with the row's target and calls the listener. Taking the
 * reward steps to the next row. The count, row index and reward flag live in the record, while the
 * done flag, grade and loop marker belong to this object. The kinds at the end replace the
 * counting rule and the description.
 */
#include "player/QuestInfo.h"

#include <unordered_set>

#include "core/TextFormat.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataRows.h"
#include "engine/log.h"
#include "player/GlobalFunction.h"
#include "ui/UIFunction.h"

void QuestInfo::SetInfo(const rtDataQuestList* dataQuestList, const rtDataQuest* dataQuest, CQueestinfoPtr questInfo) {
  m_dataQuestList = dataQuestList;
  m_dataQuest = dataQuest;
  m_QuestInfo = std::move(questInfo);
  m_dataLoopQuest = nullptr;

  int32_t count = 0;
  int32_t grade = 0;
  // The links come from data and may lead back into the chain, which would keep this walk going
  // for ever. For 1, 2, 3 and back to 2, it stops at 3 with a count of 3, and NextOf then treats 3
  // as the last quest.
  std::unordered_set<const rtDataQuest*> seen;
  const rtDataQuest* quest = dataQuestList ? dataQuestList->linkFirstQuest.GetData() : nullptr;
  while (quest) {
    seen.insert(quest);
    ++count;
    if (grade == 0 && dataQuest && quest->Index == dataQuest->Index) grade = count;
    const rtDataQuest* next = quest->linkNextQuest.GetData();
    if (next && seen.count(next)) {
      engine::LogError("QuestList " + std::to_string(dataQuestList->Index) + ": the quest chain loops back from Quest " +
                       std::to_string(quest->Index) + " to Quest " + std::to_string(next->Index) +
                       "; the chain is taken to end at Quest " + std::to_string(quest->Index));
      m_dataLoopQuest = quest;
      break;
    }
    quest = next;
  }
  m_nMaxQuestGrade = count;
  // The grade is the quest's position counted from 1; a quest that is not on the chain gets the
  // chain's length.
  m_nQuestGrade = grade > 0 ? grade : count;
  CheckConditionCount();
}

const rtDataQuest* QuestInfo::NextOf(const rtDataQuest* quest) const {
  if (!quest || quest == m_dataLoopQuest) return nullptr;
  return quest->linkNextQuest.GetData();
}

// Moves on to the next quest of the chain (the count starts again unless it runs on); false at the end.
bool QuestInfo::StepToNext(bool resetCount) {
  const rtDataQuest* next = NextOf(m_dataQuest);
  if (!next) return false;
  // Cleared here because CheckConditionCount only ever sets it; the caller's recheck may set it
  // again for the new quest.
  m_bDone = false;
  if (m_QuestInfo) {
    m_QuestInfo->m_bGetedReward = false;
    m_QuestInfo->m_nCurQuestIndex = next->Index;
    if (resetCount) m_QuestInfo->m_dCurConditionCount = 0;
  }
  m_dataQuest = next;
  return true;
}

void QuestInfo::NextQeust() {
  if (StepToNext(true)) CheckConditionCount();
}

void QuestInfo::NextQeustForAccrue() {
  // The count is kept across the step: with targets of 10 and 30, a count of 12 goes on as 12 of
  // 30. If it already meets the next target, the recheck marks that quest done at once.
  if (!StepToNext(false)) return;
  ++m_nQuestGrade;
  CheckConditionCount();
}

bool QuestInfo::AddConditionCount(double dCount, int nParam) {
  // A row parameter of 0 or less accepts any nParam, a positive one only its equal. False means
  // that nothing was counted.
  if (m_dataQuest && m_dataQuest->m_nConditionParam > 0 && nParam != m_dataQuest->m_nConditionParam) return false;
  AddConditionCount(dCount);
  return true;
}

void QuestInfo::AddConditionCount(double dCount) {
  if (m_QuestInfo) m_QuestInfo->m_dCurConditionCount += dCount;
  CheckConditionCount();
}

void QuestInfo::CheckConditionCount() {
  if (m_dataQuest && GetQuestCurConditionCount() >= m_dataQuest->m_dConditionCount) m_bDone = true;
  if (OnQuestCompleteTutorialEvent) OnQuestCompleteTutorialEvent(this);
}

void QuestInfo::OnGetedReward() {
  // This stays set only at the end of the chain; otherwise the step below clears it for the next
  // quest.
  if (m_QuestInfo) m_QuestInfo->m_bGetedReward = true;
  NextQeust();
}

std::string QuestInfo::GetQuestDescription() {
  if (m_dataQuestList) return OrbaltDataManager::ToLocalize(m_dataQuestList->m_strViewDescription);
  return m_dataQuest ? OrbaltDataManager::ToLocalize(m_dataQuest->m_strViewDescription) : std::string();
}

std::string QuestInfo::DescribeTarget(QuestTargetText text) {
  // The qualified name is needed: a virtual call would reach an override that calls DescribeTarget
  // again, without end.
  const std::string format = QuestInfo::GetQuestDescription();
  const double target = GetQuestConditionCount();
  std::string& sb = GlobalFunction::strLocal;
  sb.clear();
  switch (text) {
    case QuestTargetText::Number:
      TextFormat::AppendFormat(sb, format, target);
      break;
    case QuestTargetText::Measure:
      TextFormat::AppendFormat(sb, format, UIFunction::GetMeasureString(target));
      break;
    case QuestTargetText::Decimal:
      TextFormat::AppendFormat(sb, format, TextFormat::Number(target, "0.##############"));
      break;
  }
  return sb;
}

int32_t QuestInfo::GetQuestIndex() const { return m_dataQuest ? m_dataQuest->Index : 0; }

int32_t QuestInfo::GetQuestListIndex() const { return m_dataQuestList ? m_dataQuestList->Index : 0; }

std::string QuestInfo::GetQuestTitleName() const {
  if (m_dataQuestList) return OrbaltDataManager::ToLocalize(m_dataQuestList->m_strViewName);
  return m_dataQuest ? OrbaltDataManager::ToLocalize(m_dataQuest->m_strViewName) : std::string();
}

std::string QuestInfo::GetQuestIconName() const {
  if (m_dataQuestList) return m_dataQuestList->m_strIconName;
  return m_dataQuest ? m_dataQuest->m_strIconName : std::string();
}

double QuestInfo::GetQuestConditionCount() const { return m_dataQuest ? m_dataQuest->m_dConditionCount : 0; }

float QuestInfo::GetQuestConditionRate() const {
  const double count = GetQuestCurConditionCount();
  // Keeps a target of 0 from giving 0 / 0. Further down, 15 of 10 gives 1.5 and is capped at 1.
  if (count == 0) return 0;
  const double rate = count / GetQuestConditionCount();
  return static_cast<float>(rate > 1 ? 1 : rate);
}

const rtDataItem* QuestInfo::GetQuestRewardItem() const {
  return m_dataQuest ? m_dataQuest->linkQuestRewardItem.GetData() : nullptr;
}

double QuestInfo::GetQuestRewardCount() const { return m_dataQuest ? m_dataQuest->m_dRewardCount : 0; }

// ---- kinds with their own counting rule ----

bool QuestMonsterKill::AddConditionCount(double dCount, int nParam) {
  const int rowParam = m_dataQuest ? m_dataQuest->m_nConditionParam : 0;
  // Row parameter 0 counts monsters and 1 counts bosses; other values count nothing. The base rule
  // differs, as 0 accepts any nParam there.
  const bool counts = (rowParam == 0 && nParam == UT_Monster) || (rowParam == 1 && nParam == UT_Boss);
  if (!counts) return false;
  QuestInfo::AddConditionCount(dCount);
  return true;
}

std::string QuestMonsterKill::GetQuestDescription() { return DescribeTarget(QuestTargetText::Number); }

bool QuestStageClear::AddConditionCount(double dCount, int) {
  // Keeps the highest value instead of a sum: after 12, a 9 changes nothing and a 15 makes it 15.
  if (m_QuestInfo && dCount > m_QuestInfo->m_dCurConditionCount) m_QuestInfo->m_dCurConditionCount = dCount;
  CheckConditionCount();
  return true;
}

std::string QuestStageClear::GetQuestDescription() { return DescribeTarget(QuestTargetText::Number); }
