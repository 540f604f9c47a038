// Buffs started and ended, the fever gauge and the fever.
#include <string>

#include "battle/BuffManager.h"
#include "battle/GameMode.h"
#include "battle/Monster.h"
#include "battle/Player.h"
#include "core/AudioManager.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataMethod.h"
#include "data/rtDataRows.h"
#include "player/PlayerGameInfo.h"
#include "ui/UIGameManager.h"

namespace {

constexpr const char* kFeverBuffKey = "InGameFeverBuffIndex";
constexpr const char* kBossMusic = "bgm_boss";
constexpr float kMusicFade = 0.5f;

bool IsFeverBuff(const Buff* buff) { return buff && buff->GetBuffType() == CommDefine::BuffType::BT_SC_Fever; }

}  // namespace

// Adds the unit's fever points to the stored gauge and starts the fever once the sum reaches the
// maximum. With a maximum of 100, 95 stored and a monster worth 10, the hub is told 105, nothing
// is stored and StartFever runs. Points gained while a fever runs are dropped.
void GameMode::OnFeverGage(Unit* monster) {
  Player* player = GetPlayer();
  if (!player || m_bFever || !monster) return;
  // The cast below is valid only for monsters and bosses, so other unit types must leave here.
  if (monster->GetUnitType() != UT_Monster && monster->GetUnitType() != UT_Boss) return;
  PlayerGameInfo* state = PlayerGameInfo::Instance();
  int nFever = state->GetFeverPoint() + static_cast<Monster*>(monster)->GetFeverPoint();
  if (m_getUIGameManager) m_getUIGameManager->OnFever(static_cast<float>(m_nMaxFeverPoint), static_cast<float>(nFever));
  if (nFever < m_nMaxFeverPoint) {
    state->SetFeverPoint(nFever);
    return;
  }
  StartFever(player);
}

void GameMode::StartFever(Player* player) {
  if (BonelEffect* effect = m_FeverEffect.get()) {
    effect->gameObject().SetActive(true);
    effect->m_bLoop = true;
    effect->OnEffectAnimationPlay();
  }
  // Design values are read as floats, so the row index is cast back to an integer.
  int nBuffIndex = static_cast<int>(GetKeyValueFloat(kFeverBuffKey));
  const rtDataMethod* design = OrbaltDataManager::GetMethod();
  const rtDataBuff* row = design ? design->Get<rtDataBuff>(nBuffIndex) : nullptr;
  // The type check keeps an index that points at some other buff from adding that buff to the
  // player.
  if (row && row->m_eBuffType == CommDefine::BuffType::BT_SC_Fever) player->OnAddBuff(nBuffIndex);
  m_bFever = true;
  // The fever ends only through OnDeactiveBuff for this buff, so its presence on the player
  // decides whether the fever may go on.
  BuffManager* buffs = player->GetBuffManager();
  if (buffs && buffs->GetUseBuff(CommDefine::BuffType::BT_SC_Fever)) return;
  // Without its buff the fever would never end and the gauge would stay full for the rest of the run.
  engine::LogError("GameMode: no fever buff row " + std::to_string(nBuffIndex) + "; the fever ends at once");
  PlayerGameInfo::Instance()->SetFeverPoint(0);
  if (m_getUIGameManager) m_getUIGameManager->OnFever(static_cast<float>(m_nMaxFeverPoint), 0);
  StopFever();
}

void GameMode::StopFever() {
  if (BonelEffect* effect = m_FeverEffect.get()) effect->OnEffectAnimationStop();
  m_bFever = false;
}

void GameMode::OnActiveBuff(Buff* buff) {
  if (!buff) return;
  if (m_getUIGameManager) m_getUIGameManager->OnActiveBuff(buff);
  // The gauge is emptied when the buff starts, not when it ends, so filling begins again from zero
  // after the fever.
  if (IsFeverBuff(buff)) PlayerGameInfo::Instance()->SetFeverPoint(0);
  if (m_getUIGameManager) m_getUIGameManager->OnUpdateUnitUI(GetPlayer());
}

void GameMode::OnDeactiveBuff(Buff* buff) {
  if (!buff) return;
  if (m_getUIGameManager) m_getUIGameManager->OnDeactiveBuff(buff);
  if (IsFeverBuff(buff)) {
    StopFever();
    // The track is chosen at the moment the fever ends, so a boss fight begun meanwhile gets the
    // boss music. An empty name leaves the current music alone.
    std::string music = StageMusic();
    AudioManager* audio = AudioManager::Instance();
    if (audio && !music.empty()) audio->PlayBGM(music, kMusicFade);
  }
  if (m_getUIGameManager) m_getUIGameManager->OnUpdateUnitUI(GetPlayer());
}

std::string GameMode::StageMusic() const {
  if (m_bBossBattle) return kBossMusic;
  const rtDataThema* thema = m_dataCurStage ? m_dataCurStage->linkThema.GetData() : nullptr;
  return thema ? thema->m_strThemaBGMName : std::string();
}
