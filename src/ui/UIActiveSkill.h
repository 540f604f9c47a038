// An active-skill button of the stage HUD: the skill's icon, whose fill shows the running time left while
// the skill runs and the cool-down's progress otherwise, with the remaining cool-down as mm:ss over it.
// A click uses the skill when it is learned and its icon is full.
//
//   UIActiveSkill* button = UIActiveSkill::Create(hudRoot, 0);   // object "ActiveSkill0"
//   button->SetEvent(skillAttackEvent);                         // gets the skill's index
//   UIActiveSkill::SetSkillInfos(buttons, gameInfo.GetActiveSkillInfo());
#pragma once

#include <functional>
#include <span>
#include <vector>

#include "engine/widgets.h"
#include "ui/UISkillBase.h"

class SkillInfo;

class UIActiveSkill : public UISkillBase {
 public:
  // ---- Set by the template ----
  engine::Sprite* m_spriteSkill = nullptr;    // the icon; its fill shows time
  engine::Sprite* m_spriteSkillBG = nullptr;  // the icon's background
  engine::GameObject* m_objCoolTime = nullptr;
  engine::Label* m_labelCoolTime = nullptr;

  SkillInfo* m_SkillInfo = nullptr;  // owned by the player state
  std::function<void(int)> OnAttackEvent;

  void SetEvent(std::function<void(int)> attackEvent) { OnAttackEvent = std::move(attackEvent); }
  // Keeps the skill and shows it.
  void SetInfo(SkillInfo* skillInfo);
  // Icon and background from the skill's icon name; the icon shows only for a learned skill.
  void OnRefreshInfo();
  void Update() override;
  // Nothing without a callback or a skill, for a skill of level 0 or while the icon is not full.
  void OnClick() override;

  // The i-th skill to the i-th button; skills past the last button are not shown (a log line), buttons
  // past the last skill stay as they were.
  static void SetSkillInfos(std::span<UIActiveSkill* const> buttons, const std::vector<SkillInfo*>& skills);
  // The button's template copy under the parent, named "ActiveSkill" + nIndex.
  static UIActiveSkill* Create(engine::GameObject* parent, int nIndex);
  static void BuildTemplate(engine::GameObject& root);
  static constexpr int kSize = 110;

 private:
  // The icon's fill and the cool-down overlay from the skill's times.
  void UpdateSkillTime();
};
