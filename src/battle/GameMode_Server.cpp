// Server-backed commands, the rebirth and the time warp.
#include "battle/GameMode.h"

void GameMode::OnEquipItem(int) {}
void GameMode::OnEquipSpaceShip(SpaceShipItemInfo*) {}
void GameMode::OnEquipCharacter(CharacterItemInfo*) {}
void GameMode::OnEquipUserWeapon(WeaponItemInfo*) {}
void GameMode::OnEqiupAutoWeapon(WeaponItemInfo*, int) {}
void GameMode::OnEquipWeapon(int64_t, int64_t) {}
void GameMode::OnUnEquipWeapon(int64_t) {}
void GameMode::OnItemEnchant(int) {}
void GameMode::OnItemEnchantSuccess(ItemInfo*, const std::string&) {}
void GameMode::OnWeaponEnchant(int64_t, int64_t) {}
void GameMode::OnWeaponEnchantSuccess(int64_t, int64_t, const std::string&) {}
void GameMode::OnUpdateWeaponEnchant() {}
void GameMode::OnWeaponDisassemble(int64_t) {}
void GameMode::OnWeaponDisassembleSuccess(int64_t, const std::string&) {}
void GameMode::OnUpdateDisassemble() {}
void GameMode::OnBuyArtfact() {}
void GameMode::OnArtfactLevelUp(int) {}
void GameMode::OnArtfactLevelUpSuccess(int, const std::string&) {}
double GameMode::GetGoldExchangeCount() { return 0; }
void GameMode::OnGoldExchange(int, engine::Vector3) {}
void GameMode::OnGoldExchangeSuccess(int, double, int, engine::Vector3) {}
void GameMode::OnStartAdsBuff(int) {}
void GameMode::OnStartAdsGetGem(int, engine::Vector3) {}
void GameMode::OnStartAdsInitSkillCoolTime(int) {}
bool GameMode::IsShowableAds() { return false; }
void GameMode::OnShowAdsReward() {}
void GameMode::OnShowAdsRewardDone() {}
void GameMode::OnShowAdsRewardSuccess(packetRecvBaseReward*, stItemInfo) {}
void GameMode::OnCancleAdsDone() {}
void GameMode::OnRebirthStart() {}
void GameMode::OnRebirthSuccess(const std::string&) {}
engine::Routine GameMode::StartRebirthEffect(std::string) { co_return; }
void GameMode::OnRebirthRewardBoxOpen(std::shared_ptr<GDReceiveReawrdInfo>) {}
void GameMode::OnRebirthReward(std::shared_ptr<GDReceiveReawrdInfo>) {}
void GameMode::OnRebirthResult() {}
void GameMode::OnArtifactTutorial() {}
void GameMode::OnRankStart(const std::string&) {}
void GameMode::OnTimeWarpStart(int) {}
void GameMode::OnTimeWarpSuccess(const std::string&) {}
void GameMode::OnTimeWarpSendDataDone() {}
engine::Routine GameMode::StartTimeWarpEffect(std::string) { co_return; }
