/*
 * Plays out a confirmed reward: SetInfo stores the goods and rearms the button, and OnOkReward
 * starts one coroutine that launches the flight, waits, then calls OnCloseForGoodsEffect. Without
 * a flight callback the wait and the close still happen.
 */
#include "ui/UIRewardGoodsEffect.h"

namespace {
constexpr float kFlightWait = 1.5f;
}

void UIRewardGoodsEffect::OnDestroy() {
  UIPopUp::OnDestroy();
  OnRewardGoodsEffectEvent = nullptr;
}

void UIRewardGoodsEffect::SetInfo(int nRewardItemIndex, double dRewardCount, engine::Transform* tranGoods) {
  m_nRewardItemIndex = nRewardItemIndex;
  m_dRewardCount = dRewardCount;
  m_tranGoods = tranGoods;
  m_bClicked = false;
}

void UIRewardGoodsEffect::OnOkReward() {
  if (m_bClicked) return;
  m_bClicked = true;
  StartCoroutine(RewardGoodsEffect());
}

engine::Routine UIRewardGoodsEffect::RewardGoodsEffect() {
  if (OnRewardGoodsEffectEvent) {
    engine::Vector3 pos = m_tranGoods ? m_tranGoods->position() : transform().position();
    // The call goes through a copy, so the callback may replace or clear the member while it runs.
    RewardGoodsEffectEvent flight = OnRewardGoodsEffectEvent;
    flight(m_nRewardItemIndex, m_dRewardCount, m_PopupCamera, pos);
  }
  co_await engine::WaitForSeconds(kFlightWait);
  OnCloseForGoodsEffect();
}
