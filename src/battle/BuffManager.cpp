/*
 * Runs the timed buffs of a unit, with at most one running per buff type. OnAddBuff finds or makes
 * a buff and starts it, OnUpdate counts it down and retires it, and OnUpdateBuffAbilityInfo lets
 * the running ones add their abilities to a total. Retired buffs wait in m_listUnUseBuff for the
 * next start of their type, so Init has to reset whatever the last run left behind. Both working
 * lists hold plain pointers to objects that m_listOwned owns.
 */
#include "battle/BuffManager.h"

#include <algorithm>

#include "core/AudioManager.h"
#include "core/TremicFunction.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataMethod.h"
#include "data/rtDataRows.h"

namespace {

constexpr const char* kFeverSound = "fever_character";
constexpr const char* kFeverMusic = "fiver_bgm";
constexpr float kMusicFade = 0.5f;
// Lives as long as the program, so GetBuffInfoImageName can return a reference even without buff
// data.
const rtDataText kNoName;

}  // namespace

// ---- Buff ----

void Buff::Init(const rtDataBuff* buffData) {
  m_BuffData = buffData;
  m_fBuffRemainTime = GetBuffTime();
  // A reused buff was made inactive when it ended, so it starts again here; one still active gets
  // new data and time but no second effect.
  if (!m_bActive) StartBuff();
}

void Buff::StartBuff() {
  CreateBuffEffect();
  m_bActive = true;
}

void Buff::OnUpdate() {
  float dt = m_OwnerUnit ? m_OwnerUnit->engine().time().deltaTime() : 0;
  m_fBuffRemainTime -= dt;
  // Only marks the end: with 0.01 s left and a frame of 0.016 s the time becomes 0 and the buff
  // inactive. The manager sees the flag and calls OnEnd.
  if (m_fBuffRemainTime > 0) return;
  m_fBuffRemainTime = 0;
  m_bActive = false;
}

void Buff::UpdateBuffAbilityInfo(AbilityInfo& /*info*/) {}

void Buff::OnEnd() {
  m_bActive = false;
  DeleteBuffEffect();
}

void Buff::CreateBuffEffect() {
  if (!m_BuffData || m_BuffData->m_strBuffEffectName.empty()) return;
  BonelEffect* effect = BonelEffect::Take(m_BuffData->m_strBuffEffectName);
  if (!effect) return;
  if (m_OwnerUnit) TremicFunction::AttachParent(m_OwnerUnit->GetTransform(), &effect->transform());
  effect->OnEffectAnimationPlay();
  m_BuffEffect = effect;
}

void Buff::DeleteBuffEffect() {
  // The handle reads null once the effect has gone back to the pool, so an effect lent to someone
  // else is not stopped.
  if (BonelEffect* effect = m_BuffEffect.get()) effect->OnEffectAnimationStop();
  m_BuffEffect.reset();
}

float Buff::GetBuffTime() const { return m_BuffData ? m_BuffData->m_fBuffTime : 0; }

const rtDataText& Buff::GetBuffInfoImageName() const {
  return m_BuffData ? m_BuffData->m_strBuffInfoImageName : kNoName;
}

// ---- BuffAbility ----

void BuffAbility::Init(const rtDataBuff* buffData) {
  Buff::Init(buffData);
  // A reused buff must not add its old abilities to the new ones.
  m_listAbilityInfo.clear();
  if (!buffData) return;
  const auto& kinds = buffData->m_arrayAbilityType;
  const auto& values = buffData->m_arrayAbilityValue;
  // A value list shorter than the kinds gives the missing values as 0.
  for (size_t i = 0; i < kinds.size(); ++i)
    m_listAbilityInfo.push_back({kinds[i], i < values.size() ? values[i] : 0.0f});
}

void BuffAbility::UpdateBuffAbilityInfo(AbilityInfo& info) {
  for (const stAbilityInfo& pair : m_listAbilityInfo) info.AddAbilityInfo(pair);
}

void BuffAbility::OnEnd() {
  Buff::OnEnd();
  m_listAbilityInfo.clear();
}

// ---- BuffFever ----

void BuffFever::CreateBuffEffect() {
  // Reached through StartBuff, so sound and music begin once per activation and not when a running
  // buff merely gets more time. They play even if the data names no effect.
  Buff::CreateBuffEffect();
  if (AudioManager* audio = AudioManager::Instance()) {
    audio->SoundPlay(kFeverSound, false, false);
    audio->PlayBGM(kFeverMusic, kMusicFade);
  }
}

void BuffFever::DeleteBuffEffect() { Buff::DeleteBuffEffect(); }

// ---- BuffManager ----

void BuffManager::SetEvent(BuffEvent activeBuffEvent, BuffEvent deactiveBuffEvent) {
  OnActiveBuffEvent = std::move(activeBuffEvent);
  OnDeactiveBuffEvent = std::move(deactiveBuffEvent);
}

void BuffManager::OnAddBuff(int nBuffIndex, float fRemainTime) {
  rtDataMethod* method = OrbaltDataManager::GetMethod();
  OnAddBuff(method ? method->Get<rtDataBuff>(nBuffIndex) : nullptr, fRemainTime);
}

void BuffManager::OnAddBuff(const rtDataBuff* dataBuff, float fRemainTime) {
  if (!dataBuff) return;
  // The same type does not stack: with 3 s left, adding it with 10 passes on 10 as the new
  // remaining time, while 0 leaves the 3 s alone.
  if (Buff* running = GetUseBuff(dataBuff->m_eBuffType)) {
    if (fRemainTime > 0) running->SetBuffRemainTime(fRemainTime);
    return;
  }
  Buff* buff = CreateBuff(dataBuff->m_eBuffType);
  if (!buff) return;
  buff->Init(dataBuff);
  m_listUseBuff.push_back(buff);
  // Raised after the buff is listed, so a callback that queries the manager already finds it.
  if (OnActiveBuffEvent) OnActiveBuffEvent(buff);
}

void BuffManager::OnUpdate() {
  // Runs backwards so that an erase shifts only buffs already visited: removing index 1 of three
  // leaves index 0 in place.
  for (size_t i = m_listUseBuff.size(); i-- > 0;) {
    if (i >= m_listUseBuff.size()) continue;  // a callback removed some
    Buff* buff = m_listUseBuff[i];
    buff->OnUpdate();
    if (buff->IsActive()) continue;
    buff->OnEnd();
    m_listUnUseBuff.push_back(buff);
    m_listUseBuff.erase(m_listUseBuff.begin() + static_cast<std::ptrdiff_t>(i));
    // Comes after both lists are updated, so a callback may add the same type again and get this
    // object back.
    if (OnDeactiveBuffEvent) OnDeactiveBuffEvent(buff);
  }
}

void BuffManager::OnUpdateBuffAbilityInfo(AbilityInfo& info) const {
  for (Buff* buff : m_listUseBuff) buff->UpdateBuffAbilityInfo(info);
}

Buff* BuffManager::GetUseBuff(CommDefine::BuffType eBuffType) const {
  for (Buff* buff : m_listUseBuff)
    if (buff->GetBuffType() == eBuffType) return buff;
  return nullptr;
}

Buff* BuffManager::GetUnUseBuff(CommDefine::BuffType eBuffType) {
  auto it = std::find_if(m_listUnUseBuff.begin(), m_listUnUseBuff.end(),
                         [eBuffType](Buff* b) { return b->GetBuffType() == eBuffType; });
  if (it == m_listUnUseBuff.end()) return nullptr;
  Buff* buff = *it;
  // Taken off the idle list, or the same buff could be idle and running at once.
  m_listUnUseBuff.erase(it);
  return buff;
}

Buff* BuffManager::CreateBuff(CommDefine::BuffType eBuffType) {
  if (Buff* reused = GetUnUseBuff(eBuffType)) return reused;
  std::unique_ptr<Buff> made;
  if (eBuffType == CommDefine::BuffType::BT_SC_Fever)
    made = std::make_unique<BuffFever>(this, m_OwnerUnit);
  else if (eBuffType == CommDefine::BuffType::BT_SC_AdsBuff)
    made = std::make_unique<BuffAds>(this, m_OwnerUnit);
  else
    return nullptr;
  // Growth of this list moves the owning pointers, not the buffs, so the plain pointers in the
  // other lists stay valid.
  m_listOwned.push_back(std::move(made));
  return m_listOwned.back().get();
}
