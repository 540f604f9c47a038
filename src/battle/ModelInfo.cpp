/*
 * Drives the visible side of units: skeleton animations, the ship's flash and smoke, monster fire
 * points and sprite length. Skeleton views play on track 0, and CharacterModelInfo builds on the
 * shared Play to queue an idle animation behind a new one. The ship fades its flash in Update,
 * while its smoke follows the HP rate passed to UpdateSmog. Smoke effects are borrowed from a
 * pool, so they have to be handed back through UpdateSmog or ClearSmog. Component references are
 * looked up in Awake and checked again before most uses, since they may be empty.
 */
#include "battle/ModelInfo.h"

#include <algorithm>

#include "core/EffectPoolManager.h"

using engine::SkeletonAnimation;
using engine::TrackEntry;
using engine::Vector3;

namespace {

// Does nothing for an empty handle or while the pool is not up, so callers need not check either.
void GiveBackEffect(BonelEffect* effect) {
  if (effect && EffectPoolManager::IsInited()) EffectPoolManager::Instance()->SubResource(&effect->gameObject());
}

}  // namespace

bool IsCurrentAnimation(const SkeletonAnimation* ani, std::string_view strAniName) {
  const TrackEntry* current = ani ? ani->state().GetCurrent(0) : nullptr;
  return current && current->animationName() == strAniName;
}

// ---- SkeletonModelView ----

void SkeletonModelView::Awake() { m_bonelAni = gameObject().GetComponentInChildren<SkeletonAnimation>(true); }

// Returns true only when a new animation was started. Asking for the current one again changes
// nothing, not even its loop flag, so this can be called every frame without restarting it.
bool SkeletonModelView::Play(std::string_view strAniName, bool bLoop) {
  SkeletonAnimation* ani = m_bonelAni.get();
  if (!ani || IsCurrentAnimation(ani, strAniName)) return false;
  m_bCurAniLoop = bLoop;
  ani->state().ClearTrack(0);
  ani->state().SetAnimation(0, strAniName, bLoop);
  return true;
}

void SkeletonModelView::OnPause(bool bPause) {
  // Resuming sets the speed to 1, whatever it was before the pause.
  if (SkeletonAnimation* ani = m_bonelAni.get()) ani->timeScale = bPause ? 0.0f : 1.0f;
}

void SkeletonModelView::OnAnimationStop() {
  SkeletonAnimation* ani = m_bonelAni.get();
  // Ending the loop lets the running cycle play out instead of cutting it off.
  if (TrackEntry* current = ani ? ani->state().GetCurrent(0) : nullptr) current->loop = false;
  m_bCurAniLoop = false;
}

// ---- CharacterModelInfo ----

void CharacterModelInfo::Play(std::string_view strAniName, bool bLoop, bool bAttachIdle) {
  // Stopping here when nothing new started keeps repeated calls from queueing one idle after
  // another. It also means the skeleton is present on the next line.
  if (!SkeletonModelView::Play(strAniName, bLoop)) return;
  if (bAttachIdle && strAniName != kIdle) m_bonelAni->state().AddAnimation(0, kIdle, true, 0);
}

bool CharacterModelInfo::IsPlayAnimation(std::string_view strAniName) const {
  return IsCurrentAnimation(m_bonelAni.get(), strAniName);
}

// ---- SpaceShip ----

void SpaceShip::Awake() {
  m_SphereCol = gameObject().GetComponent<engine::SphereCollider>();
  m_listMeshRenderer.clear();
  for (const auto& obj : m_objFlashEffect) {
    engine::MeshRenderer* mesh = obj ? obj->GetComponent<engine::MeshRenderer>() : nullptr;
    if (!mesh) continue;
    m_listMeshRenderer.emplace_back(mesh);
  }
  // The flash meshes stay transparent until a flash is started.
  SetFlashAlpha(0);
}

void SpaceShip::SetFlashAlpha(float fAlpha) {
  for (const auto& ref : m_listMeshRenderer) {
    engine::MeshRenderer* mesh = ref.get();
    if (!mesh) continue;
    for (engine::Material& m : mesh->materials) {
      engine::Color c = m.GetColor(engine::Material::kMainColor);
      c.a = fAlpha;
      m.SetColor(engine::Material::kMainColor, c);
    }
  }
}

void SpaceShip::StartFlasEffect() {
  // A restart during a flash begins again from zero, and clearing the reverse flag gives it a new
  // fall after the rise.
  m_faderFlashEffecct.Start(0, kFlashAlpha, kFlashTime, TremicMath::EaseType::easeOutCubic);
  m_bFlashReverse = false;
}

void SpaceShip::Update() {
  if (!m_faderFlashEffecct.IsDoing() || m_objFlashEffect.empty()) return;
  m_faderFlashEffecct.Update(engine().time().deltaTime());
  SetFlashAlpha(m_faderFlashEffecct.GetCurValue());
  // The rise has just ended, so the fall starts. The flag marks the second leg, so its end starts
  // no third one.
  if (!m_bFlashReverse && !m_faderFlashEffecct.IsDoing()) {
    m_faderFlashEffecct.Start(kFlashAlpha, 0, kFlashTime, TremicMath::EaseType::easeOutCubic);
    m_bFlashReverse = true;
  }
}

Vector3 SpaceShip::SmogPosition(size_t i) const {
  // A ship without smoke anchors shows its smoke at its own position.
  if (m_tranSmog.empty()) return transform().position();
  // Anchors are reused in turn: with two anchors, smokes 0, 1 and 2 sit at anchors 0, 1 and 0.
  const engine::Transform* anchor = m_tranSmog[i % m_tranSmog.size()].get();
  return anchor ? anchor->position() : transform().position();
}

void SpaceShip::UpdateSmog(float fHpRate) {
  // Smoke that has gone back to the pool by itself is no longer this ship's.
  std::erase_if(m_listSmog, [](const EffectHandle& h) { return !h; });
  size_t n = 0;
  // One smoke for each threshold at or above the HP rate, in any order. Thresholds 0.75, 0.5 and
  // 0.25 at a rate of 0.4 give two.
  for (float rate : m_fSmogRate) n += rate >= fHpRate ? 1 : 0;
  for (size_t i = 0; i < n; ++i) {
    if (m_listSmog.size() == i) {
      BonelEffect* smog = BonelEffect::Take(kSmogEffect);
      // Leaving the loop keeps the index below within the list; the missing smoke is tried again
      // on the next call.
      if (!smog) break;
      smog->OnEffectAnimationPlay();
      m_listSmog.emplace_back(smog);
    }
    if (BonelEffect* smog = m_listSmog[i].get()) smog->transform().SetPosition(SmogPosition(i));
  }
  // When HP has risen, the surplus smokes go back to the pool, last one first.
  while (m_listSmog.size() > n) {
    GiveBackEffect(m_listSmog.back().get());
    m_listSmog.pop_back();
  }
}

void SpaceShip::ClearSmog() {
  for (const EffectHandle& h : m_listSmog) GiveBackEffect(h.get());
  m_listSmog.clear();
}

// ---- MonsterModelInfo ----

void MonsterModelInfo::Awake() { m_tran = &transform(); }

void MonsterModelInfo::Update() {
  if (!m_bFireTrans || m_arrayTranFire.empty() || !m_tran) return;
  Vector3 facing = m_tran->rotation() * Vector3::forward();
  // The sign follows the z part of the facing: an unrotated model faces (0, 0, 1), the cross
  // product has x = -1, and the fire points go to kFireX. Facing the other way mirrors them.
  float x = Vector3::Cross(facing, Vector3::up()).x < 0 ? kFireX : -kFireX;
  for (const auto& ref : m_arrayTranFire)
    if (engine::Transform* t = ref.get()) {
      Vector3 p = t->localPosition();
      t->SetLocalPosition({x, p.y, p.z});
    }
}

engine::Transform* MonsterModelInfo::GetFirePoint(size_t i) const {
  return i < m_arrayTranFire.size() ? m_arrayTranFire[i].get() : nullptr;
}

// ---- SpecialItemModelInfo ----

bool SpecialItemModelInfo::IsPlayAnimation(std::string_view strAniName) const {
  const SkeletonAnimation* ani = m_bonelAni.get();
  const TrackEntry* current = ani ? ani->state().GetCurrent(0) : nullptr;
  // Stricter than IsCurrentAnimation: a looping or finished animation does not count as playing.
  return current && current->animationName() == strAniName && !current->IsComplete() && !current->loop;
}

// ---- SpriteModelInfo ----

void SpriteModelInfo::Awake() {
  m_spriteRenderer = gameObject().GetComponentInChildren<engine::SpriteRenderer>(true);
}

void SpriteModelInfo::SetLength(float fLength) {
  // Length is the sprite's height; its width is kept.
  if (engine::SpriteRenderer* s = m_spriteRenderer.get()) s->size = {s->size.x, fLength};
}

float SpriteModelInfo::GetLength() const {
  const engine::SpriteRenderer* s = m_spriteRenderer.get();
  return s ? s->size.y : 0;
}
