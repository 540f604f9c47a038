/*
 * Shows a question and passes the tapped answer to a callback. Awake records where the OK button
 * stands in the template, and each SetInfo then rewrites texts, colour, callbacks and button
 * layout, so a box used again keeps nothing of its previous question. The one-button form runs the
 * two-button form first and changes its layout afterwards. Both buttons end in Answer.
 */
#include "ui/UIMessageBox.h"

#include "data/OrbaltDataManager.h"
#include "ui/PimTools.h"
#include "ui/UIPopUpTemplate.h"
#include "ui/UITemplateTools.h"

void UIMessageBox::Awake() {
  UIPopUp::Awake();
  // Has to be read before a one-button question moves the button to x = 0; with the template below
  // the value is -150.
  if (m_transYes) m_nYesX = static_cast<int>(m_transYes->localPosition().x);
}

void UIMessageBox::OnDestroy() {
  UIPopUp::OnDestroy();
  OnOKEvent = nullptr;
  OnCancleEvent = nullptr;
}

void UIMessageBox::SetLocalize() {
  if (m_labelLocalize.size() > 0) PimTools::SetLabelText(m_labelLocalize[0], OrbaltDataManager::ToLocalize("$strKey_UI_YES"));
  if (m_labelLocalize.size() > 1) PimTools::SetLabelText(m_labelLocalize[1], OrbaltDataManager::ToLocalize("$strKey_UI_NO"));
}

void UIMessageBox::SetInfo(std::string_view strTitleName, std::string_view strDescription,
                           std::string_view strOKLabel, MessageBoxEvent okEvent, MessageBoxEvent cancleEvent,
                           UIMessageType eMsgType) {
  // The back key works again for each question, so a caller that wants it off must set the flag
  // after SetInfo.
  m_bDisableAndroidKey = false;
  PimTools::SetLabelText(m_labelTitle, strTitleName);
  PimTools::SetLabelText(m_labelDescription, strDescription);
  PimTools::SetColor(m_labelDescription, GetMessageTypeColor(eMsgType));
  if (!m_labelLocalize.empty()) {
    // Written in both cases, since the label may still hold the custom text of an earlier
    // question.
    if (strOKLabel.empty()) PimTools::SetLabelText(m_labelLocalize[0], OrbaltDataManager::ToLocalize("$strKey_UI_YES"));
    else PimTools::SetLabelText(m_labelLocalize[0], strOKLabel);
  }
  OnOKEvent = std::move(okEvent);
  OnCancleEvent = std::move(cancleEvent);
  if (m_transYes) {
    engine::Vector3 p = m_transYes->localPosition();
    // Undoes the centring of an earlier one-button question; only x changes, y and z stay as they
    // are.
    m_transYes->SetLocalPosition({static_cast<float>(m_nYesX), p.y, p.z});
  }
  SetExitActive(true);
  PimTools::SetActive(m_objNo, true);
}

void UIMessageBox::SetInfo(std::string_view strTitleName, std::string_view strDescription,
                           std::string_view strOKLabel, MessageBoxEvent okEvent, UIMessageType eMsgType) {
  // The null cancel callback also drops the one left from an earlier question.
  SetInfo(strTitleName, strDescription, strOKLabel, std::move(okEvent), nullptr, eMsgType);
  if (m_transYes) {
    engine::Vector3 p = m_transYes->localPosition();
    m_transYes->SetLocalPosition({0, p.y, p.z});
  }
  PimTools::SetActive(m_objNo, false);
}

void UIMessageBox::OnClickOK() { Answer(OnOKEvent); }

void UIMessageBox::OnClickCancle() { Answer(OnCancleEvent); }

void UIMessageBox::Answer(const MessageBoxEvent& answer) {
  // A box that is closing has had its answer: a second tap must not ask again.
  if (IsClosing()) return;
  if (!answer) {
    Close();
    return;
  }
  // The copy keeps the callback alive while it runs, even if it calls SetInfo on this box and so
  // replaces the member that answer refers to.
  MessageBoxEvent call = answer;
  call(this);
}

void UIMessageBox::RegisterTemplate(engine::Resources& resources) {
  UIPopUpTemplate::Register(resources, UI_MESSAGEBOX, "UIMessageBox", [](engine::GameObject& root) {
    auto* box = root.AddComponent<UIMessageBox>();
    UIPopUpFrame frame = UITemplateTools::MakeFrame(root, *box, {.width = 760, .height = 440});
    box->m_labelTitle = UITemplateTools::MakeLabel(frame.content, "Title", 680, 50);
    box->m_labelTitle->transform().SetLocalPosition({0, 160, 0});
    box->m_labelDescription = UITemplateTools::MakeLabel(frame.content, "Description", 680, 200);
    engine::Label* yesLabel = nullptr;
    engine::Label* noLabel = nullptr;
    engine::Button* yes =
        UITemplateTools::MakeLabelButton(frame.content, "Yes", [box] { box->OnClickOK(); }, &yesLabel, 240, 80);
    yes->transform().SetLocalPosition({-150, -150, 0});
    engine::Button* no =
        UITemplateTools::MakeLabelButton(frame.content, "No", [box] { box->OnClickCancle(); }, &noLabel, 240, 80);
    no->transform().SetLocalPosition({150, -150, 0});
    box->m_transYes = &yes->transform();
    box->m_objNo = &no->gameObject();
    // The order must match the indexes used in SetLocalize and SetInfo.
    box->m_labelLocalize = {yesLabel, noLabel};
  });
}
