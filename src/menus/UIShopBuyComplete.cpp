/*
 * Plays the reveal of a bought character or spaceship once the popup's opening animation has
 * ended: the model picture, a pooled burst effect and a sound, followed by the base's
 * StartComplete coroutine. The done callback stays in one field, which is emptied by whichever
 * comes first: the end of the closing animation, a direct window close or destruction. One
 * template builder serves both screens, which differ in their popup id and in the character's idle
 * animation.
 */
#include "menus/UIShopBuyComplete.h"

#include "battle/BonelEffect.h"
#include "battle/ModelInfo.h"
#include "core/AudioManager.h"
#include "data/OrbaltDataManager.h"
#include "engine/engine.h"
#include "ui/PimTools.h"
#include "ui/UIPopUpTemplate.h"
#include "ui/UITemplateTools.h"

namespace {

constexpr const char* kEffectName = "Effect_BuyComplete";
constexpr const char* kEffectAnimation = "Effect_01_Progress";
constexpr const char* kBuySound = "buy_sound";

}  // namespace

void UIShopBuyComplete::SetLocalize() {
  if (!m_labelLocalize.empty())
    PimTools::SetLabelText(m_labelLocalize[0], OrbaltDataManager::ToLocalize("$strKey_Shop_BuyComplete"));
}

void UIShopBuyComplete::OpenAnimationComplete() {
  PimTools::SetActive(m_objItemModel, true);
  // Without an effect only the burst is missing; the sound and the completion coroutine still run.
  if (BonelEffect* effect = BonelEffect::Take(kEffectName)) {
    effect->transform().SetPosition(m_objItemModel ? m_objItemModel->transform().position() : transform().position());
    effect->transform().SetLocalScale(engine::Vector3::one());
    effect->OnEffectAnimationPlay(kEffectAnimation, false);
  }
  if (AudioManager* audio = AudioManager::Instance()) audio->SoundPlay(kBuySound, false, false);
  StartCoroutine(StartComplete());
}

void UIShopBuyComplete::CloseAnimationComplete() {
  // The field is emptied before the call, so the callback runs at most once and may set a new one
  // on this screen without losing it.
  std::function<void()> done = std::move(OnBuyCharacterDoneEvent);
  OnBuyCharacterDoneEvent = nullptr;
  if (done) done();
}

void UIShopBuyComplete::CloseWindow() {
  UIComplete::CloseWindow();
  OnBuyCharacterDoneEvent = nullptr;
}

void UIShopBuyComplete::OnDestroy() {
  OnBuyCharacterDoneEvent = nullptr;
  UIComplete::OnDestroy();
}

void UIShopBuyCharacterComplete::SetInfo(std::string_view strModelName) {
  UIComplete::SetInfo(strModelName);
  // Runs after the base call because it reads m_objModel; a missing model or one without
  // CharacterModelInfo is skipped.
  if (CharacterModelInfo* pilot = m_objModel ? m_objModel->GetComponent<CharacterModelInfo>() : nullptr) pilot->OnIdle();
}

// ---- templates ----

namespace {

template <class Screen>
void BuildBuyComplete(engine::GameObject& root) {
  auto* screen = root.AddComponent<Screen>();
  UIPopUpFrame frame = UITemplateTools::MakeFrame(root, *screen, {.width = 700, .height = 560, .effectCamera = true});
  engine::GameObject* model = UITemplateTools::MakeChild(&root, "ModelCamera");
  screen->m_cameraModel = model->AddComponent<engine::Camera>();
  screen->m_cameraModel->orthographic = true;
  screen->m_tranModelPos = &UITemplateTools::MakeChild(model, "ModelPos")->transform();
  screen->m_texModel = UITemplateTools::MakeChild(frame.content, "ItemModel")->AddComponent<engine::UITexture>();
  screen->m_texModel->SetDimensions(400, 400);
  // This is the texture widget's own object, so OpenAnimationComplete reveals the picture by
  // activating it.
  screen->m_objItemModel = &screen->m_texModel->gameObject();
  engine::GameObject* mark = UITemplateTools::MakeChild(frame.content, "Complete");
  mark->transform().SetLocalPosition({0, 220, 0});
  screen->m_tranComplete = &mark->transform();
  screen->m_labelLocalize.push_back(UITemplateTools::MakeLabel(mark, "Label", 400, 50));
}

}  // namespace

void RegisterShopBuyCompleteTemplates(engine::Resources& resources) {
  UIPopUpTemplate::Register(resources, UI_SHOP_BUY_CHARACTER_COMPLETE, "UIShopBuyCharacterComplete",
                            BuildBuyComplete<UIShopBuyCharacterComplete>);
  UIPopUpTemplate::Register(resources, UI_SHOP_BUY_SPACESHIP_COMPLETE, "UIShopBuySpaceShipComplete",
                            BuildBuyComplete<UIShopBuySpaceShipComplete>);
}
