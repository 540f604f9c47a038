#include "battle/GameMode.h"

#include "battle/Player.h"
#include "core/AudioManager.h"
#include "ui/PopUpManager.h"

void GameMode::SetRebirthEffect(engine::GameObject*, BonelEffect*) {}
void GameMode::SetBackKeyEvent(CheckKeyEvent, QuitBoxEvent) {}
void GameMode::Start() {}
void GameMode::Update() {}
void GameMode::OnDestroy() {}
bool GameMode::UpdateAndroidBackkeyMode() { return false; }
void GameMode::UpdatePhase_Play() {}
void GameMode::UpdatePhase_Boss() {}
void GameMode::UpdateUnit() {}
void GameMode::OnPhase_Init() {}
void GameMode::OnPhase_StageLevel() {}
void GameMode::OnPhase_Ready() {}
void GameMode::OnPhase_Play(bool) {}
void GameMode::OnPhase_BossStart() {}
void GameMode::OnPhase_BossSpawn(const rtDataMonster*) {}
void GameMode::OnPhase_BossDeadEffect() {}
void GameMode::OnPhase_StageClear() {}
void GameMode::OnPhase_StageClearReward(packetRecvStageClear*, stItemInfo) {}
void GameMode::OnStageClearVideoReward(StageSuccessType, const packetRecvStageClear&) {}
void GameMode::OnPhase_NextStage() {}
void GameMode::OnPhase_NextTheme() {}
void GameMode::OnPhase_Fail() {}
void GameMode::OnPhase_TimeOut() {}
void GameMode::OnPhase_ADS(packetRecvStageClear*) {}
void GameMode::OnPhase_FadeStage() {}
void GameMode::OnPlayerDead() {
  if (AudioManager* audio = AudioManager::Instance()) audio->StopBGM(false, false);
  PopUpManager* popups = PopUpManager::Instance();
  if (popups && popups->OpenPopUpUI(UI_STAGE_FAIL)) return;
  engine::LogError("GameMode: no stage-fail popup; the stage fails at once");
  OnPhase_Fail();
}
void GameMode::OnPause(bool) {}
void GameMode::OnPopupOpen(UIPopUp*) {}
void GameMode::OnPopupClose(UIPopUp*) {}
void GameMode::AllCloseWindows() {}
void GameMode::OnChangeLanguage() {}
void GameMode::OnLogOut() {}
void GameMode::OnPelluxClear(UIMessageBox*) {}
void GameMode::StartStage() {}
bool GameMode::MergeReplyKeepingGold(double, std::string_view) { return false; }
void GameMode::CreatePlayer() {}
void GameMode::ApplyEquipment() {}
void GameMode::BindHubEvents() {}
void GameMode::UpdateAndroidBackkey() {}
engine::Routine GameMode::StartNextStageEffect() { co_return; }
engine::Routine GameMode::StartPellux(UIMessageBox*) { co_return; }
GameMode::~GameMode() = default;
Player* GameMode::GetPlayer() const { return m_UnitManager ? m_UnitManager->GetPlayer() : nullptr; }
GameMode::GameMode() = default;
void GameMode::Create(CameraManager*, BackgroundManager*, UIGameManager*, BonelEffect*, engine::Transform*,
                      std::vector<engine::Ref<engine::Transform>>) {}
void GameMode::OnStageClearReward(const rtDataItem*, UI_ID, StageSuccessType, const packetRecvStageClear&) {}
stItemInfo GameMode::GetStageRewardItemInfo() const { return {}; }
