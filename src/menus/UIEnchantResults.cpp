/*
 * Plays the result screens that follow an enchantment or a disassembly. Once the opening animation
 * ends, the shared base shows the model and starts the Reveal coroutine of the concrete screen,
 * which plays a looping effect, then the completion banner, and for a disassembly the gem panel.
 * Closing may cut this short, so Finish runs the steps still owed to the caller. A finished flag
 * and callbacks that are emptied before they run keep the result from being reported twice.
 */
#include "menus/UIEnchantResults.h"

#include <string>

#include "battle/ModelInfo.h"
#include "core/AudioManager.h"
#include "data/OrbaltDataManager.h"
#include "engine/engine.h"
#include "player/ItemInfo.h"
#include "ui/PimTools.h"
#include "ui/UIFunction.h"
#include "ui/UIPopUpTemplate.h"
#include "ui/UITemplateTools.h"

namespace {

constexpr const char* kEnchantSound = "item_enchant";
constexpr const char* kEnchantEffect = "Effect_Enchant";
constexpr const char* kDisassembleEffect = "Effect_Disassemble";
constexpr const char* kCompleteEffect = "Effect_BuyComplete";
constexpr const char* kCompleteAnimation = "Effect_01_Progress";
constexpr float kExitHiddenTime = 1.0f;  // the disassembly: after the banner, before the gems
constexpr float kGemPanelWait = 0.6f;
constexpr float kGemPanelGrowTime = 0.2f;
constexpr float kExitAfterGems = 1.0f;

void SetFirstLabel(std::vector<engine::Label*>& labels, const char* key) {
  if (!labels.empty()) PimTools::SetLabelText(labels[0], OrbaltDataManager::ToLocalize(key));
}

// The position and scale are set on each take, because a pooled effect may still carry those of
// its last use. Null means no effect was available, and callers go on without it.
BonelEffect* TakeEffectAt(const char* name, engine::Vector3 pos) {
  BonelEffect* effect = BonelEffect::Take(name);
  if (!effect) return nullptr;
  effect->transform().SetPosition(pos);
  effect->transform().SetLocalScale(engine::Vector3::one());
  return effect;
}

// Runs a callback taken out of its field, so that it runs at most once.
void RunOnce(std::function<void()>& event) {
  // The field is emptied before the call, so a callback that closes the screen or sets a new event
  // neither runs itself again nor has its new event wiped. The explicit null is needed because a
  // moved-from std::function has no guaranteed state.
  std::function<void()> run = std::move(event);
  event = nullptr;
  if (run) run();
}

}  // namespace

// ---- shared reveal ----

void UIInventoryResultBase::OnDestroy() {
  StopEffect();
  UIComplete::OnDestroy();
}

// The reveal starts here and not in SetInfo, so the effect does not play during the opening
// animation.
void UIInventoryResultBase::OpenAnimationComplete() {
  PimTools::SetActive(m_objItemModel, true);
  StartCoroutine(Reveal());
}

engine::Routine UIInventoryResultBase::PlayLoopEffect(const char* strEffectName) {
  if (AudioManager* audio = AudioManager::Instance()) audio->SoundPlay(kEnchantSound, false, false);
  if (BonelEffect* effect = TakeEffectAt(strEffectName, ModelPosition())) {
    effect->OnEffectAnimationPlay();
    // Kept in a field so that Close, CloseWindow or OnDestroy can stop the effect before the wait
    // below is over.
    m_effect = effect;
  }
  // The wait happens even when no effect could be taken, so the timing of the later steps stays
  // the same.
  co_await engine::WaitForSeconds(kEffectTime);
  StopEffect();
}

// Effects appear at the model widget, or at the popup itself when the template has no such widget.
engine::Vector3 UIInventoryResultBase::ModelPosition() const {
  if (m_objItemModel) return m_objItemModel->transform().position();
  return transform().position();
}

// The looping pass ends and the effect goes back to its pool.
void UIInventoryResultBase::StopEffect() {
  // Does nothing without a current effect, so the several closing paths may each call it.
  if (BonelEffect* effect = m_effect.get()) effect->OnEffectAnimationStop();
  m_effect.reset();
}

// Stops the visible effect at once but reports nothing yet; Finish follows in
// CloseAnimationComplete.
void UIInventoryResultBase::Close() {
  UIComplete::Close();
  StopEffect();
}

void UIInventoryResultBase::CloseAnimationComplete() { Finish(); }

void UIInventoryResultBase::CloseWindow() {
  // The coroutines are stopped first, so Reveal cannot resume and start new effects on a window
  // that is going away. Finish then delivers what Reveal had not reached.
  StopAllCoroutines();
  StopEffect();
  Finish();
  UIComplete::CloseWindow();
}

void UIInventoryResultBase::Finish() {
  if (m_bFinished) return;
  // Set before FinishSteps, because a callback run from there may close the screen and come back
  // here.
  m_bFinished = true;
  FinishSteps();
}

// ---- enchantment results (24, 25, 26) ----

void UIInventoryEnchantResult::SetLocalize() { SetFirstLabel(m_labelLocalize, "$strKey_Enchant_Complete"); }

void UIInventoryEnchantResult::OnDestroy() {
  OnEnchantDoneEvent = nullptr;
  UIInventoryResultBase::OnDestroy();
}

void UIInventoryEnchantResult::SetEvent(std::function<void()> enchantDoneEvent) {
  OnEnchantDoneEvent = std::move(enchantDoneEvent);
}

void UIInventoryEnchantResult::SetInfo(std::string_view strModelName) {
  UIComplete::SetInfo(strModelName);
  ArmFinish();
}

// The done callback runs right after the banner has been started, since StartComplete is not
// awaited. A caller can therefore refresh its own view while the banner is still playing.
engine::Routine UIInventoryEnchantResult::Reveal() {
  co_await PlayLoopEffect(kEnchantEffect);
  if (BonelEffect* effect = TakeEffectAt(kCompleteEffect, ModelPosition()))
    effect->OnEffectAnimationPlay(kCompleteAnimation, false);
  StartCoroutine(StartComplete());
  ReportDone();
}

// Reached from Reveal or, after an early close, from FinishSteps; whichever comes first uses up
// the callback.
void UIInventoryEnchantResult::ReportDone() { RunOnce(OnEnchantDoneEvent); }

void UIInventoryEnchantResult::FinishSteps() { ReportDone(); }

void UIInventoryCharacterEnchantComplete::SetInfo(std::string_view strModelName) {
  UIInventoryEnchantResult::SetInfo(strModelName);
  // Looked up after the base SetInfo, so that the search is made on the model being shown now.
  if (CharacterModelInfo* model = m_objModel ? m_objModel->GetComponentInChildren<CharacterModelInfo>() : nullptr)
    model->OnIdle();
}

void UIInventoryWeaponEnchantComplete::OnDestroy() {
  OnWeaponEnchantDoneEvent = nullptr;
  UIInventoryEnchantResult::OnDestroy();
}

// Stored in a field of its own, so the inherited ReportDone finds no callback during Reveal. The
// weapon screen thus reports when it finishes, not when the banner starts.
void UIInventoryWeaponEnchantComplete::SetEvent(std::function<void()> enchantDoneEvent) {
  OnWeaponEnchantDoneEvent = std::move(enchantDoneEvent);
}

// Replaces the inherited step, which would run the base class's callback instead of this one.
void UIInventoryWeaponEnchantComplete::FinishSteps() { RunOnce(OnWeaponEnchantDoneEvent); }

// ---- disassembly result (27) ----

void UIInventoryWeaponDisassembleComplete::SetLocalize() {
  SetFirstLabel(m_labelLocalize, "$strKey_Disassemble_Complete");
}

void UIInventoryWeaponDisassembleComplete::OnDestroy() {
  OnDisassembleDoneEvent = nullptr;
  OnRewardGoodsEffectEvent = nullptr;
  UIInventoryResultBase::OnDestroy();
}

void UIInventoryWeaponDisassembleComplete::SetEvent(std::function<void()> disassembleDoneEvent,
                                                    RewardGoodsEffectEvent rewardGoodsEffectEvent) {
  OnDisassembleDoneEvent = std::move(disassembleDoneEvent);
  OnRewardGoodsEffectEvent = std::move(rewardGoodsEffectEvent);
}

void UIInventoryWeaponDisassembleComplete::SetInfo(std::string_view strModelName, ItemInfo* getItemInfo,
                                                   int nGetGemCount) {
  UIComplete::SetInfo(strModelName);
  m_getItemInfo = getItemInfo;
  m_getItemCount = nGetGemCount;
  // The index is copied now, so the later gem flight does not need to read the item again. 0 means
  // no item and suppresses the flight.
  m_nGemItemIndex = getItemInfo ? getItemInfo->GetItemIndex() : 0;
  m_bGemsFlown = false;
  ArmFinish();
  PimTools::SetLabelText(m_labelGetGemCount, "+" + UIFunction::GetMeasureString(static_cast<double>(nGetGemCount)));
  // Hidden until Reveal has taken the banner away.
  PimTools::SetActive(m_tranGetGemCount, false);
}

// Runs strictly one step after another, because the gem panel takes the banner's place. After the
// banner the exit control stays hidden for 1.0 + 0.6 + 0.2 + 1.0 seconds, about 2.8 in all, and
// comes back as the last step.
engine::Routine UIInventoryWeaponDisassembleComplete::Reveal() {
  co_await PlayLoopEffect(kDisassembleEffect);
  co_await StartComplete();
  SetExitActive(false);
  co_await engine::WaitForSeconds(kExitHiddenTime);
  PimTools::SetActive(m_tranComplete, false);
  PimTools::SetActive(m_tranGetGemCount, true);
  // The panel is active but has no size during the wait, so it does not flash at full size before
  // growing.
  if (m_tranGetGemCount) m_tranGetGemCount->SetLocalScale(engine::Vector3::zero());
  co_await engine::WaitForSeconds(kGemPanelWait);
  co_await GrowGemPanel();
  FlyGemsAndReport();
  co_await engine::WaitForSeconds(kExitAfterGems);
  SetExitActive(true);
}

// Opens the panel vertically: the height follows the fader from 0 to 1 while the width is set to
// full on the first update. The frame is awaited before the fader advances, so each step uses that
// frame's own delta time.
engine::Routine UIInventoryWeaponDisassembleComplete::GrowGemPanel() {
  m_faderGetGem.Start(0, 1, kGemPanelGrowTime, TremicMath::EaseType::easeOutCubic);
  while (m_faderGetGem.IsDoing()) {
    co_await engine::NextFrame();
    m_faderGetGem.Update(engine().time().deltaTime());
    if (m_tranGetGemCount) m_tranGetGemCount->SetLocalScale({1, m_faderGetGem.GetCurValue(), 1});
  }
}

// Called from Reveal and again from FinishSteps. The flag guards the flight and RunOnce guards the
// callback, so closing early still delivers both and closing late repeats neither.
void UIInventoryWeaponDisassembleComplete::FlyGemsAndReport() {
  if (!m_bGemsFlown) {
    m_bGemsFlown = true;
    // With no flight handler, no item or a count of 0 or less the flight is skipped, yet the done
    // callback below still runs.
    if (OnRewardGoodsEffectEvent && m_nGemItemIndex != 0 && m_getItemCount > 0) {
      RewardGoodsEffectEvent fly = OnRewardGoodsEffectEvent;
      // The flight starts at the gem icon, or at the popup's own position when the template has
      // none.
      fly(m_nGemItemIndex, m_getItemCount, m_PopupCamera,
          m_tranGetGem ? m_tranGetGem->position() : transform().position());
    }
  }
  RunOnce(OnDisassembleDoneEvent);
}

void UIInventoryWeaponDisassembleComplete::FinishSteps() { FlyGemsAndReport(); }

// ---- templates ----

namespace {

// The frame, the model preview and the completion banner every result screen has; returns the content.
engine::GameObject* BuildResult(engine::GameObject& root, UIComplete& popup) {
  UIPopUpFrame frame = UITemplateTools::MakeFrame(root, popup, {.width = 700, .height = 560, .effectCamera = true});
  // Attached to the root and not to the frame's content, so the model camera stays apart from the
  // widgets laid out there.
  engine::GameObject* model = UITemplateTools::MakeChild(&root, "ModelCamera");
  popup.m_cameraModel = model->AddComponent<engine::Camera>();
  popup.m_cameraModel->orthographic = true;
  popup.m_tranModelPos = &UITemplateTools::MakeChild(model, "ModelPos")->transform();
  popup.m_texModel = UITemplateTools::MakeChild(frame.content, "ItemModel")->AddComponent<engine::UITexture>();
  popup.m_texModel->SetDimensions(360, 360);
  // This is the widget's object, not the model: OpenAnimationComplete switches it on and
  // ModelPosition takes the effect position from it.
  popup.m_objItemModel = &popup.m_texModel->gameObject();
  engine::GameObject* banner = UITemplateTools::MakeChild(frame.content, "Complete");
  banner->transform().SetLocalPosition({0, 220, 0});
  popup.m_tranComplete = &banner->transform();
  // The first label added here is the one SetFirstLabel writes, so a label pushed before it would
  // receive the completion text instead.
  popup.m_labelLocalize.push_back(UITemplateTools::MakeLabel(banner, "Label", 500, 60));
  return frame.content;
}

// T must be a component derived from UIComplete, as BuildResult fills that class's fields.
template <class T>
void RegisterEnchantResult(engine::Resources& resources, UI_ID eID, std::string_view name) {
  UIPopUpTemplate::Register(resources, eID, name,
                            [](engine::GameObject& root) { BuildResult(root, *root.AddComponent<T>()); });
}

void RegisterDisassembleResult(engine::Resources& resources) {
  UIPopUpTemplate::Register(
      resources, UI_INVENTORY_DISASSEMBLE_WEAPON_COMPLETE, "UIInventoryWeaponDisassembleComplete",
      [](engine::GameObject& root) {
        auto* p = root.AddComponent<UIInventoryWeaponDisassembleComplete>();
        // Builds the shared layout first, since the gem panel is placed inside the content it
        // returns.
        engine::GameObject* content = BuildResult(root, *p);
        engine::GameObject* panel = UITemplateTools::MakeChild(content, "GetGemCount");
        panel->transform().SetLocalPosition({0, 200, 0});
        p->m_tranGetGemCount = &panel->transform();
        engine::Sprite* gem = UITemplateTools::MakeSprite(panel, "Gem", "icon_gem", 64, 64);
        gem->transform().SetLocalPosition({-60, 0, 0});
        // The icon's transform is kept because the gem flight starts from it.
        p->m_tranGetGem = &gem->transform();
        p->m_labelGetGemCount = UITemplateTools::MakeLabel(panel, "Count", 200, 50);
        p->m_labelGetGemCount->transform().SetLocalPosition({60, 0, 0});
      });
}

}  // namespace

// The three enchantment screens share one layout and differ in their component class; the
// disassembly screen adds its gem panel and so has a builder of its own.
void RegisterEnchantResultTemplates(engine::Resources& resources) {
  RegisterEnchantResult<UIInventoryCharacterEnchantComplete>(resources, UI_INVENTORY_ENCHANT_CHARACTER_COMPLETE,
                                                             "UIInventoryCharacterEnchantComplete");
  RegisterEnchantResult<UIInventorySpaceShipEnchantComplete>(resources, UI_INVENTORY_ENCHANT_SPACESHIP_COMPLETE,
                                                             "UIInventorySpaceShipEnchantComplete");
  RegisterEnchantResult<UIInventoryWeaponEnchantComplete>(resources, UI_INVENTORY_ENCHANT_WEAPON_COMPLETE,
                                                          "UIInventoryWeaponEnchantComplete");
  RegisterDisassembleResult(resources);
}
