// The widget trees of the rebirth screens, and the registration of every screen of the weapon-slot menu's
// group.
#include "menus/SlotMenuTemplates.h"

#include "engine/animation.h"
#include "menus/MenuListRows.h"
#include "menus/UIADSBuffInfoBox.h"
#include "menus/UIRebirthScreens.h"
#include "menus/UISkillInfo.h"
#include "menus/UISlotInfo.h"
#include "ui/PimTools.h"
#include "ui/UIPopUpTemplate.h"
#include "ui/UITemplateTools.h"

namespace {

using UT = UITemplateTools;

constexpr std::string_view kRebirthAnimationSet = "Animation/UI/Rebirth";
constexpr const char* kRewardRowPath = "UI/Prefabs/UIRebirthRewardListItem";

// The position is local to parent, so nested labels move with it. Width and height default to 400
// by 40, and callers pass a size only where the text needs another one.
engine::Label* LabelAt(engine::GameObject* parent, std::string_view name, float x, float y, int w = 400, int h = 40) {
  engine::Label* label = UT::MakeLabel(parent, name, w, h);
  label->transform().SetLocalPosition({x, y, 0});
  return label;
}

// The effect object is built inactive and stays invisible until something activates it. The
// skeleton is a child of the object that carries the BonelEffect, so moving or hiding that object
// takes the animation with it.
BonelEffect* MakeRebirthEffect(engine::GameObject* parent, float y) {
  engine::GameObject* obj = UT::MakeChild(parent, "Effect");
  obj->transform().SetLocalPosition({0, y, 0});
  UT::MakeSkeleton(obj, "Skeleton", kRebirthAnimationSet, 360, 120);
  auto* effect = obj->AddComponent<BonelEffect>();
  PimTools::SetActive(obj, false);
  return effect;
}

// A template that can already be loaded under the path is used as it is; the tree below is
// registered only when the load returns null. The caller gets a usable row template either way.
const engine::Template* RewardRowTemplate(engine::Resources& resources) {
  if (const engine::Template* row = resources.Load<engine::Template>(kRewardRowPath)) return row;
  return resources.RegisterTemplate(kRewardRowPath, [](engine::GameObject& root) {
    root.SetLayer(PimTools::NameToLayer("UI"));
    auto* row = root.AddComponent<UIRebirthRewardListItem>();
    // Taken as centred boxes, the level label spans x from -260 to -40 and the reward label from
    // -30 to 270. The two do not overlap and together need 530 units, which fits the 540 given to
    // the list in RegisterRebirthInfo.
    row->m_labelRebirthLevel = LabelAt(&root, "RebirthLevel", -150, 0, 220, 40);
    row->m_labelRebrithReward = LabelAt(&root, "RebirthReward", 120, 0, 300, 40);
  });
}

void RegisterRebirthInfo(engine::Resources& resources) {
  // The row is fetched before the popup is registered because the builder captures its pointer.
  // The template therefore has to stay alive for as long as the builder can run.
  const engine::Template* row = RewardRowTemplate(resources);
  UIPopUpTemplate::Register(resources, UI_REBIRTH_INFO, "UIRebirthInfo", [row](engine::GameObject& root) {
    auto* popup = root.AddComponent<UIRebirthInfo>();
    UIPopUpFrame frame = UT::MakeFrame(root, *popup, {.width = 1000, .height = 600});
    engine::GameObject* c = frame.content;
    // Keep the order of this list when labels are added: captions in these menus are matched to
    // labels by index, as UIADSBuffInfoBox::SetLocalize does.
    popup->m_labelLocalize = {LabelAt(c, "Title", 0, 260), LabelAt(c, "InfoTitle", 200, 200),
                              LabelAt(c, "RewardTitle", 200, 40), LabelAt(c, "InfoDescription", 200, 150, 500, 60),
                              LabelAt(c, "CountTitle", -330, -180, 200)};
    popup->m_labelName = LabelAt(c, "Name", -330, 200, 300);
    engine::GameObject* model = UT::MakeChild(c, "Model");
    popup->m_cameraModel = model->AddComponent<engine::Camera>();
    // An orthographic camera draws the model at the same size whatever its distance, so moving the
    // character in depth does not rescale it.
    popup->m_cameraModel->orthographic = true;
    popup->m_tranCharacter = &UT::MakeChild(model, "Character")->transform();
    // The builder gives neither the camera a target nor this widget an image. Both have to be
    // given the same render texture before a character can appear here.
    popup->m_texModel = UT::MakeChild(c, "TexModel")->AddComponent<engine::UITexture>();
    popup->m_texModel->SetDimensions(300, 300);
    popup->m_texModel->transform().SetLocalPosition({-330, 20, 0});
    popup->m_labelRebirthCount = LabelAt(c, "RebirthCount", -330, -220, 200);
    popup->m_labelGetAbleRebirthPointCount = LabelAt(c, "GetAbleRebirthPointCount", 200, 100, 500);
    popup->m_UIRebirthRewardList = MakeVerticalList<UIRebirthRewardList>(c, "RewardList", 540, 260, row, 50);
    popup->m_UIRebirthRewardList->transform().SetLocalPosition({200, 0, 0});
  });
}

void RegisterRebirthComplete(engine::Resources& resources) {
  UIPopUpTemplate::Register(resources, UI_REBIRTH_COMPLETE_MESSAGE_BOX, "UIRebirthCompleteMessageBox",
                            [](engine::GameObject& root) {
                              auto* popup = root.AddComponent<UIRebirthCompleteMessageBox>();
                              // With the frame's exit switched off and no button added, this tree
                              // offers nothing to press, so closing has to come from the popup's
                              // own logic.
                              UIPopUpFrame frame =
                                  UT::MakeFrame(root, *popup, {.width = 700, .height = 300, .exit = false});
                              popup->m_bonelEffect = MakeRebirthEffect(frame.content, 60);
                              popup->m_labelLocalize = {LabelAt(frame.content, "Message", 0, -40, 600, 80)};
                            });
}

void RegisterRebirthSuccess(engine::Resources& resources) {
  UIPopUpTemplate::Register(resources, UI_REBIRTH_SUCCESS, "UIRebirthSuccess", [](engine::GameObject& root) {
    auto* popup = root.AddComponent<UIRebirthSuccess>();
    // The exit is off here too, which leaves the OK button below as the one button the tree
    // builds.
    UIPopUpFrame frame = UT::MakeFrame(root, *popup, {.width = 800, .height = 500, .exit = false});
    engine::GameObject* c = frame.content;
    popup->m_bonelEffect = MakeRebirthEffect(c, 150);
    // MakeLabelButton hands back the button's caption through this pointer. The button must be
    // built before m_labelLocalize is filled, or a null label would take the second place in the
    // list.
    engine::Label* ok = nullptr;
    popup->m_btnOK = UT::MakeLabelButton(c, "OK", [popup] { popup->OnClickOK(); }, &ok);
    popup->m_btnOK->transform().SetLocalPosition({0, -180, 0});
    popup->m_labelLocalize = {LabelAt(c, "Title", 0, 200), ok, LabelAt(c, "PointDescription", 0, 40, 600),
                              LabelAt(c, "RewardTitle", -150, -40, 200)};
    popup->m_labelRebirthPoint = LabelAt(c, "RebirthPoint", 80, -40, 200);
  });
}

}  // namespace

// A screen added to this group needs its registration called from here. The calls pass no results
// to one another, so their order carries no meaning.
void RegisterSlotMenuTemplates(engine::Resources& resources) {
  RegisterRebirthInfo(resources);
  RegisterRebirthComplete(resources);
  RegisterRebirthSuccess(resources);
  UISkillInfo::RegisterTemplate(resources);
  UISlotInfo::RegisterTemplate(resources);
  UIADSBuffInfoBox::RegisterTemplate(resources);
}
