// The weapon-reveal screen (36) and its row list: the weapons a weapon box or a reward gave, in one centred
// row, uncovered one after another (the k-th row 0.5 s x k after the opening), then the "complete" banner
// and the exit control. The screen only displays; its done callback runs once after its closing animation.
// Each row previews its model: a render texture lent by the asset caches and a model lent by the
// player-model pool, both given back when the screen closes.
//
//   auto* reveal = PopUpManager::Instance()->OpenPopUpUI<UIShopBuyWeaponComplete>(UI_SHOP_BUY_WEAPON_COMPLETE);
//   reveal->SetEvent(onDone);     // optional
//   reveal->SetInfo(rows);        // starts the opening animation
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "battle/BonelEffect.h"
#include "core/Fader.h"
#include "engine/camera.h"
#include "engine/resources.h"
#include "engine/widgets.h"
#include "ui/UIListBase.h"
#include "ui/UIListItemBase.h"
#include "ui/UIPopUp.h"

class rtDataItem;
class rtDataWeapon;

class UIShopBuyWeaponCompleteListItem : public UIListItemBase {
 public:
  // ---- Set by the template ----
  engine::Transform* m_tranBuyItem = nullptr;  // where the reveal effect plays
  engine::GameObject* m_objResult = nullptr;   // shown once revealed
  engine::Label* m_labelWeaponKind = nullptr;
  engine::Label* m_labelWeaponName = nullptr;
  engine::Camera* m_cameraModel = nullptr;
  engine::UITexture* m_texModel = nullptr;
  engine::Transform* m_tranModelPos = nullptr;
  engine::Sprite* m_spriteGrade = nullptr;

  engine::GameObject* m_objModel = nullptr;
  std::string m_strModelName;

  // A weapon row shows its kind, name, grade and model; any other item row its name alone.
  void SetInfo(const rtDataItem* dataItem);
  // Starts the reveal after that delay (game time).
  void OnShow(float fDelayTime);
  // Gives the model and the render texture back.
  void ReleasePreview();
  void OnDestroy() override;

 private:
  void SetModel(const std::string& strModelName);
  engine::Routine Reveal(float fDelayTime);
  void StopEffect();
  engine::RenderTexture* m_renderTexture = nullptr;
  EffectHandle m_effect;  // the reveal effect while it loops
};

class UIShopBuyWeaponCompleteList : public UIListBase {
 public:
  void SetInfo(const std::vector<const rtDataItem*>& listWeapon);
  // Each placement moves one row width to the right.
  void CalNextItemPosition(float& fPosGab_X, float& fPosGab_Y, int nWidth, int nHeight, int nIndex) override;
  // The active rows, left to right.
  std::vector<UIShopBuyWeaponCompleteListItem*> ActiveRows() const;
  void ReleasePreviews();
};

class UIShopBuyWeaponComplete : public UIPopUp {
 public:
  static constexpr int kRowWidth = 140;

  // ---- Set by the template ----
  engine::Camera* m_CompleteCamera = nullptr;
  engine::Transform* m_tranBuyComplete = nullptr;
  UIShopBuyWeaponCompleteList* m_UIWeaponList = nullptr;
  engine::Sprite* m_spriteLine = nullptr;

  int m_nWeaponCount = 0;
  std::function<void()> OnBuyWeaponDoneEvent;

  UI_ID GetPopUIID() const override { return UI_SHOP_BUY_WEAPON_COMPLETE; }
  void SetLocalize() override;
  void OnLanguageChange() override;
  // The base close, then the banner hidden and the previews given back.
  void Close() override;
  // The opening starts in SetInfo, once the size is known.
  void OpenAnimation() override {}
  void OpenAnimationComplete() override;
  // The done callback, once.
  void CloseAnimationComplete() override;
  // Also drops the done callback: a close without the closing step leaves none for a later opening.
  void CloseWindow() override;
  int SetPosAndDepth(engine::Vector3 pos, int depth) override;
  void OnDestroy() override;

  void SetEvent(std::function<void()> buyWeaponDoneEvent) { OnBuyWeaponDoneEvent = std::move(buyWeaponDoneEvent); }
  void SetInfo(const std::vector<const rtDataItem*>& listWeapon);

  static void RegisterTemplate(engine::Resources& resources);

 protected:
  // The frame, banner, strip and list of both reveal screens; the popup is made by the caller.
  static engine::GameObject* BuildScreen(engine::GameObject& root, UIShopBuyWeaponComplete& screen,
                                         const engine::Template* row);

 private:
  engine::Routine ShowBanner();
  Fader m_fader;
};
