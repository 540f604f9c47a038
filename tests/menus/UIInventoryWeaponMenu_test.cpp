// The weapon menus and the detail popup: which looks are live, what a live and a greyed button do, where a
// menu opens next to its cell, and the detail texts.
#include <gtest/gtest.h>

#include "WeaponInventoryFixture.h"
#include "data/OrbaltDataManager.h"
#include "engine/input.h"
#include "menus/UIInventoryWeaponDetailInfo.h"
#include "ui/UIFunction.h"

using namespace weapontest;

namespace {

// Opens each popup with callbacks that append to calls, so a test can see which event ran, with
// which uid and in what order. The callbacks keep a pointer to the fixture, so they are good only
// as long as the running test.
struct WeaponMenus : WeaponInventoryFixture {
  std::vector<std::string> calls;

  // Sets the callbacks before SetInfo fills the looks. The anchor is a mask of 1 << MAT_ bits; the
  // default 0 has no side set, which suits tests that do not look at the position.
  UIInventoryWeaponMenu* Stored(int64_t uid, int anchor = 0, engine::Vector3 at = {}) {
    auto* m = popups->OpenPopUpUI<UIInventoryWeaponMenu>(UI_INVENTORY_WEAPON_MENU);
    m->SetEvent(Rec("equip"), Rec("enchant"), Rec("decomposition"), Rec("detail"), [this] { calls.push_back("close"); });
    m->SetInfo(W(uid), 1, anchor, at);
    return m;
  }
  UIInventoryEquipWeaponMenu* Mounted(int64_t uid) {
    auto* m = popups->OpenPopUpUI<UIInventoryEquipWeaponMenu>(UI_INVENTORY_EQUIP_WEAPON_MENU);
    m->SetEvent(Rec("unequip"), Rec("enchant"), Rec("detail"), [this] { calls.push_back("close"); });
    m->SetInfo(W(uid), 1, 0, {});
    return m;
  }
  // A material of 0 stands for no material chosen and goes in as a null pointer, without a lookup
  // by uid.
  UIInventoryWeaponEnchantMenu* Material(int64_t uid, int64_t target, int64_t material, int anchor = 0,
                                         engine::Vector3 at = {}) {
    auto* m = popups->OpenPopUpUI<UIInventoryWeaponEnchantMenu>(UI_INVENTORY_WEAPON_ENCHANT_MENU);
    m->SetEvent(Rec("use"), Rec("cancel"), [this] { calls.push_back("close"); });
    m->SetInfo(W(uid), W(target), material ? W(material) : nullptr, 1, anchor, at);
    return m;
  }
  // Keeps the text pointer and not a copy, so pass a literal. Rec("equip") called with 300 records
  // "equip 300".
  std::function<void(int64_t)> Rec(const char* what) {
    return [this, what](int64_t uid) { calls.push_back(std::string(what) + " " + std::to_string(uid)); };
  }
  // The two looks must differ: both shown or both hidden fails the test, yet the function still
  // returns the state of the live look, so the caller's own check also runs.
  static bool Live(engine::GameObject* on, engine::GameObject* off) {
    EXPECT_NE(PimTools::GetActive(on), PimTools::GetActive(off)) << "exactly one look shows";
    return PimTools::GetActive(on);
  }
};

TEST_F(WeaponMenus, StoredWeaponMenuGreysEquipForAnEquippedWeaponAndEnchantAtTheTop) {
  struct Case {
    int64_t uid;
    int level;
    bool equip, enchant;
  };
  // The edge for enchanting lies between +4 and +5: +4 still enchants, +5 does not. The last row
  // swaps the result, since an equipped weapon cannot be equipped again but can be enchanted.
  const Case cases[] = {{kSmall, 2, true, true}, {kSmall, 4, true, true}, {kSmall, 5, true, false},
                        {kMount0, 0, false, true}};
  for (const Case& c : cases) {
    // Written before the menu is filled, because the looks are read right after SetInfo. Three
    // rows share one weapon, so each row must set its own level.
    W(c.uid)->SetLevel(c.level);
    UIInventoryWeaponMenu* m = Stored(c.uid);
    EXPECT_EQ(Live(m->m_objEquipOn, m->m_objEquipOff), c.equip) << c.uid << " +" << c.level;
    EXPECT_EQ(Live(m->m_objEnchantOn, m->m_objEnchantOff), c.enchant) << c.uid << " +" << c.level;
  }
}

TEST_F(WeaponMenus, EquippedWeaponMenuGreysUnequipForABaseWeapon) {
  UIInventoryEquipWeaponMenu* m = Mounted(kMount0 + 2);
  EXPECT_FALSE(Live(m->m_objUnEquipOn, m->m_objUnEquipOff));
  EXPECT_TRUE(Live(m->m_objEnchantOn, m->m_objEnchantOff));
  // Called straight on the handler, because the live look is hidden. That proves the handler
  // refuses by itself and does not lean on the look.
  m->OnClickUnEquip();
  EXPECT_TRUE(calls.empty()) << "a greyed look does nothing";
  EXPECT_TRUE(m->IsOpened());
  W(kSmall)->SetEquiped(true);  // a weapon of the player's own in a mount
  m = Mounted(kSmall);
  EXPECT_TRUE(Live(m->m_objUnEquipOn, m->m_objUnEquipOff));
  m->OnClickUnEquip();
  // One entry in total: the refused click above added nothing, so calls did not need clearing.
  EXPECT_EQ(calls, (std::vector<std::string>{"unequip 300"}));
}

TEST_F(WeaponMenus, MaterialMenuOffersUseOnlyForAnotherWeaponOfTheTargetsRow) {
  struct Case {
    const char* name;
    int64_t tapped, material;
    bool use, cancel;
  };
  // Use and cancel are never both live here. The target offers neither, with or without a
  // material, and a twin moves from use to cancel once it is the current material.
  const Case cases[] = {{"the target itself", kSmall, 0, false, false},
                        {"the target itself with a material", kSmall, kSmallTwin, false, false},
                        {"a twin of the target", kSmallTwin, 0, true, false},
                        {"the current material", kSmallTwin, kSmallTwin, false, true},
                        {"another row", kSmall2, 0, false, false},
                        {"another size", kMedium, 0, false, false}};
  for (const Case& c : cases) {
    UIInventoryWeaponEnchantMenu* m = Material(c.tapped, kSmall, c.material);
    EXPECT_EQ(Live(m->m_objEnchantUseOn, m->m_objEnchantUseOff), c.use) << c.name;
    EXPECT_EQ(Live(m->m_objCancleOn, m->m_objCancleOff), c.cancel) << c.name;
  }
}

TEST_F(WeaponMenus, ALiveButtonHandsOnTheUidAndClosesAGreyedOneDoesNothing) {
  UIInventoryWeaponMenu* m = Stored(kMount0);  // equipped: Equip greyed
  m->OnClickEquip();
  EXPECT_TRUE(calls.empty());
  // Goes through the pointer, unlike the direct calls around it, so the wiring from the look to
  // the handler is tested too.
  engine::Pointer::Tap(m->m_objEnchantOn);
  EXPECT_EQ(calls, (std::vector<std::string>{"enchant 200"}));
  EXPECT_TRUE(m->IsClosing());
  // A closing menu is still opened for some frames. The wait lets it finish before the same popup
  // id is opened again.
  eng->RunUntil([&] { return !m->IsOpened(); }, kDt, 2);
  calls.clear();
  m = Stored(kSmall);
  m->OnClickDecomposition();
  eng->RunUntil([&] { return !m->IsOpened(); }, kDt, 2);
  m = Stored(kSmall);
  m->OnClickClose();
  // The decomposition button closed its menu without a "close" entry, so the close callback
  // belongs to the close button and does not follow an action.
  EXPECT_EQ(calls, (std::vector<std::string>{"decomposition 300", "close"}));
}

TEST_F(WeaponMenus, AMenuOpensBesideItsCellByTheAnchorBits) {
  const int top = 1 << MAT_Top, bottom = 1 << MAT_Bottom, left = 1 << MAT_Left, right = 1 << MAT_Right;
  const engine::Vector3 at{100, 50, 0};
  UIInventoryWeaponMenu* m = Stored(kSmall, top | left, at);
  // The height is read from the opened menu, so the expected offsets follow the menu's size and
  // not a fixed number.
  const float h = static_cast<float>(m->m_nMaxValue);
  ASSERT_GT(h, 0);
  struct Case {
    int anchor;
    bool enchantMenu;
    float x, y;
  };
  // A right anchor moves the menu 122 to the right of the cell and a left one 122 to the left.
  // With a height of 200, top gives 50 - (100 - 42) = -8 and bottom gives 50 + (100 + 42) = 192.
  const Case cases[] = {{top | left, false, 100 - 122, 50 - (h * 0.5f - 42)},
                        {bottom | right, false, 100 + 122, 50 + (h * 0.5f + 42)},
                        {top | right, true, 100 + 122, 0},
                        {bottom | left, true, 100 - 122, 0}};
  for (const Case& c : cases) {
    engine::Vector3 pos;
    float hm = h;
    // The two menus have heights of their own, so the material menu's is read again after it
    // opens.
    if (c.enchantMenu) {
      UIInventoryWeaponEnchantMenu* e = Material(kSmallTwin, kSmall, 0, c.anchor, at);
      hm = static_cast<float>(e->m_nMaxValue);
      pos = e->GetMenuPosition();
    } else {
      pos = Stored(kSmall, c.anchor, at)->GetMenuPosition();
    }
    // The material menu with a bottom anchor is worked out here, as its height is not known when
    // the table is built; the 0 in that row is not used. A height of 100 gives 50 + (50 - 27) =
    // 73. With a top anchor it stays at 0, whatever the cell's y.
    const float y = c.enchantMenu && (c.anchor & bottom) ? 50 + (hm * 0.5f - 27) : c.y;
    EXPECT_FLOAT_EQ(pos.x, c.x) << c.anchor;
    EXPECT_FLOAT_EQ(pos.y, y) << c.anchor;
  }
}

TEST_F(WeaponMenus, TheEquipMenuOpensOnTheSideAwayFromTheCentre) {
  // With the centre at the origin, a mount at (-50, 30) is left of it and above it, which settles
  // the side the tab must choose.
  tab->m_tranItemListCenter->SetPosition({0, 0, 0});
  Mount(0)->GetTransform()->SetPosition({-50, 30, 0});
  engine::Pointer::Tap(Mount(0)->m_objBtnItemSelect);
  auto* m = popups->GetPopUpUI<UIInventoryEquipWeaponMenu>(UI_INVENTORY_EQUIP_WEAPON_MENU);
  ASSERT_TRUE(m && m->IsOpened());
  // Viewport values run from 0 to 1, while menu positions count from the middle of a 1280 by 720
  // area. A v.x of 0.25 gives 320 - 640 = -320, and with the offset of 122 the menu stands at
  // -198.
  const engine::Vector3 v = camera->WorldToViewportPoint({-50, 30, 0});
  const float h = static_cast<float>(m->m_nMaxValue);
  EXPECT_FLOAT_EQ(m->GetMenuPosition().x, v.x * 1280 - 640 + 122) << "left of centre: the menu goes right";
  EXPECT_FLOAT_EQ(m->GetMenuPosition().y, v.y * 720 - 360 - (h * 0.5f - 42)) << "above centre: it hangs down";
}

// ---- details ----

struct WeaponDetails : WeaponMenus {
  // Takes the tab's own road to the popup, so the uid lookup is tested along with the texts.
  UIInventoryWeaponDetailInfo* Detail(int64_t uid) {
    tab->OnClickDetailInfo(uid);
    return OpenMenu<UIInventoryWeaponDetailInfo>(UI_INVENTORY_WEAPON_DETAIL_INFO);
  }
  static std::string L(const char* key) { return OrbaltDataManager::ToLocalize(key); }
};

TEST_F(WeaponDetails, TheInformationLinesEndInTheAttackDelayInSeconds) {
  struct Case {
    int64_t uid;
    const char* delay;
  };
  // The delays are written out by hand and carry no trailing zeros: "0.8" and "1.5" beside "0.25".
  const Case cases[] = {{kUser, "0.25"}, {kMount0 + 3, "0.8"}, {kMount0 + 5, "1.5"}, {kSmall, "0.32"}};
  for (const Case& c : cases) {
    UIInventoryWeaponDetailInfo* d = Detail(c.uid);
    ASSERT_NE(d, nullptr);
    const WeaponItemInfo& w = *W(c.uid);
    // The labels and values come from the same helpers as the game's texts, so this checks the
    // order, the separators and the line breaks; the delay is the one literal.
    const std::string expected = L("$strKey_Inventory_Weapon_Grade") + " : " + UIFunction::GetViewerWeaponGrade(w) +
                                 "\n" + L("$strKey_Inventory_Weapon_Kind") + " : " + UIFunction::GetViewerWeaponKind(w) +
                                 "\n" + L("$strKey_Inventory_Weapon_Feature") + " : " + L(w.GetViewFeature().c_str()) +
                                 "\n" + L("$strKey_Inventory_Weapon_AttackSpeed") + " : " + c.delay +
                                 L("$strKey_UI_Second");
    EXPECT_EQ(d->m_labelWeaponInfoDescription->text, expected);
    EXPECT_EQ(d->m_labelWeaponName->text, w.GetItemName());
  }
  // The popup from the loop must be gone first, or a detail popup that is still open could hide
  // that the unknown uid opened none.
  popups->AllOpenPopUpUIClose();
  eng->RunUntil([&] { return popups->openPopups().empty(); }, kDt, 2);
  EXPECT_EQ(Detail(999), nullptr) << "an unknown uid opens nothing";
}

TEST_F(WeaponDetails, TheBadgeAndEquipEffectFollowTheLevel) {
  UIInventoryWeaponDetailInfo* d = Detail(kSmall);  // +2
  EXPECT_TRUE(PimTools::GetActive(d->m_objEnchant));
  EXPECT_EQ(d->m_labelEnchant->text, "+2");
  EXPECT_FALSE(d->m_labelWeaponEquipEffectDescription->text.empty());
  d = Detail(kSmall2);  // +0
  EXPECT_FALSE(PimTools::GetActive(d->m_objEnchant));
  // There is no effect row for this level, so the text must come out empty and not keep what the
  // popup showed for the +0 weapon.
  W(kSmall2)->SetLevel(6);  // past the last enchant row
  d = Detail(kSmall2);
  EXPECT_EQ(d->m_labelWeaponEquipEffectDescription->text, "");
}

}  // namespace
