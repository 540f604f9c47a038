// Model views: small components on the model templates that give battle code and screens a fixed
// vocabulary for a model's animations and parts. The pilot (CharacterModelInfo), the ship (SpaceShip:
// pilot anchor, hit flash, damage smoke), a monster's fire points (MonsterModelInfo), a special item
// (SpecialItemModelInfo) and a stretchable beam sprite (SpriteModelInfo). Their anchors, fire points and
// flash objects come with the templates; each finds its other parts in its creation step.
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "battle/BonelEffect.h"
#include "core/Fader.h"
#include "engine/animation.h"
#include "engine/colliders.h"
#include "engine/engine.h"
#include "engine/renderers.h"

// A model view over a skeleton among its children (track 0 only).
class SkeletonModelView : public engine::Component {
 public:
  void Awake() override;
  // Starts the animation on a cleared track 0; false (nothing done) when it is already current.
  bool Play(std::string_view strAniName, bool bLoop);
  // Animation speed 0 while paused, 1 otherwise.
  void OnPause(bool bPause);
  // The current entry of track 0 stops looping.
  void OnAnimationStop();

  engine::Ref<engine::SkeletonAnimation> m_bonelAni;
  bool m_bCurAniLoop = false;
};

class CharacterModelInfo : public SkeletonModelView {
 public:
  static constexpr const char* kIdle = "01_Idle";
  static constexpr const char* kAttack = "02_Attack";
  static constexpr const char* kSkill = "03_Skill";
  static constexpr const char* kFever = "04_Fever";
  static constexpr const char* kDamage = "05_Damage";
  static constexpr const char* kDie = "06_Die";
  static constexpr const char* kCrown = "07_Crown";

  // Nothing when the animation is already current; else it starts on track 0 (the idle queued after it).
  void Play(std::string_view strAniName, bool bLoop, bool bAttachIdle);
  void OnIdle() { Play(kIdle, true, false); }
  void OnAttack() { Play(kAttack, false, true); }
  void OnSkill() { Play(kSkill, false, true); }
  void OnFever() { Play(kFever, true, true); }
  void OnDamage() { Play(kDamage, false, true); }
  void OnDie() { Play(kDie, false, true); }
  void OnCrown() { Play(kCrown, true, false); }
  bool IsPlayAnimation(std::string_view strAniName) const;
  bool IsPlayDamage() const { return IsPlayAnimation(kDamage); }
  bool IsPlaySkill() const { return IsPlayAnimation(kSkill); }
};

class SpaceShip : public engine::Component {
 public:
  static constexpr float kFlashAlpha = 0.8f;
  static constexpr float kFlashTime = 0.05f;
  static constexpr const char* kSmogEffect = "Effect_Smog";
  static constexpr std::array<float, 4> kSmogRate{0.5f, 0.3f, 0.2f, 0.1f};

  // Takes the sphere collider and the flash renderers (their "_Color" alpha set to 0).
  void Awake() override;
  // The flash: fades in, then out again.
  void Update() override;
  void StartFlasEffect();
  // One smoke per threshold at or above the HP rate, placed at the smoke anchors; the others go back.
  void UpdateSmog(float fHpRate);
  void ClearSmog();
  engine::SphereCollider* GetSphereCol() const { return m_SphereCol.get(); }
  engine::Transform* GetPlayerPos() const { return m_tranPlayerPos.get(); }
  size_t smogCount() const { return m_listSmog.size(); }
  BonelEffect* GetSmog(size_t i) const { return i < m_listSmog.size() ? m_listSmog[i].get() : nullptr; }
  float flashAlpha() const { return m_faderFlashEffecct.GetCurValue(); }
  bool IsFlashing() const { return m_faderFlashEffecct.IsDoing(); }

  // From the template.
  engine::Ref<engine::Transform> m_tranPlayerPos;
  std::vector<engine::Ref<engine::GameObject>> m_objFlashEffect;
  std::vector<engine::Ref<engine::Transform>> m_tranSmog;

  engine::Ref<engine::SphereCollider> m_SphereCol;
  std::vector<engine::Ref<engine::MeshRenderer>> m_listMeshRenderer;
  Fader m_faderFlashEffecct;
  bool m_bFlashReverse = false;
  std::vector<EffectHandle> m_listSmog;
  std::array<float, 4> m_fSmogRate = kSmogRate;

 private:
  void SetFlashAlpha(float fAlpha);
  engine::Vector3 SmogPosition(size_t i) const;
};

class MonsterModelInfo : public engine::Component {
 public:
  static constexpr float kFireX = 0.1f;

  void Awake() override;
  // With mirroring on: the fire points move to the facing side.
  void Update() override;
  engine::Transform* GetFirePoint(size_t i) const;
  size_t firePointCount() const { return m_arrayTranFire.size(); }

  engine::Transform* m_tran = nullptr;
  // From the template.
  std::vector<engine::Ref<engine::Transform>> m_arrayTranFire;
  bool m_bFireTrans = false;
};

class SpecialItemModelInfo : public SkeletonModelView {
 public:
  static constexpr const char* kBasic = "Basic";
  static constexpr const char* kExplosion = "Explosion";

  void OnIdle() { Play(kBasic, true); }
  void OnDie() { Play(kExplosion, false); }
  // A one-shot of that name that has not completed yet.
  bool IsPlayAnimation(std::string_view strAniName) const;
  bool IsPlayDie() const { return IsPlayAnimation(kExplosion); }
};

class SpriteModelInfo : public engine::Component {
 public:
  void Awake() override;
  // The drawn size := (its width, fLength).
  void SetLength(float fLength);
  float GetLength() const;
  float GetOffset() const { return m_fOffset; }

  engine::Ref<engine::SpriteRenderer> m_spriteRenderer;
  // From the template.
  float m_fOffset = 0;
};

// Track 0 of a skeleton: the animation of that name is current.
bool IsCurrentAnimation(const engine::SkeletonAnimation* ani, std::string_view strAniName);
