#include "battle/BonelEffect.h"

#include "core/EffectPoolManager.h"
#include "ui/PimTools.h"

namespace {

// Back to the effect pool when the pool lent it; anything else stays.
void GiveBack(engine::GameObject* obj) {
  if (EffectPoolManager::IsInited()) EffectPoolManager::Instance()->SubResource(obj);
}

}  // namespace

BonelEffect* BonelEffect::Take(std::string_view strName) {
  EffectPoolManager* pool = EffectPoolManager::Instance();
  engine::GameObject* obj = pool ? pool->AddResource(strName) : nullptr;
  if (!obj) return nullptr;
  BonelEffect* effect = obj->GetComponent<BonelEffect>();
  if (!effect) {
    engine::LogError("BonelEffect: the effect '" + std::string(strName) + "' has no effect player");
    pool->SubResource(obj);
  }
  return effect;
}

void BonelEffect::Awake() {
  m_bonelAni = gameObject().GetComponentInChildren<engine::SkeletonAnimation>(true);
  engine::SkeletonAnimation* ani = m_bonelAni.get();
  if (!ani || m_bHandlersAttached) return;
  m_bHandlersAttached = true;
  m_listenedAni = ani;
  m_nEventListener =
      ani->state().AddEvent([this](engine::TrackEntry&, const engine::AnimationEventData& e) { HandleEvent(e); });
  m_nCompleteListener = ani->state().AddComplete([this](engine::TrackEntry& entry) { HandleComplete(entry); });
}

void BonelEffect::OnDestroy() {
  // Only this component goes: the skeleton stays and must not call it any more.
  if (engine::SkeletonAnimation* ani = m_listenedAni.get()) {
    ani->state().RemoveListener(m_nEventListener);
    ani->state().RemoveListener(m_nCompleteListener);
  }
}

void BonelEffect::OnDisable() { ++m_nLife; }

void BonelEffect::SetEvent(CompleteEvent completeEvent, EffectEvent effectEvent) {
  OnCompleteEvent = std::move(completeEvent);
  OnEffectEvent = std::move(effectEvent);
}

void BonelEffect::OnEffectAnimationPlay(std::string_view strAniName, bool bLoop) {
  engine::SkeletonAnimation* ani = m_bonelAni.get();
  if (!ani) return;
  PimTools::ChangeLayers(&gameObject(), "Default");
  m_bPlay = true;
  m_bLoop = bLoop;
  ani->state().ClearTracks();
  // Listening starts before the first advance: an animation shorter than that advance still completes.
  m_bListening = true;
  if (!ani->state().SetAnimation(0, strAniName, bLoop)) {
    // Nothing to play: it ends at once rather than never.
    m_bLoop = false;
    m_bListening = false;
    m_bPlay = false;
    GiveBack(&gameObject());
    if (OnCompleteEvent) OnCompleteEvent(this);
    return;
  }
  ani->Advance(engine().time().deltaTime());
}

void BonelEffect::OnEffectAnimationPlay() {
  if (!m_strAniName.empty()) OnEffectAnimationPlay(m_strAniName, m_bLoop);
}

void BonelEffect::OnEffectAddAnimationPlay(std::string_view strAniName, bool bLoop) {
  if (engine::SkeletonAnimation* ani = m_bonelAni.get()) ani->state().AddAnimation(0, strAniName, bLoop, 0);
}

void BonelEffect::OnEffectAnimationStop() {
  engine::SkeletonAnimation* ani = m_bonelAni.get();
  if (!ani || !ani->state().GetCurrent(0)) return;
  // The entry keeps looping to the end of the pass in progress (the animation runtime completes a looping
  // entry at every pass end, a non-looping one only in its first pass); its completion then ends it.
  m_bLoop = false;
}

void BonelEffect::SetEffectAttachment(std::string_view slotName, std::string_view attachmentName) {
  if (engine::SkeletonAnimation* ani = m_bonelAni.get()) ani->SetAttachment(slotName, attachmentName);
}

void BonelEffect::OnEffectAnimationPlaySpeed(float fTimeSpeed) {
  if (engine::SkeletonAnimation* ani = m_bonelAni.get()) ani->timeScale = fTimeSpeed;
}

void BonelEffect::ForceInit() {
  if (m_bPlay) m_bListening = false;
}

void BonelEffect::HandleEvent(const engine::AnimationEventData& e) {
  if (m_bListening && OnEffectEvent) OnEffectEvent(this, e.name);
}

void BonelEffect::HandleComplete(engine::TrackEntry& entry) {
  if (!m_bListening || m_bLoop) return;
  m_bListening = false;
  entry.loop = false;
  if (entry.IsComplete()) GiveBack(&gameObject());
  if (OnCompleteEvent) OnCompleteEvent(this);
  m_bPlay = false;
}
