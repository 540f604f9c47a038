// The video offer box (39): what watching a video gives (a timed boost, gems, or another special content)
// before the video starts. The show button closes the box and then runs the show callback once; the cancel
// button and the back key only close it.
//
//   auto* box = PopUpManager::Instance()->OpenPopUpUI<UIADSBuffInfoBox>(UI_ADS_BUFF_INFO);
//   box->SetEvent(onShowVideo);
//   box->SetInfo(dataContents, strTitle, strDescription);
#pragma once

#include <functional>
#include <string_view>

#include "engine/resources.h"
#include "engine/widgets.h"
#include "ui/UIPopUp.h"

class rtDataSpecialContents;

class UIADSBuffInfoBox : public UIPopUp {
 public:
  // ---- Set by the template ----
  engine::GameObject* m_objNormal = nullptr;  // the three looks, one shown at a time
  engine::GameObject* m_objBuff = nullptr;
  engine::GameObject* m_objGetGem = nullptr;
  engine::Label* m_labelTitle = nullptr;
  engine::Label* m_labelNormalInfo = nullptr;
  engine::Sprite* m_spriteIcon = nullptr;
  engine::Label* m_labelBuffInfo = nullptr;
  engine::Label* m_labelGemCount = nullptr;

  std::function<void()> OnShowADSEvent;

  UI_ID GetPopUIID() const override { return UI_ADS_BUFF_INFO; }
  void SetLocalize() override;
  // Also drops the show callback, so that a later opening runs only the one it is given.
  void CloseWindow() override;
  void OnDestroy() override;

  void SetEvent(std::function<void()> showADSEvent) { OnShowADSEvent = std::move(showADSEvent); }
  // A boost shows its icon and the description, a gem offer its gem count, any other kind (or no row) the
  // row's own description.
  void SetInfo(const rtDataSpecialContents* dataContents, std::string_view strTitle, std::string_view strDescription);
  // Once per opening: a second tap while the box closes starts no second video.
  void OnClickShowADS();
  void OnClickCancel() { Close(); }

  static void RegisterTemplate(engine::Resources& resources);
};
