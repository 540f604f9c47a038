/*
 * Checks the helpers that turn numbers, ability kinds, weapon data and options into display text,
 * using the English design data. The fixture loads that data and clears the stored amount suffixes
 * before each test, because UIFunction is used through static calls and its state would otherwise
 * pass from one test to the next. Where the wording itself is not under test, the expected text is
 * built with the same lookup the game uses, so only the layout around it is fixed here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/OrbaltDataManager.h"
#include "engine/engine.h"
#include "player/AbilityInfo.h"
#include "support/DesignData.h"
#include "ui/UIFunction.h"

namespace {

using AT = CommDefine::AbilityType;

// The design data's suffixes are "[K:M:B:T:aa:bb:cc:dd]".
struct TextsFixture : ::testing::Test {
  // Declared before the engine, which is given its address and so must be destroyed first.
  engine::CaptureLog log;
  engine::Engine e{engine::PlatformOptions{.log = &log}};
  void SetUp() override {
    ASSERT_TRUE(orbalt_test::LoadDesignData(rtDataEnum::TABLE::LanguageEnglish));
    UIFunction::ClearMeasure();
  }
};

// Below 1000 a value is rounded to two decimals, so 999.999 becomes "1000" without a suffix. From
// 1000 up the digits are cut instead: 999999 gives 999.99K, not 1M. Two cut digits that are both
// zero are dropped, so 1005000 is 1M while 1050000 is 1.05M. Negative amounts take no suffix,
// however large.
TEST_F(TextsFixture, ShortenedAmounts) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},           {12.5, "12.5"},        {999, "999"},           {999.5, "999.5"},
      {999.999, "1000"},  {-5000, "-5000"},      {-12.345, "-12.35"},    {1000, "1K"},
      {1234, "1.23K"},    {1204, "1.20K"},       {1000.5, "1K"},         {123456, "123.45K"},
      {999999, "999.99K"}, {1000000, "1M"},      {1050000, "1.05M"},     {1500000, "1.50M"},
      {1005000, "1M"},    {1234567, "1.23M"},    {999999999, "999.99M"}, {1234567890123.0, "1.23T"},
  };
  for (const Case& c : cases) EXPECT_EQ(UIFunction::GetMeasureString(c.value), c.text) << c.value;

  // Digits are cut, never rounded; past the last suffix every extra digit stays in front of it.
  EXPECT_EQ(UIFunction::GetMeasureString(std::string_view("1999")), "1.99K");
  EXPECT_EQ(UIFunction::GetMeasureString(std::string_view("999")), "999");
  // 31 digits hold (31 - 1) / 3 = 10 full groups of three, but there are only 8 suffixes. These
  // cover 24 digits, which leaves 31 - 24 = 7 in front of "dd".
  std::string huge = "1" + std::string(30, '0');  // 31 digits: suffix 10 capped to the 8th
  EXPECT_EQ(UIFunction::GetMeasureString(huge), "1000000dd");
}

TEST_F(TextsFixture, ShortenedAmountsWithoutSuffixesStayWhole) {
  // Before the design data holds the constant: nothing is shortened, and the constant is read later.
  OrbaltDataManager::Reset();
  // SetUp cleared the suffixes and nothing has read them since, so this call finds no data. The
  // missing constant must not be remembered: the call after the reload shortens without another
  // ClearMeasure.
  EXPECT_EQ(UIFunction::GetMeasureString(1234567.0), "1234567");
  ASSERT_TRUE(orbalt_test::LoadDesignData(rtDataEnum::TABLE::LanguageEnglish));
  EXPECT_EQ(UIFunction::GetMeasureString(1234567.0), "1.23M");
}

TEST_F(TextsFixture, AbilityNamesAndDirections) {
  EXPECT_EQ(UIFunction::GetViewerStringAbility(AT::AT_UserDamage), "Main weapon damage");
  EXPECT_EQ(UIFunction::GetViewerStringAbility(AT::AT_SkillCoolTimeDown), "Skill cool-down");
  EXPECT_EQ(UIFunction::GetViewerStringAbility(AT::AT_Heal), "Repair");
  EXPECT_EQ(UIFunction::GetViewerStringAbility(AT::AT_None), "");
  // A number cast to a kind that has no text gives an empty string, just like AT_None.
  EXPECT_EQ(UIFunction::GetViewerStringAbility(static_cast<AT>(25)), "");

  // Zero counts as "down" for damage. The cool-down kind is reversed, since a positive value
  // shortens the wait: 0.1 reads "down" and -0.1 "up". Kinds without a direction word give an
  // empty string whatever the value.
  struct Case {
    AT type;
    float value;
    const char* word;
  } cases[] = {
      {AT::AT_UserDamage, 0.1f, "up"},          {AT::AT_UserDamage, 0, "down"},
      {AT::AT_UserDamage, -0.1f, "down"},        {AT::AT_ThisWeaponDamage, 0.1f, "up"},
      {AT::AT_SkillCoolTimeDown, 0.1f, "down"},  {AT::AT_SkillCoolTimeDown, -0.1f, "up"},
      {AT::AT_AllSkillEffect, 0.2f, "up"},       {AT::AT_Heal, 0.1f, ""},
      {AT::AT_LargeMonsterDamage, 0.1f, ""},     {AT::AT_None, 0.1f, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UIFunction::GetViewerStringAbilityUpDown(c.type, c.value), c.word) << static_cast<int>(c.type);
}

TEST_F(TextsFixture, AbilityLines) {
  // Three kinds against two values: the critical rate has no partner and must leave neither a line
  // nor a trailing break.
  const AT types[] = {AT::AT_UserDamage, AT::AT_SkillCoolTimeDown, AT::AT_CriticalRate};
  const float values[] = {0.1f, 0.25f};
  // Only the indices present in both arrays; no break after the last line.
  EXPECT_EQ(UIFunction::GetViewerStringAbilityInfos(types, values),
            "Main weapon damage 10% up\nSkill cool-down 25% down");
  // This form prints the sign of the value and not its direction, so the cool-down that reads "25%
  // down" above is "+25%" here.
  EXPECT_EQ(UIFunction::GetViewerStringAbilityInfos2(types, values), "Main weapon damage +10%\nSkill cool-down +25%");
  EXPECT_EQ(UIFunction::GetViewerStringAbilityInfos(types, {}), "");

  const AT heal[] = {AT::AT_Heal, AT::AT_UserDamage};
  const float healValues[] = {0.2f, 1.5f};
  // In the skill form a heal is a percentage, while damage is a multiplier: 1.5 stays "1.5x" and
  // is not turned into 150%.
  EXPECT_EQ(UIFunction::GetViewerStringSkillAbilityInfos(heal, healValues), "Repair 20% repair\nMain weapon damage 1.5x");

  // A weapon slot's own line takes the slot's number and name.
  const rtDataAutoWeaponSlot* slot = OrbaltDataManager::GetMethod()->Get<rtDataAutoWeaponSlot>(1);
  ASSERT_NE(slot, nullptr);
  const AT slotTypes[] = {AT::AT_ThisWeaponDamage, AT::AT_AllDamage};
  const float slotValues[] = {0.5f, 0.05f};
  std::string name = UIFunction::GetViewerStringAbility(AT::AT_ThisWeaponDamage);
  EXPECT_EQ(UIFunction::GetViewerStringSlotAbilityInfos(slotTypes, slotValues, slot),
            name + " 50% up\n" + UIFunction::GetViewerStringAbility(AT::AT_AllDamage) + " 5% up");

  // The record form: its non-zero totals in kind order.
  AbilityInfo info;
  info.Init();
  // The critical rate is added first but expected second, which shows that the lines follow the
  // order of the kinds and not of the calls.
  info.AddAbilityInfo(AT::AT_CriticalRate, 0.05f);
  info.AddAbilityInfo(AT::AT_UserDamage, 0.1f);
  EXPECT_EQ(UIFunction::GetViewerStringAbilityInfos(info),
            "Main weapon damage 10% up\n" + UIFunction::GetViewerStringAbility(AT::AT_CriticalRate) + " 5% up");
  EXPECT_EQ(UIFunction::GetViewerStringAbilityInfos2(info),
            "Main weapon damage +10%\n" + UIFunction::GetViewerStringAbility(AT::AT_CriticalRate) + " +5%");
}

TEST_F(TextsFixture, WeaponsGradesOrdinalsAndControls) {
  // One record is reused and its two type fields are overwritten for each case, so the result
  // depends on them and not on a table row.
  rtDataWeapon weapon(rtDataEnum::TABLE::Weapon, 1);
  // The user detail type decides before the size does: a small user weapon is "Main weapon", a
  // small automatic one "Light". An automatic weapon without a size also falls back to "Main
  // weapon".
  struct TypeCase {
    CommDefine::WeaponDetailType detail;
    CommDefine::WeaponType size;
    const char* text;
  } types[] = {
      {CommDefine::WeaponDetailType::WDT_User, CommDefine::WeaponType::WT_Small, "Main weapon"},
      {CommDefine::WeaponDetailType::WDT_Auto, CommDefine::WeaponType::WT_Small, "Light"},
      {CommDefine::WeaponDetailType::WDT_Auto, CommDefine::WeaponType::WT_Medium, "Medium"},
      {CommDefine::WeaponDetailType::WDT_Auto, CommDefine::WeaponType::WT_Larger, "Heavy"},
      {CommDefine::WeaponDetailType::WDT_Auto, CommDefine::WeaponType::WT_None, "Main weapon"},
  };
  for (const TypeCase& c : types) {
    weapon.m_eWeaponDetailType = c.detail;
    weapon.m_eWeaponType = c.size;
    EXPECT_EQ(UIFunction::GetWeaponTypeString(&weapon), c.text);
  }
  EXPECT_EQ(UIFunction::GetWeaponTypeString(nullptr), "");

  // The icon number runs against the grade, as 5 - grade: grade 0 uses 05 and grade 4 uses 01. An
  // unknown grade has no icon, but its text keeps the common ending with the leading space.
  struct GradeCase {
    int grade;
    const char* text;
    const char* icon;
  } grades[] = {{0, "D grade", "Weapon_Grade_05"}, {1, "C grade", "Weapon_Grade_04"}, {2, "B grade", "Weapon_Grade_03"},
                {3, "A grade", "Weapon_Grade_02"}, {4, "S grade", "Weapon_Grade_01"}, {5, " grade", ""}};
  for (const GradeCase& c : grades) {
    EXPECT_EQ(UIFunction::GetViewerWeaponGrade(static_cast<CommDefine::WeaponGrade>(c.grade)), c.text);
    EXPECT_EQ(UIFunction::GetViewerArtifactGrade(static_cast<CommDefine::ArtifactGrade>(c.grade)), c.text);
    EXPECT_EQ(UIFunction::GetIconNameWeaponGrade(static_cast<CommDefine::WeaponGrade>(c.grade)), c.icon);
  }
  EXPECT_EQ(UIFunction::GetViewerWeaponKind(CommDefine::WeaponKindType::WKT_Vulcan), "Vulcan");
  EXPECT_EQ(UIFunction::GetViewerWeaponKind(CommDefine::WeaponKindType::WKT_Laser),
            OrbaltDataManager::ToLocalize("$strKey_Weapon_Kind_Laser"));
  EXPECT_EQ(UIFunction::GetViewerWeaponKind(static_cast<CommDefine::WeaponKindType>(7)), "");

  // The rows set the limits of the ordinals: 1 and 8 still have one, while 0 and 9 fall back to
  // "Next".
  struct CountCase {
    int count;
    const char* text;
  } counts[] = {{1, "1st"}, {2, "2nd"}, {8, "8th"}, {0, "Next"}, {9, "Next"}};
  for (const CountCase& c : counts) EXPECT_EQ(UIFunction::GetCountString(c.count), c.text) << c.count;

  EXPECT_EQ(UIFunction::GetOptionPadString(VRT_Stick), "Joystick");
  EXPECT_EQ(UIFunction::GetOptionPadString(VRT_Pad), "Direction pad");
  EXPECT_EQ(UIFunction::GetOptionPadString(static_cast<VRType>(2)), "");
  // The fixture passes no screen to the engine, so this size belongs to the default one.
  EXPECT_EQ(UIFunction::GetSafeArea(), (engine::Vector4{0, 0, 1280, 720}));
}

}  // namespace
