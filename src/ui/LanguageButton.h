// The buttons of the options' language and steering menus. The button of the choice in use shows its
// off look, every other one its on look.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/widgets.h"
#include "player/OptionManager.h"

// The device language a language button stands for ("English", "Korean").
struct UIOPtionLanguageItem {
  std::string m_eLanguage;
};

class LanguageButton {
 public:
  UIOPtionLanguageItem m_LanguageItem;
  engine::GameObject* m_objOn = nullptr;
  engine::GameObject* m_objOff = nullptr;
  std::vector<engine::Label*> m_labelLanguage;

  // Writes the language's display name into each label.
  void Init();
  void SetInfo(std::string_view eLanguageCode);
};

class PadButton {
 public:
  VRType m_PadItem = VRT_Stick;
  engine::GameObject* m_objOn = nullptr;
  engine::GameObject* m_objOff = nullptr;
  std::vector<engine::Label*> m_labelPad;

  // Writes the steering type's name into each label.
  void Init();
  void SetInfo(VRType eType);
};
