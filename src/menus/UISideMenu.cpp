/*
 * Slides a side menu open and shut by stepping a fader in a coroutine and writing its value to the
 * background's height. Enabling the object starts the unroll; OnClickClose starts the roll-up,
 * which ends by hiding the object. Both directions share one fader and one routine handle, so each
 * stops the running routine before it starts its own. The steps use unscaled time, so the slide
 * keeps its pace when game time is slowed or stopped.
 */
#include "menus/UISideMenu.h"

#include <algorithm>

#include "engine/engine.h"
#include "ui/PimTools.h"
#include "ui/UITemplateTools.h"

void UISideMenuClipAnchor::Update() {
  if (!m_panel || !m_widget) return;
  const float fTop = static_cast<float>(m_nTop);
  // Never below zero, even while the background is shorter than the header. With height 640 and
  // top 64 the region is 576 high and centred at -64 - 288 = -352, so it spans -64 to -640.
  const float fHeight = std::max(static_cast<float>(m_widget->height) - fTop, 0.0f);
  m_panel->baseClipRegion.w = fHeight;
  m_panel->baseClipRegion.y = -fTop - fHeight * 0.5f;
}

void UISideMenu::Awake() {
  // Read once, while the background still has its full height; a roll-up shrinks it, and later
  // openings need this value.
  if (m_widgetBackGround) m_nMaxValue = m_widgetBackGround->height;
}

void UISideMenu::OnEnable() {
  m_bOpen = true;
  // A roll-up left running would step the same fader and hide the menu at its end.
  StopCoroutine(m_routine);
  StartSlide(static_cast<float>(m_nMinValue), static_cast<float>(m_nMaxValue), TremicMath::EaseType::easeOutCubic);
  m_routine = StartCoroutine(Unroll());
}

void UISideMenu::OnClickClose() {
  if (!m_bOpen) return;
  m_bOpen = false;
  StopCoroutine(m_routine);
  // Starts from the present height, so closing halfway through an unroll does not jump: at 300 of
  // 640 it rolls from 300, still over the full slide time.
  float fFrom = m_widgetBackGround ? static_cast<float>(m_widgetBackGround->height) : static_cast<float>(m_nMinValue);
  StartSlide(fFrom, static_cast<float>(m_nMinValue), TremicMath::EaseType::easeInCubic);
  m_routine = StartCoroutine(RollUp());
}

void UISideMenu::StartSlide(float fFrom, float fTo, TremicMath::EaseType eEase) {
  m_faderAnimation.Start(fFrom, fTo, cSlideTime, eEase);
}

// Written in the frame of enabling and in each frame after it until the fader is done.
engine::Routine UISideMenu::Unroll() {
  for (;;) {
    // Applied before the test, so the fader's final value is written too.
    ApplyOpenFrame();
    if (!m_faderAnimation.IsDoing()) co_return;
    co_await engine::NextFrame();
    m_faderAnimation.Update(engine().time().unscaledDeltaTime());
  }
}

engine::Routine UISideMenu::RollUp() {
  while (m_faderAnimation.IsDoing()) {
    co_await engine::NextFrame();
    m_faderAnimation.Update(engine().time().unscaledDeltaTime());
    ApplyCloseFrame();
  }
  PimTools::SetActive(&gameObject(), false);
}

void UISideMenu::ApplyOpenFrame() {
  if (m_widgetBackGround) m_widgetBackGround->height = static_cast<int>(m_faderAnimation.GetCurValue());
  if (m_panelContents) {
    // Offset and y go back to zero in each unroll frame, so the menu opens at the top of its
    // contents wherever they were scrolled before.
    m_panelContents->clipOffset = {0, 0};
    engine::Vector3 pos = m_panelContents->transform().localPosition();
    pos.y = 0;
    m_panelContents->transform().SetLocalPosition(pos);
  }
  PimTools::ChangeLayers(&gameObject(), cLayerName);
}

void UISideMenu::ApplyCloseFrame() {
  int nHeight = static_cast<int>(m_faderAnimation.GetCurValue());
  if (m_widgetBackGround) m_widgetBackGround->height = nHeight;
  // A clip anchor on this panel overwrites this in its Update with the header taken off.
  if (m_panelContents) m_panelContents->baseClipRegion.w = static_cast<float>(nHeight);
}

UISideMenuFrame UISideMenu::MakeFrame(engine::GameObject& root, UISideMenu& menu, const UISideMenuFrameLayout& layout) {
  UISideMenuFrame frame;
  frame.background = UITemplateTools::MakeSprite(&root, "BackGround", "sidemenu_bg", layout.width, layout.height);
  // Hung from its top edge, the background grows and shrinks downwards only.
  frame.background->pivot = engine::Pivot::Top;
  // A tap on the menu between its rows stays on the menu instead of reaching the HUD under it.
  frame.background->gameObject().AddComponent<engine::Button>();
  engine::GameObject* panelObj = UITemplateTools::MakeChild(&root, "Contents");
  auto* panel = panelObj->AddComponent<engine::Panel>();
  panel->clipping = engine::Clipping::SoftClip;
  const float fTop = static_cast<float>(layout.header), fList = static_cast<float>(layout.height - layout.header);
  panel->baseClipRegion = {0, -fTop - fList * 0.5f, static_cast<float>(layout.width), fList};
  frame.content = panelObj;
  frame.header = layout.header;
  if (layout.clipFromBackground) {
    auto* anchor = panelObj->AddComponent<UISideMenuClipAnchor>();
    anchor->m_panel = panel;
    anchor->m_widget = frame.background;
    anchor->m_nTop = layout.header;
  }
  if (layout.close) {
    // Header 64 gives 56; a header under 48 still gets a control of 40.
    const int nSize = std::max(layout.header - 8, 40);
    engine::Button* close =
        UITemplateTools::MakeButton(&root, "Close", [&menu] { menu.OnClickClose(); }, nSize, nSize);
    close->transform().SetLocalPosition({static_cast<float>(layout.width - layout.header) * 0.5f,
                                         -static_cast<float>(layout.header) * 0.5f, 0});
    frame.close = &close->gameObject();
  }
  // The open height is not set here; Awake takes it from this background.
  menu.m_widgetBackGround = frame.background;
  menu.m_panelContents = panel;
  menu.m_nMinValue = layout.minValue;
  return frame;
}
