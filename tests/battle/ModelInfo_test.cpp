/*
 * Checks that the models shown for battle units follow the state of those units: the player's ship
 * and pilot, monsters, special items and a stretched sprite. The player tests share a fixture that
 * puts a ship and a pilot on a player before the test body runs; the others start from the plain
 * battle fixture and create what they need. Typically a test drives a unit or its view with a hit,
 * an HP rate or a pause, lets frames of 1/64 s pass, then reads animation, colour, position or
 * pool counts, so the step counts are part of the expectations.
 */
#include <gtest/gtest.h>

#include <memory>

#include "BattleFixture.h"
#include "battle/ModelInfo.h"
#include "core/AudioManager.h"
#include "core/EffectPoolManager.h"
#include "core/PlayerPoolManager.h"
#include "player/ItemInfo.h"

namespace battletest {
namespace {

using engine::Vector3;

template <class Item>
std::unique_ptr<Item> MakeItem(int index) {
  auto item = std::make_unique<Item>();
  auto record = std::make_shared<CItemInfo>();
  record->m_nDataIndex = index;
  item->SetData(BattleFixture::Design().GetItem(index), record);
  return item;
}

// The fixture owns both items and hands the player plain pointers. The accessors look the models
// up on each call, so hull() returns the new ship after a change, but they dereference without a
// check and need a model to be there.
struct PlayerModelTest : BattleFixture {
  std::unique_ptr<SpaceShipItemInfo> ship = MakeItem<SpaceShipItemInfo>(2001);
  std::unique_ptr<CharacterItemInfo> pilotItem = MakeItem<CharacterItemInfo>(1001);
  Player* p = nullptr;
  PlayerModelTest() {
    p = MakePlayer();
    p->OnChangeSpaceShip(ship.get());
    p->OnChangeCharacter(pilotItem.get());
  }
  CharacterModelInfo& pilot() { return *p->GetCharacterModelInfo(); }
  SpaceShip& hull() { return *p->GetSpaceShip(); }
  const std::string& Current() { return pilot().m_bonelAni->state().GetCurrent(0)->animationName(); }
};

TEST_F(PlayerModelTest, ThePilotStandsAtTheShipsAnchorAndIdles) {
  ASSERT_NE(p->GetSpaceShip(), nullptr);
  ASSERT_NE(p->GetCharacterModelInfo(), nullptr);
  // The pilot hangs under the player, not under the ship, so only the position check below ties it
  // to the ship's anchor.
  EXPECT_EQ(pilot().transform().parent(), &p->transform());
  EXPECT_TRUE(Vector3::ApproxEqual(pilot().transform().position(), hull().GetPlayerPos()->position()));
  EXPECT_EQ(Current(), CharacterModelInfo::kIdle);
}

TEST_F(PlayerModelTest, AnAnimationAlreadyPlayingIsNotRestartedAndADamageReturnsToIdle) {
  pilot().OnDamage();
  RunFor(0.2f);
  float t = pilot().m_bonelAni->state().GetCurrent(0)->trackTime();
  pilot().OnDamage();
  EXPECT_FLOAT_EQ(pilot().m_bonelAni->state().GetCurrent(0)->trackTime(), t);
  EXPECT_TRUE(pilot().IsPlayDamage());
  // That makes 0.5 s since the first damage call, past the 0.4 s animation. Had the second call
  // restarted it, only 0.3 s would have played and the pilot would not be idle yet.
  RunFor(0.3f);
  EXPECT_EQ(Current(), CharacterModelInfo::kIdle);
  pilot().OnDie();
  RunFor(1.3f);
  EXPECT_EQ(Current(), CharacterModelInfo::kIdle);
}

TEST_F(PlayerModelTest, AHitFlashesTheShipUpAndBackWithinATenthOfASecond) {
  p->OnHit(10, false);
  EXPECT_TRUE(pilot().IsPlayDamage());
  engine::MeshRenderer* flash = hull().m_listMeshRenderer.at(0).get();
  ASSERT_NE(flash, nullptr);
  Step(3);  // 0.047 s
  EXPECT_GT(flash->material()->color().a, 0.7f);
  // The fourth frame, at 0.0625 s, must show the full flash alpha; the eighth, at 0.125 s, must be
  // back at zero.
  Step(1);
  EXPECT_FLOAT_EQ(flash->material()->color().a, SpaceShip::kFlashAlpha);
  Step(4);
  EXPECT_FLOAT_EQ(flash->material()->color().a, 0);
  EXPECT_FALSE(hull().IsFlashing());
}

TEST_F(PlayerModelTest, WhileTheDamageAnimationPlaysFurtherHitsMakeNoSoundOrFlash) {
  auto* audio = dynamic_cast<engine::HeadlessAudio*>(&e.platform().audio);
  ASSERT_NE(audio, nullptr);
  AudioManager::Instance();
  Step();  // the sound service starts
  auto hitSounds = [audio] {
    // Summing the three clips keeps the count right whichever of them a hit plays.
    return audio->PlayCount("userhit_1") + audio->PlayCount("userhit_2") + audio->PlayCount("userhit_3");
  };
  p->OnHit(10, false);
  Step();
  EXPECT_EQ(hitSounds(), 1u);
  Step(8);  // the flash is over, the 0.4 s damage animation still plays
  EXPECT_FALSE(hull().IsFlashing());
  p->OnHit(10, false);
  Step();
  EXPECT_EQ(hitSounds(), 1u);
  EXPECT_FALSE(hull().IsFlashing());
  RunFor(0.4f);
  p->OnHit(10, false);
  Step();
  EXPECT_EQ(hitSounds(), 2u);
  // The silent second hit still costs HP: three hits of 10 make 30.
  EXPECT_DOUBLE_EQ(p->GetCurHP(), p->GetMaxHP() - 30);
}

TEST_F(PlayerModelTest, SmokeFollowsTheHpRate) {
  struct Case {
    float rate;
    size_t smokes;
  } cases[] = {{1.0f, 0}, {0.51f, 0}, {0.5f, 1}, {0.3f, 2}, {0.2f, 3}, {0.1f, 4}, {0.0f, 4}, {0.6f, 0}, {0.25f, 2}};
  for (const Case& c : cases) {
    hull().UpdateSmog(c.rate);
    EXPECT_EQ(hull().smogCount(), c.smokes) << c.rate;
  }
  for (size_t i = 0; i < hull().smogCount(); ++i)
    EXPECT_TRUE(Vector3::ApproxEqual(hull().GetSmog(i)->transform().position(), hull().m_tranSmog[i]->position()));
  hull().ClearSmog();
  EXPECT_EQ(hull().smogCount(), 0u);
  PoolGroup* smog = EffectPoolManager::Instance()->GetPoolGroup(SpaceShip::kSmogEffect);
  EXPECT_EQ(smog->useCount(), 0u);
  // The player shows smoke from its own HP after each frame.
  p->OnHit(p->GetMaxHP() * 0.8, false);
  Step();
  // Losing 80% of full HP leaves a rate of 0.2, which the table above maps to three smokes.
  EXPECT_EQ(hull().smogCount(), 3u);
}

TEST_F(PlayerModelTest, AShipWithoutSmokeAnchorsSmokesAtItsOwnPosition) {
  hull().m_tranSmog.clear();
  hull().UpdateSmog(0.05f);
  ASSERT_EQ(hull().smogCount(), 4u);
  EXPECT_TRUE(Vector3::ApproxEqual(hull().GetSmog(3)->transform().position(), hull().transform().position()));
}

TEST_F(PlayerModelTest, AShipChangeClearsTheSmokeAndGivesTheModelBack) {
  hull().UpdateSmog(0.1f);
  engine::GameObject* oldShip = &hull().gameObject();
  auto other = MakeItem<SpaceShipItemInfo>(2002);
  p->OnChangeSpaceShip(other.get());
  EXPECT_FALSE(oldShip->activeSelf());
  EXPECT_NE(&p->GetSpaceShip()->gameObject(), oldShip);
  EXPECT_EQ(EffectPoolManager::Instance()->GetPoolGroup(SpaceShip::kSmogEffect)->useCount(), 0u);
  // No SetData call is made here, so this item has neither design row nor record.
  auto missing = std::make_unique<SpaceShipItemInfo>();
  p->OnChangeSpaceShip(missing.get());  // a ship with no model: the player is left without one
  EXPECT_EQ(p->GetSpaceShip(), nullptr);
  EXPECT_EQ(p->GetSphereCollider(), nullptr);
}

TEST_F(PlayerModelTest, PauseFreezesThePilot) {
  units->OnPause(true);
  Step();
  EXPECT_FLOAT_EQ(pilot().m_bonelAni->timeScale, 0);
  units->OnPause(false);
  Step();
  EXPECT_FLOAT_EQ(pilot().m_bonelAni->timeScale, 1);
}

TEST_F(BattleFixture, MonsterFirePointsTakeTheSideOfTheFacing) {
  Monster* m = Spawn(101, {0, 0, 0});
  MonsterModelInfo* view = m->GetModelInfo();
  ASSERT_NE(view, nullptr);
  ASSERT_GE(view->firePointCount(), 1u);
  // The side is the x of facing x world up: facing along +z gives +0.1, along -z and in the plane -0.1.
  struct Case {
    Vector3 facing;
    float x;
  } cases[] = {{{0, 0, 1}, MonsterModelInfo::kFireX}, {{0, 0, -1}, -MonsterModelInfo::kFireX},
               {{1, 0, 0}, -MonsterModelInfo::kFireX}};
  // Facing along +x is the tie: its cross product with world up is (0, 0, 1), whose x is 0, and it
  // is expected on the negative side.
  for (const Case& c : cases) {
    m->transform().SetRotation(engine::Quaternion::LookRotation(c.facing));
    Step();
    EXPECT_FLOAT_EQ(view->GetFirePoint(0)->localPosition().x, c.x);
  }
}

TEST_F(BattleFixture, AMonsterFlashesWhenHitAndNotOnceDead) {
  Monster* m = Spawn(101, {0, 0, 0}, 30);
  engine::HitFlash* flash = m->GetFlashEffect();
  ASSERT_NE(flash, nullptr);
  m->OnHit(10, false);
  EXPECT_TRUE(flash->isFlashing());
  RunFor(0.2f);
  EXPECT_FALSE(flash->isFlashing());
  m->OnHit(100, false);
  // Clears whatever flash the killing hit may have started, so the last check sees only the hit on
  // the dead monster.
  flash->ResetFlash();
  m->OnHit(100, false);
  EXPECT_FALSE(flash->isFlashing());
}

TEST_F(BattleFixture, ASpecialItemCountsALoopAsNotPlayingAndAOneShotUntilItCompletes) {
  SpecialItem* s = units->CreateSpecialItem(ItemRow(901), {0, 0, 0});
  SpecialItemModelInfo* view = s->m_SpeicalItemModelInfo.get();
  ASSERT_NE(view, nullptr);
  // The looping basic animation counts as not playing, so waiting for it to finish would not
  // block.
  EXPECT_FALSE(view->IsPlayAnimation(SpecialItemModelInfo::kBasic));
  view->OnDie();
  EXPECT_TRUE(view->IsPlayDie());
  RunFor(0.7f);
  EXPECT_FALSE(view->IsPlayDie());
}

TEST_F(BattleFixture, ASpriteViewStretchesItsHeight) {
  engine::GameObject* beam = e.Create("Beam");
  engine::GameObject* sprite = e.Create("Sprite", beam);
  sprite->AddComponent<engine::SpriteRenderer>()->size = {0.4f, 1};
  auto* view = beam->AddComponent<SpriteModelInfo>();
  view->SetLength(7.5f);
  EXPECT_FLOAT_EQ(view->GetLength(), 7.5f);
  // The sprite sits on a child of the view's object; its width of 0.4 must survive while the
  // length becomes 7.5.
  EXPECT_FLOAT_EQ(sprite->GetComponent<engine::SpriteRenderer>()->size.x, 0.4f);
}

}  // namespace
}  // namespace battletest
