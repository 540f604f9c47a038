/*
 * Runs the dialogs that come before an enchantment or a disassembly. The weapon screen collects a
 * target and a material in two cells, then opens the enchant question with the price of the next
 * level; its OK leads back to the weapon screen, which passes both uids to its start callback.
 * Both questions set a flag on OK, close, and report from CloseAnimationComplete. Fixed texts are
 * matched to labels by position, so the order in which a template creates its labels must agree
 * with the key order in SetLocalize.
 */
#include "menus/UIEnchantAsks.h"

#include <string>

#include "core/TextFormat.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataRows.h"
#include "menus/UIInventoryWeaponItem.h"
#include "player/GlobalFunction.h"
#include "player/ItemInfo.h"
#include "player/WeaponItemInfo.h"
#include "ui/PimTools.h"
#include "ui/PopUpManager.h"
#include "ui/UIPopUpTemplate.h"
#include "ui/UITemplateTools.h"

namespace {

constexpr const char* kOKKey = "$strKey_UI_OK";
constexpr const char* kCancleKey = "$strKey_UI_Cancle";
constexpr const char* kWrongMaterialKey = "$strKey_Enchant_Weapon_DoNot_Use_Description";
constexpr const char* kNoMaterialKey = "$strKey_Enchant_Weapon_Error_Enough";

// Pairs keys with labels by index. Surplus keys are skipped and surplus labels keep their text, so
// a wrong creation order shows up as swapped texts, not as an error.
void SetTexts(std::vector<engine::Label*>& labels, std::initializer_list<const char*> keys) {
  size_t i = 0;
  for (const char* key : keys) {
    if (i < labels.size()) PimTools::SetLabelText(labels[i], OrbaltDataManager::ToLocalize(key));
    ++i;
  }
}

void Warn(const char* key) {
  PopUpManager::OnMessageBox("", OrbaltDataManager::ToLocalize(key), MsbT_Warning, nullptr);
}

WeaponItemInfo* WeaponOf(const UIInventoryWeaponItem* cell) { return cell ? cell->GetWeaponItemInfo() : nullptr; }

void Mark(WeaponItemInfo* weapon, EnchantChoiceType type) {
  if (weapon) weapon->SetEnchantChoiceType(type);
}

// Two labelled buttons side by side; their labels join the popup's fixed labels.
template <class OK, class Cancel>
void MakeButtons(UIPopUp& popup, engine::GameObject* content, float y, OK ok, Cancel cancel) {
  // Filled in by MakeLabelButton through the pointers passed below.
  engine::Label* okLabel = nullptr;
  engine::Label* noLabel = nullptr;
  UITemplateTools::MakeLabelButton(content, "OK", ok, &okLabel, 240, 80)->transform().SetLocalPosition({150, y, 0});
  UITemplateTools::MakeLabelButton(content, "Cancle", cancel, &noLabel, 240, 80)
      ->transform()
      .SetLocalPosition({-150, y, 0});
  // OK goes in before cancel. Whether the pair lands at [0] and [1] or further on depends on how
  // many MakeText calls the template made before this one.
  popup.m_labelLocalize.push_back(okLabel);
  popup.m_labelLocalize.push_back(noLabel);
}

engine::Label* MakeText(UIPopUp& popup, engine::GameObject* content, const char* name, float y) {
  engine::Label* label = UITemplateTools::MakeLabel(content, name, 680, 60);
  label->transform().SetLocalPosition({0, y, 0});
  // Joins the list at the next free position, so moving a MakeText call in a template changes
  // which key the label receives.
  popup.m_labelLocalize.push_back(label);
  return label;
}

}  // namespace

// ---- weapon enchant (23) ----

void UIInventoryWeaponEnchant::SetLocalize() {
  // Title, OK button, cancel button, then the two descriptions: the same order as the calls in
  // RegisterTemplate.
  SetTexts(m_labelLocalize, {"$strKey_UI_Enchant", "$strKey_Inventory_Do_Enchant", kCancleKey,
                             "$strKey_Enchant_Weapon_Description", "$strKey_Enchant_Weapon_Description2"});
}

void UIInventoryWeaponEnchant::OnDestroy() {
  // Dropping the callbacks releases whatever they captured before the base class tears the popup
  // down.
  OnEnchantStart = nullptr;
  OnEnchantCancle = nullptr;
  UIPopUp::OnDestroy();
}

void UIInventoryWeaponEnchant::UpdateAndroidKey(AndroidKeyReult keyState) {
  // Ignored while the key is disabled or the popup is already closing, so the cancel callback is
  // not run again by a key press during the close.
  if (keyState == AKR_Back && !GetDisableAndroidKey() && !IsClosing()) OnClickCancle();
}

void UIInventoryWeaponEnchant::SetEvent(EnchantStartEvent enchantStart, std::function<void()> enchantCancle) {
  OnEnchantStart = std::move(enchantStart);
  OnEnchantCancle = std::move(enchantCancle);
}

void UIInventoryWeaponEnchant::SetInfo(WeaponItemInfo* weaponItemInfo) {
  if (m_LeftWeaponItem) m_LeftWeaponItem->SetInfo(weaponItemInfo);
  if (m_RightWeaponItem) m_RightWeaponItem->SetInfo(nullptr);
}

WeaponItemInfo* UIInventoryWeaponEnchant::GetTarget() const { return WeaponOf(m_LeftWeaponItem); }
WeaponItemInfo* UIInventoryWeaponEnchant::GetMaterial() const { return WeaponOf(m_RightWeaponItem); }

// Takes a weapon as material when it shares the target's item index but has another uid. With a
// target of index 5 and uid 10, a weapon of index 5 and uid 11 is accepted, one of index 6 brings
// the warning, and uid 10 itself is ignored silently.
void UIInventoryWeaponEnchant::AddEnchantItem(WeaponItemInfo* weaponItemInfo) {
  WeaponItemInfo* target = GetTarget();
  if (!weaponItemInfo || !target || !m_RightWeaponItem) return;
  if (weaponItemInfo->GetItemIndex() != target->GetItemIndex()) {
    Warn(kWrongMaterialKey);
    return;
  }
  if (weaponItemInfo->GetItemUID() == target->GetItemUID()) return;
  // Must run before the cell is overwritten, because GetMaterial reads the cell and would
  // afterwards return the new weapon.
  if (GetMaterial() != weaponItemInfo) Mark(GetMaterial(), ECT_None);
  Mark(weaponItemInfo, ECT_Right);
  m_RightWeaponItem->SetInfo(weaponItemInfo);
}

void UIInventoryWeaponEnchant::SubEnchantItem() {
  // Empties the cell and leaves the weapon's choice marker as it is.
  if (m_RightWeaponItem) m_RightWeaponItem->SetInfo(nullptr);
}

void UIInventoryWeaponEnchant::OnClickEnchant() {
  WeaponItemInfo* material = GetMaterial();
  WeaponItemInfo* target = GetTarget();
  // The material is checked first so that a missing one is explained to the player; a missing
  // target ends the click silently.
  if (!material) {
    Warn(kNoMaterialKey);
    return;
  }
  if (!target) return;
  // The price belongs to the level to be reached: a target at level 3 looks up the row for level
  // 4. Without such a row no question opens.
  const rtDataEnchant* next = target->GetDataEnchant(target->GetItemLevel() + 1);
  if (!next) return;
  PopUpManager* popups = PopUpManager::Instance();
  auto* ask = popups ? popups->OpenPopUpUI<UIInventoryEnchantAsk>(UI_ENCHANT_ASK) : nullptr;
  if (!ask) return;
  // The callback is stored in another popup, so it holds a Ref and tests it before use instead of
  // relying on a raw this.
  engine::Ref<UIInventoryWeaponEnchant> self(this);
  ask->SetEvent([self](ItemInfo* item) {
    if (self) self->OnStartWeaponEnchant(item);
  });
  // No item is handed over, so the question reports null; OnStartWeaponEnchant takes the weapons
  // from the cells instead.
  ask->SetInfo(nullptr, next);
}

void UIInventoryWeaponEnchant::OnStartWeaponEnchant(ItemInfo*) {
  WeaponItemInfo* target = GetTarget();
  WeaponItemInfo* material = GetMaterial();
  // The cells are read again here because they may have changed since the question was opened. The
  // two uids must still differ, or a weapon would be used up on itself.
  if (!target || !material || target->GetItemUID() == material->GetItemUID()) return;
  if (OnEnchantStart) OnEnchantStart(target->GetItemUID(), material->GetItemUID());
}

void UIInventoryWeaponEnchant::OnClickCancle() {
  // Runs from a local copy, so the callback may replace or clear the field while it is running.
  // The popup closes after it returns.
  std::function<void()> cancel = OnEnchantCancle;
  if (cancel) cancel();
  Close();
}

// ---- enchant question (28) ----

void UIInventoryEnchantAsk::SetLocalize() { SetTexts(m_labelLocalize, {kOKKey, kCancleKey, "$strKey_Enchant_Description"}); }

void UIInventoryEnchantAsk::OnDestroy() {
  OnEnchantEvent = nullptr;
  UIPopUp::OnDestroy();
}

void UIInventoryEnchantAsk::SetInfo(ItemInfo* itemInfo, const rtDataEnchant* dataEnchant) {
  // A choice left from an earlier showing must not count for the new question.
  m_bEnchant = false;
  // Remembers that an item was given. An expired weak pointer and one that was never set both lock
  // to null, and CloseAnimationComplete has to tell them apart.
  m_bHasItem = itemInfo != nullptr;
  // Holds the item without owning it. weak_from_this yields a usable pointer only for an item
  // managed by a shared_ptr.
  m_ItemInfo = itemInfo ? itemInfo->weak_from_this() : std::weak_ptr<ItemInfo>();
  const rtDataItem* payment = dataEnchant ? dataEnchant->linkPaymentItem.GetData() : nullptr;
  // The price as the row has it, in full (not shortened).
  const std::string count = std::to_string(dataEnchant ? dataEnchant->m_PaymentItemCount : 0);
  // A missing row or payment item gives an empty name, and a missing row a count of 0, so the
  // texts are still written.
  const std::string name = payment ? OrbaltDataManager::ToLocalize(payment->m_strViewName) : std::string();
  PimTools::SetLabelText(m_labelPayCountDescription,
                         TextFormat::Format(OrbaltDataManager::ToLocalize("$strKey_Enchant_Pay_Description"), name,
                                            count));
  // The price reads as a deduction: a count of 50 shows "-50".
  PimTools::SetLabelText(m_labelPayCount, "-" + count);
}

void UIInventoryEnchantAsk::OnClickEnchant() {
  // Records the answer only; the callback waits until the closing step.
  m_bEnchant = true;
  Close();
}

void UIInventoryEnchantAsk::CloseAnimationComplete() {
  const bool bChosen = m_bEnchant;
  // Cleared before the report, so one OK leads to one report at most, even if this step runs
  // again.
  m_bEnchant = false;
  if (!bChosen || !OnEnchantEvent) return;
  // The locked pointer keeps the item alive until the callback returns.
  std::shared_ptr<ItemInfo> item = m_ItemInfo.lock();
  // An item that was given but no longer exists cancels the report. When none was given the
  // callback still runs, with null.
  if (m_bHasItem && !item) return;
  EnchantEvent report = OnEnchantEvent;
  report(item.get());
}

// ---- disassembly question (29) ----

void UIInventoryDisassembleAsk::SetLocalize() {
  SetTexts(m_labelLocalize,
           {kOKKey, kCancleKey, "$strKey_Disassemble_Description", "$strKey_Disassemble_Get_Description"});
}

void UIInventoryDisassembleAsk::OnDestroy() {
  OnDisassembleEvent = nullptr;
  UIPopUp::OnDestroy();
}

void UIInventoryDisassembleAsk::SetInfo(WeaponItemInfo* weaponItemInfo) {
  m_bDisassemble = false;
  // Keeps the uid instead of the pointer, so the weapon may go away while the question is open. 0
  // stands for no weapon and blocks the report.
  m_lWeaponUID = weaponItemInfo ? weaponItemInfo->GetItemUID() : 0;
  const int gems = weaponItemInfo ? GlobalFunction::GetDisassembleGetGemCount(weaponItemInfo) : 0;
  PimTools::SetLabelText(m_labelGetCount, "+" + std::to_string(gems));
}

void UIInventoryDisassembleAsk::OnDisassemble() {
  m_bDisassemble = true;
  Close();
}

void UIInventoryDisassembleAsk::CloseAnimationComplete() {
  const bool bChosen = m_bDisassemble;
  m_bDisassemble = false;
  // All three conditions are needed: OK was pressed, a callback is set and SetInfo received a
  // weapon.
  if (!bChosen || !OnDisassembleEvent || m_lWeaponUID == 0) return;
  // Called through a copy, so the callback may set a new event on this popup while it runs.
  DisassembleEvent report = OnDisassembleEvent;
  report(m_lWeaponUID);
}

// ---- templates ----

void UIInventoryWeaponEnchant::RegisterTemplate(engine::Resources& resources) {
  UIPopUpTemplate::Register(resources, UI_INVENTORY_WEAPON_ENCHANT, "UIInventoryWeaponEnchant",
                            [](engine::GameObject& root) {
                              auto* p = root.AddComponent<UIInventoryWeaponEnchant>();
                              UIPopUpFrame frame = UITemplateTools::MakeFrame(root, *p, {.width = 760, .height = 520});
                              // The title is created before the buttons and the descriptions after
                              // them, which gives the label order that SetLocalize expects. Screen
                              // positions are set separately and do not affect it.
                              MakeText(*p, frame.content, "Title", 220);
                              p->m_LeftWeaponItem = UIInventoryWeaponItem::Build(frame.content, "Left");
                              p->m_LeftWeaponItem->transform().SetLocalPosition({-150, 60, 0});
                              p->m_RightWeaponItem = UIInventoryWeaponItem::Build(frame.content, "Right");
                              p->m_RightWeaponItem->transform().SetLocalPosition({150, 60, 0});
                              MakeButtons(*p, frame.content, -190, [p] { p->OnClickEnchant(); },
                                          [p] { p->OnClickCancle(); });
                              MakeText(*p, frame.content, "Description", -60);
                              MakeText(*p, frame.content, "Description2", -110);
                            });
}

void UIInventoryEnchantAsk::RegisterTemplate(engine::Resources& resources) {
  UIPopUpTemplate::Register(resources, UI_ENCHANT_ASK, "UIInventoryEnchantAsk", [](engine::GameObject& root) {
    auto* p = root.AddComponent<UIInventoryEnchantAsk>();
    UIPopUpFrame frame = UITemplateTools::MakeFrame(root, *p, {.width = 700, .height = 440});
    // Cancel merely closes: the flag stays false and CloseAnimationComplete reports nothing. The
    // buttons come before the question text to take label positions [0] and [1].
    MakeButtons(*p, frame.content, -150, [p] { p->OnClickEnchant(); }, [p] { p->Close(); });
    MakeText(*p, frame.content, "Description", 140);
    // The two payment labels stay out of m_labelLocalize, since SetInfo writes their texts.
    p->m_labelPayCountDescription = UITemplateTools::MakeLabel(frame.content, "PayDescription", 680, 60);
    p->m_labelPayCountDescription->transform().SetLocalPosition({0, 50, 0});
    p->m_labelPayCount = UITemplateTools::MakeLabel(frame.content, "PayCount", 240, 50);
    p->m_labelPayCount->transform().SetLocalPosition({0, -30, 0});
  });
}

void UIInventoryDisassembleAsk::RegisterTemplate(engine::Resources& resources) {
  UIPopUpTemplate::Register(resources, UI_DISASSEMBLE_ASK, "UIInventoryDisassembleAsk", [](engine::GameObject& root) {
    auto* p = root.AddComponent<UIInventoryDisassembleAsk>();
    UIPopUpFrame frame = UITemplateTools::MakeFrame(root, *p, {.width = 700, .height = 440});
    // Here too the buttons must precede both texts, whose keys come third and fourth.
    MakeButtons(*p, frame.content, -150, [p] { p->OnDisassemble(); }, [p] { p->Close(); });
    MakeText(*p, frame.content, "Description", 140);
    MakeText(*p, frame.content, "GetDescription", 50);
    p->m_labelGetCount = UITemplateTools::MakeLabel(frame.content, "GetCount", 240, 50);
    p->m_labelGetCount->transform().SetLocalPosition({0, -30, 0});
  });
}

void RegisterEnchantAskTemplates(engine::Resources& resources) {
  UIInventoryWeaponEnchant::RegisterTemplate(resources);
  UIInventoryEnchantAsk::RegisterTemplate(resources);
  UIInventoryDisassembleAsk::RegisterTemplate(resources);
}
