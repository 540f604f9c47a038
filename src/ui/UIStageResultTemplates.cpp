// The widget trees of the stage result screens and offers.
#include "battle/BonelEffect.h"
#include "engine/animation.h"
#include "ui/UIBoxOpenEffect.h"
#include "ui/UIPopUpTemplate.h"
#include "ui/UIStageResults.h"
#include "ui/UITemplateTools.h"

namespace {

constexpr std::string_view kSuccessAnimationSet = "Animation/UI/StageSuccess";
constexpr int kSuccessEffectWidth = 280, kSuccessEffectHeight = 80;  // between the title and the rewards
// The theme's victory banner grows to 396 high behind the rewards; its title stays at the frame's top.
constexpr float kVictoryBannerY = 40, kVictoryTitleY = 185;

// Places the object at depth 0 and returns it, so that a call can wrap the one that makes the
// child.
engine::GameObject* At(engine::GameObject* obj, float x, float y) {
  obj->transform().SetLocalPosition({x, y, 0});
  return obj;
}

// An amount group: its icon and its count label.
struct GoodsGroup {
  engine::GameObject* group = nullptr;
  engine::Sprite* icon = nullptr;
  engine::Label* count = nullptr;
};

// A goods reward: the icon at the group's place, where its flight starts, and the amount to its right, clear
// of the icons that leave from there.

GoodsGroup MakeGoods(engine::GameObject* parent, std::string_view name, std::string_view icon, float x) {
  GoodsGroup g;
  g.group = At(UITemplateTools::MakeChild(parent, name), x, 0);
  g.icon = UITemplateTools::MakeSprite(g.group, "Icon", icon, 64, 64);
  g.count = UITemplateTools::MakeLabel(g.group, "Count", 160, 50);
  // The count is placed relative to the group, so moving the group along x later takes the icon
  // and the count with it.
  g.count->transform().SetLocalPosition({124, 0, 0});
  g.count->alignment = engine::TextAlignment::Left;
  return g;
}

// The success and fail screens caption their OK button later, in SetLocalize, through the label
// found among its children.
engine::Button* MakeTextButton(engine::GameObject* parent, std::string_view name, std::function<void()> onClick,
                               float x, float y) {
  engine::Button* button = UITemplateTools::MakeLabelButton(parent, name, std::move(onClick), nullptr);
  button->transform().SetLocalPosition({x, y, 0});
  return button;
}

// The skeleton hangs under the object that gets the BonelEffect, so switching that object on or
// off takes the drawing with it.
BonelEffect* MakeSuccessEffect(engine::GameObject* parent) {
  engine::GameObject* obj = At(UITemplateTools::MakeChild(parent, "Success"), 0, 160);
  UITemplateTools::MakeSkeleton(obj, "Skeleton", kSuccessAnimationSet, kSuccessEffectWidth, kSuccessEffectHeight);
  return obj->AddComponent<BonelEffect>();
}

// Builds the parts that both success screens share. Gold starts at its place beside the gems, and
// SetInfo moves it to the middle when there are none. m_tranReward is both what SetInfo moves and
// where the gold flight starts.
void BuildSuccess(UIStageSuccess& popup, engine::GameObject* content) {
  popup.m_effectSuccess = MakeSuccessEffect(content);
  GoodsGroup gold = MakeGoods(content, "GoldReward", "icon_gold", kStageGoldWithGemsX);
  popup.m_tranReward = &gold.group->transform();
  popup.m_spriteRewardIcon = gold.icon;
  popup.m_labelRewardCount = gold.count;
  GoodsGroup gem = MakeGoods(content, "GemReward", "icon_gem", kStageGemX);
  popup.m_objGemReward = gem.group;
  popup.m_labelGemRewardCount = gem.count;
  // The click handler holds a bare pointer to the popup whose tree contains the button.
  UIStageSuccess* p = &popup;
  popup.m_UIBtnOK = MakeTextButton(content, "OK", [p] { p->OnClickOk(); }, 0, -160);
}

// Registers either success screen with one builder. The if constexpr blocks drop the theme widgets
// when T is UIStageSuccess, so that class needs no such fields; a plain if would have to compile
// for both.
template <class T>
void RegisterSuccess(engine::Resources& resources, UI_ID eID, std::string_view name) {
  UIPopUpTemplate::Register(resources, eID, name, [](engine::GameObject& root) {
    auto* popup = root.AddComponent<T>();
    UIPopUpFrame frame = UITemplateTools::MakeFrame(root, *popup, {.width = 800, .height = 500, .exit = false});
    if constexpr (std::is_same_v<T, UIThemeSuccess>) {
      // The banner grows down behind the rewards: it is made first, so that they are drawn over it.
      popup->m_widgetVictory = UITemplateTools::MakeSprite(frame.content, "Victory", "victory_banner", 600, 104);
      popup->m_widgetVictory->transform().SetLocalPosition({0, kVictoryBannerY, 0});
      // As a child of the banner, the title is shown and hidden with it, and its offset adds to
      // the banner's: 40 + 185 = 225 above the content's origin.
      popup->m_labelSuccess = UITemplateTools::MakeLabel(&popup->m_widgetVictory->gameObject(), "Title", 600, 50);
      popup->m_labelSuccess->transform().SetLocalPosition({0, kVictoryTitleY, 0});
    }
    BuildSuccess(*popup, frame.content);
    if constexpr (std::is_same_v<T, UIThemeSuccess>) {
      popup->m_labelSuccessDescription = UITemplateTools::MakeLabel(frame.content, "Description", 700, 50);
      popup->m_labelSuccessDescription->transform().SetLocalPosition({0, 80, 0});
      // Points at the description's own object, which Open hides and PresentIntro shows last.
      popup->m_objLabelVictory = &popup->m_labelSuccessDescription->gameObject();
    }
  });
}

void RegisterFail(engine::Resources& resources) {
  UIPopUpTemplate::Register(resources, UI_STAGE_FAIL, "UIStageFail", [](engine::GameObject& root) {
    auto* popup = root.AddComponent<UIStageFail>();
    UIPopUpFrame frame = UITemplateTools::MakeFrame(root, *popup, {.width = 700, .height = 400, .exit = false});
    popup->m_UIBtnOK = MakeTextButton(frame.content, "OK", [popup] { popup->OnClickOK(); }, 0, -120);
  });
}

// The frame stays empty: this screen shows its message, the box and the reveal through other
// popups.
void RegisterClearReward(engine::Resources& resources) {
  UIPopUpTemplate::Register(resources, UI_STAGE_CLEAR_REWARD, "UIStageClearReward", [](engine::GameObject& root) {
    auto* popup = root.AddComponent<UIStageClearReward>();
    UITemplateTools::MakeFrame(root, *popup, {.width = 700, .height = 400, .exit = false});
  });
}

// The offer's frame: its text and the two buttons.
engine::GameObject* BuildOffer(engine::GameObject& root, UIStageADBase& popup) {
  UIPopUpFrame frame = UITemplateTools::MakeFrame(root, popup, {.width = 800, .height = 450, .exit = false});
  engine::Label* text = UITemplateTools::MakeLabel(frame.content, "Description", 700, 60);
  text->transform().SetLocalPosition({0, 130, 0});
  popup.m_labelLocalize.push_back(text);
  UIStageADBase* p = &popup;
  popup.m_UIBtnOK = MakeTextButton(frame.content, "OK", [p] { p->OnClickOK(); }, 130, -150);
  popup.m_UIBtnCancle = MakeTextButton(frame.content, "Cancle", [p] { p->OnClickCancle(); }, -130, -150);
  // The caller adds its goods to this content, after the text and the buttons.
  return frame.content;
}

void RegisterOffers(engine::Resources& resources) {
  UIPopUpTemplate::Register(resources, UI_STAGE_FAIL_AD, "UIStageFailAD", [](engine::GameObject& root) {
    auto* popup = root.AddComponent<UIStageFailAD>();
    // This offer has a single goods group, so it takes the middle place. BuildOffer runs first, as
    // the argument that supplies the parent.
    GoodsGroup bonus = MakeGoods(BuildOffer(root, *popup), "Reward", "icon_gold", kStageGoldAloneX);
    popup->m_spriteRewardIcon = bonus.icon;
    popup->m_labelRewardCount = bonus.count;
  });
  UIPopUpTemplate::Register(resources, UI_STAGE_CLEAR_AD, "UIStageClearAD", [](engine::GameObject& root) {
    auto* popup = root.AddComponent<UIStageClearAD>();
    engine::GameObject* content = BuildOffer(root, *popup);
    // With a gem group beside it, gold takes the left or right place of the pair rather than the
    // middle.
    GoodsGroup gold = MakeGoods(content, "GoldReward", "icon_gold", kStageGoldWithGemsX);
    popup->m_tranReward = &gold.group->transform();
    popup->m_spriteRewardIcon = gold.icon;
    popup->m_labelRewardCount = gold.count;
    GoodsGroup gem = MakeGoods(content, "GemReward", "icon_gem", kStageGemX);
    popup->m_objGemReward = gem.group;
    popup->m_labelGemRewardCount = gem.count;
  });
}

}  // namespace

// The class and its ID are passed separately, so each pair must match. The box effect is
// registered here too, because the clear reward screen opens it.
void RegisterStageResultTemplates(engine::Resources& resources) {
  RegisterSuccess<UIStageSuccess>(resources, UI_STAGE_SUCCESS, "UIStageSuccess");
  RegisterSuccess<UIThemeSuccess>(resources, UI_THEME_SUCCESS, "UIThemeSuccess");
  RegisterFail(resources);
  RegisterClearReward(resources);
  RegisterOffers(resources);
  UIBoxOpenEffect::RegisterTemplate(resources);
}
