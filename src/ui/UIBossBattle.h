// The boss bar of the stage HUD: the boss's name, its HP as a bar and a number, and the boss-battle timer.
// At the boss's arrival the bar fills from empty over 2 s, counting the HP up; then the timer runs (unless
// the game is paused) until it reaches 0, which calls the time-out callback once, or until OnForceEnd.
//
//   UIBossBattle* bar = UIBossBattle::Create(hudRoot);           // object "BossBattle"
//   bar->SetEvent(bossBattleTimeDoneEvent);
//   bar->SetInfo(boss->GetViewName(), boss->GetMaxHP(), fBossBattleTime);
//   boss->OnUIEvent = [bar](Unit* u) { bar->OnBossHP(u); };
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/Fader.h"
#include "engine/routine.h"
#include "engine/widgets.h"
#include "ui/UIBase.h"

class Unit;

class UIBossBattle : public UIBase {
 public:
  static constexpr float kFillInTime = 2;

  // ---- Set by the template ----
  engine::Label* m_labelRemainTime = nullptr;
  engine::Label* m_labelBossName = nullptr;
  engine::Label* m_labelBossHP = nullptr;
  engine::Sprite* m_spriteBossHPGage = nullptr;

  std::string m_strBossName;  // the name's language key
  double m_dBossHP = 0;       // the boss's maximum HP
  float m_fRemainTime = 0;
  Fader m_fader;  // the bar's fill-in
  bool m_bBossBattle = false;
  bool m_bPause = false;
  std::function<void()> OnBossBattleTimeDoneEvent;

  void SetEvent(std::function<void()> bossBattleTimeDoneEvent) {
    OnBossBattleTimeDoneEvent = std::move(bossBattleTimeDoneEvent);
  }
  // Name, maximum HP and time; the fill-in starts (on a shown bar) and the timer waits for its end.
  void SetInfo(std::string_view strBossName, double dBossHP, float fRemainTime);
  // The boss's current HP; other kinds of unit are ignored.
  void OnBossHP(Unit* unit);
  // Bar := hp / maximum HP, label := the whole HP as an amount.
  void SetBossHP(double dHP);
  // The boss fight is over: the timer stops.
  void OnForceEnd() { m_bBossBattle = false; }
  void OnPause(bool bPause) { m_bPause = bPause; }
  bool IsBossBattle() const { return m_bBossBattle; }
  void OnChangeLanguage();
  void Update() override;

  static UIBossBattle* Create(engine::GameObject* parent);
  static void BuildTemplate(engine::GameObject& root);

 private:
  engine::Routine UpdateFillIn();
  void ShowRemainTime();
  engine::RoutineHandle m_coFillIn;
};
