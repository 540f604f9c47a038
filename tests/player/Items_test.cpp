/*
 * Checks items built from a design row plus a player record, and the ability totals computed from
 * the two. Each item test binds a record to a row, changes the record through the item or
 * directly, and reads the result back through the item's getters. Count changes also reach a
 * process-wide quest callback, which the fixture redirects into a list of its own. The last test
 * covers the step before that: making a fresh record for a row, with an id built from the clock
 * and a running counter.
 */
#include "DesignFixture.h"
#include "player/GlobalFunction.h"
#include "player/ItemInfo.h"
#include "player/WeaponItemInfo.h"

using namespace playertest;

namespace {

struct ItemsTest : DesignTest {
  struct Report {
    double count;
    int param;
    CommDefine::QuestType kind;
  };
  std::vector<Report> reports;

  void SetUp() override {
    DesignTest::SetUp();
    // The callback is held statically and captures this fixture, so it has to be cleared before
    // the fixture is destroyed.
    ItemInfo::SetQuestFillEvent([this](double c, int p, CommDefine::QuestType k) { reports.push_back({c, p, k}); });
  }
  void TearDown() override {
    ItemInfo::SetQuestFillEvent(nullptr);
    DesignTest::TearDown();
  }
  // Builds an item as loading does: first a record, then the row and the record bound by SetData.
  // The kind picks the record class. A weapon that has to remember a slot position needs
  // CIIT_AutoWeapon or CIIT_UserWeapon, because a CIIT_Base record has no place for it. The count
  // starts at 1.
  template <class Item>
  std::unique_ptr<Item> Make(int index, int level = 0, CItemInfoType kind = CIIT_Base) {
    auto record = CItemInfo::Create(kind);
    record->m_nDataIndex = index;
    record->m_nLevel = level;
    record->m_dCount = 1;
    auto item = std::make_unique<Item>();
    item->SetData(Method().GetItem(index), record);
    return item;
  }
};

TEST_F(ItemsTest, CountsNeverFallBelowZeroAndCreditsCountForQuests) {
  auto gold = Make<GoodsItemInfo>(kGold);
  EXPECT_EQ(gold->GetGoodsType(), CommDefine::GoodsType::GT_Coin);
  // Written straight into the record, so no quest report is made. The next call would give 3 - 5 =
  // -2, which stops at 0.
  gold->m_ItemInfo->m_dCount = 3;
  gold->AddCount(-5);
  EXPECT_EQ(gold->GetItemCount(), 0);
  gold->AddCount(0);
  EXPECT_TRUE(reports.empty());
  // The report carries the amount added, while a removal, a fall to zero or an added 0 reports
  // nothing.
  gold->AddCount(2.5);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].count, 2.5);
  EXPECT_EQ(reports[0].param, kGold);
  EXPECT_EQ(reports[0].kind, CommDefine::QuestType::QT_ItemCollection);
  gold->SubCount(10);
  EXPECT_EQ(gold->GetItemCount(), 0);
  EXPECT_EQ(reports.size(), 1u);
  // The item and the record are the same values.
  gold->m_ItemInfo->m_dCount = 7;
  EXPECT_EQ(gold->GetItemCount(), 7);
  EXPECT_EQ(gold->GetItemName(), "$strKey_Item_Goods2 : must call SetLanguage(only client)");  // no language

  // A row of another class binds nothing.
  GoodsItemInfo wrong;
  // A pilot's row is a character row, so the goods item refuses it: the row pointer stays null and
  // the log names the method.
  wrong.SetData(Method().GetItem(kPilot), CItemInfo::Create(CIIT_Base));
  EXPECT_EQ(wrong.m_rtItemData, nullptr);
  EXPECT_TRUE(log.Contains("GoodsItemInfo::SetData"));
}

TEST_F(ItemsTest, EnchantAndArtifactAbilities) {
  auto pilot = Make<CharacterItemInfo>(kPilot, 1);
  EXPECT_EQ(pilot->GetAbilityInfo().m_fUserDamage, 0.2f);  // two rows of level 1: the first in link order
  EXPECT_EQ(pilot->GetMiniIconName(), "pilot_a_mini");
  // The level is written to the record even without a matching row, and the ability total is
  // emptied instead of keeping the values of the previous level.
  pilot->SetLevelUp(5);  // no row for level 5
  EXPECT_EQ(pilot->m_ItemInfo->m_nLevel, 5);
  EXPECT_TRUE(pilot->GetAbilityInfo().GetAbilityInfoList().empty());
  pilot->SetLevelUp(0);
  EXPECT_EQ(pilot->GetAbilityInfo().m_fUserDamage, 0.1f);

  auto ship = Make<SpaceShipItemInfo>(kShip, 2);
  const AbilityInfo a = ship->GetAbilityInfo();
  EXPECT_EQ(a.m_fSpaceShipUpHp, 0.5f);  // kinds 12 and 0 add nothing; the fourth kind has no value
  EXPECT_EQ(a.m_fHeal, 0);
  EXPECT_EQ(ship->GetSpaceShipModelName(), "ship_a");

  auto relic = Make<ArtifactItemInfo>(kRelic, 0);
  EXPECT_EQ(relic->GetAbilityInfo().m_fUserDamage, 0.1f);
  EXPECT_EQ(relic->GetAbilityInfo().m_fHeal, 0.05f);
  // An artifact has no enchant rows. Its row's values are multiplied by level + 1, so level 0
  // counts them once and level 2 three times. The expected values repeat the float product because
  // EXPECT_EQ compares exactly.
  relic->SetLevelUp(2);
  EXPECT_EQ(relic->GetAbilityInfo().m_fUserDamage, 0.1f * 3.0f);
  EXPECT_EQ(relic->GetAbilityInfo().m_fHeal, 0.05f * 3.0f);
  EXPECT_EQ(relic->GetArtifactGrade(), CommDefine::ArtifactGrade::AG_A);
  EXPECT_EQ(relic->GetDataEnchant(0), nullptr);
}

TEST_F(ItemsTest, AbilityTotals) {
  AbilityInfo a;
  a.Init();
  EXPECT_TRUE(a.GetAbilityInfoList().empty());
  a.AddAbilityInfo(AT::AT_Heal, 0.2f);
  a.AddAbilityInfo(stAbilityInfo{AT::AT_UserDamage, 0.1f});
  a.AddAbilityInfo(AT::AT_ThisWeaponDamage, 0.5f);
  a.AddAbilityInfo(AT::AT_None, 0.5f);
  a.AddAbilityInfo(static_cast<AT>(25), 0.5f);
  // The list has an order of its own: heal was added first but comes second. The kinds
  // ThisWeaponDamage and None and the number 25 leave no entry, so five additions give two pairs.
  const auto& list = a.GetAbilityInfoList();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].m_eAbilityType, AT::AT_UserDamage);
  EXPECT_EQ(list[0].m_fValue, 0.1f);
  EXPECT_EQ(list[1].m_eAbilityType, AT::AT_Heal);

  // Copies share the pair list; sums and scaling have none until asked.
  AbilityInfo copy = a;
  EXPECT_EQ(copy.m_listAbilityInfo, a.m_listAbilityInfo);
  AbilityInfo sum = a + a;
  EXPECT_EQ(sum.m_listAbilityInfo, nullptr);
  EXPECT_EQ(sum.m_fHeal, 0.4f);
  EXPECT_EQ((sum - a).m_fUserDamage, 0.1f);
  EXPECT_EQ((a * 3.0f).m_fHeal, 0.2f * 3.0f);
  EXPECT_EQ(sum.GetAbilityInfoList().size(), 2u);
  EXPECT_NE(sum.m_listAbilityInfo, nullptr);
  // Init keeps the list it has.
  auto kept = a.m_listAbilityInfo;
  a.Init();
  EXPECT_EQ(a.m_listAbilityInfo, kept);
  EXPECT_EQ(a.Get(AT::AT_Heal), 0);

  // Three kinds but two values: pairs are taken by position, and a kind without a value adds
  // nothing.
  const AT kinds[] = {AT::AT_AllDamage, AT::AT_GetGold, AT::AT_BossDamage};
  const float values[] = {0.5f, 0.25f};
  a.AddAbilityInfo(kinds, values);
  EXPECT_EQ(a.m_fAllDamage, 0.5f);
  EXPECT_EQ(a.m_fGetGold, 0.25f);
  EXPECT_EQ(a.m_fBossDamage, 0);
  // AllDamage already holds 0.5. A plain second addition would give 1.0, so the 1.5 shows that the
  // last argument scales the values.
  a.AddArtifactItemAbilityInfo(kinds, values, 2);
  EXPECT_EQ(a.m_fAllDamage, 1.5f);
}

TEST_F(ItemsTest, WeaponsCountEnchantsOnlyWhileEquipped) {
  auto gun = Make<AutoWeaponItemInfo>(kSmallGun, 3, CIIT_AutoWeapon);
  // The record is at level 3, which has an enchant row, but the weapon is not equipped yet and so
  // counts nothing.
  EXPECT_EQ(gun->GetAbilityInfo().m_fAllDamage, 0);
  CSlotInfo slot;
  slot.m_bySlotPos = 0;
  slot.m_nSlotLevel = 10;
  slot.m_nSkillIndex = 2;
  slot.m_bOpened = true;
  gun->SetSlotPos(0);
  gun->SetEquiped(true);
  gun->SetSlotInfo(&slot);
  EXPECT_EQ(gun->GetAbilityInfo().m_fAllDamage, 0.25f);
  EXPECT_EQ(gun->GetSlotPos(), 0);
  // A cast to a reference throws when the type does not match, so this also proves that the record
  // is a weapon record.
  EXPECT_EQ(dynamic_cast<CWeaponItemInfo&>(*gun->m_ItemInfo).m_nSlotPos, 0);  // written into the record
  EXPECT_TRUE(gun->IsSlotOpen());
  EXPECT_EQ(gun->GetSlotLevel(), 10);
  EXPECT_EQ(gun->GetSkillIndex(), 2);
  EXPECT_EQ(gun->GetWeaponType(), CommDefine::WeaponType::WT_Small);
  EXPECT_EQ(gun->GetWeaponAttackDelay(), 0.5f);
  EXPECT_NE(gun->m_AutoWeaponItemInfo, nullptr);
  // Taking the weapon out drops its pointer to the slot record as well as its enchant values.
  gun->SetSlotPos(-1);
  gun->SetEquiped(false);
  EXPECT_EQ(gun->GetAbilityInfo().m_fAllDamage, 0);
  EXPECT_EQ(gun->m_SlotInfo, nullptr);
  gun->SetEquiped(true);
  gun->SetLevel(2);  // no enchant row of level 2
  EXPECT_EQ(gun->GetAbilityInfo().m_fAllDamage, 0);
  EXPECT_EQ(gun->m_ItemInfo->m_nLevel, 2);

  // A user weapon needs no slot record: it reports an open slot, level 1 and skill index 0 by
  // itself.
  auto user = Make<UserWeaponItemInfo>(kUserGun, 3, CIIT_UserWeapon);
  EXPECT_TRUE(user->IsSlotOpen());
  EXPECT_EQ(user->GetSlotLevel(), 1);
  EXPECT_EQ(user->GetSkillIndex(), 0);
  user->SetEquiped(true);
  EXPECT_EQ(user->GetAbilityInfo().m_fAllDamage, 0.25f);
  user->SetSlotInfo(&slot);  // does nothing for a user weapon
  EXPECT_EQ(user->GetSlotLevel(), 1);

  // A weapon whose record has no weapon keys: position -1 and no base weapon.
  auto old = Make<WeaponItemInfo>(kOldGun, 0, CIIT_Base);
  EXPECT_EQ(old->GetSlotPos(), -1);
  old->SetSlotPos(4);
  EXPECT_EQ(old->GetSlotPos(), -1);
  EXPECT_FALSE(old->IsBaseWeapon());
  EXPECT_FALSE(old->IsSlotOpen());
  EXPECT_EQ(old->GetSlotLevel(), 1);
  EXPECT_EQ(old->GetWeaponGrade(), CommDefine::WeaponGrade::WG_B);
}

TEST_F(ItemsTest, RecordsForDesignRows) {
  // The counter is static and runs on between tests, so it is reset to make the ids below
  // predictable.
  GlobalFunction::gItemCUID = 0;
  auto user = GlobalFunction::CreateItem(Method().GetItem(kUserGun), 5);
  EXPECT_EQ(user->GetItemInfoType(), CIIT_UserWeapon);
  EXPECT_EQ(user->m_dCount, 1);  // weapons are single
  // The id is the date and time written without padding, then a four-digit counter: 2017, 3, 5, 9,
  // 7, 3 and 0001.
  EXPECT_EQ(user->m_CUID, 2017359730001);
  EXPECT_EQ(GlobalFunction::CreateItem(Method().GetItem(kSmallGun), 1)->GetItemInfoType(), CIIT_AutoWeapon);
  EXPECT_EQ(GlobalFunction::CreateItem(Method().GetItem(kOldGun), 1)->GetItemInfoType(), CIIT_Base);
  auto gems = GlobalFunction::CreateItem(Method().GetItem(kGem), 40);
  EXPECT_EQ(gems->m_dCount, 40);
  EXPECT_EQ(gems->m_nDataIndex, kGem);
  EXPECT_EQ(gems->m_nLevel, 0);
  EXPECT_EQ(GlobalFunction::CreateItem(nullptr, 1), nullptr);
  clock.Advance(86400.0 * 300);  // 2017-12-30: two-digit month and day
  // The counter stands at 5 because four records were made before; the call with a null row took
  // no number.
  EXPECT_EQ(GlobalFunction::GetCreateItemUID(), 201712309730005);
}

}  // namespace
