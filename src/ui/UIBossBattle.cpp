/*
 * Runs the boss bar in two phases, a fill-in and then a countdown, with m_bBossBattle as the
 * switch between them. SetInfo clears the flag and starts the fill-in routine, which sets the flag
 * when it ends; only then does Update count the time down. SetBossHP draws both the animated
 * values of the fill-in and the real HP reported through OnBossHP.
 */
#include "ui/UIBossBattle.h"

#include <cmath>

#include "battle/Unit.h"
#include "core/TremicFunction.h"
#include "data/OrbaltDataManager.h"
#include "ui/PimTools.h"
#include "ui/UIFunction.h"
#include "ui/UIHudTools.h"

void UIBossBattle::SetInfo(std::string_view strBossName, double dBossHP, float fRemainTime) {
  m_strBossName.assign(strBossName);
  PimTools::SetLabelText(m_labelBossName, OrbaltDataManager::ToLocalize(m_strBossName));
  m_dBossHP = dBossHP;
  m_bBossBattle = false;
  // An earlier fill-in must stop first, or it would go on writing the bar and start the new timer
  // too soon.
  if (m_coFillIn) StopCoroutine(m_coFillIn);
  m_coFillIn = {};
  m_fRemainTime = fRemainTime;
  ShowRemainTime();
  PimTools::SetFillAmount(m_spriteBossHPGage, 1.0f);
  if (gameObject().activeInHierarchy()) {
    m_coFillIn = StartCoroutine(UpdateFillIn());
    return;
  }
  // A hidden bar cannot run the fill-in: it stands full and the timer runs at once.
  SetBossHP(m_dBossHP);
  m_bBossBattle = true;
}

// Raises the shown HP linearly: for a maximum of 1000, 0.5 s of the 2 s gives a fader value of
// 0.25 and so 250 HP.
engine::Routine UIBossBattle::UpdateFillIn() {
  m_fader.Start(0, 1, kFillInTime, TremicMath::EaseType::linear);
  SetBossHP(0);
  while (m_fader.IsDoing()) {
    co_await engine::NextFrame();
    m_fader.Update(engine().time().deltaTime());
    SetBossHP(m_dBossHP * m_fader.GetCurValue());
  }
  // The finished routine's handle is dropped, so a later SetInfo does not try to stop it.
  m_coFillIn = {};
  m_bBossBattle = true;
}

void UIBossBattle::OnBossHP(Unit* unit) {
  if (unit && unit->GetUnitType() == UT_Boss) SetBossHP(unit->GetCurHP());
}

void UIBossBattle::SetBossHP(double dHP) {
  PimTools::SetFillAmount(m_spriteBossHPGage, UIHudTools::Rate(dHP, m_dBossHP));
  // The number drops fractions and never goes below zero: 12.9 reads as 12 and -5 as 0.
  PimTools::SetLabelText(m_labelBossHP, UIFunction::GetMeasureString(std::trunc(dHP > 0 ? dHP : 0)));
}

void UIBossBattle::OnChangeLanguage() {
  // The stored key is translated again; the label's own text could not be.
  PimTools::SetLabelText(m_labelBossName, OrbaltDataManager::ToLocalize(m_strBossName));
}

void UIBossBattle::Update() {
  if (!m_bBossBattle || m_bPause) return;
  m_fRemainTime -= engine().time().deltaTime();
  if (m_fRemainTime <= 0) {
    m_fRemainTime = 0;
    // The flag falls before the callback runs, so the callback fires once and may itself call
    // SetInfo to begin another fight.
    m_bBossBattle = false;
    ShowRemainTime();
    if (OnBossBattleTimeDoneEvent) OnBossBattleTimeDoneEvent();
    return;
  }
  ShowRemainTime();
}

void UIBossBattle::ShowRemainTime() {
  PimTools::SetLabelText(m_labelRemainTime,
                         TremicFunction::FormatRemainTime(m_fRemainTime, false, false, true, true, false, true, false));
}

void UIBossBattle::BuildTemplate(engine::GameObject& root) {
  auto* bar = root.AddComponent<UIBossBattle>();
  // 64 UI units high around its origin: the hub's parked and shown places keep it whole out of or in sight.
  UIHudTools::MakeSprite(&root, "BG", "boss_bar_bg", 520, 64, 10);
  bar->m_spriteBossHPGage = UIHudTools::MakeBar(&root, "HPGage", "boss_bar_hp", 500, 24, 11, {0, -14, 0});
  bar->m_labelBossName = UIHudTools::MakeLabel(&root, "BossName", 300, 28, 12, {-90, 14, 0});
  bar->m_labelBossHP = UIHudTools::MakeLabel(&root, "BossHP", 200, 24, 12, {0, -14, 0});
  bar->m_labelRemainTime = UIHudTools::MakeLabel(&root, "RemainTime", 120, 28, 12, {190, 14, 0});
}

UIBossBattle* UIBossBattle::Create(engine::GameObject* parent) {
  auto* bar = UIHudTools::Create<UIBossBattle>("UIBossBattle", BuildTemplate, parent);
  if (bar) bar->gameObject().SetName("BossBattle");
  return bar;
}
