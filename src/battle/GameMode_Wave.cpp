// Waves, spawning, unit deaths, gold, fever points and pick-ups.
#include "battle/GameMode.h"

void GameMode::OnUnitDead(Unit*) {}
void GameMode::UpdateWave() {}
void GameMode::UpdateWaveBossBattle() {}
void GameMode::UpdateMonsterSpawn() {}
void GameMode::OnRewardGold(Unit*) {}
engine::Vector3 GameMode::GetWavePointCenter() { return {}; }
Boss* GameMode::CreateBoss(const rtDataMonster*) { return nullptr; }
