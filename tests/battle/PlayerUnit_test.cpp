// The player unit: HP by level and ship bonus, totals from equipment, slots, artifacts, buffs and skills in
// use, skills that run their time and end, weapons mounted in their slots and driven by the controls.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "battle/BuffManager.h"
#include "battle/PlayerAIManager.h"
#include "battle/ProjectileInfo.h"
#include "battle/ProjectileManager.h"
#include "battle/WeaponPoolManager.h"
#include "data/rtDataRows.h"
#include "player/GlobalFunction.h"
#include "player/SkillInfo.h"
#include "player/WeaponItemInfo.h"

namespace battletest {
namespace {

using engine::Vector3;
using ST = CommDefine::SkillType;

// A mounted weapon that records what the behaviour asks of it.
class FakeWeapon final : public PlayerWeapon {
 public:
  WeaponType type = WT_User;
  int slot = -1;
  int level = 0, fires = 0, controls = 0;
  float orgAngle = 0;
  bool paused = false;
  std::vector<std::string> skills;  // "+3" used, "-3" done

  WeaponType GetWeaponType() const override { return type; }
  void SetInfo(Unit*, WeaponItemInfo* item, int nSlotLevel) override {
    level = nSlotLevel;
    slot = item ? item->GetSlotPos() : -1;
  }
  void SetOrgAngle(float fAngle) override { orgAngle = fAngle; }
  bool OnControlWeapon(engine::Vector2) override { return ++controls, false; }
  bool OnControlWeapon(VRPadDirection) override { return ++controls, false; }
  void OnFire() override { ++fires; }
  void OnPause(bool b) override { paused = b; }
  double GetAttackValue() const override { return 12.5; }
  void OnRefreshInfo(int n) override { level = n; }
  void OnUseSkill(SkillInfo* s, PlayerWeapon*) override { skills.push_back("+" + std::to_string(s->GetSkillIndex())); }
  void OnDoneSkill(SkillInfo* s) override { skills.push_back("-" + std::to_string(s->GetSkillIndex())); }
  int GetSlotPos() const override { return slot; }
};

// The non-zero totals as (kind, value) pairs, in kind order.
std::vector<std::pair<int, float>> Totals(AbilityInfo a) {
  std::vector<std::pair<int, float>> out;
  for (const stAbilityInfo& p : a.GetAbilityInfoList()) out.emplace_back(static_cast<int>(p.m_eAbilityType), p.m_fValue);
  return out;
}

struct PlayerTest : BattleFixture {
  Player* player = nullptr;
  std::vector<std::unique_ptr<SkillInfo>> owned;
  std::vector<SkillInfo*> skills;
  std::vector<WeaponItemInfo*> weapons;
  std::vector<std::unique_ptr<WeaponItemInfo>> ownedWeapons;
  std::vector<std::unique_ptr<CSlotInfo>> slots;
  std::vector<FakeWeapon*> lent, returned;

  void SetUp() override {
    ASSERT_TRUE(GlobalFunction::InitGlobalInfo());
    player = MakePlayer();
    player->GetPlayerAIManager()->SetWeaponSource(
        {[this](WeaponType t, const std::string&, engine::Transform* parent) -> PlayerWeapon* {
           engine::GameObject* o = e.Create("Weapon", &parent->gameObject());
           auto* w = o->AddComponent<FakeWeapon>();
           w->type = t;
           lent.push_back(w);
           return w;
         },
         [this](PlayerWeapon* w) { returned.push_back(static_cast<FakeWeapon*>(w)); }});
  }
  SkillInfo* AddSkill(int index, int level = 1) {
    auto rec = std::make_shared<CSkillInfo>();
    rec->m_nSkillIndex = index;
    rec->m_nSkillLevel = level;
    auto s = std::make_unique<SkillInfo>();
    s->SetInfo(Design().Get<rtDataSkill>(index), rec);
    skills.push_back(s.get());
    owned.push_back(std::move(s));
    player->SetActiveSkillInfo(skills);
    return skills.back();
  }
  // An equipped slot weapon (row 3101) at a slot position with the slot's level and bought skills.
  AutoWeaponItemInfo* AddSlotWeapon(int pos, int slotLevel, int bought) {
    auto record = CItemInfo::Create(CIIT_AutoWeapon);
    record->m_nDataIndex = 3101;
    record->m_dCount = 1;
    auto w = std::make_unique<AutoWeaponItemInfo>();
    w->SetData(Design().GetItem(3101), record);
    auto slot = std::make_unique<CSlotInfo>();
    slot->m_bySlotPos = static_cast<uint8_t>(pos < 0 ? 0 : pos);
    slot->m_nSlotLevel = slotLevel;
    slot->m_nSkillIndex = bought;
    slot->m_bOpened = true;
    w->SetSlotPos(pos);
    w->SetEquiped(true);
    w->SetSlotInfo(slot.get());
    AutoWeaponItemInfo* raw = w.get();
    weapons.push_back(raw);
    ownedWeapons.push_back(std::move(w));
    slots.push_back(std::move(slot));
    player->SetWeaponItemInfo(weapons);
    return raw;
  }
  AbilityInfo Base() { return player->GetPlayerUnitInfo()->m_AbilityInfo; }
  AbilityInfo Result() { return player->GetPlayerUnitInfo()->m_ResultAbilityInfo; }
};

TEST_F(PlayerTest, MaxHPFollowsTheLevelAndTheShipBonus) {
  EXPECT_DOUBLE_EQ(player->GetMaxHP(), 1000);  // "InGameSpaceShipHp" at level 1
  player->SetLevel(3);
  const double grown = 1000 * (1 + static_cast<double>(0.08f)) * (1 + static_cast<double>(0.08f));  // 8 % a level
  EXPECT_DOUBLE_EQ(player->GetMaxHP(), grown);
  EXPECT_DOUBLE_EQ(player->GetCurHP(), grown);
  PlayerUnitInfo* info = player->GetPlayerUnitInfo();
  // A bonus that rises at full HP keeps it full.
  info->m_AbilityInfo.m_fSpaceShipUpHp = 0.5f;
  info->UpdateAbilityInfo();
  EXPECT_DOUBLE_EQ(player->GetMaxHP(), grown * 1.5);
  EXPECT_DOUBLE_EQ(player->GetCurHP(), grown * 1.5);
  // Below full, a rise leaves the HP; a fall below it cuts it.
  player->OnHit(grown * 0.5, false);
  info->m_AbilityInfo.m_fSpaceShipUpHp = 0.75f;
  info->UpdateAbilityInfo();
  EXPECT_DOUBLE_EQ(player->GetCurHP(), grown);
  info->m_AbilityInfo.m_fSpaceShipUpHp = -0.25f;
  info->UpdateAbilityInfo();
  EXPECT_DOUBLE_EQ(player->GetCurHP(), grown * 0.75);
}

// Slot 1 (limit player level 5): ability 11 from slot level 5 (position 0), ability 12 from 10 (position 1).
TEST_F(PlayerTest, SlotAbilitiesCountByPlayerLevelSlotLevelAndBoughtSkills) {
  const rtDataAutoWeaponSlot* slot = GlobalFunction::GetSlotData(1);
  ASSERT_NE(slot, nullptr);
  const auto* first = static_cast<const rtDataAutoWeaponSlotAbility*>(slot->listSlotAbility.GetLinkData(0));
  const auto* second = static_cast<const rtDataAutoWeaponSlotAbility*>(slot->listSlotAbility.GetLinkData(1));
  ASSERT_TRUE(first && second);
  struct Case {
    int playerLevel, slotLevel, bought;
    bool first, second;
  };
  const Case cases[] = {
      {4, 20, 3, false, false},  // below the slot's player-level limit
      {5, 4, 3, false, false},   // slot level below the first's active level
      {5, 20, 0, false, false},  // nothing bought
      {5, 9, 2, true, false},
      {5, 10, 1, true, false},  // the second is not bought
      {5, 10, 2, true, true},
  };
  AutoWeaponItemInfo* w = AddSlotWeapon(1, 1, 0);
  player->SetLevel(5);
  player->GetPlayerUnitInfo()->CalAbility();
  AbilityInfo none = Base();
  for (const Case& c : cases) {
    w->m_SlotInfo->m_nSlotLevel = c.slotLevel;
    w->m_SlotInfo->m_nSkillIndex = c.bought;
    player->SetLevel(c.playerLevel);
    AbilityInfo want = none;
    if (c.first) want.AddAbilityInfo(first->m_arrayAbilityType, first->m_arrayAbilityValue);
    if (c.second) want.AddAbilityInfo(second->m_arrayAbilityType, second->m_arrayAbilityValue);
    EXPECT_EQ(Totals(Base()), Totals(want))
        << c.playerLevel << " " << c.slotLevel << " " << c.bought;
  }
  // Unequipped, nothing of it counts.
  w->SetSlotPos(-1);
  w->SetEquiped(false);
  player->OnRefreshInfo();
  EXPECT_EQ(Base().m_fCriticalRate, GetKeyValueFloat("InGameCriticalUseRate"));
}

TEST_F(PlayerTest, BuffsCountInTheResultOnly) {
  const rtDataBuff* fever = Design().Get<rtDataBuff>(static_cast<int>(GetKeyValueFloat("InGameFeverBuffIndex")));
  ASSERT_NE(fever, nullptr);
  ASSERT_FALSE(fever->m_arrayAbilityType.empty());
  AbilityInfo base = Base();
  player->OnAddBuff(fever->Index);
  Step();
  AbilityInfo want = base;
  want.AddAbilityInfo(fever->m_arrayAbilityType, fever->m_arrayAbilityValue);
  EXPECT_EQ(Totals(Result()), Totals(want));
  EXPECT_EQ(Totals(Base()), Totals(base));
  RunFor(fever->m_fBuffTime + 0.1f);
  EXPECT_EQ(Totals(Result()), Totals(base));
}

// Skill 3 (damage up) level 1: all damage 0.5 for 10 s, cool-down 50 s.
TEST_F(PlayerTest, ASkillRunsItsTimeAndEnds) {
  SkillInfo* s = AddSkill(3);
  player->OnEquipUserWeapon(nullptr);
  AutoWeaponItemInfo* item = AddSlotWeapon(0, 1, 0);
  player->OnEquipAutoWeapon(item, 1);
  ASSERT_EQ(lent.size(), 1u);
  player->OnUseSkill(3);
  EXPECT_TRUE(s->IsActive());
  EXPECT_EQ(player->GetPlayerAIManager()->GetUseSkillList().size(), 1u);
  EXPECT_EQ(lent[0]->skills, std::vector<std::string>{"+3"});
  Step();
  EXPECT_FLOAT_EQ(Result().m_fAllDamage, Base().m_fAllDamage + 0.5f);
  RunFor(9.9f);
  EXPECT_TRUE(s->IsActive());
  RunFor(0.2f);
  EXPECT_FALSE(s->IsActive());
  EXPECT_TRUE(player->GetPlayerAIManager()->GetUseSkillList().empty());
  EXPECT_EQ(lent[0]->skills, (std::vector<std::string>{"+3", "-3"}));
  EXPECT_FLOAT_EQ(Result().m_fAllDamage, Base().m_fAllDamage);
  // The cool-down stands at its full 50 s while the skill runs, then counts down.
  EXPECT_NEAR(s->GetSkillCoolTimeRemain(), 49.9, 0.1);
  // Using it again while it runs adds no second entry; an unknown index does nothing.
  player->OnUseSkill(3);
  player->OnUseSkill(3);
  player->OnUseSkill(77);
  EXPECT_EQ(player->GetPlayerAIManager()->GetUseSkillList().size(), 1u);
  EXPECT_EQ(lent[0]->skills.size(), 3u);
}

TEST_F(PlayerTest, AHealHealsAtOnceAndIsNotListed) {
  AddSkill(4);  // heal 0.2 of the maximum
  player->OnHit(600, false);
  player->OnUseSkill(4);
  EXPECT_DOUBLE_EQ(player->GetCurHP(), 400 + 1000 * static_cast<double>(0.2f));
  EXPECT_TRUE(player->GetPlayerAIManager()->GetUseSkillList().empty());
}

TEST_F(PlayerTest, TheCoolDownBonusShortensEveryCoolTime) {
  SkillInfo* s = AddSkill(3);
  player->OnUseSkill(3);
  RunFor(10.5f);
  PlayerUnitInfo* info = player->GetPlayerUnitInfo();
  info->m_AbilityInfo.m_fSkillCoolTimeDown = 0.5f;
  info->UpdateAbilityInfo();
  EXPECT_FLOAT_EQ(s->m_fSkillCoolTime, 25);
  EXPECT_LE(s->GetSkillCoolTimeRemain(), 25);
  info->m_AbilityInfo.m_fSkillCoolTimeDown = 1.5f;
  info->UpdateAbilityInfo();
  EXPECT_EQ(s->m_fSkillCoolTime, 0);
  EXPECT_EQ(s->GetSkillCoolTimeRemain(), 0);
}

TEST_F(PlayerTest, AnItemSkillRunsTheItemsTime) {
  AddSkill(3);
  const rtDataSpecialItem* fire = nullptr;
  for (const rtDataSpecialItem* r : Design().Rows<rtDataSpecialItem>())
    if (r->m_eSpecialItemType == CommDefine::SpecialItemType::SIT_Fire) fire = r;
  ASSERT_NE(fire, nullptr);
  const int index = fire->linkSkill.GetDataIndex();
  player->OnUseItemSkill(index);
  SkillInfo* s = player->GetPlayerUnitInfo()->GetItemSkillInfo(index);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->IsActive());
  RunFor(static_cast<float>(fire->m_nItemValue) - 0.1f);
  EXPECT_TRUE(s->IsActive());
  RunFor(0.2f);
  EXPECT_FALSE(s->IsActive());
  EXPECT_TRUE(player->GetPlayerAIManager()->GetUseSkillList().empty());
}

TEST_F(PlayerTest, WeaponsMountInTheirSlotsAndFollowTheControls) {
  player->OnEquipUserWeapon(nullptr);  // nothing to mount
  EXPECT_EQ(player->GetUserWeapon(), nullptr);
  auto user = CItemInfo::Create(CIIT_UserWeapon);
  user->m_nDataIndex = 3001;
  UserWeaponItemInfo userItem;
  userItem.SetData(Design().GetItem(3001), user);
  player->OnEquipUserWeapon(&userItem);
  ASSERT_EQ(lent.size(), 1u);
  EXPECT_EQ(player->GetUserWeapon(), lent[0]);
  EXPECT_EQ(lent[0]->level, 1);
  EXPECT_EQ(player->GetUserWeaponAttackValue(), 12.5);

  AutoWeaponItemInfo* a = AddSlotWeapon(4, 3, 0);
  player->OnEquipAutoWeapon(a, 3);
  ASSERT_EQ(lent.size(), 2u);
  EXPECT_TRUE(player->IsEquipedSlotAutoWeapon(4));
  EXPECT_EQ(lent[1]->orgAngle, 90);
  EXPECT_EQ(lent[1]->level, 3);
  // Re-mounting the slot keeps the rotation the weapon had; the old one goes back.
  lent[1]->transform().SetRotation(engine::Quaternion::AngleAxis(30, Vector3::forward()));
  player->OnEquipAutoWeapon(a, 4);
  ASSERT_EQ(lent.size(), 3u);
  EXPECT_EQ(returned, std::vector<FakeWeapon*>{lent[1]});
  EXPECT_NEAR(lent[2]->transform().rotation().eulerAngles().z, 30, 1e-3);
  // A slot position with no mount is refused.
  AutoWeaponItemInfo* bad = AddSlotWeapon(15, 1, 0);
  player->OnEquipAutoWeapon(bad, 1);
  EXPECT_EQ(lent.size(), 3u);
  EXPECT_TRUE(log.Contains("slot position 15"));

  // The trigger fires the main weapon every frame while held; the slot weapon aims on its own.
  player->OnUserWeaponAttack(true);
  Step(3);
  EXPECT_EQ(lent[0]->fires, 4);
  EXPECT_EQ(lent[2]->fires, 0);
  player->OnUserWeaponAttack(false);
  Step(2);
  EXPECT_EQ(lent[0]->fires, 5);
  // In volley fire the slot weapons follow the main one.
  AddSkill(2);
  player->OnUseSkill(2);
  player->OnControlUserWeapon(engine::Vector2{1, 0});
  player->OnControlUserWeapon(VRPD_Left);
  player->OnUserWeaponAttack(false);
  EXPECT_EQ(lent[2]->controls, 2);
  EXPECT_EQ(lent[2]->fires, 1);
  units->OnPause(true);
  EXPECT_TRUE(lent[0]->paused && lent[2]->paused);
  // A weapon's shot becomes a projectile of the ship.
  MonsterProjectileInfo shot;
  shot.SetInfo(player, Design().Get<rtDataWeapon>(3902), 5, &player->transform());
  ASSERT_TRUE(lent[0]->OnWeaponFireEvent);
  lent[0]->OnWeaponFireEvent(&shot, Vector3{0, 1, 0}, Vector3{0, 1, 0});
  EXPECT_EQ(player->GetPlayerAIManager()->GetProjectileManager()->Count(), 1u);
  // Deleting the slot's weapon gives it back.
  player->OnDeleteAutoWeapon(4);
  EXPECT_FALSE(player->IsEquipedSlotAutoWeapon(4));
  EXPECT_EQ(returned.back(), lent[2]);
}

TEST_F(PlayerTest, SlotWeaponsFromTheWeaponPoolAimAtTheEnemyListAndKnowEachOther) {
  PlayerAIManager* ai = player->GetPlayerAIManager();
  ai->SetWeaponSource(WeaponPoolManager::GetWeaponSource());
  player->SetStageStart(true);
  player->OnEquipAutoWeapon(AddSlotWeapon(4, 1, 0), 1);  // 90 degrees: rests pointing along -x
  player->OnEquipAutoWeapon(AddSlotWeapon(5, 1, 0), 1);
  ASSERT_EQ(ai->GetAutoWeaponList().size(), 2u);
  auto* left = dynamic_cast<AutoWeapon*>(ai->GetAutoWeaponList()[0]);
  ASSERT_NE(left, nullptr);
  ASSERT_TRUE(left->OnGetWeaponListEvent);
  EXPECT_EQ(left->OnGetWeaponListEvent(), ai->GetAutoWeaponList());
  Monster* m = Spawn(101, {-8, 0, 0}, 1e9);
  size_t most = 0;
  for (int i = 0; i < 64; ++i) {
    Step();
    most = std::max(most, ai->GetProjectileManager()->Count());
  }
  EXPECT_EQ(left->GetTarget(), m);
  EXPECT_GT(most, 0u);
  EXPECT_LT(m->GetCurHP(), 1e9);
  // Unmounted, it goes back to the pool idle.
  player->OnDeleteAutoWeapon(4);
  EXPECT_FALSE(left->gameObject().activeSelf());
  EXPECT_EQ(WeaponPoolManager::Instance()->GetPoolGroup(WT_Auto)->useCount(), 1u);
}

TEST_F(PlayerTest, ABombWithoutAMainWeaponIsALogLine) {
  const rtDataSpecialItem* fire = nullptr;
  for (const rtDataSpecialItem* r : Design().Rows<rtDataSpecialItem>())
    if (r->m_eSpecialItemType == CommDefine::SpecialItemType::SIT_Fire) fire = r;
  ASSERT_NE(fire, nullptr);
  AddSkill(3);
  player->OnUseItemSkill(fire->linkSkill.GetDataIndex());
  EXPECT_TRUE(log.Contains("no weapon, no shot"));
}

TEST_F(PlayerTest, TheDeadEventComesTwoSecondsAfterTheKillingHitUnlessTheSceneEnds) {
  int dead = 0;
  units->SetEvent([&](Unit*) { ++dead; });
  player->OnHit(5000, false);
  RunFor(1.9f);
  EXPECT_EQ(dead, 0);
  RunFor(0.2f);
  EXPECT_EQ(dead, 1);
  // Killed again, then its scene object goes before the two seconds are over.
  player->InitState();
  player->OnHit(5000, false);
  RunFor(1.0f);
  e.Destroy(&player->gameObject());
  RunFor(2.0f);
  EXPECT_EQ(dead, 1);
}

}  // namespace
}  // namespace battletest
