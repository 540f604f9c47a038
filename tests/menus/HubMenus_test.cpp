// The hub's menu buttons and the short-payment road: each button calls its handler, each new-item mark sits on
// its button, and a short payment shows a line message or a box whose OK closes it before going on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/OrbaltDataManager.h"
#include "data/rtDataMethod.h"
#include "data/rtDataRows.h"
#include "engine/input.h"
#include "menus/UIInventory.h"
#include "player/CItemInfo.h"
#include "player/PlayerGameInfo.h"
#include "ui/PopupFixture.h"
#include "ui/UIGameManager.h"
#include "ui/UILineMessage.h"
#include "ui/UIMessageBox.h"

namespace {

// Both are rows of the design data: the gem is goods that can be bought, the character is not, and
// that difference decides which short-payment popup a test expects.
constexpr int kGem = 1;
constexpr int kCharacter = 1001;

struct HubMenus : uitest::PopupFixture {
  UIGameManager* hub = nullptr;

  void SetUp() override {
    PopupFixture::SetUp();
    // The hub goes under the parent of the popup manager's transform, so hub and popups share one
    // root. PopupFixture::SetUp has to run first, because it provides the manager.
    engine::GameObject* root = &manager->transform().parent()->gameObject();
    auto* cam = e.Create("Camera", root)->AddComponent<engine::Camera>();
    hub = UIGameManager::Build(root, cam);
    Frames(1);
  }
  // Looks only below "Menu". Null comes back both when the menu is absent and when the button is,
  // so a test asserts the result before using it.
  engine::GameObject* Button(std::string_view name) const {
    engine::Transform* menu = hub->transform().Find("Menu");
    engine::Transform* button = menu ? menu->Find(name) : nullptr;
    return button ? &button->gameObject() : nullptr;
  }
  // An item of a design row, as the inventory hands it over (count 0: the player holds none).
  static std::unique_ptr<ItemInfo> Item(int nIndex) {
    return PlayerGameInfo::CreateItemInfo(OrbaltDataManager::GetMethod()->GetItem(nIndex),
                                          std::make_shared<CItemInfo>());
  }
  template <class T>
  T* Showing(UI_ID id) const {
    // A popup that is not open reads as null, so one pointer check covers both whether it shows
    // and whether it can be used.
    return manager->IsPopupUIOpened(id) ? manager->GetPopUpUI<T>(id) : nullptr;
  }
};

TEST_F(HubMenus, EveryNewItemMarkSitsHiddenOnItsButtonAndTheRankButtonIsTheHubs) {
  struct Case {
    const char* button;
    // A pointer to member lets each row name a different mark field of the same hub, read below as
    // hub->*c.mark.
    engine::GameObject* UIGameManager::*mark;
  };
  for (Case c : {Case{"SpaceShip", &UIGameManager::m_objNewSpaceShip}, Case{"Weapon", &UIGameManager::m_objNewWeapon},
                 Case{"Artifact", &UIGameManager::m_objNewArtifact}, Case{"Inventory", &UIGameManager::m_objNewInventory},
                 Case{"Quest", &UIGameManager::m_objNewQuest}}) {
    SCOPED_TRACE(c.button);
    engine::GameObject* mark = hub->*c.mark;
    ASSERT_NE(mark, nullptr);
    ASSERT_NE(Button(c.button), nullptr);
    // The mark must be a direct child of its own button; one placed on another button or deeper in
    // the tree fails.
    EXPECT_EQ(mark->transform().parent(), &Button(c.button)->transform());
    EXPECT_FALSE(mark->activeSelf());
  }
  for (const char* name : {"Shop", "GooglePlay", "Option"}) EXPECT_NE(Button(name), nullptr) << name;
  EXPECT_EQ(hub->m_objRank, Button("Rank"));
}

TEST_F(HubMenus, TheInventoryButtonOpensTheInventoryWithTheGameModesCallbacksAndTheShortPaymentRoad) {
  // SetUp has already run here, so the late template needs the reindex before the tap can open it.
  UIInventory::RegisterTemplate(res);
  ReindexPopUps();
  PlayerGameInfo* state = PlayerGameInfo::Instance();
  state->Init(true);
  // This login carries no items, so the player holds no gems and the enchantment below has to stop
  // at the payment.
  ASSERT_TRUE(state->LoadData(R"({"access_token": "t"})"));
  std::vector<int> enchanted;
  // Records each enchantment handed on; the vector staying empty proves that the payment check
  // came first.
  hub->SetEvent({.itemEnchantEvent = [&](int i) { enchanted.push_back(i); }});
  hub->SetInfo(state, nullptr, 100, 0);
  engine::Pointer::Tap(Button("Inventory"));
  auto* inventory = Showing<UIInventory>(UI_INVENTORY);
  ASSERT_NE(inventory, nullptr);
  EXPECT_EQ(inventory->GetGameInfo(), state);
  EXPECT_EQ(inventory->GetSelectTab(), inventory->m_UITap.front());
  // A character without the gems for its enchantment: the hub's box names the shop.
  auto character = Item(kCharacter);
  inventory->StartItemEnchant(character.get());
  EXPECT_TRUE(enchanted.empty());
  EXPECT_NE(Showing<UIMessageBox>(UI_MESSAGEBOX), nullptr);
  // The player state is a single shared instance, so the login is wiped before the next test uses
  // it.
  state->Init(true);
}

TEST_F(HubMenus, AShortPaymentOfAnItemThatIsNotGoodsShowsALineMessage) {
  auto item = Item(kCharacter);
  hub->OnNotEnoughPaymentItem(item.get(), 30);
  auto* line = Showing<UILineMessage>(UI_LINE_MESSAGE);
  ASSERT_NE(line, nullptr);
  // Comparing with the localized key keeps the check independent of the language in use.
  EXPECT_EQ(line->m_labelDescription->text, OrbaltDataManager::ToLocalize("$strKey_Shop_Buy_Error_Description"));
  EXPECT_FALSE(manager->IsPopupUIOpened(UI_MESSAGEBOX));
}

TEST_F(HubMenus, AShortPaymentOfGoodsAsksToGoToTheShopAndItsOKClosesTheBoxFirst) {
  auto gem = Item(kGem);
  hub->OnNotEnoughPaymentItem(gem.get(), 30);
  auto* box = Showing<UIMessageBox>(UI_MESSAGEBOX);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->m_labelDescription->text, OrbaltDataManager::ToLocalize("$strKey_Shop_Buy_Error_GoBuy"));
  EXPECT_TRUE(box->m_objNo->activeSelf());  // a cancel without callback only closes
  // The price of 30 was handed in but must not appear in the question.
  EXPECT_EQ(box->m_labelDescription->text.find("30"), std::string::npos);
  Frames(20);
  box->OnClickOK();
  // The closing has to begin inside OnClickOK itself, before another frame runs; the box counts as
  // opened until the closing has run out.
  EXPECT_TRUE(box->IsClosing());
  RunUntilClosed(box);
  EXPECT_FALSE(box->IsOpened());
}

TEST_F(HubMenus, AShortPaymentWithoutAnItemShowsNothing) {
  hub->OnNotEnoughPaymentItem(nullptr, 30);
  // Checking the whole list of open popups rules out the line message and the box at once.
  EXPECT_TRUE(manager->openPopups().empty());
}

}  // namespace
