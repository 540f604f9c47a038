// Player level, skill and slot commands applied on the device at once; the server learns of them with the
// next "stage/updateInfo". Each one checks its price against the gold first and changes nothing when the
// gold is short.
#include "battle/GameMode.h"

#include "battle/Player.h"
#include "core/AudioManager.h"
#include "data/rtDataRows.h"
#include "engine/log.h"
#include "net/WebNetwork.h"
#include "player/GlobalFunction.h"
#include "player/PlayerGameInfo.h"
#include "player/SkillInfo.h"
#include "ui/UIGameManager.h"

namespace {

constexpr const char* kLevelUpSound = "character_levelup";
constexpr const char* kSkillGoldRateKey = "InGameSkillGoldRate";
constexpr const char* kSlotSkillGoldRateKey = "InGameWeaponSkillGoldRate";

PlayerGameInfo& State() { return *PlayerGameInfo::Instance(); }

bool CanPay(double dCost) { return State().GetGoldCount() >= dCost; }

}  // namespace

void GameMode::ShowLocalPayment(double dCost, bool bPlayerView) {
  if (!m_getUIGameManager) return;
  m_getUIGameManager->OnRefreshInfo();
  m_getUIGameManager->OnAddGold(-dCost);
  if (bPlayerView) m_getUIGameManager->OnUpdateUnitUI(GetPlayer());
}

void GameMode::OnPlayerLevelUp() {
  PlayerGameInfo& state = State();
  const double cost = GlobalFunction::CalPlayerLevelCost(state.GetPlayerLevel() + 1);
  if (!CanPay(cost)) return;
  state.OnPlayerLevelUp();
  Player* player = GetPlayer();
  if (!player) return;
  player->SetLevel(state.GetPlayerLevel());
  if (AudioManager* audio = AudioManager::Instance()) audio->SoundPlay(kLevelUpSound, false, false);
  ShowLocalPayment(cost, false);
}

void GameMode::OnSkillLevelUp(int nIndex) {
  PlayerGameInfo& state = State();
  SkillInfo* skill = state.GetActiveSkillInfo(nIndex);
  if (!skill) return;
  // A skill at its last level has no row for the next one: there is nothing to buy.
  const rtDataSkillLevel* next = skill->GetDataSkillLevel(skill->GetSkillLevel() + 1);
  if (!next) return;
  const double cost = GlobalFunction::CalPlayerLevelCost(next->m_nLevelLimit) *
                      static_cast<double>(GetKeyValueFloat(kSkillGoldRateKey));
  if (!CanPay(cost)) return;
  state.OnSkillLevelUp(skill, cost);
  Player* player = GetPlayer();
  if (!player) return;
  player->SetActiveSkillInfo(state.GetActiveSkillInfo());
  player->OnRefreshInfo();
  ShowLocalPayment(cost, true);
}

void GameMode::OnAutoWeaponSlotLevelUp(int nSlotPos) {
  PlayerGameInfo& state = State();
  // Without a slot record the player state changes nothing, so nothing is paid or shown either.
  if (!state.GetSlotInfo(nSlotPos)) return;
  if (GlobalFunction::IsAutoWeaponSlotLock(GlobalFunction::GetSlotData(nSlotPos), state.GetPlayerLevel(),
                                           state.GetRebirthCount())) {
    engine::LogWarning("GameMode: slot " + std::to_string(nSlotPos) + " is locked; no level-up");
    return;
  }
  const double cost = GlobalFunction::CalAutoWeaponSlotLevelCost(state.GetSlotLevel(nSlotPos) + 1, nSlotPos);
  if (!CanPay(cost)) {
    engine::LogWarning("GameMode: the gold does not cover slot " + std::to_string(nSlotPos) + "'s level-up");
    return;
  }
  state.OnSlotLevelUp(nSlotPos);
  Player* player = GetPlayer();
  if (!player) return;
  // A slot just opened shows the weapon already assigned to it.
  for (WeaponItemInfo* weapon : state.GetEquipAutoWeaponItems())
    if (weapon && !player->IsEquipedSlotAutoWeapon(weapon->GetSlotPos()))
      OnEqiupAutoWeapon(weapon, state.GetSlotLevel(weapon->GetSlotPos()));
  player->OnRefreshInfo();
  ShowLocalPayment(cost, true);
  state.SaveData();
}

void GameMode::OnAutoWeaponSlotBuySkill(int nSlotPos) {
  PlayerGameInfo& state = State();
  const double cost = GlobalFunction::CalAutoWeaponSlotLevelCost(state.GetSlotLevel(nSlotPos), nSlotPos) *
                      static_cast<double>(GetKeyValueFloat(kSlotSkillGoldRateKey));
  if (!CanPay(cost)) return;
  if (!state.OnSlotBuySkill(nSlotPos)) return;
  Player* player = GetPlayer();
  if (!player) return;
  player->OnRefreshInfo();
  ShowLocalPayment(cost, true);
  state.SaveData();
}

void GameMode::OnUseSkill(int nIndex) {
  Player* player = GetPlayer();
  if (!player) return;
  player->OnUseSkill(nIndex);
  // The server keeps the skill's last use time.
  if (WebNetwork* hub = WebNetwork::Instance()) hub->UpdateInfoForStage();
}
