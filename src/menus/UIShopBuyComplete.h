// The character and spaceship purchase results (34, 35): the bought model with a burst effect, then the
// "complete" mark and the exit control. The character screen puts its pilot into the idle animation. The
// done callback runs once after the closing animation.
//
//   auto* done = PopUpManager::Instance()->OpenPopUpUI<UIShopBuyCharacterComplete>(UI_SHOP_BUY_CHARACTER_COMPLETE);
//   done->SetEvent(onDone);
//   done->SetInfo(modelName);
#pragma once

#include <functional>
#include <string_view>

#include "engine/resources.h"
#include "ui/UIComplete.h"

class UIShopBuyComplete : public UIComplete {
 public:
  void SetLocalize() override;
  // The model, the burst effect and its sound, then the mark.
  void OpenAnimationComplete() override;
  void CloseAnimationComplete() override;
  // Also drops the done callback: a close without the closing step leaves none for a later opening.
  void CloseWindow() override;
  void OnDestroy() override;

  void SetEvent(std::function<void()> buyDoneEvent) { OnBuyCharacterDoneEvent = std::move(buyDoneEvent); }

  std::function<void()> OnBuyCharacterDoneEvent;
};

class UIShopBuyCharacterComplete : public UIShopBuyComplete {
 public:
  UI_ID GetPopUIID() const override { return UI_SHOP_BUY_CHARACTER_COMPLETE; }
  // The base, then the pilot idles.
  void SetInfo(std::string_view strModelName) override;
};

class UIShopBuySpaceShipComplete : public UIShopBuyComplete {
 public:
  UI_ID GetPopUIID() const override { return UI_SHOP_BUY_SPACESHIP_COMPLETE; }
};

void RegisterShopBuyCompleteTemplates(engine::Resources& resources);
