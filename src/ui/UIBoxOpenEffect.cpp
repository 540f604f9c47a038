/*
 * Plays a box animation inside a popup and reports the box's contents when the popup has closed.
 * The caller sets a callback and then the contents, which hides the box; OpenAnimationComplete
 * shows and plays it, the effect's completion reaches OnAniDone, and that closes the popup.
 * CloseAnimationComplete then calls the callback that is set. Callback and contents come in two
 * matching kinds, and setting one kind clears the other.
 */
#include "ui/UIBoxOpenEffect.h"

#include "battle/BonelEffect.h"
#include "core/AudioManager.h"
#include "engine/animation.h"
#include "ui/PimTools.h"
#include "ui/UIPopUpTemplate.h"
#include "ui/UITemplateTools.h"

namespace {
constexpr std::string_view kBoxAnimationSet = "Animation/UI/BoxOpen";
constexpr std::string_view kBoxSound = "surprise_compensation_box_Sound";
}  // namespace

void UIBoxOpenEffect::Awake() {
  UIPopUp::Awake();
  ListenToBox();
}

void UIBoxOpenEffect::OnDestroy() {
  UIPopUp::OnDestroy();
  // Dropping the callbacks also releases whatever they captured.
  OnDoneEvent = nullptr;
  OnDoneEvent2 = nullptr;
}

void UIBoxOpenEffect::SetEvent(DoneEvent doneEvent) {
  OnDoneEvent = std::move(doneEvent);
  OnDoneEvent2 = nullptr;
  ListenToBox();
}

void UIBoxOpenEffect::SetEvent(DoneEvent2 doneEvent2) {
  OnDoneEvent2 = std::move(doneEvent2);
  OnDoneEvent = nullptr;
  ListenToBox();
}

void UIBoxOpenEffect::ListenToBox() {
  // The box may be missing; OpenAnimationComplete then closes the popup without waiting for a
  // completion.
  if (m_EffectBoxOpen) m_EffectBoxOpen->SetEvent([this](BonelEffect*) { OnAniDone(); }, nullptr);
}

void UIBoxOpenEffect::SetInfo(const rtDataItem* dataItem) {
  m_dataReardItem = dataItem;
  m_RewardInfo = nullptr;
  HideBox();
}

void UIBoxOpenEffect::SetInfo(std::shared_ptr<GDReceiveReawrdInfo> rewardInfo) {
  m_RewardInfo = std::move(rewardInfo);
  m_dataReardItem = nullptr;
  HideBox();
}

void UIBoxOpenEffect::HideBox() {
  if (m_EffectBoxOpen) PimTools::SetActive(&m_EffectBoxOpen->gameObject(), false);
}

void UIBoxOpenEffect::OpenAnimationComplete() {
  if (!m_EffectBoxOpen) {
    Close();
    return;
  }
  // SetInfo left the box hidden, so it is shown before its animation starts.
  PimTools::SetActive(&m_EffectBoxOpen->gameObject(), true);
  if (AudioManager* audio = AudioManager::Instance()) audio->SoundPlay(kBoxSound, false, false);
  // "Intro" starts at once, while the two added animations queue behind it.
  m_EffectBoxOpen->OnEffectAnimationPlay("Intro", false);
  // The effect player moves its object to the world layer; this one is drawn by the popup's camera.
  PimTools::ChangeLayers(&m_EffectBoxOpen->gameObject(), "UI");
  m_EffectBoxOpen->OnEffectAddAnimationPlay("Loop", false);
  m_EffectBoxOpen->OnEffectAddAnimationPlay("Open", false);
}

void UIBoxOpenEffect::OnAniDone() {
  // The box disappears first, so it is not seen during the popup's closing animation.
  HideBox();
  Close();
}

void UIBoxOpenEffect::CloseAnimationComplete() {
  if (OnDoneEvent) {
    // The call goes through a copy, so a callback that sets a new event on this popup does not
    // destroy the function still running.
    DoneEvent done = OnDoneEvent;
    done(m_dataReardItem);
  }
  if (OnDoneEvent2) {
    DoneEvent2 done = OnDoneEvent2;
    done(m_RewardInfo);
  }
}

void UIBoxOpenEffect::RegisterTemplate(engine::Resources& resources) {
  UIPopUpTemplate::Register(resources, UI_BOX_OPEN_EFFECT, "UIBoxOpenEffect", [](engine::GameObject& root) {
    auto* popup = root.AddComponent<UIBoxOpenEffect>();
    UIPopUpFrame frame = UITemplateTools::MakeFrame(root, *popup, {.width = 600, .height = 600, .exit = false});
    engine::GameObject* box = UITemplateTools::MakeChild(frame.content, "BoxOpen");
    UITemplateTools::MakeSkeleton(box, "Skeleton", kBoxAnimationSet, 300, 300);
    popup->m_EffectBoxOpen = box->AddComponent<BonelEffect>();
  });
}
