// Goods icons that fly from where a reward appeared to a HUD counter. A manager pools the icons of one
// layer; each icon waits its delay (real time), then curves to its landing point (game time) and runs its
// arrival callback once, with its record, when it reaches or passes the point.
//
//   stGetItemEffect fly{.nItemIndex = coin, .dCount = 25, .strPrefabsName = "GetItem", ...,
//                       .OnAddGetItemEvent = [hub](stGetItemEffect e) { hub->OnGetRewardGold(e); }};
//   manager->AddGetItem(fly, 1);
//   manager->AllForceDelete();  // drops every icon; nothing is credited
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Fader.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/widgets.h"

struct stGetItemEffect {
  int nItemIndex = 0;
  double dCount = 0;
  std::string strArriveSoundName;
  std::string strPrefabsName;
  engine::Vector3 vStart{};
  engine::Vector3 vEnd{};
  engine::Vector3 vStartDir{};
  float fSpeedRate = 1;
  float fSizeRate = 1;
  float fDelayTime = 0;
  std::function<void(stGetItemEffect)> OnAddGetItemEvent;
};

class UIGetItem : public engine::Component {
 public:
  static constexpr const char* kTemplateName = "GetItem";

  engine::GameObject* m_obj = nullptr;
  engine::Transform* m_tran = nullptr;
  stGetItemEffect m_GetItemData;
  engine::Sprite* m_spriteIcon = nullptr;
  Fader m_faderSpeed, m_faderRotate;
  engine::Vector3 m_vDir{};
  float m_fMaxMoveSpeed = 0.8f;
  float m_fMaxDistance = 0;
  float m_fDelayTime = 0;
  bool m_bActive = false;

  // The "GetItem" icon template (a sprite), registered once under the UI prefab folder.
  static void RegisterTemplate(engine::Resources& resources);

  void Awake() override;
  void Update() override;
  void SetInfo(const stGetItemEffect& itemData);
  // The wait before the icon is shown, on real time.
  void OnUpdate();
  void SetForceDeActive();
  bool IsActive() const { return m_bActive; }

 private:
  void Arrive();
};

class UIGetItemManager : public engine::Component {
 public:
  engine::Transform* m_trans = nullptr;
  std::vector<UIGetItem*> m_listGetItem;
  std::vector<UIGetItem*> m_stackGetItem;

  void Awake() override;
  void Update() override;
  // nShowCount icons of the record, the i-th with i x 0.03 s more delay than the one before; none without
  // the icon template.
  void AddGetItem(stGetItemEffect itemEffectData, int nShowCount);
  UIGetItem* GetDeActiveGetItem();
  void AllForceDelete();

 private:
  UIGetItem* MakeGetItem(const engine::Template& prefab);
};
