/*
 * Asks before a purchase and reports the answer late: OnBuy only sets a flag and starts the close,
 * and CloseAnimationComplete later reads the flag and hands the item's id to the callback.
 * Refusing closes without the flag, so the callback is not run. SetInfo must come before the
 * question is answered, as it stores the id and clears any earlier confirmation. RegisterTemplate
 * builds the widgets and wires both buttons.
 */
#include "ui/UIBuyAsk.h"

#include <string>

#include "data/OrbaltDataManager.h"
#include "ui/PimTools.h"
#include "ui/UIFunction.h"
#include "ui/UIPopUpTemplate.h"
#include "ui/UITemplateTools.h"

// The sizes are checked because the label list may hold fewer than two entries, for instance
// before the template has filled it.
void UIBuyAsk::SetLocalize() {
  if (m_labelLocalize.size() > 0) PimTools::SetLabelText(m_labelLocalize[0], OrbaltDataManager::ToLocalize("$strKey_UI_YES"));
  if (m_labelLocalize.size() > 1) PimTools::SetLabelText(m_labelLocalize[1], OrbaltDataManager::ToLocalize("$strKey_UI_NO"));
}

void UIBuyAsk::SetInfo(int64_t lItemUID, std::string_view strAsk, std::string_view strDescription,
                       std::string_view strPayIcon, int nPayCount) {
  m_lItemUID = lItemUID;
  m_bBuy = false;
  PimTools::SetLabelText(m_labelAsk, strAsk);
  PimTools::SetLabelText(m_labelDescriprion, strDescription);
  PimTools::SetSprite(m_spritePayIcon, strPayIcon, false);
  std::string price = "-";
  price += UIFunction::GetMeasureString(static_cast<double>(nPayCount));
  PimTools::SetLabelText(m_labelPayCount, price);
}

void UIBuyAsk::OnBuy() {
  // Closing already (refused or confirmed): a late confirmation changes nothing.
  if (IsClosing()) return;
  m_bBuy = true;
  Close();
}

void UIBuyAsk::CloseAnimationComplete() {
  if (m_bBuy && OnDisassembleEvent) {
    // Called through a copy, so the callback may replace or clear OnDisassembleEvent, as OnDestroy
    // does, without destroying the function that is running.
    std::function<void(int64_t)> confirm = OnDisassembleEvent;
    confirm(m_lItemUID);
  }
}

void UIBuyAsk::OnDestroy() {
  UIPopUp::OnDestroy();
  // Dropping the function also releases whatever it captured.
  OnDisassembleEvent = nullptr;
}

void UIBuyAsk::RegisterTemplate(engine::Resources& resources) {
  UIPopUpTemplate::Register(resources, UI_BUY_ASK, "UIBuyAsk", [](engine::GameObject& root) {
    auto* ask = root.AddComponent<UIBuyAsk>();
    UIPopUpFrame frame = UITemplateTools::MakeFrame(root, *ask, {.width = 760, .height = 480});
    ask->m_labelAsk = UITemplateTools::MakeLabel(frame.content, "Ask", 680, 50);
    ask->m_labelAsk->transform().SetLocalPosition({0, 170, 0});
    ask->m_labelDescriprion = UITemplateTools::MakeLabel(frame.content, "Description", 680, 160);
    ask->m_labelDescriprion->transform().SetLocalPosition({0, 40, 0});
    ask->m_spritePayIcon = UITemplateTools::MakeSprite(frame.content, "PayIcon", "", 48, 48);
    ask->m_spritePayIcon->transform().SetLocalPosition({-80, -70, 0});
    ask->m_labelPayCount = UITemplateTools::MakeLabel(frame.content, "PayCount", 200, 48);
    ask->m_labelPayCount->transform().SetLocalPosition({40, -70, 0});
    // Filled by MakeLabelButton with each button's label; their order in m_labelLocalize must
    // match the indices SetLocalize reads.
    engine::Label* yesLabel = nullptr;
    engine::Label* noLabel = nullptr;
    engine::Button* yes =
        UITemplateTools::MakeLabelButton(frame.content, "Buy", [ask] { ask->OnBuy(); }, &yesLabel, 240, 80);
    yes->transform().SetLocalPosition({-150, -180, 0});
    engine::Button* no =
        UITemplateTools::MakeLabelButton(frame.content, "Cancel", [ask] { ask->Close(); }, &noLabel, 240, 80);
    no->transform().SetLocalPosition({150, -180, 0});
    ask->m_labelLocalize = {yesLabel, noLabel};
  });
}
