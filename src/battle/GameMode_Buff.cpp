// Buffs started and ended, the fever gauge and the fever.
#include "battle/GameMode.h"

void GameMode::OnFeverGage(Unit*) {}
void GameMode::OnActiveBuff(Buff*) {}
void GameMode::OnDeactiveBuff(Buff*) {}
