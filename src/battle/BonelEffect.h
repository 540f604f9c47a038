// Plays a named skeletal animation as an effect: reports the animation's named events and its
// completion, lets a looping effect end gracefully, and gives its object back to the effect pool when a
// non-looping pass completes (objects the pool did not lend stay where they are).
//
//   BonelEffect* hit = BonelEffect::Take("Effect_Hit");      // from the effect pool, or null
//   if (hit) { hit->transform().SetPosition(p); hit->OnEffectAnimationPlay("Effect_Hit_Mon", false); }
//
// Pooled effects are lent again after they come back: hold one across frames as an EffectHandle, which
// reads null once the effect has been hidden or given back.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/animation.h"
#include "engine/engine.h"

class BonelEffect : public engine::Component {
 public:
  using CompleteEvent = std::function<void(BonelEffect*)>;
  using EffectEvent = std::function<void(BonelEffect*, const std::string&)>;

  // An effect object of that name from the effect pool and its effect player; null (the pool logs) when
  // there is no such template, or when the template carries no effect player (the object goes back).
  static BonelEffect* Take(std::string_view strName);

  // The creation step: the skeletal animation of the children, and the handlers (inactive).
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

  void SetEvent(CompleteEvent completeEvent, EffectEvent effectEvent);
  void OnEffectAnimationPlay(std::string_view strAniName, bool bLoop);
  // Plays the stored name with the stored loop flag; nothing without a stored name.
  void OnEffectAnimationPlay();
  void OnEffectAddAnimationPlay(std::string_view strAniName, bool bLoop);
  // The current pass finishes and completes normally (no hard stop).
  void OnEffectAnimationStop();
  void SetEffectAttachment(std::string_view slotName, std::string_view attachmentName);
  void OnEffectAnimationPlaySpeed(float fTimeSpeed);
  // Detaches the event and completion handlers while an animation plays.
  void ForceInit();

  bool IsPlay() const { return m_bPlay; }
  bool IsLoop() const { return m_bLoop; }
  engine::SkeletonAnimation* GetSkeleton() const { return m_bonelAni.get(); }
  // One more each time the object is hidden or given back.
  uint32_t life() const { return m_nLife; }

  // Set on the template.
  std::string m_strAniName;
  bool m_bLoop = false;

  engine::Ref<engine::SkeletonAnimation> m_bonelAni;
  bool m_bPlay = false;
  CompleteEvent OnCompleteEvent;
  EffectEvent OnEffectEvent;

 private:
  void HandleEvent(const engine::AnimationEventData& e);
  void HandleComplete(engine::TrackEntry& entry);

  // The handlers are registered once and switched on and off, so playing allocates nothing.
  bool m_bHandlersAttached = false;
  bool m_bListening = false;
  engine::Ref<engine::SkeletonAnimation> m_listenedAni;
  engine::AnimationState::ListenerId m_nEventListener = 0, m_nCompleteListener = 0;
  uint32_t m_nLife = 0;
};

// A pooled effect held across frames.
class EffectHandle {
 public:
  EffectHandle() = default;
  EffectHandle(BonelEffect* effect) : m_ref(effect), m_nLife(effect ? effect->life() : 0) {}  // NOLINT
  BonelEffect* get() const {
    BonelEffect* e = m_ref.get();
    return e && e->life() == m_nLife ? e : nullptr;
  }
  BonelEffect* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { *this = EffectHandle(); }

 private:
  engine::Ref<BonelEffect> m_ref;
  uint32_t m_nLife = 0;
};
