// The ship and character details: the enchant badge, the catalogue's not-owned look with its first enchant
// row, bonuses cut to the labels there are, the character's percent lines, the inventory's two lines, and
// the render texture given back when the popup is hidden.
#include <gtest/gtest.h>

#include "ShipMenuFixture.h"
#include "data/rtDataMethod.h"
#include "menus/UICharacterInfo.h"
#include "menus/UISpaceShipInfo.h"
#include "player/ItemInfo.h"

namespace shiptest {
namespace {

struct InfoPlayer : IPlayerUnit {
  AbilityInfo abilities;
  void OnDeleteAutoWeapon(int) override {}
  void SetLevel(int) override {}
  std::optional<double> GetUserWeaponAttackValue() const override { return std::nullopt; }
  AbilityInfo GetAbilityInfo() const override { return abilities; }
};

struct Details : ShipMenu {
  InfoPlayer unit;
  template <class T>
  T* OpenInfo(UI_ID id) {
    auto* p = manager->OpenPopUpUI<T>(id);
    EXPECT_NE(p, nullptr);
    return p;
  }
  // Counts labels with text. Since the popups are filled more than once, the count also shows
  // whether lines left from an earlier filling were cleared.
  static int Filled(const std::vector<engine::Label*>& labels) {
    int n = 0;
    for (const engine::Label* l : labels) n += !l->text.empty();
    return n;
  }
  // A ship of the catalogue the player does not own.
  const rtDataSpaceShip* NotOwnedShip() const {
    // Ownership is judged by the address of the catalogue row, to which each owned item points.
    // When the player owns every ship the result is null, and the caller must check for that.
    for (const rtDataSpaceShip* row : OrbaltDataManager::GetMethod()->Rows<rtDataSpaceShip>()) {
      bool owned = false;
      for (const SpaceShipItemInfo* item : state->GetSpaceShipItems()) owned |= item->m_rtItemData == row;
      if (!owned) return row;
    }
    return nullptr;
  }
};

TEST_F(Details, TheEnchantBadgeShowsFromTheFirstLevel) {
  SpaceShipItemInfo* item = state->GetEquipSpaceShipItem();
  ASSERT_NE(item, nullptr);
  auto* info = OpenInfo<UISpaceShipInfo>(UI_SPACESHIP_INFO);
  // The order matters: the loop ends on level 3, and the checks after it read the popup as that
  // last pass left it.
  for (int level : {0, 3}) {
    item->m_ItemInfo->m_nLevel = level;
    info->SetInfo(&unit, item, 4);
    EXPECT_EQ(Shown(info->m_objEnchant), level > 0) << level;
  }
  EXPECT_EQ(info->m_labelEnchant->text, "+3");
  EXPECT_EQ(Filled(info->m_arrayLabelInfo), 2);
  // The 4 handed to SetInfo has to turn up in the first line.
  EXPECT_NE(info->m_arrayLabelInfo[0]->text.find('4'), std::string::npos) << info->m_arrayLabelInfo[0]->text;
}

TEST_F(Details, ANotOwnedShipShowsItsFirstEnchantRowUnderASilhouette) {
  const rtDataSpaceShip* row = NotOwnedShip();
  ASSERT_NE(row, nullptr) << "the case needs a ship the new player does not own";
  // Fatal, because front() on an empty list is undefined.
  ASSERT_FALSE(row->listSpaceShipEnchant.ToList().empty());
  const rtDataEnchant* first = row->listSpaceShipEnchant.ToList().front();
  auto* info = OpenInfo<UISpaceShipInfo>(UI_SPACESHIP_INFO);
  info->SetInfo(&unit, nullptr, row, 1);
  EXPECT_TRUE(Shown(info->m_objHide));
  EXPECT_FALSE(Shown(info->m_objEnchant));
  // Black at half opacity hides the colours of the model and leaves its outline.
  EXPECT_EQ(info->m_texModel->color, (engine::Color{0, 0, 0, 0.5f}));
  // The smaller of the two counts wins: a row with five bonuses on a popup with three labels fills
  // three.
  EXPECT_EQ(Filled(info->m_arrayLabelEffect),
            std::min<int>(static_cast<int>(first->m_arrayAbilityType.size()), info->m_arrayLabelEffect.size()));
  // The owned equipped ship afterwards: no cover, white.
  info->SetInfo(&unit, state->GetEquipSpaceShipItem(), 1);
  EXPECT_FALSE(Shown(info->m_objHide));
  EXPECT_EQ(info->m_texModel->color, (engine::Color{1, 1, 1, 1}));
}

TEST_F(Details, BonusesPastTheLastLabelAreNotShown) {
  auto* info = OpenInfo<UISpaceShipInfo>(UI_SPACESHIP_INFO);
  const size_t labels = info->m_arrayLabelEffect.size();
  AbilityInfo many;
  // Sets seven bonuses at once. The check below makes sure they outnumber the labels, since
  // otherwise nothing would be cut and the test would prove nothing.
  many.m_fUserDamage = many.m_fCriticalDamage = many.m_fCriticalRate = many.m_fAllDamage = many.m_fGetGold =
      many.m_fBossDamage = many.m_fNormalMonsterDamage = 0.1f;
  ASSERT_GT(many.GetAbilityInfoList().size(), labels);
  info->InitInfo();
  info->ShowAbilityInfo(many);
  EXPECT_EQ(Filled(info->m_arrayLabelEffect), static_cast<int>(labels));
}

TEST_F(Details, TheCharacterShowsSixLinesFromTheMenuAndTwoFromTheCatalogue) {
  CharacterItemInfo* item = state->GetEquipCharacterItem();
  ASSERT_NE(item, nullptr);
  unit.abilities.m_fCriticalRate = 0.05f;
  unit.abilities.m_fCriticalDamage = 1.5f;
  auto* info = OpenInfo<UICharacterInfo>(UI_CHARACTER_INFO);
  info->SetInfo(&unit, item, 7, 2, 12);
  ASSERT_EQ(info->m_arrayLabelInfo.size(), 6u);
  EXPECT_EQ(Filled(info->m_arrayLabelInfo), 6);
  const std::string& rate = info->m_arrayLabelInfo[1]->text;
  // Looking for 5% alone is not enough, as 0.05% contains it too; the next check rules that out.
  // The rate of 0.05 has to be multiplied by 100 before it is shown.
  EXPECT_NE(rate.find("5%"), std::string::npos) << rate;
  EXPECT_EQ(rate.find("0.05"), std::string::npos) << rate;
  EXPECT_NE(info->m_arrayLabelInfo[3]->text.find("150%"), std::string::npos) << info->m_arrayLabelInfo[3]->text;
  // The last two numbers appear in reverse order: 12, the final argument, in the fifth line and 2
  // in the sixth.
  EXPECT_NE(info->m_arrayLabelInfo[4]->text.find("12"), std::string::npos);
  EXPECT_NE(info->m_arrayLabelInfo[5]->text.find('2'), std::string::npos);
  // This overload also takes the catalogue row and fills two lines. The other four still hold text
  // from the call above, so it must empty them.
  info->SetInfo(&unit, item, static_cast<const rtDataCharacter*>(item->m_rtItemData), 7);
  EXPECT_EQ(Filled(info->m_arrayLabelInfo), 2);
  EXPECT_FALSE(Shown(info->m_objHide));
}

TEST_F(Details, TheRenderTextureGoesBackWhenThePopupIsHidden) {
  auto* info = OpenInfo<UICharacterInfo>(UI_CHARACTER_INFO);
  info->SetInfo(&unit, state->GetEquipCharacterItem(), 1, 0, 1);
  // Fatal, so that the null checked after closing means a texture was given back and not that none
  // was ever lent.
  ASSERT_NE(info->m_texModel->mainTexture, nullptr);
  EXPECT_EQ(info->m_cameraModel->targetTexture, info->m_texModel->mainTexture);
  info->Close();
  Step(30);
  EXPECT_FALSE(info->IsOpened());
  EXPECT_EQ(info->m_texModel->mainTexture, nullptr);
  // The camera has to let go as well as the picture, or it would go on drawing into a texture that
  // may since have been lent to another screen.
  EXPECT_EQ(info->m_cameraModel->targetTexture, nullptr);
}

}  // namespace
}  // namespace shiptest
