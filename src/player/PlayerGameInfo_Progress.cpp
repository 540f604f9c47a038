// The progress actions of the player state. Player level, slot level, slot opening, slot skill and skill
// level apply locally at once and reach the server with the next "stage/updateInfo"; the other operations
// bring the derived state up to date after a reply has been merged.
#include "data/OrbaltDataManager.h"
#include "data/rtDataRows.h"
#include "engine/log.h"
#include "player/GlobalFunction.h"
#include "player/PlayerGameInfo.h"
#include "player/QuestManager.h"

void PlayerGameInfo::QuestFill(CommDefine::QuestType kind) {
  if (QuestManager* quests = QuestManager::Instance()) quests->OnQuestFill(1, 0, kind);
}

// ---- local actions ----

void PlayerGameInfo::OnPlayerLevelUp() {
  if (!m_GameData) return;
  m_GameData->m_nPlayerLevel += 1;
  // The level has already gone up, so the price is that of the level reached: going from 4 to 5
  // pays the cost for 5.
  SubGold(GlobalFunction::CalPlayerLevelCost(m_GameData->m_nPlayerLevel));
  QuestFill(CommDefine::QuestType::QT_UserLevel);
}

void PlayerGameInfo::OnSlotLevelUp(int nSlotPos) {
  CSlotInfo* slot = GetSlotInfo(nSlotPos);
  if (!slot) return;
  // Opening and levelling are one step: a closed slot at level 0 comes out open at level 1 and
  // pays the cost for level 1.
  slot->m_bOpened = true;
  slot->m_nSlotLevel += 1;
  QuestFill(CommDefine::QuestType::QT_WeaponLevel);
  SubGold(GlobalFunction::CalAutoWeaponSlotLevelCost(slot->m_nSlotLevel, nSlotPos));
}

bool PlayerGameInfo::OnSlotBuySkill(int nSlotPos) {
  const rtDataAutoWeaponSlot* row = GlobalFunction::GetSlotData(nSlotPos);
  CSlotInfo* slot = GetSlotInfo(nSlotPos);
  if (!row || !slot || !slot->m_bOpened) return false;
  const auto& entries = row->listSlotAbility.ToList();
  // m_nSkillIndex is the position of the next skill to buy: at 2, entries 0 and 1 are behind it
  // and entry 2 is on offer. An index equal to the list's size means that nothing is left to buy.
  if (slot->m_nSkillIndex < 0 || static_cast<size_t>(slot->m_nSkillIndex) >= entries.size()) return false;
  const rtDataAutoWeaponSlotAbility* next = entries[static_cast<size_t>(slot->m_nSkillIndex)];
  if (!next || slot->m_nSlotLevel < next->m_nActiveLevel) return false;
  // Each refusal returns above this line, so a false result has changed neither the slot nor the
  // gold.
  slot->m_nSkillIndex += 1;
  const rtDataMethod* method = OrbaltDataManager::GetMethod();
  const rtDataKeyValue* rate = method ? method->GetKeyValue("InGameWeaponSkillGoldRate") : nullptr;
  if (!rate) engine::LogError("PlayerGameInfo: tuning constant \"InGameWeaponSkillGoldRate\" is missing");
  // Buying a skill leaves the slot level alone, so the base price is the cost of the level the
  // slot already has. At a rate of 0.5, a slot at level 10 pays half the cost for level 10.
  SubGold(GlobalFunction::CalAutoWeaponSlotLevelCost(slot->m_nSlotLevel, nSlotPos) *
          static_cast<double>(rate ? rate->m_fValue : 0.0f));
  return true;
}

void PlayerGameInfo::OnSkillLevelUp(SkillInfo* skillInfo, double dCost) {
  if (!skillInfo) return;
  skillInfo->SetSkillLevel(skillInfo->GetSkillLevel() + 1);
  SubGold(dCost);
}

void PlayerGameInfo::SetInitSkillCoolTime() {
  for (SkillInfo* skill : m_listActiveSkillInfo) skill->InitSkillCoolTime();
}

// ---- after a merged reply ----

void PlayerGameInfo::OnItemEnchantUp(ItemInfo* itemInfo) {
  // No level is added here: each kind is handed the level it already reports after the merge. Null
  // and items of other kinds fail both casts and are left alone.
  if (auto* character = dynamic_cast<CharacterItemInfo*>(itemInfo))
    character->SetLevelUp(character->GetItemLevel());
  else if (auto* ship = dynamic_cast<SpaceShipItemInfo*>(itemInfo))
    ship->SetLevelUp(ship->GetItemLevel());
}

void PlayerGameInfo::OnWeaponEnchantUp(int64_t lUID) {
  WeaponItemInfo* weapon = GetWeaponItem(lUID);
  if (!weapon) return;
  weapon->SetLevel(weapon->GetItemLevel());
  // Counted before the send below, because that request carries the live quest list and should
  // include this enchant.
  QuestFill(CommDefine::QuestType::QT_ItemEnchant);
  Links().OnSendUpdateQuestInfo(GetAccessToken());
}

bool PlayerGameInfo::OnWeaponDisassemble(int64_t lUID) {
  WeaponItemInfo* weapon = GetWeaponItem(lUID);
  if (!weapon) return false;
  if (!DelItem(weapon)) {
    engine::LogWarning("PlayerGameInfo::OnWeaponDisassemble: weapon " + std::to_string(lUID) +
                       " is equipped and stays owned");
    return false;
  }
  return true;
}

void PlayerGameInfo::OnArtifactLevelUp(int nArtifactItemIndex, std::string_view strData) {
  ArtifactItemInfo* artifact = GetArtifactItemInfo(nArtifactItemIndex);
  if (!artifact) return;
  // The pointer found above stays usable because the merge changes item records in place; the
  // level read on the next line is therefore the merged one.
  EditItemInfo(strData);
  artifact->SetLevelUp(artifact->GetItemLevel());
}

void PlayerGameInfo::OnRebirthStart(const rtDataRebirth*, IPlayerUnit* player, std::string_view strData) {
  // Read before the merge, since only the difference is kept: 120 points before and 170 after
  // leave 50 in m_dTempRebirthPoint.
  const double before = GetRebirthPointCount();
  EditItemInfo(strData);
  m_dTempRebirthPoint = GetRebirthPointCount() - before;
  if (player) {
    for (const CSlotInfoPtr& slot : GetSlotInfoList()) player->OnDeleteAutoWeapon(slot->m_bySlotPos);
    player->SetLevel(GetPlayerLevel());
  }
  for (SkillInfo* skill : m_listActiveSkillInfo) {
    skill->InitSkillCoolTime();
    skill->SetSkillLevel(skill->GetSkillLevel());
  }
  // The merge changes only the stage level in the record; this call brings the current stage row
  // into line with it.
  if (m_GameData) OnChangeNextStage(m_GameData->m_nCurAdventureStageLevel);
}

// ---- tutorial ----

void PlayerGameInfo::SetTutorialComplete(TutorialPhase ePhase) {
  if (!m_GameData) return;
  for (const CTutorialInfoPtr& tutorial : m_GameData->m_listTutorialInfo)
    if (tutorial->m_ePhase == ePhase) {
      tutorial->m_bDone = true;
      return;
    }
  auto tutorial = std::make_shared<CTutorialInfo>();
  tutorial->m_ePhase = ePhase;
  tutorial->m_bDone = true;
  m_GameData->m_listTutorialInfo.push_back(std::move(tutorial));
  Links().OnSendTutorial(GetAccessToken(), m_GameData->m_listTutorialInfo);
}

bool PlayerGameInfo::GetTutorialCompleted(TutorialPhase ePhase) const {
  if (!m_GameData) return false;
  for (const CTutorialInfoPtr& tutorial : m_GameData->m_listTutorialInfo)
    if (tutorial->m_ePhase == ePhase) return tutorial->m_bDone;
  // A phase without an entry counts as not completed.
  return false;
}
