/*
 * Mounts the player's main and slot weapons, passes aiming and firing on to them, and runs the
 * skills in use. Weapons come from m_WeaponSource and go back to it; their shots return through
 * OnWeaponFire to the projectile manager. A skill enters m_listUseSkillInfo in OnUseSkill and
 * stays until UpdateSkill finds it inactive and ends it. While a volley-fire skill is in that
 * list, the slot weapons aim and fire along with the main one. Skill objects whose projectile data
 * is still in use are kept after their end until the projectile manager is done with them.
 */
#include "battle/PlayerAIManager.h"

#include <algorithm>

#include "battle/Monster.h"
#include "battle/ProjectileInfo.h"
#include "data/rtDataRows.h"
#include "player/ItemSkillInfo.h"
#include "player/SkillInfo.h"
#include "player/WeaponItemInfo.h"

namespace {
using ST = CommDefine::SkillType;
}

// ---- Weapons ----

template <class F>
void PlayerAIManager::ForEachAutoWeapon(F f) const {
  // Entries whose weapon is gone are skipped. The callback must not add to or remove from the
  // list, which is being walked.
  for (const engine::Ref<PlayerWeapon>& r : m_listAutoWeapon)
    if (PlayerWeapon* w = r.get()) f(w);
}

template <class F>
void PlayerAIManager::ForEachWeapon(F f) const {
  if (PlayerWeapon* user = m_UserWeapon.get()) f(user);
  ForEachAutoWeapon(f);
}

std::vector<PlayerWeapon*> PlayerAIManager::GetAutoWeaponList() const {
  std::vector<PlayerWeapon*> out;
  ForEachAutoWeapon([&](PlayerWeapon* w) { out.push_back(w); });
  return out;
}

engine::Quaternion PlayerAIManager::SlotRotation(int nSlotPos) {
  // The index is not checked here; callers test the slot against the angle table first.
  return engine::Quaternion::AngleAxis(static_cast<float>(kAutoWeaponAngle[static_cast<size_t>(nSlotPos)]),
                                       engine::Vector3::forward());
}

PlayerWeapon* PlayerAIManager::TakeWeapon(WeaponType eType, const std::string& strModelName) {
  if (!m_WeaponSource.take) {
    engine::LogError("Battle: no weapon source to mount \"" + strModelName + "\"");
    return nullptr;
  }
  return m_WeaponSource.take(eType, strModelName, m_OwnerUnit->GetTransform());
}

void PlayerAIManager::GiveBack(PlayerWeapon* weapon) {
  if (weapon && m_WeaponSource.giveBack) m_WeaponSource.giveBack(weapon);
}

void PlayerAIManager::Mount(PlayerWeapon* weapon, engine::Quaternion rotation, WeaponItemInfo* item, int nLevel) {
  weapon->transform().SetRotation(rotation);
  // The callbacks hold this manager's pointer, so a mounted weapon must not use them after the
  // manager is gone. The enemy list is handed out by reference, the slot weapon list as a fresh
  // copy.
  weapon->SetEvent([this]() -> const UnitList& { return GetEnemyList(); }, [this] { return GetAutoWeaponList(); },
                   [this](ProjectileInfo* info, engine::Vector3 p, engine::Vector3 d) { OnWeaponFire(info, p, d); });
  if (auto* aim = dynamic_cast<AutoWeapon*>(weapon)) aim->SetUnitGrid(&m_ProjectileManager->GetUnitGrid());
  weapon->SetInfo(m_OwnerUnit, item, nLevel);
  // Passes on the current pause state, so a weapon mounted during a pause does not start running.
  weapon->OnPause(m_bPause);
}

namespace {
// The muzzle flash: the main weapon's, else by the size class of the shot's weapon row.
const char* MuzzleAnimation(const ProjectileInfo& info) {
  using WT = CommDefine::WeaponType;
  // Tested before the size class, since the main weapon's row has a weapon type too and would
  // otherwise get one of the other flashes.
  if (info.GetOwnerWeaponDetailType() == CommDefine::WeaponDetailType::WDT_User) return "W_04";
  switch (info.GetDataWeaponType()) {
    case WT::WT_Medium: return "W_02";
    case WT::WT_Larger: return "W_03";
    default: return "W_01";
  }
}
}  // namespace

void PlayerAIManager::OnWeaponFire(ProjectileInfo* info, engine::Vector3 vPos, engine::Vector3 vDir) {
  if (!info) return;
  // The shot is added before the flash is taken, so a missing effect costs only the flash.
  m_ProjectileManager->AddProjectile(info, vPos, vDir);
  BonelEffect* effect = BonelEffect::Take("Effect_Fire");
  if (!effect) return;
  effect->transform().SetPosition({vPos.x, vPos.y, -0.12f});
  effect->OnEffectAnimationPlay(MuzzleAnimation(*info), false);
}

void PlayerAIManager::OnCreateUserWeapon(WeaponItemInfo* weaponItemInfo, int nPlayerLevel) {
  engine::Quaternion rotation = engine::Quaternion::identity();
  if (PlayerWeapon* old = m_UserWeapon.get()) {
    // Read before the old weapon goes back, so the new one keeps pointing where the player was
    // aiming.
    rotation = old->transform().rotation();
    GiveBack(old);
  }
  // Cleared before a new weapon is taken: a null item simply unmounts, and a failed take leaves no
  // reference to a weapon already given back.
  m_UserWeapon.reset();
  if (!weaponItemInfo) return;
  PlayerWeapon* weapon = TakeWeapon(WT_User, weaponItemInfo->GetWeaponModelName());
  if (!weapon) return;
  Mount(weapon, rotation, weaponItemInfo, nPlayerLevel);
  m_UserWeapon = weapon;
}

void PlayerAIManager::OnCreateAutoWeapon(WeaponItemInfo* weaponItemInfo, int nSlotLevel) {
  if (!weaponItemInfo) return;
  const int slot = weaponItemInfo->GetSlotPos();
  // Both the rotation and the original angle below index the table with this slot, so a position
  // outside it must stop here, before the old weapon is touched.
  if (slot < 0 || static_cast<size_t>(slot) >= kAutoWeaponAngle.size()) {
    engine::LogError("Battle: slot position " + std::to_string(slot) + " of weapon " +
                     std::to_string(weaponItemInfo->GetItemIndex()) + " has no mount; not mounted");
    return;
  }
  engine::Quaternion rotation = SlotRotation(slot);
  auto same = std::find_if(m_listAutoWeapon.begin(), m_listAutoWeapon.end(), [slot](const engine::Ref<PlayerWeapon>& r) {
    return r && r->GetSlotPos() == slot;
  });
  if (same != m_listAutoWeapon.end()) {
    // The pointer is copied out because the erase ends the iterator's validity. The old weapon is
    // gone before the new one is taken, so a failed take leaves the slot empty.
    PlayerWeapon* old = same->get();
    rotation = old->transform().rotation();
    m_listAutoWeapon.erase(same);
    GiveBack(old);
  }
  PlayerWeapon* weapon = TakeWeapon(WT_Auto, weaponItemInfo->GetWeaponModelName());
  if (!weapon) return;
  Mount(weapon, rotation, weaponItemInfo, nSlotLevel);
  // The slot's own angle, even when the weapon took over its predecessor's rotation.
  weapon->SetOrgAngle(static_cast<float>(kAutoWeaponAngle[static_cast<size_t>(slot)]));
  m_listAutoWeapon.emplace_back(weapon);
}

void PlayerAIManager::OnDeleteAutoWeapon(int nSlotPos) {
  auto it = std::find_if(m_listAutoWeapon.begin(), m_listAutoWeapon.end(),
                         [nSlotPos](const engine::Ref<PlayerWeapon>& r) { return r && r->GetSlotPos() == nSlotPos; });
  if (it == m_listAutoWeapon.end()) return;
  // Taken out of the entry before the erase destroys it.
  PlayerWeapon* weapon = it->get();
  m_listAutoWeapon.erase(it);
  GiveBack(weapon);
}

bool PlayerAIManager::IsEquipedSlotAutoWeapon(int nSlotPos) const {
  bool found = false;
  ForEachAutoWeapon([&](PlayerWeapon* w) { found = found || w->GetSlotPos() == nSlotPos; });
  return found;
}

void PlayerAIManager::OnInitWeaponPosition() {
  PlayerWeapon* user = m_UserWeapon.get();
  if (!user) return;
  user->transform().SetRotation(engine::Quaternion::identity());
  ForEachAutoWeapon([](PlayerWeapon* w) {
    const int slot = w->GetSlotPos();
    // Puts each slot weapon back to its table angle; one whose slot lies outside the table keeps
    // its rotation.
    if (slot >= 0 && static_cast<size_t>(slot) < kAutoWeaponAngle.size()) w->transform().SetRotation(SlotRotation(slot));
  });
}

void PlayerAIManager::OnControlUserWeapon(engine::Vector2 vDir) {
  PlayerWeapon* user = m_UserWeapon.get();
  if (!user) return;
  user->OnControlWeapon(vDir);
  if (IsVolleyFire()) ForEachAutoWeapon([&](PlayerWeapon* w) { w->OnControlWeapon(vDir); });
}

void PlayerAIManager::OnControlUserWeapon(VRPadDirection eDirection) {
  PlayerWeapon* user = m_UserWeapon.get();
  if (!user) return;
  user->OnControlWeapon(eDirection);
  if (!IsVolleyFire()) return;
  // The slot weapons get the direction the main weapon has after its turn, not the pad input, so
  // they all line up with it.
  const engine::Vector3 d = user->GetDirection();
  ForEachAutoWeapon([&](PlayerWeapon* w) { w->OnControlWeapon(engine::Vector2{d.x, d.y}); });
}

void PlayerAIManager::OnUserWeaponAttack(bool bPress) {
  PlayerWeapon* user = m_UserWeapon.get();
  if (!user) return;
  user->OnFire();
  m_bPressed = bPress;
  if (IsVolleyFire()) ForEachAutoWeapon([](PlayerWeapon* w) { w->OnFire(); });
}

void PlayerAIManager::OnUserWeaponRefreshInfo(int nPlayerLevel) {
  if (PlayerWeapon* user = m_UserWeapon.get()) user->OnRefreshInfo(nPlayerLevel);
}

void PlayerAIManager::OnAutoWeaponRefreshInfo() {
  ForEachAutoWeapon([](PlayerWeapon* w) {
    if (w->GetWeaponType() == WT_Auto) w->OnRefreshInfo(0);
  });
}

void PlayerAIManager::OnPause(bool bPause) {
  AIManager::OnPause(bPause);
  ForEachWeapon([bPause](PlayerWeapon* w) { w->OnPause(bPause); });
}

// ---- Skills ----

void PlayerAIManager::OnUpdate() {
  AIManager::OnUpdate();
  UpdateSkill();
  // Repeats the fire call each frame while the trigger is held. It follows UpdateSkill, so a
  // volley-fire skill that has just ended no longer fires the slot weapons.
  if (m_bPressed) OnUserWeaponAttack(true);
}

bool PlayerAIManager::IsVolleyFire() const {
  // Goes by the entries in the list, so volley fire lasts until UpdateSkill removes the entry, not
  // just until the skill turns inactive.
  return std::any_of(m_listUseSkillInfo.begin(), m_listUseSkillInfo.end(),
                     [](const stUseSkillInfo& u) { return u.m_SkillInfo->GetSkillType() == ST::ST_VolleyFire; });
}

void PlayerAIManager::StartSkillEffect(SkillInfo* skillInfo, stUseSkillInfo& entry) {
  const std::string name = skillInfo->GetSkillEffectName();
  if (name.empty()) return;
  BonelEffect* effect = BonelEffect::Take(name);
  if (!effect) return;
  effect->transform().SetPosition(m_OwnerUnit->GetPosition());
  effect->OnEffectAnimationPlay();
  // Kept in the entry so that EndSkill can stop the effect. It is placed once, at the owner's
  // position at the time of use.
  entry.m_BonelEffect = effect;
}

std::unique_ptr<Skill> PlayerAIManager::CreateBomb(SkillInfo* skillInfo) {
  const ST type = skillInfo->GetSkillType();
  // Null is the normal answer for a skill that is not a bomb; for a bomb it means that no shot can
  // be made.
  if (type != ST::ST_FireBomb && type != ST::ST_IceBomb && type != ST::ST_ElectricBomb) return nullptr;
  const std::string index = std::to_string(skillInfo->GetSkillIndex());
  PlayerWeapon* user = m_UserWeapon.get();
  auto* item = dynamic_cast<ItemSkillInfo*>(skillInfo);
  if (!user || !item) {
    engine::LogWarning("Battle: skill " + index + " needs the main weapon's attack; no weapon, no shot");
    return nullptr;
  }
  // The attack value is read once, at the time of use.
  const double attack = user->GetAttackValue();
  if (type == ST::ST_FireBomb) return std::make_unique<SkillFireBomb>(m_OwnerUnit, item, attack, OnGetEnemyListEvent);
  if (type == ST::ST_ElectricBomb)
    return std::make_unique<SkillElectricBomb>(m_OwnerUnit, item, attack, OnGetEnemyListEvent);
  auto ice = std::make_unique<SkillIceBomb>(m_OwnerUnit, item, attack);
  // Checked before the event is set, so an ice bomb without a shard weapon is dropped here. A
  // ready one sends its shots straight to the projectile manager, without the muzzle flash of
  // OnWeaponFire.
  if (!ice->IsReady()) {
    engine::LogError("Battle: skill " + index + " links no shard weapon; no shot");
    return nullptr;
  }
  ice->SetEvent([this](ProjectileInfo* info, engine::Vector3 p, engine::Vector3 d) {
    m_ProjectileManager->AddProjectile(info, p, d);
  });
  return ice;
}

void PlayerAIManager::OnUseSkill(SkillInfo* skillInfo) {
  if (!skillInfo) return;
  const int32_t index = skillInfo->GetSkillIndex();
  for (stUseSkillInfo& u : m_listUseSkillInfo) {
    if (u.m_SkillInfo->GetSkillIndex() != index) continue;
    // Using a skill that is still listed starts its object afresh instead of adding a second
    // entry, so each skill index is in the list once.
    if (u.m_Skill) u.m_Skill->InitData();
    return;
  }
  stUseSkillInfo entry{skillInfo, {}, nullptr};
  StartSkillEffect(skillInfo, entry);
  const ST type = skillInfo->GetSkillType();
  if (type == ST::ST_Heal) {
    const AbilityInfo& result = m_OwnerUnit->ResultAbilityInfo();
    const float rate = 1 + result.m_fHealSkillEffect + result.m_fAllSkillEffect;
    // With a maximum of 1000, a heal value of 0.2 and bonuses of 0.1 and 0.05, this heals 1000 x
    // 0.2 x 1.15 = 230. A heal is over at once: it returns before the list, so neither UpdateSkill
    // nor EndSkill sees it.
    m_OwnerUnit->OnHeal(m_OwnerUnit->GetMaxHP() * static_cast<double>(skillInfo->GetSkillAbilityInfo().m_fHeal) *
                        static_cast<double>(rate));
    return;
  }
  entry.m_Skill = CreateBomb(skillInfo);
  // Only its rings end the electric item: without them it ends at once.
  if (type == ST::ST_ElectricBomb && !entry.m_Skill) skillInfo->ForceSkillDeActive();
  if (type == ST::ST_DarkBomb) {
    for (stUseSkillInfo& u : m_listUseSkillInfo)
      if (u.m_SkillInfo->GetSkillType() == ST::ST_Laser) u.m_SkillInfo->ForceSkillDeActive();
    // Ends the lasers now rather than in the next frame, so the weapons are told they are done
    // before they hear of the dark bomb, which is not in the list yet.
    UpdateSkill();
  }
  // The entry is empty after the move; the calls below use skillInfo instead.
  m_listUseSkillInfo.push_back(std::move(entry));
  PlayerWeapon* user = m_UserWeapon.get();
  ForEachWeapon([&](PlayerWeapon* w) { w->OnUseSkill(skillInfo, user); });
}

void PlayerAIManager::EndSkill(stUseSkillInfo& entry) {
  ForEachWeapon([&](PlayerWeapon* w) { w->OnDoneSkill(entry.m_SkillInfo); });
  if (BonelEffect* effect = entry.m_BonelEffect.get()) effect->OnEffectAnimationStop();
  // Removes the skill's projectiles before the check on its data below.
  m_ProjectileManager->DelProjectile(entry.m_SkillInfo);
  // Projectiles may still refer to the data this object owns, so it is set aside instead of being
  // destroyed with the entry.
  if (entry.m_Skill && entry.m_Skill->GetProjectileInfo()) m_listEndedSkill.push_back(std::move(entry.m_Skill));
}

void PlayerAIManager::DropEndedSkills() {
  std::erase_if(m_listEndedSkill, [this](const std::unique_ptr<Skill>& skill) {
    // An ended skill is destroyed once the projectile manager no longer uses its projectile data.
    return !m_ProjectileManager->IsUsing(skill->GetProjectileInfo());
  });
}

void PlayerAIManager::UpdateSkill() {
  DropEndedSkills();
  // Runs backwards so that an erase moves only entries already visited: after removing index 1 of
  // 3, the next one is index 0, still in its place.
  for (size_t i = m_listUseSkillInfo.size(); i-- > 0;) {
    stUseSkillInfo& u = m_listUseSkillInfo[i];
    if (u.m_SkillInfo->IsActive()) {
      if (u.m_Skill) u.m_Skill->OnUpdate();
      continue;
    }
    // Moved out before the erase, which leaves u invalid. EndSkill then works on an entry that is
    // no longer in the list.
    stUseSkillInfo entry = std::move(u);
    m_listUseSkillInfo.erase(m_listUseSkillInfo.begin() + static_cast<std::ptrdiff_t>(i));
    EndSkill(entry);
  }
}
