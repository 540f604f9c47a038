/*
 * Builds the offer box, switches it between three looks and hands a stored callback over at most
 * once. SetInfo picks the look from the kind of the row and fills just the widgets of that look.
 * OnClickShowADS takes the callback out of the box before closing it, since CloseWindow and
 * OnDestroy drop whatever is still stored. The caller therefore has to give the callback again for
 * each opening.
 */
#include "menus/UIADSBuffInfoBox.h"

#include <string>

#include "data/OrbaltDataManager.h"
#include "data/rtDataRows.h"
#include "ui/PimTools.h"
#include "ui/UIPopUpTemplate.h"
#include "ui/UITemplateTools.h"

namespace {

using SCT = CommDefine::SpecialContentsType;

// The order pairs with m_labelLocalize as RegisterTemplate fills it: the show caption first, the
// cancel caption second.
constexpr const char* kLocalizeKeys[] = {"$strKey_UI_ShowAds", "$strKey_UI_Cancle"};

}  // namespace

void UIADSBuffInfoBox::SetLocalize() {
  for (size_t i = 0; i < m_labelLocalize.size() && i < std::size(kLocalizeKeys); ++i)
    PimTools::SetLabelText(m_labelLocalize[i], OrbaltDataManager::ToLocalize(kLocalizeKeys[i]));
}

void UIADSBuffInfoBox::SetInfo(const rtDataSpecialContents* dataContents, std::string_view strTitle,
                               std::string_view strDescription) {
  PimTools::SetLabelText(m_labelTitle, strTitle);
  // Without a row the kind is the enum's zero value, which must be neither SCT_AdsBuff nor
  // SCT_GetGem, because those two branches read the row without testing it.
  const SCT kind = dataContents ? dataContents->m_eSpecialContentsType : SCT{};
  PimTools::SetActive(m_objBuff, kind == SCT::SCT_AdsBuff);
  PimTools::SetActive(m_objGetGem, kind == SCT::SCT_GetGem);
  // This condition is the exact complement of the two above, so one look is active whatever the
  // kind, including kinds added later.
  PimTools::SetActive(m_objNormal, kind != SCT::SCT_AdsBuff && kind != SCT::SCT_GetGem);
  if (kind == SCT::SCT_AdsBuff) {
    PimTools::SetSprite(m_spriteIcon, dataContents->m_strIconName, false);
    PimTools::SetLabelText(m_labelBuffInfo, strDescription);
  } else if (kind == SCT::SCT_GetGem) {
    PimTools::SetLabelText(m_labelGemCount, dataContents->m_GetItemCount);
  } else {
    PimTools::SetLabelText(m_labelNormalInfo,
                           dataContents ? OrbaltDataManager::ToLocalize(dataContents->m_strViewDescription)
                                        : std::string());
  }
}

void UIADSBuffInfoBox::OnClickShowADS() {
  if (!IsOpened() || IsClosing()) return;
  // The callback moves to a local first, so clearing the member while the box closes cannot lose
  // it. The member is then set to null explicitly because a moved-from std::function has no
  // specified content.
  std::function<void()> show = std::move(OnShowADSEvent);
  OnShowADSEvent = nullptr;
  Close();
  // Running the callback last means it finds the box already closing and may store a new callback
  // without this call wiping it.
  if (show) show();
}

void UIADSBuffInfoBox::CloseWindow() {
  UIPopUp::CloseWindow();
  OnShowADSEvent = nullptr;
}

void UIADSBuffInfoBox::OnDestroy() {
  OnShowADSEvent = nullptr;
  UIPopUp::OnDestroy();
}

void UIADSBuffInfoBox::RegisterTemplate(engine::Resources& resources) {
  using UT = UITemplateTools;
  UIPopUpTemplate::Register(resources, UI_ADS_BUFF_INFO, "UIADSBuffInfoBox", [](engine::GameObject& root) {
    auto* box = root.AddComponent<UIADSBuffInfoBox>();
    UIPopUpFrame frame = UT::MakeFrame(root, *box, {.width = 640, .height = 420});
    box->m_labelTitle = UT::MakeLabel(frame.content, "Title", 560, 50);
    box->m_labelTitle->transform().SetLocalPosition({0, 160, 0});
    box->m_objNormal = UT::MakeChild(frame.content, "Normal");
    box->m_labelNormalInfo = UT::MakeLabel(box->m_objNormal, "NormalInfo", 560, 120);
    box->m_objBuff = UT::MakeChild(frame.content, "Buff");
    box->m_spriteIcon = UT::MakeSprite(box->m_objBuff, "Icon", {}, 80, 80);
    box->m_spriteIcon->transform().SetLocalPosition({-200, 20, 0});
    box->m_labelBuffInfo = UT::MakeLabel(box->m_objBuff, "BuffInfo", 380, 120);
    box->m_labelBuffInfo->transform().SetLocalPosition({60, 20, 0});
    box->m_objGetGem = UT::MakeChild(frame.content, "GetGem");
    UT::MakeSprite(box->m_objGetGem, "GemIcon", "icon_gem", 64, 64)->transform().SetLocalPosition({-60, 20, 0});
    box->m_labelGemCount = UT::MakeLabel(box->m_objGetGem, "GemCount", 200, 50);
    box->m_labelGemCount->transform().SetLocalPosition({60, 20, 0});
    engine::Label* show = nullptr;
    engine::Label* cancel = nullptr;
    UT::MakeLabelButton(frame.content, "ShowAds", [box] { box->OnClickShowADS(); }, &show)
        ->transform().SetLocalPosition({-130, -150, 0});
    UT::MakeLabelButton(frame.content, "Cancel", [box] { box->OnClickCancel(); }, &cancel)
        ->transform().SetLocalPosition({130, -150, 0});
    // Both captions were filled in by the two MakeLabelButton calls above, so this line has to
    // follow them.
    box->m_labelLocalize = {show, cancel};
  });
}
