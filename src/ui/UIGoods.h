// The HUD's gold and gem counters. Each holds the amount it shows or counts towards; a rise counts up over
// the counter's time, anything else is shown at once.
//
//   goods->InitGoods(gems, gold);  // shown at once
//   goods->AddGold(25);            // counts up 25 more
#pragma once

#include "engine/math.h"
#include "engine/object.h"
#include "ui/UICountAnimation.h"

class UIGoods : public engine::Component {
 public:
  static constexpr float kGoldCountTime = 0.3f;
  static constexpr float kGemCountTime = 1.0f;

  UICountAnimation* m_UIGold = nullptr;
  UICountAnimation* m_UIGem = nullptr;
  engine::Transform* m_tranGetGold = nullptr;
  engine::Transform* m_tranGetGem = nullptr;
  double m_dGold = 0;
  double m_dGem = 0;

  // Both counters under parent: gold on the left, gem on the right, each with its landing point.
  static UIGoods* Create(engine::GameObject* parent);

  void Awake() override;
  void InitGoods(double dGem, double dCoin);
  void AddGold(double dCount);
  void AddGem(double dCount);
  void OnRefeshGem(double dCount);
  engine::Vector3 GetGoldPosition() const;
  engine::Vector3 GetGemPosition() const;
  double GetGold() const { return m_dGold; }
  double GetGem() const { return m_dGem; }
};
