// Tabs: a tab shows or hides its page; an object tab also switches its selected and unselected looks. A
// star shows its lit look.
#pragma once

#include "engine/object.h"

class UITab : public engine::Component {
 public:
  engine::GameObject* m_objWindow = nullptr;  // the tab's page

  void OnWindowActive(bool bActive);
};

class UIObjTab : public UITab {
 public:
  engine::GameObject* m_OnTap = nullptr;
  engine::GameObject* m_OffTap = nullptr;

  // The selected look and the page iff bSelect, the unselected look iff not.
  void SetSelect(bool bSelect);
};

class UIStar : public engine::Component {
 public:
  engine::GameObject* m_objOn = nullptr;

  void SetInfo(bool bOn);
};
