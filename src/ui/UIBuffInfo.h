// The buff icons of the stage HUD: one icon per running buff that has an info image, with its remaining
// time as the icon's fill; icons of ended buffs are hidden and kept for the next buff.
//
//   UIBuffInfo* row = UIBuffInfo::Create(hudRoot);   // object "BuffInfo"
//   row->AddBuffInfo(buff);                          // every buff that becomes active
#pragma once

#include <stack>
#include <vector>

#include "engine/resources.h"
#include "engine/widgets.h"

class Buff;

class UIBuff : public engine::Component {
 public:
  // ---- Set by the template ----
  engine::Sprite* m_spriteIcon = nullptr;
  engine::Sprite* m_spriteGage = nullptr;  // the remaining time

  Buff* m_Buff = nullptr;  // owned by its unit's buffs

  // Keeps the buff; icon := its info image, time full.
  void SetInfo(Buff* buff);
  bool IsActive() const { return m_Buff != nullptr; }
  // Remaining share of the buff's time; the buff is dropped once its time is out.
  void Update() override;

  static void BuildTemplate(engine::GameObject& root);
};

class UIBuffInfo : public engine::Component {
 public:
  static constexpr float kIconSpacing = 64;

  engine::Transform* m_trans = nullptr;              // taken when it starts
  const engine::Template* m_objPrefabs = nullptr;    // the icon template
  std::vector<UIBuff*> m_listUIBuff;                 // shown, in order of adding
  std::stack<UIBuff*> m_stackUIBuff;                 // free

  void Awake() override { m_trans = &transform(); }
  // Nothing for a buff without an info image; a buff that has an icon already keeps it.
  void AddBuffInfo(Buff* buff);
  // A free icon, or a new one from the template (none without a template).
  UIBuff* GetNonUseUIBuff();
  // Icons whose buff has ended are hidden and freed; the others stand in a row in order of adding.
  void Update() override;

  static UIBuffInfo* Create(engine::GameObject* parent);
  static void BuildTemplate(engine::GameObject& root);
};
