/*
 * Sells the offers of the shop table in three tabs: characters, spaceships and weapons. Choosing a
 * tab fills its list with the offers of that category, and a row's buy button opens the question
 * popup. A yes there calls UIShop::OnShopBuy after the question has closed, which compares the
 * price with the player's holding and sends the request. The reply is merged into the player state
 * first, and then the goods display, the result screen, the rows and the quests are brought up to
 * date from it. Model previews are borrowed from pools, given back when the window closes and
 * taken again when the tab is shown next.
 */
#include "menus/UIShop.h"

#include <algorithm>
#include <array>

#include "battle/ModelInfo.h"
#include "core/PlayerPoolManager.h"
#include "core/ResourceManager.h"
#include "core/TextFormat.h"
#include "core/TremicFunction.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataMethod.h"
#include "data/rtDataRows.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "menus/UIShopBuyComplete.h"
#include "menus/UIShopBuyWeaponComplete.h"
#include "net/NetworkReplies.h"
#include "net/WebNetwork.h"
#include "player/PlayerGameInfo.h"
#include "player/QuestManager.h"
#include "player/rtDataShop.h"
#include "ui/PimTools.h"
#include "ui/PopUpManager.h"
#include "ui/UIClickSound.h"
#include "ui/UIFunction.h"
#include "ui/UIMessageBox.h"
#include "ui/UITutorial.h"

namespace {

constexpr engine::Color kSoldOutPrice{147 / 255.0f, 147 / 255.0f, 147 / 255.0f, 1};
constexpr engine::Color kSoldOutShadow{0, 0, 0, 128 / 255.0f};
constexpr engine::Color kShadow{1, 1, 1, 128 / 255.0f};
constexpr engine::Color kSoldOutModel{128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1};
constexpr const char* kButtonSoldOut = "btn_gy_74";
constexpr const char* kButtonLive = "btn_b_74";

std::string ViewName(const rtDataItem* row) {
  return row ? OrbaltDataManager::ToLocalize(row->m_strViewName) : std::string();
}

void SetColor(engine::Widget* widget, engine::Color color) {
  if (widget) widget->color = color;
}

// The first enchant row's abilities of a character or spaceship row.
template <class Enchant>
std::string FirstEnchantAbilities(const rtDataLinkList<Enchant>& list) {
  // Only the first enchant row is described; an item without enchant rows gets an empty text.
  const Enchant* first = list.GetFirst();
  return first ? UIFunction::GetViewerStringAbilityInfos(first->m_arrayAbilityType, first->m_arrayAbilityValue)
               : std::string();
}

}  // namespace

// ---- rows ----

void UIShopListItem::SetInfo(const rtDataShop* dataShop, bool bSoldOut) {
  // The row keeps a plain pointer to the table entry, which must stay alive as long as the row can
  // be clicked. A null offer is accepted and leaves the name empty and the price 0.
  m_dataShop = dataShop;
  m_bSoldOut = bSoldOut;
  SetShopItemName(dataShop);
  const rtDataItem* pay = dataShop ? dataShop->linkPaymentItem : nullptr;
  std::string icon = pay ? pay->m_strImageName : std::string();
  // The greyed icon is a separate sprite named after the live one, so a payment item with the
  // image "coin" also needs "coin_disable".
  if (bSoldOut) icon += "_disable";
  PimTools::SetSprite(m_spritePayIcon, icon, false);
  PimTools::SetLabelText(m_labelPayCount, TremicFunction::PositionalNumber(dataShop ? dataShop->m_PaymentItemCount : 0.0f));
  SetColor(m_labelPayCount, bSoldOut ? kSoldOutPrice : engine::Color{});
  if (m_UIButton)
    if (auto* sprite = m_UIButton->gameObject().GetComponent<engine::Sprite>())
      sprite->spriteName = bSoldOut ? kButtonSoldOut : kButtonLive;
  PimTools::SetEnable(m_UIButton, !bSoldOut);
  // Read back from the button after it was set, so a sold-out row does not click audibly. The
  // order of these two lines matters.
  if (m_UIClickSound) m_UIClickSound->SetEnable(PimTools::GetEnable(m_UIButton));
  // Model rows replace this step with their 3D preview, so calling SetInfo on such a row can also
  // borrow a model and a render texture.
  SetShopImg(dataShop);
  PimTools::SetActive(m_objTagHot, dataShop && dataShop->m_eShopTagType == CommDefine::ShopTagType::STT_Hot);
  PimTools::SetActive(m_objSoldOut, bSoldOut);
}

void UIShopListItem::SetShopItemName(const rtDataShop* dataShop) {
  PimTools::SetLabelText(m_labelName, ViewName(dataShop ? dataShop->linkBuyItem : nullptr));
}

void UIShopListItem::SetShopImg(const rtDataShop* dataShop) {
  std::string icon = dataShop ? dataShop->m_strShopImageName : std::string();
  // An offer without a picture of its own falls back to the picture of the item it sells.
  if (icon.empty() && dataShop && dataShop->linkBuyItem) icon = dataShop->linkBuyItem->m_strImageName;
  PimTools::SetSprite(m_spriteShopIcon, icon, IsShopImgSnap());
}

void UIShopListItem::OnClickBuy() {
  // Repeats the disabled state of the button, so a click that arrives by another way cannot open
  // the question for a sold-out offer.
  if (m_bSoldOut || !m_dataShop) return;
  PopUpManager* manager = PopUpManager::Instance();
  auto* ask = manager ? manager->OpenPopUpUI<UIShopBuyAsk>(UI_SHOP_BUY_ASK) : nullptr;
  if (!ask) return;
  // The buy callback travels from UIShop::Awake to the list, to the row and here to the question,
  // which is the one to call it.
  ask->SetEvent(OnBuyEvent);
  ask->SetInfo(m_dataShop);
}

void UIShopListItem::OnDestroy() {
  // The preview is on loan from shared pools and must go back before the row disappears.
  OnBuyEvent = nullptr;
  ReleasePreview();
}

void UIShopModelListItem::SetInfo(const rtDataShop* dataShop, bool bSoldOut) {
  UIShopListItem::SetInfo(dataShop, bSoldOut);
  // Tinting has to follow the base call. That call can reach SetShopModel, which resets the colour
  // of the model texture when it takes a new render texture; tinting earlier would lose the grey
  // of a sold-out model.
  SetColor(m_spriteShadow, bSoldOut ? kSoldOutShadow : kShadow);
  SetColor(m_texModel, bSoldOut ? kSoldOutModel : engine::Color{});
}

void UIShopModelListItem::SetShopModel(const std::string& strModelName) {
  // The texture is taken once and kept while rows are refilled. After ReleasePreview the pointer
  // is null, so the next fill takes and binds a new one.
  if (!m_renderTexture) {
    if (ResourceManager* resources = ResourceManager::Instance()) m_renderTexture = resources->GetRenderTexture();
    if (m_cameraModel) m_cameraModel->targetTexture = m_renderTexture;
    if (m_texModel) {
      m_texModel->mainTexture = m_renderTexture;
      m_texModel->color = engine::Color{};
    }
  }
  // Refreshing a row with the same model keeps the instance instead of returning and borrowing it
  // again.
  if (m_objModel && m_strModelName == strModelName) return;
  PlayerPoolManager* pool = PlayerPoolManager::Instance();
  if (!pool) return;
  if (m_objModel) pool->SubResource(m_objModel);
  m_objModel = pool->AddResource(strModelName, m_tranModelPos);
  // The name is stored only when a model was really obtained, so it never names a model that is
  // not there and the next call tries again.
  m_strModelName = m_objModel ? strModelName : std::string();
}

void UIShopModelListItem::ReleasePreview() {
  // The managers are reached only while they are initialised, since a row may also be released
  // during teardown. The pointers are cleared in either case, which makes a repeated call
  // harmless.
  if (m_objModel && PlayerPoolManager::IsInited()) PlayerPoolManager::Instance()->SubResource(m_objModel);
  m_objModel = nullptr;
  m_strModelName.clear();
  if (m_renderTexture && ResourceManager::IsInited()) ResourceManager::Instance()->DelRenderTexture(m_renderTexture);
  m_renderTexture = nullptr;
  if (m_cameraModel) m_cameraModel->targetTexture = nullptr;
  if (m_texModel) m_texModel->mainTexture = nullptr;
}

void UIShopCharacterListItem::SetShopImg(const rtDataShop* dataShop) {
  // The cast also covers a missing offer or one selling another kind of item: both give null,
  // which leaves the ability text empty and requests no model.
  const auto* row = dynamic_cast<const rtDataCharacter*>(dataShop ? dataShop->linkBuyItem : nullptr);
  if (row) SetShopModel(row->m_strModelName);
  // Runs on every fill, also when SetShopModel kept the model it had, so the pilot is put back to
  // idle.
  if (CharacterModelInfo* pilot = m_objModel ? m_objModel->GetComponent<CharacterModelInfo>() : nullptr) pilot->OnIdle();
  PimTools::SetLabelText(m_labelAbilityInfo, row ? FirstEnchantAbilities(row->listCharacterEnchant) : std::string());
}

void UIShopSpaceShipListItem::SetShopImg(const rtDataShop* dataShop) {
  const auto* row = dynamic_cast<const rtDataSpaceShip*>(dataShop ? dataShop->linkBuyItem : nullptr);
  if (row) SetShopModel(row->m_strModelName);
  PimTools::SetLabelText(m_labelAbilityInfo, row ? FirstEnchantAbilities(row->listSpaceShipEnchant) : std::string());
}

void UIShopWeaponListItem::SetInfo(const rtDataShop* dataShop, bool bSoldOut) {
  UIShopListItem::SetInfo(dataShop, bSoldOut);
  // Weapon offers show the description written in the shop table, where characters and ships list
  // their enchant abilities.
  PimTools::SetLabelText(m_labelAbilityInfo,
                         dataShop ? OrbaltDataManager::ToLocalize(dataShop->m_strShopItemDescription) : std::string());
}

// ---- lists ----

bool UIShopList::IsSoldout(const PlayerGameInfo*, const UIShopListItem*) const { return false; }

// An offer is sold out once the player holds the item it sells. A null player state gives false,
// so rows filled without one stay on sale.
bool UIShopOwnedList::IsSoldout(const PlayerGameInfo* gameInfo, const UIShopListItem* item) const {
  const rtDataShop* row = item ? item->GetDataShop() : nullptr;
  return gameInfo && row && row->linkBuyItem && gameInfo->GetItem(static_cast<int>(row->linkBuyItem->Index));
}

// Rows are reused by position and created only when the category has more offers than rows. With
// five rows from an earlier fill and three matching offers, rows 0 to 2 are refilled and rows 3
// and 4 are hidden, not destroyed.
void UIShopList::SetInfo(PlayerGameInfo* gameInfo, CommDefine::ShopCategoryType eCategory) {
  int n = 0;
  float x = 0, y = 0;
  for (const auto& entry : OrbaltDataManager::m_dicShop) {
    if (entry->m_eShopCategoryType != eCategory) continue;
    UIListItemBase* row = GetItem(n);
    if (row) {
      PimTools::SetActive(row, true);
      RePosition(row, x, y);
      ++n;
    } else {
      row = CreateItem(std::to_string(n), n, x, y);
      if (!row) break;
      // Set only on creation; a reused row keeps the callback it was given. The list must
      // therefore have its event before the first fill, which Awake takes care of.
      static_cast<UIShopListItem*>(row)->SetEvent(OnBuyEvent);
    }
    auto* item = static_cast<UIShopListItem*>(row);
    item->KeepDataShop(entry.get());  // the sold-out test reads the kept row
    item->SetInfo(entry.get(), IsSoldout(gameInfo, item));
  }
  // Hides the rows left over from a longer earlier fill.
  for (UIListItemBase* row : m_listItem)
    if (row->m_Index >= n) PimTools::SetActive(row, false);
  // Comes last, when the final set of visible rows is known.
  InitScrollView();
}

void UIShopList::OnRefreshInfo(PlayerGameInfo* gameInfo) {
  // Hidden rows are skipped: they still carry an old offer, and refreshing them would borrow
  // previews that nobody sees.
  for (UIShopListItem* row : ActiveRows()) row->OnRefeshInfo(IsSoldout(gameInfo, row));
}

void UIShopList::ReleasePreviews() {
  // Goes over hidden rows too, unlike a refresh, because a row hidden by a shorter fill may still
  // hold a model and a texture.
  for (UIListItemBase* row : m_listItem) static_cast<UIShopListItem*>(row)->ReleasePreview();
}

std::vector<UIShopListItem*> UIShopList::ActiveRows() const {
  std::vector<UIShopListItem*> rows;
  for (UIListItemBase* row : m_listItem)
    if (row->gameObject().activeSelf()) rows.push_back(static_cast<UIShopListItem*>(row));
  // Sorted by index, so callers get the rows in display order whatever order the list stores them
  // in.
  std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->m_Index < b->m_Index; });
  return rows;
}

void UIShopList::OnDestroy() { OnBuyEvent = nullptr; }

// ---- shop ----

void UIShop::Awake() {
  UIPopUp::Awake();
  // The callback is copied into lists, rows and the question popup. The guarded reference makes a
  // late call do nothing once the shop is destroyed, where a plain this would dangle.
  const engine::Ref<UIShop> self(this);
  const UIShopListItem::BuyEvent buy = [self](const rtDataShop* row) {
    if (self) self->OnShopBuy(row);
  };
  for (UIShopList* list : Lists())
    if (list) list->SetEvent(buy);
}

void UIShop::SetLocalize() {
  // The order must match the template's labels. Each tab name is written to two labels in a row,
  // and surplus keys or labels are ignored.
  static constexpr const char* kKeys[] = {"$strKey_Shop_Title",          "$strKey_Inventory_Character",
                                          "$strKey_Inventory_Character", "$strKey_Inventory_SpaceShip",
                                          "$strKey_Inventory_SpaceShip", "$strKey_Inventory_Weapon",
                                          "$strKey_Inventory_Weapon"};
  for (size_t i = 0; i < std::size(kKeys) && i < m_labelLocalize.size(); ++i)
    PimTools::SetLabelText(m_labelLocalize[i], OrbaltDataManager::ToLocalize(kKeys[i]));
}

void UIShop::OnLanguageChange() {
  UIPopUp::OnLanguageChange();
  for (UIShopList* list : Lists())
    if (list) list->OnLanguageChange();
  // The row texts were localised when the rows were filled, so the visible rows are filled again
  // in the new language. The weapon list gets no player state, as in BuildList.
  if (m_UIShopCharacterList) m_UIShopCharacterList->OnRefreshInfo(m_getPlayerGameInfo);
  if (m_UISpaceShipList) m_UISpaceShipList->OnRefreshInfo(m_getPlayerGameInfo);
  if (m_UIWeaponList) m_UIWeaponList->OnRefreshInfo(nullptr);
}

void UIShop::SetEvent(RefreshEvent refreshGoodsEvent, RewardGoodsEffectEvent rewardGoodsEffectEvent,
                      RefreshEvent refreshInventoryEvent) {
  OnRefreshGoodsEvent = std::move(refreshGoodsEvent);
  OnRewardGoodsEffectEvent = std::move(rewardGoodsEffectEvent);
  OnRefreshInventoryEvent = std::move(refreshInventoryEvent);
}

void UIShop::SetInfo(PlayerGameInfo* gameInfo, ShopTabType eShopCategory) {
  m_getPlayerGameInfo = gameInfo;
  // Drops a tutorial request left from an earlier showing that was hidden before its closing
  // animation ended; otherwise the next normal close would open the tutorial.
  m_bTutorialInventory = false;
  UIShopTab* tab = GetShopTab(eShopCategory);
  if (!tab && !m_UITap.empty()) tab = m_UITap.front();  // a type without a tab shows the first
  if (tab && tab == m_SelectUITab) {
    // The same tab keeps its rows; their previews, given back at the last close, are taken again.
    if (UIShopList* list = ListOf(tab)) list->OnRefreshInfo(tab->m_Type == STT_Weapon ? nullptr : gameInfo);
    return;
  }
  OnClickTab(tab);
}

UIShopTab* UIShop::GetShopTab(ShopTabType eType) const {
  for (UIShopTab* tab : m_UITap)
    if (tab && tab->m_Type == eType) return tab;
  return nullptr;
}

// The selected tab is ignored when clicked again, which is why SetInfo refreshes it by itself. A
// change of tab fills the new list afresh; the previews of the list left behind stay on loan until
// the window closes.
void UIShop::OnClickTab(UIShopTab* tab) {
  if (!tab || tab == m_SelectUITab) return;
  m_SelectUITab = tab;
  for (UIShopTab* t : m_UITap)
    if (t) t->SetSelect(t == tab);
  BuildList(ListOf(tab));
}

UIShopList* UIShop::ListOf(const UIShopTab* tab) const {
  if (!tab) return nullptr;
  switch (tab->m_Type) {
    case STT_Character: return m_UIShopCharacterList;
    case STT_SpaceShip: return m_UISpaceShipList;
    case STT_Weapon: return m_UIWeaponList;
  }
  return nullptr;
}

// Entries may be null when the template has no such list, so callers test each one.
std::array<UIShopList*, 3> UIShop::Lists() const {
  return {m_UIShopCharacterList, m_UISpaceShipList, m_UIWeaponList};
}

UIShopList* UIShop::GetSelectList() const { return ListOf(m_SelectUITab); }

// The weapon list is built without the player state: boxes never sell out.
void UIShop::BuildList(UIShopList* list) {
  if (list) list->SetInfo(list == m_UIWeaponList ? nullptr : m_getPlayerGameInfo);
}

void UIShop::OnShopBuy(const rtDataShop* dataShop) {
  const rtDataItem* pay = dataShop ? dataShop->linkPaymentItem : nullptr;
  // Without a payment item or a player state there is no price to check, and the click is dropped
  // silently.
  if (!pay || !m_getPlayerGameInfo) return;
  if (pay->m_eItemType == CommDefine::ItemType::IT_Ads) {
    engine::LogWarning("UIShop: offer " + std::to_string(dataShop->Index) + " is paid with a video; not sold here");
    return;
  }
  ItemInfo* holding = m_getPlayerGameInfo->GetItem(static_cast<int>(pay->Index));
  // The holding may equal the price: 300 held for a price of 300 sends the request, 299 opens the
  // message box. An item the player has never held has no entry and counts as too little. Nothing
  // is deducted here; the new amounts come with the reply.
  if (holding && holding->GetItemCount() >= static_cast<double>(dataShop->m_PaymentItemCount)) {
    engine::Ref<UIShop> self(this);
    WebNetwork* hub = WebNetwork::Instance();
    bool started = hub && hub->OnSendBuyShopItem(
                              m_getPlayerGameInfo->GetAccessToken(), m_getPlayerGameInfo->GetGoldCount(), dataShop,
                              [self](const rtDataShop* row, const std::string& data) {
                                if (self) self->ShopItemBuyProcess(row, data);
                              },
                              &PopUpManager::HideLoading);
    // Shown only for a request that really started. If the hub refuses, the player can go on at
    // once and no waiting screen is left behind.
    if (started) PopUpManager::ShowLoading();
    return;
  }
  PopUpManager* manager = PopUpManager::Instance();
  auto* box = manager ? manager->OpenPopUpUI<UIMessageBox>(UI_MESSAGEBOX) : nullptr;
  if (!box) return;
  // The message names the payment item that is short.
  box->SetInfo("", TextFormat::Format(OrbaltDataManager::ToLocalize("$strKey_Shop_Buy_Error_GoBuy"), ViewName(pay)),
               "", nullptr, nullptr, UIMessageType::MsgT_Info);
}

// Runs when the purchase reply arrives. The merge has to be the first step on the data, because
// the goods display, the sold-out test and the inventory all read the player state afterwards. A
// failed merge is logged and the remaining steps still run, so the player gets the result screen
// anyway.
void UIShop::ShopItemBuyProcess(const rtDataShop* dataShop, const std::string& strData) {
  PopUpManager::HideLoading();
  PopUpManager::HideScreenBlock();
  if (m_getPlayerGameInfo && !m_getPlayerGameInfo->EditItemInfo(strData))
    engine::LogError("UIShop: the purchase reply could not be merged");
  if (OnRefreshGoodsEvent) OnRefreshGoodsEvent();
  ShowResult(dataShop, strData);
  if (UIShopList* list = GetSelectList())
    list->OnRefreshInfo(list == m_UIWeaponList ? nullptr : m_getPlayerGameInfo);
  if (dataShop)
    if (QuestManager* quests = QuestManager::Instance())
      quests->OnQuestFill(1, static_cast<int>(dataShop->m_eShopCategoryType), CommDefine::QuestType::QT_ShopBuy);
  if (WebNetwork* hub = WebNetwork::Instance())
    hub->OnSendUpdateQuestInfo(m_getPlayerGameInfo ? m_getPlayerGameInfo->GetAccessToken() : std::string());
  if (OnRefreshInventoryEvent) OnRefreshInventoryEvent();
}

void UIShop::ShowResult(const rtDataShop* dataShop, const std::string& strData) {
  const rtDataItem* bought = dataShop ? dataShop->linkBuyItem : nullptr;
  PopUpManager* manager = PopUpManager::Instance();
  if (!bought || !manager) return;
  engine::Ref<UIShop> self(this);
  auto done = [self] {
    if (self) self->OnBuyShopDone();
  };
  switch (bought->m_eItemType) {
    // What a box contained is known only from the reply, so its items are decoded from the same
    // text that was merged before. An index without a table row is left out, and the reveal opens
    // with the weapons that could be found, even if that is none.
    case CommDefine::ItemType::IT_RandomBox: {
      GDReceiveReawrdInfo reward;
      if (!reward.StartJsonDecode(strData)) engine::LogError("UIShop: the box reply's items could not be read");
      std::vector<const rtDataItem*> weapons;
      const rtDataMethod* method = OrbaltDataManager::GetMethod();
      for (const CItemInfoPtr& item : reward.m_listRewardItem)
        if (const rtDataItem* row = item && method ? method->GetItem<rtDataItem>(item->m_nDataIndex) : nullptr)
          weapons.push_back(row);
      if (auto* reveal = manager->OpenPopUpUI<UIShopBuyWeaponComplete>(UI_SHOP_BUY_WEAPON_COMPLETE)) {
        // Clears any callback the reveal may still have from an earlier use; a box purchase has
        // nothing to do after it.
        reveal->SetEvent(nullptr);
        reveal->SetInfo(weapons);
      }
      return;
    }
    case CommDefine::ItemType::IT_Character:
      if (const auto* row = dynamic_cast<const rtDataCharacter*>(bought))
        if (auto* screen = manager->OpenPopUpUI<UIShopBuyCharacterComplete>(UI_SHOP_BUY_CHARACTER_COMPLETE)) {
          // Only characters and ships pass done, so only they can lead into the inventory
          // tutorial.
          screen->SetEvent(done);
          screen->SetInfo(row->m_strModelName);
        }
      return;
    case CommDefine::ItemType::IT_SpaceShip:
      if (const auto* row = dynamic_cast<const rtDataSpaceShip*>(bought))
        if (auto* screen = manager->OpenPopUpUI<UIShopBuySpaceShipComplete>(UI_SHOP_BUY_SPACESHIP_COMPLETE)) {
          screen->SetEvent(done);
          screen->SetInfo(row->m_strModelName);
        }
      return;
    default: return;
  }
}

// After the first character or ship the player is led to the inventory tutorial. The shop only
// notes this and closes; opening the tutorial is left to CloseAnimationComplete, so that it does
// not appear over a shop still on its way out.
void UIShop::OnBuyShopDone() {
  if (!m_getPlayerGameInfo || m_getPlayerGameInfo->GetTutorialCompleted(FTP_Inventory)) return;
  m_bTutorialInventory = true;
  Close();
}

void UIShop::CloseAnimationComplete() {
  if (!m_bTutorialInventory) return;
  // Cleared before the tutorial opens, so one purchase leads to one tutorial at most, even if
  // opening it fails.
  m_bTutorialInventory = false;
  PopUpManager* manager = PopUpManager::Instance();
  auto* tutorial = manager ? manager->OpenPopUpUI<UITutorial>(UI_TUTORIAL) : nullptr;
  if (!tutorial) return;
  tutorial->SetEvent([](TutorialPhase ePhase) { PlayerGameInfo::Instance()->SetTutorialComplete(ePhase); }, nullptr);
  tutorial->SetInfo(FTP_Inventory, 0, 0);
}

void UIShop::CloseWindow() {
  UIPopUp::CloseWindow();
  // The rows themselves stay for the next opening; only the borrowed models and textures go back.
  // All three lists are covered, since every tab visited may hold previews.
  for (UIShopList* list : Lists())
    if (list) list->ReleasePreviews();
}

void UIShop::OnDestroy() {
  OnRefreshGoodsEvent = nullptr;
  OnRefreshInventoryEvent = nullptr;
  OnRewardGoodsEffectEvent = nullptr;
  UIPopUp::OnDestroy();
}

// ---- buy question ----

void UIShopBuyAsk::SetLocalize() {
  if (m_labelLocalize.size() > 0) PimTools::SetLabelText(m_labelLocalize[0], OrbaltDataManager::ToLocalize("$strKey_UI_YES"));
  if (m_labelLocalize.size() > 1) PimTools::SetLabelText(m_labelLocalize[1], OrbaltDataManager::ToLocalize("$strKey_UI_NO"));
}

void UIShopBuyAsk::SetInfo(const rtDataShop* dataShop) {
  // The popup is reused, so each question starts as declined. Closing it in any way other than
  // OnClickBuy then buys nothing.
  m_bBuy = false;
  m_dataShop = dataShop;
  const rtDataItem* pay = dataShop ? dataShop->linkPaymentItem : nullptr;
  const float price = dataShop ? dataShop->m_PaymentItemCount : 0.0f;
  PimTools::SetLabelText(m_labelBuyAsk, TextFormat::Format(OrbaltDataManager::ToLocalize("$strKey_Shop_BuyItem_Ask"),
                                                           ViewName(dataShop ? dataShop->linkBuyItem : nullptr)));
  PimTools::SetLabelText(m_labelPayDescription,
                         TextFormat::Format(OrbaltDataManager::ToLocalize("$strKey_Shop_BuyItem_PayDescription"),
                                            ViewName(pay), price));
  PimTools::SetSprite(m_spritePayIcon, pay ? pay->m_strImageName : std::string(), false);
  // The minus sign shows the price as an amount taken from the player.
  PimTools::SetLabelText(m_labelPayCount, "-" + TextFormat::Number(price));
}

void UIShopBuyAsk::OnClickBuy() {
  // Only notes the answer. The purchase starts when the closing animation has ended, so a message
  // box or waiting screen does not open while the question is still visible.
  m_bBuy = true;
  Close();
}

void UIShopBuyAsk::CloseAnimationComplete() {
  // The answer is taken and reset before the callback runs, so the same yes cannot buy twice.
  const bool buy = m_bBuy;
  m_bBuy = false;
  if (buy && OnBuyEvent) {
    // Called through a local copy, because the callback may open this question again or destroy
    // it, and that would replace or clear the member while it is running.
    BuyEvent confirm = OnBuyEvent;
    confirm(m_dataShop);
  }
}

void UIShopBuyAsk::OnDestroy() {
  OnBuyEvent = nullptr;
  UIPopUp::OnDestroy();
}
