/*
 * Labels the language and steering buttons and swaps their looks. Init writes the display name,
 * and SetInfo compares the choice passed in with the button's own item.
 */
#include "ui/LanguageButton.h"

#include "data/LanguageCode.h"
#include "ui/PimTools.h"
#include "ui/UIFunction.h"

void LanguageButton::Init() {
  std::string name = LanguageCode::GetLanguageUIString(m_LanguageItem.m_eLanguage);
  for (engine::Label* label : m_labelLanguage) PimTools::SetLabelText(label, name);
}

void LanguageButton::SetInfo(std::string_view eLanguageCode) {
  // The comparison is exact, so "english" does not match "English".
  bool current = eLanguageCode == m_LanguageItem.m_eLanguage;
  PimTools::SetActive(m_objOn, !current);
  PimTools::SetActive(m_objOff, current);
}

void PadButton::Init() {
  std::string name = UIFunction::GetOptionPadString(m_PadItem);
  for (engine::Label* label : m_labelPad) PimTools::SetLabelText(label, name);
}

void PadButton::SetInfo(VRType eType) {
  bool current = eType == m_PadItem;
  PimTools::SetActive(m_objOn, !current);
  PimTools::SetActive(m_objOff, current);
}
