// Player level, skill and slot commands applied on the device.
#include "battle/GameMode.h"

void GameMode::OnPlayerLevelUp() {}
void GameMode::OnSkillLevelUp(int) {}
void GameMode::OnAutoWeaponSlotLevelUp(int) {}
void GameMode::OnAutoWeaponSlotBuySkill(int) {}
void GameMode::OnUseSkill(int) {}
