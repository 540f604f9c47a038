/*
 * Checks the battle HUD widgets one by one: skill buttons, boss bar, wave bar, buff icons and
 * player panel. A fixture per widget group builds the widgets under the HUD object and links them
 * to game data; a test then changes that data or calls the widget, lets frames pass, and reads
 * back fills, texts and visibility. Clicks and time-outs come back through callbacks that the
 * fixtures record. Several values are tweened, so the length of a RunFor decides whether a check
 * sees the middle or the end of a movement.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "HudFixture.h"
#include "battle/BuffManager.h"
#include "data/rtDataRows.h"
#include "engine/audio.h"
#include "player/SkillInfo.h"
#include "ui/UIActiveSkill.h"
#include "ui/UIBossBattle.h"
#include "ui/UIBuffInfo.h"
#include "ui/UIFunction.h"
#include "ui/UIHudTools.h"
#include "ui/UIPlayerInfo.h"
#include "ui/UIWave.h"

namespace hudtest {
namespace {

// The rate is cur / max held within 0 and 1. When max is zero or negative there is no division: a
// positive cur gives 1, as in 5 of 0, and zero gives 0.
TEST(HudRate, ABarNeverDividesByZeroAndNeverRunsPastItsEnds) {
  struct Case {
    double cur, max;
    float rate;
  } cases[] = {{5, 10, 0.5f}, {0, 10, 0}, {-3, 10, 0}, {15, 10, 1}, {5, 0, 1}, {0, 0, 0}, {5, -1, 1}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(UIHudTools::Rate(c.cur, c.max), c.rate) << c.cur << " / " << c.max;
}

// ---- Skill buttons ----

// The laser (skill 1: icon "icon_skill_1", sound "skill_1") with a record of its own.
struct SkillButton : HudFixture {
  CSkillInfoPtr record = std::make_shared<CSkillInfo>();
  SkillInfo skill;
  UIActiveSkill* button = nullptr;
  // Collects what the click callback receives. That is the skill's index, not the button's slot:
  // the button in slot 0 reports 1.
  std::vector<int> used;

  SkillButton() {
    record->m_nSkillIndex = 1;
    record->m_nSkillLevel = 1;
    skill.SetInfo(Design().Get<rtDataSkill>(1), record);
    // Makes the skill ready, so a test that wants a cool-down sets its own.
    skill.m_fSkillCoolTimeRemain = 0;
    button = UIActiveSkill::Create(hud, 0);
    button->SetEvent([this](int i) { used.push_back(i); });
    // The button keeps the pointer to the skill, so later changes to the skill's fields reach it
    // without another SetInfo.
    button->SetInfo(&skill);
  }
  void Click() { engine::Pointer::Tap(&button->gameObject()); }
};

TEST_F(SkillButton, ALearnedSkillShowsItsIconAndItsGreyBackground) {
  EXPECT_EQ(button->gameObject().name(), "ActiveSkill0");
  EXPECT_EQ(button->m_spriteSkill->spriteName, "icon_skill_1");
  EXPECT_EQ(button->m_spriteSkillBG->spriteName, "icon_skill_1_M");
  EXPECT_TRUE(Shown(button->m_spriteSkill));

  skill.SetSkillLevel(0);
  // The icon follows a level change on this call, while the cool-down display is checked after a
  // frame.
  button->OnRefreshInfo();
  EXPECT_FALSE(Shown(button->m_spriteSkill)) << "a skill of level 0 shows no icon";
  Step();
  EXPECT_FALSE(Shown(button->m_objCoolTime)) << "and no cool-down";
  Click();
  EXPECT_TRUE(used.empty()) << "and ignores clicks";
}

TEST_F(SkillButton, CoolingDownItShowsTheTimeLeftAndRefusesClicksThenAClickUsesIt) {
  skill.m_fSkillCoolTime = 90;
  skill.m_fSkillCoolTimeRemain = 30;
  Step();
  // The icon fills as the cool-down passes: 1 - 30 / 90 = 2/3. With a total of 30 and 30 left it
  // is empty.
  EXPECT_NEAR(Fill(button->m_spriteSkill), 2.0f / 3, 1e-5);
  skill.m_fSkillCoolTime = 30;
  Step();
  EXPECT_FLOAT_EQ(Fill(button->m_spriteSkill), 0);
  EXPECT_TRUE(Shown(button->m_objCoolTime));
  EXPECT_EQ(Text(button->m_labelCoolTime), "00:30");
  Click();
  EXPECT_TRUE(used.empty());

  // The text depends on the time left alone, so 75 s reads as one minute and fifteen seconds even
  // though the total is 30.
  skill.m_fSkillCoolTimeRemain = 75;
  Step();
  EXPECT_EQ(Text(button->m_labelCoolTime), "01:15");

  skill.m_fSkillCoolTimeRemain = 0;
  Step();
  EXPECT_FLOAT_EQ(Fill(button->m_spriteSkill), 1);
  EXPECT_FALSE(Shown(button->m_objCoolTime));
  Click();
  // Only the last click gets through; the one made during the cool-down left no entry behind.
  EXPECT_EQ(used, std::vector<int>{1});
  EXPECT_TRUE(Shown(button->m_aniClickEffect)) << "the click effect plays";
  RunFor(0.5f);
  EXPECT_FALSE(Shown(button->m_aniClickEffect)) << "and hides itself after its animation";
}

// The fresh button has had no frame to update its display, so OnClick must ask the skill itself
// whether it is cooling down.
TEST_F(SkillButton, AClickBeforeTheFirstFrameStillSeesTheCoolDown) {
  skill.m_fSkillCoolTime = 30;
  skill.m_fSkillCoolTimeRemain = 10;
  UIActiveSkill* fresh = UIActiveSkill::Create(hud, 1);
  fresh->SetEvent([this](int i) { used.push_back(i); });
  fresh->SetInfo(&skill);
  fresh->OnClick();
  EXPECT_TRUE(used.empty());
}

TEST_F(SkillButton, WhileTheSkillRunsTheIconShowsItsRunningTimeLeft) {
  skill.m_bActive = true;
  skill.m_fSkillMaxUseTime = 5;
  skill.m_fSkillUseTime = 2;
  Step();
  // Here the fill is the running time left over its maximum, 2 / 5, and not the cool-down. Clicks
  // are refused although no cool-down remains.
  EXPECT_FLOAT_EQ(Fill(button->m_spriteSkill), 0.4f);
  EXPECT_FALSE(Shown(button->m_objCoolTime));
  Click();
  EXPECT_TRUE(used.empty());
}

TEST_F(SkillButton, SkillsBeyondTheButtonsAreNotShownAndButtonsBeyondTheSkillsStay) {
  UIActiveSkill* second = UIActiveSkill::Create(hud, 1);
  SkillInfo other, third;
  std::vector<UIActiveSkill*> buttons{button, second};

  // Skills go to buttons in list order. With three skills and two buttons the third is dropped,
  // and the log reports 3 - 2 = 1.
  UIActiveSkill::SetSkillInfos(buttons, {&other, &third, &skill});
  EXPECT_EQ(button->m_SkillInfo, &other);
  EXPECT_EQ(second->m_SkillInfo, &third);
  EXPECT_TRUE(log.Contains("1 active skill(s) beyond the 2 skill buttons are not shown"));

  // With fewer skills than buttons only the first button is written; the second still points to
  // the skill from the call before.
  UIActiveSkill::SetSkillInfos(buttons, {&skill});
  EXPECT_EQ(button->m_SkillInfo, &skill);
  EXPECT_EQ(second->m_SkillInfo, &third) << "a button past the last skill keeps what it had";
}

// ---- Boss bar ----

struct BossBar : HudFixture {
  UIBossBattle* bar = UIBossBattle::Create(hud);
  // Counts calls rather than setting a flag, so that a time-out reported twice would be noticed.
  int timeOuts = 0;
  BossBar() { bar->SetEvent([this] { ++timeOuts; }); }
};

// SetInfo starts a two-second fill from empty, in which bar and HP text rise together: after 1 s
// about half of 2000. The time limit starts counting only when the fill is complete, and
// IsBossBattle turns true then.
TEST_F(BossBar, TheBarFillsOverTwoSecondsBeforeTheTimerRuns) {
  bar->SetInfo("$strKey_Monster_151_Name", 2000, 60);
  EXPECT_EQ(Text(bar->m_labelBossName), "Ore Queen");
  EXPECT_EQ(Text(bar->m_labelRemainTime), "01:00");
  EXPECT_FLOAT_EQ(Fill(bar->m_spriteBossHPGage), 0) << "the bar fills from empty";
  RunFor(1);
  EXPECT_NEAR(Fill(bar->m_spriteBossHPGage), 0.5f, 0.01f);
  EXPECT_EQ(Text(bar->m_labelBossHP), UIFunction::GetMeasureString(1000));
  EXPECT_FALSE(bar->IsBossBattle());
  EXPECT_EQ(Text(bar->m_labelRemainTime), "01:00") << "no time runs during the fill-in";
  RunFor(1.1f);
  EXPECT_FLOAT_EQ(Fill(bar->m_spriteBossHPGage), 1);
  EXPECT_EQ(Text(bar->m_labelBossHP), UIFunction::GetMeasureString(2000));
  EXPECT_TRUE(bar->IsBossBattle());
}

TEST_F(BossBar, PauseStopsTheTimerAndTheTimeOutComesOnceAtZero) {
  bar->SetInfo("$strKey_Monster_151_Name", 2000, 5);
  // The fill takes 2 s of this, so about 0.1 s of the 5 s limit is used. The 4.9 s left show as
  // 00:04 because the text drops the fraction.
  RunFor(2.1f);
  ASSERT_TRUE(bar->IsBossBattle());
  bar->OnPause(true);
  RunFor(10);
  EXPECT_EQ(timeOuts, 0);
  EXPECT_EQ(Text(bar->m_labelRemainTime), "00:04");
  bar->OnPause(false);
  // Leaves about 0.4 s on the clock, just short of the time-out; the following second crosses
  // zero.
  RunFor(4.5f);
  EXPECT_EQ(timeOuts, 0);
  RunFor(1);
  EXPECT_EQ(timeOuts, 1);
  EXPECT_EQ(Text(bar->m_labelRemainTime), "00:00");
  EXPECT_FALSE(bar->IsBossBattle());
  RunFor(2);
  EXPECT_EQ(timeOuts, 1);
}

TEST_F(BossBar, AForcedEndStopsTheTimerAndOnlyTheBossMovesTheBar) {
  bar->SetInfo("$strKey_Monster_151_Name", 1000, 30);
  RunFor(2.1f);
  bar->OnForceEnd();
  // Longer than the whole limit of 30 s, so a timer still running would have reported by now.
  RunFor(40);
  EXPECT_EQ(timeOuts, 0);

  Monster* monster = Spawn(101, {5, 0, 0}, 100);
  bar->OnBossHP(monster);
  EXPECT_FLOAT_EQ(Fill(bar->m_spriteBossHPGage), 1) << "a monster's HP is not the boss's";
  Boss* boss = units->CreateBoss(MonsterRow(151), 1000, 10, {0, 5, 0}, {0, -1, 0});
  boss->OnHit(250.7, false);
  bar->OnBossHP(boss);
  // The bar uses the exact 1000 - 250.7 = 749.3, while the text drops the fraction.
  EXPECT_FLOAT_EQ(Fill(bar->m_spriteBossHPGage), 749.3f / 1000);
  EXPECT_EQ(Text(bar->m_labelBossHP), "749");
  bar->SetBossHP(-5);
  EXPECT_FLOAT_EQ(Fill(bar->m_spriteBossHPGage), 0);
  EXPECT_EQ(Text(bar->m_labelBossHP), "0");
  bar->SetBossHP(1234567);
  EXPECT_EQ(Text(bar->m_labelBossHP), "1.23M");
}

// The fill-in cannot run on an inactive object, so SetInfo must go straight to the full bar and
// start the timer. No frame passes before the checks.
TEST_F(BossBar, AHiddenBarCannotFillInAndStartsItsTimerAtOnce) {
  bar->gameObject().SetActive(false);
  bar->SetInfo("$strKey_Monster_151_Name", 500, 30);
  EXPECT_TRUE(bar->IsBossBattle()) << "a time limit that never starts would never end the fight";
  EXPECT_FLOAT_EQ(Fill(bar->m_spriteBossHPGage), 1);
  EXPECT_EQ(Text(bar->m_labelBossHP), "500");
}

// With a maximum of 0 the bar follows the same rule as the rate test: any HP above zero counts as
// full, and none as empty.
TEST_F(BossBar, ABossWithoutHpStillShowsAFullBar) {
  bar->SetInfo("$strKey_Monster_151_Name", 0, 30);
  RunFor(2.1f);
  bar->SetBossHP(10);
  EXPECT_FLOAT_EQ(Fill(bar->m_spriteBossHPGage), 1);
  bar->SetBossHP(0);
  EXPECT_FLOAT_EQ(Fill(bar->m_spriteBossHPGage), 0);
}

// ---- Wave bar ----

// A stage of its own whose wave groups hold the given counts.
struct WaveBar : HudFixture {
  // Owns the groups, because the stage's link list gets raw pointers to them. They must live as
  // long as the wave bar may read the stage.
  std::vector<std::unique_ptr<rtDataMonsterGroup>> groups;
  rtDataStage stage{rtDataStage::kTable, 9001};
  UIWave* wave = UIWave::Create(hud);

  // Appends one group per inner list and links it to the stage in the same order. It has to run
  // before Init, which adds up the counts.
  void Groups(std::vector<std::vector<int32_t>> counts) {
    for (auto& c : counts) {
      groups.push_back(std::make_unique<rtDataMonsterGroup>(rtDataMonsterGroup::kTable, 9000 + int(groups.size())));
      groups.back()->m_arrayMonsterCount = c;
      stage.linkWaveMonsterGroup.AppendLinkData(0, groups.back().get());
    }
  }
  float IconX() const { return wave->m_tranIcon->localPosition().x; }
};

// The total is 10 + 5 + 20 + 3 + 2 = 40. The icon travels from -208 to 166, so one death moves it
// 374 / 40 = 9.35. The gauge starts at 0.02 and gains 0.868 over the whole wave, ending at 0.888;
// a separate last tween fills the rest.
TEST_F(WaveBar, FortyMonstersMoveTheIconByAFortiethAndTheLastDeathFillsTheBar) {
  Groups({{10, 5}, {20}, {3, 2}});
  wave->Init(&stage);
  EXPECT_FLOAT_EQ(wave->m_fMonsterFullCount, 40);
  EXPECT_FLOAT_EQ(Fill(wave->m_spriteGage), 0);
  EXPECT_FLOAT_EQ(IconX(), -208);

  Monster* m = Spawn();
  wave->OnMonsterDead(m);
  RunFor(0.25f);
  EXPECT_NEAR(IconX(), -208 + 374.0f / 40, 1e-3);
  EXPECT_NEAR(Fill(wave->m_spriteGage), 0.868f / 40 + 0.02f, 1e-5);

  // Starts at 1 because one death is already counted. The same live monster can be passed again,
  // since the bar counts calls.
  for (int i = 1; i < 40; ++i) wave->OnMonsterDead(m);
  // Long enough for the icon to arrive but not for the final fill, which is still running when the
  // extra death comes in.
  RunFor(0.2f);
  EXPECT_NEAR(IconX(), 166, 1e-3);
  EXPECT_TRUE(wave->m_faderLast.IsDoing());
  EXPECT_NEAR(Fill(wave->m_spriteGage), 0.888f, 0.01f);
  wave->OnMonsterDead(m);
  EXPECT_FLOAT_EQ(wave->m_fMonsterCount, 40) << "deaths during the final fill are not counted";
  RunFor(0.25f);
  EXPECT_FLOAT_EQ(Fill(wave->m_spriteGage), 1);
}

TEST_F(WaveBar, OnlyMonstersCountAndTheIconNeverRunsPastTheEnd) {
  Groups({{2}});
  wave->Init(&stage);
  Boss* boss = units->CreateBoss(MonsterRow(151), 1000, 10, {0, 5, 0}, {0, -1, 0});
  wave->OnMonsterDead(boss);
  wave->OnMonsterDead(nullptr);
  RunFor(0.3f);
  EXPECT_FLOAT_EQ(wave->m_fMonsterCount, 0);

  Monster* m = Spawn();
  // Three deaths against a total of two would carry the icon to 353 if the progress were not
  // capped.
  for (int i = 0; i < 3; ++i) wave->OnMonsterDead(m);  // more deaths than counted, within one tween
  RunFor(0.21f);
  EXPECT_LE(IconX(), 166.001f);
  EXPECT_LE(Fill(wave->m_spriteGage), 0.889f);
}

// Zero counts and empty groups give a total of 0, which must not be divided by. The first death
// then counts as the whole wave.
TEST_F(WaveBar, AStageWithoutCountedMonstersFillsAtItsFirstDeath) {
  Groups({{0}, {}});
  wave->Init(&stage);
  EXPECT_FLOAT_EQ(wave->m_fMonsterFullCount, 0);
  EXPECT_FLOAT_EQ(Fill(wave->m_spriteGage), 0);
  wave->OnMonsterDead(Spawn());
  RunFor(0.5f);
  EXPECT_FLOAT_EQ(Fill(wave->m_spriteGage), 1);
  EXPECT_NEAR(IconX(), 166, 1e-3);

  // A null stage is accepted. Init also has to stop the final fill, or it would go on filling the
  // emptied bar.
  wave->Init(nullptr);  // restarts empty
  EXPECT_FLOAT_EQ(Fill(wave->m_spriteGage), 0);
  EXPECT_FLOAT_EQ(IconX(), -208);
  EXPECT_FALSE(wave->m_faderLast.IsDoing());
}

// ---- Buff icons and the player panel ----

// The player with the fever (buff 1: 10 s, "buff_info_fever") and a buff row without an info image.
struct BuffsAndPanel : HudFixture {
  Player* player = MakePlayer();
  UIBuffInfo* row = UIBuffInfo::Create(hud);
  UIPlayerInfo* panel = UIPlayerInfo::Create(hud);
  rtDataBuff noImage{rtDataBuff::kTable, 9100};
  std::vector<Buff*> started;

  BuffsAndPanel() {
    noImage.m_eBuffType = CommDefine::BuffType::BT_SC_AdsBuff;
    noImage.m_fBuffTime = 4;
    // The fourth callback hands a started buff to the icon row and the panel alike. The buff is
    // also kept so that a test can offer the same one twice.
    player->SetUIEvent(nullptr, nullptr, nullptr, [this](Buff* b) {
      started.push_back(b);
      row->AddBuffInfo(b);
      panel->OnActiveFeverBuff(b);
    }, nullptr);
  }
};

TEST_F(BuffsAndPanel, ABuffIconShowsItsTimeAndIsRecycledWhenItEnds) {
  player->OnAddBuff(1);
  ASSERT_EQ(row->m_listUIBuff.size(), 1u);
  UIBuff* icon = row->m_listUIBuff[0];
  EXPECT_EQ(icon->m_spriteIcon->spriteName, "buff_info_fever");
  EXPECT_FLOAT_EQ(Fill(icon->m_spriteGage), 1);
  // A quarter of the fever's 10 s, so 0.75 is left. The next wait brings the total to 10.5 s, past
  // the end.
  RunFor(2.5f);
  EXPECT_NEAR(Fill(icon->m_spriteGage), 0.75f, 0.01f);
  RunFor(8);
  EXPECT_TRUE(row->m_listUIBuff.empty());
  EXPECT_FALSE(Shown(icon));
  // An ended icon moves from the list to the stack, from which the next buff takes it.
  EXPECT_EQ(row->m_stackUIBuff.size(), 1u);

  player->OnAddBuff(1);
  ASSERT_EQ(row->m_listUIBuff.size(), 1u);
  EXPECT_EQ(row->m_listUIBuff[0], icon) << "the freed icon serves again";
  EXPECT_TRUE(Shown(icon));
  // The buff already has an icon, so adding it again must change nothing.
  row->AddBuffInfo(started.back());
  EXPECT_EQ(row->m_listUIBuff.size(), 1u) << "one icon per buff";
}

TEST_F(BuffsAndPanel, ABuffWithoutAnImageGetsNoIconButTakesOverTheFeverGauge) {
  panel->SetFever(100, 50);
  EXPECT_FLOAT_EQ(Fill(panel->m_spriteFever), 0.5f);
  // The row is made by the fixture, so it goes to the buff manager by pointer instead of by index.
  player->GetBuffManager()->OnAddBuff(&noImage, 4);
  EXPECT_TRUE(row->m_listUIBuff.empty());
  RunFor(1);
  EXPECT_NEAR(Fill(panel->m_spriteFever), 0.75f, 0.02f);
  // While a buff runs the gauge shows its time: after 1.5 s of 4 s that is 0.625, where the points
  // would give 0.1.
  panel->OnFever(100, 10);
  RunFor(0.5f);
  EXPECT_NEAR(Fill(panel->m_spriteFever), 0.625f, 0.02f) << "fever points are not shown while a buff runs";
  RunFor(3);
  EXPECT_FLOAT_EQ(Fill(panel->m_spriteFever), 0);
  EXPECT_EQ(panel->m_FeverBuff, nullptr);
  panel->OnFever(100, 40);
  RunFor(0.3f);
  EXPECT_FLOAT_EQ(Fill(panel->m_spriteFever), 0.4f) << "from its end the points show again";
}

// OnFever moves the gauge over a short time and SetFever sets it at once, but both must end at the
// same clamped value. A maximum of 0 gives full for any points above zero and empty for none.
TEST_F(BuffsAndPanel, TheFeverGaugeStaysInsideItsEnds) {
  struct Case {
    float max, fever, fill;
  } cases[] = {{100, 150, 1}, {100, -5, 0}, {0, 5, 1}, {0, 0, 0}, {80, 20, 0.25f}};
  for (const Case& c : cases) {
    panel->OnFever(c.max, c.fever);
    RunFor(0.3f);
    EXPECT_FLOAT_EQ(Fill(panel->m_spriteFever), c.fill) << c.fever << " of " << c.max;
    panel->SetFever(c.max, c.fever);
    EXPECT_FLOAT_EQ(Fill(panel->m_spriteFever), c.fill) << c.fever << " of " << c.max << " at once";
  }
}

TEST_F(BuffsAndPanel, ThePanelShowsThePlayersHpOnlyAndTheShipsName) {
  player->OnHit(player->GetMaxHP() / 4 + 0.6, false);
  panel->SetInfo(player);
  EXPECT_NEAR(Fill(panel->m_spriteHPGage), 0.75f, 0.01f);
  // The text is made from the HP without its fraction.
  EXPECT_EQ(Text(panel->m_labelHP), UIFunction::GetMeasureString(std::trunc(player->GetCurHP())));
  // SetInfo must ignore a unit that is not the player, so the bar keeps its three quarters.
  panel->SetInfo(Spawn());
  EXPECT_NEAR(Fill(panel->m_spriteHPGage), 0.75f, 0.01f);
  // The maximum comes first: 10 HP of 0 shows a full bar, and -1 of 100 an empty one reading 0.
  panel->OnHP(0, 10);
  EXPECT_FLOAT_EQ(Fill(panel->m_spriteHPGage), 1);
  panel->OnHP(100, -1);
  EXPECT_FLOAT_EQ(Fill(panel->m_spriteHPGage), 0);
  EXPECT_EQ(Text(panel->m_labelHP), "0");
  panel->SetSpaceShipName("Falcon");
  EXPECT_EQ(Text(panel->m_labelSpaceShipName), "Falcon");
}

}  // namespace
}  // namespace hudtest
