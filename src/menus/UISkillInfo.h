// The skill info popup (13): one active skill, its current effect for the player, and what each of its
// levels gives.
//
//   auto* info = PopUpManager::Instance()->OpenPopUpUI<UISkillInfo>(UI_SKILL_INFO);
//   info->SetInfo(skillInfo, player);
#pragma once

#include "engine/resources.h"
#include "engine/widgets.h"
#include "ui/UIListBase.h"
#include "ui/UIListItemBase.h"
#include "ui/UIPopUp.h"

class IPlayerUnit;
class SkillInfo;
class rtDataSkillLevel;

class UISkillLevelInfoListItem : public UIListItemBase {
 public:
  engine::Label* m_labelLevel = nullptr;
  engine::Label* m_labelDescription = nullptr;

  void SetLocalize() override;
  // The level with two digits and what the level's abilities give.
  void SetInfo(const rtDataSkillLevel* dataSkillLevel);
};

class UISkillLevelInfoList : public UIListBase {
 public:
  // One row per level row of the skill, in link order.
  void SetInfo(const SkillInfo* skillInfo);
};

class UISkillInfo : public UIPopUp {
 public:
  // ---- Set by the template ----
  engine::Sprite* m_spriteSkillIcon = nullptr;
  engine::Label* m_labelSkillNameAndLevel = nullptr;
  engine::Label* m_labelSkillDescription = nullptr;
  UISkillLevelInfoList* m_UISkillLevelInfoList = nullptr;

  UI_ID GetPopUIID() const override { return UI_SKILL_INFO; }
  void SetLocalize() override;
  void OnLanguageChange() override;
  // An unlearned skill (level 0) shows no level line and its "_M" icon.
  void SetInfo(const SkillInfo* skillInfo, const IPlayerUnit* player);

  static void RegisterTemplate(engine::Resources& resources);
};
