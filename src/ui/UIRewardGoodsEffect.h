// Base of the popups that pay goods on confirmation (the quest reward): OK asks the hub to fly the goods
// from the popup's icon to the counters, waits 1.5 s while they fly, then closes.
//
//   popup->SetEvent([hub](int item, double count, engine::Camera* cam, engine::Vector3 pos) {
//     hub->OnRewardGoodsItem(item, count, cam, pos);
//   });
//   popup->SetInfo(nGoodsIndex, dCount, iconTransform);
#pragma once

#include <functional>

#include "engine/camera.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "ui/UIPopUp.h"

class UIRewardGoodsEffect : public UIPopUp {
 public:
  using RewardGoodsEffectEvent =
      std::function<void(int nItemIndex, double dRewardCount, engine::Camera* camera, engine::Vector3 vPos)>;

  engine::Transform* m_tranGoods = nullptr;  // where the goods fly from
  int m_nRewardItemIndex = 0;
  double m_dRewardCount = 0;
  bool m_bClicked = false;

  void SetLocalize() override {}
  void OnDestroy() override;

  void SetEvent(RewardGoodsEffectEvent rewardGoodsEffectEvnet) { OnRewardGoodsEffectEvent = std::move(rewardGoodsEffectEvnet); }
  // Clears the confirmation.
  virtual void SetInfo(int nRewardItemIndex, double dRewardCount, engine::Transform* tranGoods);
  // Once per SetInfo: the flight, 1.5 s, then OnCloseForGoodsEffect.
  virtual void OnOkReward();
  virtual void OnCloseForGoodsEffect() { Close(); }

 private:
  engine::Routine RewardGoodsEffect();

  RewardGoodsEffectEvent OnRewardGoodsEffectEvent;
};
