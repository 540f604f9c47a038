/*
 * Reveals a set of weapons one after another, then grows a banner and hands over the exit control.
 * SetInfo fills the rows, sizes the frame from the weapon count and starts the opening animation;
 * when that ends, each active row gets its own delayed coroutine and the banner gets another.
 * Nothing signals between these coroutines: they stay in step only through the shared timing
 * constants and m_nWeaponCount. Rows borrow a model, a render texture and an effect, and hand them
 * back through ReleasePreview. The reward screen reuses all of this and adds a description label.
 */
#include "menus/UIShopBuyWeaponComplete.h"

#include <algorithm>

#include "battle/BonelEffect.h"
#include "core/AudioManager.h"
#include "core/PlayerPoolManager.h"
#include "core/ResourceManager.h"
#include "core/TremicFunction.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataRows.h"
#include "engine/engine.h"
#include "menus/MenuListRows.h"
#include "menus/UIRewardWeaponComplete.h"
#include "ui/PimTools.h"
#include "ui/UIFunction.h"
#include "ui/UIPopUpTemplate.h"
#include "ui/UITemplateTools.h"

namespace {

constexpr const char* kEffectName = "Effect_BuyComplete";
constexpr const char* kRevealSound = "randombox_open";
constexpr float kEffectScale = 0.7f;
// Equal to kRowInterval, so a row's result appears at about the moment the next row's effect
// starts.
constexpr float kCoverTime = 0.5f;      // from a row's effect to its cover
constexpr float kRowInterval = 0.5f;    // between the rows' reveals
constexpr float kBannerExtra = 0.2f;    // after the last reveal starts
constexpr float kBannerPause = 0.6f;
constexpr float kBannerGrowTime = 0.2f;
// Added to the rows' total width for the open frame, while the line gets kLineExtra; the line is
// therefore 30 narrower than the frame for any weapon count.
constexpr int kOpenSizeExtra = 214;
constexpr int kLineExtra = 184;
constexpr int kRowHeight = 200;

}  // namespace

// ---- row ----

void UIShopBuyWeaponCompleteListItem::SetInfo(const rtDataItem* dataItem) {
  // Null for a null item and for one that is not a weapon. Kind and grade are then blank, though a
  // non-weapon item still shows its name.
  const auto* weapon = dynamic_cast<const rtDataWeapon*>(dataItem);
  PimTools::SetLabelText(m_labelWeaponKind, weapon ? UIFunction::GetWeaponTypeString(weapon) : std::string());
  PimTools::SetLabelText(m_labelWeaponName,
                         dataItem ? OrbaltDataManager::ToLocalize(dataItem->m_strViewName) : std::string());
  if (weapon) SetModel(weapon->m_strModelName);
  // Rows are reused, so a result shown by an earlier reveal has to be hidden again; Reveal turns
  // it on.
  PimTools::SetActive(m_objResult, false);
  PimTools::SetSprite(m_spriteGrade, weapon ? UIFunction::GetIconNameWeaponGrade(weapon->m_eWeaponGrade) : "",
                      false);
}

void UIShopBuyWeaponCompleteListItem::SetModel(const std::string& strModelName) {
  // The texture is borrowed once and kept across model changes until ReleasePreview. The camera
  // draws into it and the widget shows it, so both must point at the same one.
  if (!m_renderTexture) {
    if (ResourceManager* resources = ResourceManager::Instance()) m_renderTexture = resources->GetRenderTexture();
    if (m_cameraModel) m_cameraModel->targetTexture = m_renderTexture;
    if (m_texModel) {
      m_texModel->mainTexture = m_renderTexture;
      m_texModel->color = engine::Color{1, 1, 1, 1};
    }
  }
  // The same model is kept as it is; for a different one the old model goes back to the pool
  // before the new one is taken.
  if (m_objModel && m_strModelName == strModelName) return;
  PlayerPoolManager* pool = PlayerPoolManager::Instance();
  if (!pool) return;
  if (m_objModel) pool->SubResource(m_objModel);
  m_objModel = pool->AddResource(strModelName, m_tranModelPos);
  // The name is kept only together with a model, so a failed load leaves no name behind.
  m_strModelName = m_objModel ? strModelName : std::string();
}

void UIShopBuyWeaponCompleteListItem::OnShow(float fDelayTime) {
  if (gameObject().activeInHierarchy()) StartCoroutine(Reveal(fDelayTime));
}

engine::Routine UIShopBuyWeaponCompleteListItem::Reveal(float fDelayTime) {
  co_await engine::WaitForSeconds(fDelayTime);
  // A null effect skips only the burst; the sound and the result still come at their usual times.
  EffectHandle effect = BonelEffect::Take(kEffectName);
  if (effect) {
    effect->transform().SetPosition(m_tranBuyItem ? m_tranBuyItem->position() : transform().position());
    effect->transform().SetLocalScale({kEffectScale, kEffectScale, kEffectScale});
    effect->OnEffectAnimationPlay();
  }
  if (AudioManager* audio = AudioManager::Instance()) audio->SoundPlay(kRevealSound, false, false);
  // Kept in the row so that ReleasePreview can stop the effect if the row is released during the
  // cover time.
  m_effect = effect;
  co_await engine::WaitForSeconds(kCoverTime);
  PimTools::SetActive(m_objResult, true);
  StopEffect();
}

void UIShopBuyWeaponCompleteListItem::StopEffect() {
  // The looping pass ends and the effect goes back to its pool.
  if (BonelEffect* effect = m_effect.get()) effect->OnEffectAnimationStop();
  m_effect.reset();
}

void UIShopBuyWeaponCompleteListItem::ReleasePreview() {
  // Must come first: a reveal still waiting would otherwise take a new effect or show the result
  // after the row has been released.
  StopAllCoroutines();
  StopEffect();
  if (m_objModel)
    if (PlayerPoolManager* pool = PlayerPoolManager::Instance()) pool->SubResource(m_objModel);
  // Clearing each field makes a repeated call harmless, which matters because Close, CloseWindow
  // and the row's OnDestroy can all lead here.
  m_objModel = nullptr;
  m_strModelName.clear();
  if (m_renderTexture)
    if (ResourceManager* resources = ResourceManager::Instance()) resources->DelRenderTexture(m_renderTexture);
  m_renderTexture = nullptr;
  // The camera and the widget must let go of the texture, since it has been given back and may be
  // lent to another user.
  if (m_cameraModel) m_cameraModel->targetTexture = nullptr;
  if (m_texModel) m_texModel->mainTexture = nullptr;
}

void UIShopBuyWeaponCompleteListItem::OnDestroy() { ReleasePreview(); }

// ---- list ----

void UIShopBuyWeaponCompleteList::SetInfo(const std::vector<const rtDataItem*>& listWeapon) {
  const int count = static_cast<int>(listWeapon.size());
  FillRowsByPosition<UIShopBuyWeaponCompleteListItem>(
      *this, count,
      [&](UIShopBuyWeaponCompleteListItem* row, int k) { row->SetInfo(listWeapon[static_cast<size_t>(k)]); },
      TremicFunction::GetPosForCenterSort(count, 0, static_cast<float>(m_nItemWidth)));
}

void UIShopBuyWeaponCompleteList::CalNextItemPosition(float& fPosGab_X, float&, int nWidth, int, int) {
  // Only x advances, so the rows form a single horizontal line: the third sits two widths to the
  // right of the first.
  fPosGab_X += static_cast<float>(nWidth);
}

std::vector<UIShopBuyWeaponCompleteListItem*> UIShopBuyWeaponCompleteList::ActiveRows() const {
  std::vector<UIShopBuyWeaponCompleteListItem*> rows;
  // The list can still hold inactive rows from a longer earlier fill; they must not take a turn in
  // the reveal.
  for (UIListItemBase* row : m_listItem)
    if (row->gameObject().activeSelf()) rows.push_back(static_cast<UIShopBuyWeaponCompleteListItem*>(row));
  // The caller derives each row's delay from its place in this vector, so the order has to follow
  // m_Index.
  std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->m_Index < b->m_Index; });
  return rows;
}

void UIShopBuyWeaponCompleteList::ReleasePreviews() {
  // Inactive rows are included, because a hidden row may still hold a model and a texture.
  for (UIListItemBase* row : m_listItem) static_cast<UIShopBuyWeaponCompleteListItem*>(row)->ReleasePreview();
}

// ---- screen ----

void UIShopBuyWeaponComplete::SetLocalize() {
  if (!m_labelLocalize.empty())
    PimTools::SetLabelText(m_labelLocalize[0], OrbaltDataManager::ToLocalize("$strKey_Shop_BuyComplete"));
}

void UIShopBuyWeaponComplete::OnLanguageChange() {
  UIPopUp::OnLanguageChange();
  if (m_UIWeaponList) m_UIWeaponList->OnLanguageChange();
}

void UIShopBuyWeaponComplete::SetInfo(const std::vector<const rtDataItem*>& listWeapon) {
  if (m_UIWeaponList) m_UIWeaponList->SetInfo(listWeapon);
  // ShowBanner computes its wait from this count, so it has to match the rows just filled.
  m_nWeaponCount = static_cast<int>(listWeapon.size());
  PimTools::SetActive(m_tranBuyComplete, false);
  SetExitActive(false);
  // The open width must be set before the animation below starts. Three weapons give 3 * kRowWidth
  // + 214 for the frame and 3 * kRowWidth + 184 for the line.
  m_nMaxValue = kRowWidth * m_nWeaponCount + kOpenSizeExtra;
  if (m_spriteLine) m_spriteLine->width = kRowWidth * m_nWeaponCount + kLineExtra;
  UIPopUp::OpenAnimation();
}

int UIShopBuyWeaponComplete::SetPosAndDepth(engine::Vector3 pos, int depth) {
  // Reserves one depth above those the base used for the complete camera, and returns it so that
  // the caller counts it as taken.
  int last = UIPopUp::SetPosAndDepth(pos, depth) + 1;
  if (m_CompleteCamera) m_CompleteCamera->depth = static_cast<float>(last);
  return last;
}

void UIShopBuyWeaponComplete::OpenAnimationComplete() {
  if (m_UIWeaponList) {
    std::vector<UIShopBuyWeaponCompleteListItem*> rows = m_UIWeaponList->ActiveRows();
    // The first row waits 0.5 s and the third 1.5 s; each result follows 0.5 s after its row's
    // effect.
    for (size_t k = 0; k < rows.size(); ++k) rows[k]->OnShow(kRowInterval * static_cast<float>(k + 1));
  }
  StartCoroutine(ShowBanner());
}

engine::Routine UIShopBuyWeaponComplete::ShowBanner() {
  // With three weapons this waits 1.7 s, 0.2 s after the last effect starts. The pause then ends
  // at 2.3 s, after the last result at 2.0 s, and the banner is full size at about 2.5 s. With no
  // weapons the wait is just 0.2 s.
  co_await engine::WaitForSeconds(kRowInterval * static_cast<float>(m_nWeaponCount) + kBannerExtra);
  // Scaled to zero before it is activated, so the banner does not flash at full size during the
  // pause.
  if (m_tranBuyComplete) m_tranBuyComplete->SetLocalScale(engine::Vector3::zero());
  PimTools::SetActive(m_tranBuyComplete, true);
  co_await engine::WaitForSeconds(kBannerPause);
  m_fader.Start(0, 1, kBannerGrowTime, TremicMath::EaseType::easeOutCubic);
  for (;;) {
    m_fader.Update(engine().time().deltaTime());
    // The scale is applied before the check for the end, so the fader's last value reaches the
    // banner too. Only the height grows; the width is at full scale from the first step.
    if (m_tranBuyComplete) m_tranBuyComplete->SetLocalScale({1, m_fader.GetCurValue(), 1});
    if (!m_fader.IsDoing()) break;
    co_await engine::NextFrame();
  }
  // SetInfo switched the exit control off; it comes back only once the banner has finished
  // growing.
  SetExitActive(true);
}

void UIShopBuyWeaponComplete::Close() {
  UIPopUp::Close();
  PimTools::SetActive(m_tranBuyComplete, false);
  // The previews go back as soon as closing begins, not after its animation, which also cancels
  // reveals still waiting.
  if (m_UIWeaponList) m_UIWeaponList->ReleasePreviews();
}

void UIShopBuyWeaponComplete::CloseAnimationComplete() {
  // Taken out of the field first, so a callback that opens this screen again and sets a new event
  // does not have it wiped afterwards.
  std::function<void()> done = std::move(OnBuyWeaponDoneEvent);
  OnBuyWeaponDoneEvent = nullptr;
  if (done) done();
}

void UIShopBuyWeaponComplete::CloseWindow() {
  UIPopUp::CloseWindow();
  OnBuyWeaponDoneEvent = nullptr;
  // Covers a window closed without going through Close; after Close the rows have nothing left to
  // give back.
  if (m_UIWeaponList) m_UIWeaponList->ReleasePreviews();
}

void UIShopBuyWeaponComplete::OnDestroy() {
  OnBuyWeaponDoneEvent = nullptr;
  UIPopUp::OnDestroy();
}

void UIRewardWeaponComplete::SetInfo(const std::vector<const rtDataItem*>& listWeapon,
                                     const std::string& strRewardDescription) {
  // The base call already starts the opening animation, so callers need no separate step for it.
  UIShopBuyWeaponComplete::SetInfo(listWeapon);
  PimTools::SetLabelText(m_labelRewardDescription, strRewardDescription);
}

// ---- templates ----

namespace {

constexpr const char* kRowPath = "UI/Prefabs/UIShopBuyWeaponCompleteListItem";

// The row template both reveal screens share, registered by the first of them.
const engine::Template* RowTemplate(engine::Resources& resources) {
  if (const engine::Template* row = resources.Load<engine::Template>(kRowPath)) return row;
  return resources.RegisterTemplate(kRowPath, [](engine::GameObject& root) {
    root.SetLayer(PimTools::NameToLayer("UI"));
    auto* row = root.AddComponent<UIShopBuyWeaponCompleteListItem>();
    row->m_tranBuyItem = &UITemplateTools::MakeChild(&root, "BuyItem")->transform();
    engine::GameObject* model = UITemplateTools::MakeChild(&root, "Model");
    row->m_cameraModel = model->AddComponent<engine::Camera>();
    row->m_cameraModel->orthographic = true;
    row->m_tranModelPos = &UITemplateTools::MakeChild(model, "ModelPos")->transform();
    row->m_texModel = UITemplateTools::MakeChild(&root, "TexModel")->AddComponent<engine::UITexture>();
    row->m_texModel->SetDimensions(120, 120);
    // Child of the root, not of Result, so the grade is visible before the reveal, while the kind
    // and name labels below wait for Result to be activated.
    row->m_spriteGrade = UITemplateTools::MakeSprite(&root, "Grade", {}, 40, 40);
    row->m_spriteGrade->transform().SetLocalPosition({-45, 45, 0});
    row->m_objResult = UITemplateTools::MakeChild(&root, "Result");
    row->m_labelWeaponKind = UITemplateTools::MakeLabel(row->m_objResult, "WeaponKind", 130, 30);
    row->m_labelWeaponKind->transform().SetLocalPosition({0, -70, 0});
    row->m_labelWeaponName = UITemplateTools::MakeLabel(row->m_objResult, "WeaponName", 130, 30);
    row->m_labelWeaponName->transform().SetLocalPosition({0, -95, 0});
  });
}

}  // namespace

// Shared by both screens. The content object is returned so that a caller can add its own widgets
// inside the frame.
engine::GameObject* UIShopBuyWeaponComplete::BuildScreen(engine::GameObject& root, UIShopBuyWeaponComplete& screen,
                                                          const engine::Template* row) {
  // The starting width is that of a frame without rows; SetInfo sets the real open size once the
  // count is known.
  UIPopUpFrame frame = UITemplateTools::MakeFrame(
      root, screen, {.width = kOpenSizeExtra, .height = 420, .dir = ODT_LeftAndRight, .effectCamera = true});
  screen.m_CompleteCamera = UITemplateTools::MakeChild(&root, "CompleteCamera")->AddComponent<engine::Camera>();
  screen.m_CompleteCamera->orthographic = true;
  // Clears depth only, so what the cameras beneath have drawn stays visible behind this one.
  screen.m_CompleteCamera->clearFlags = engine::CameraClearFlags::Depth;
  screen.m_spriteLine = UITemplateTools::MakeSprite(frame.content, "Line", "popup_line", kLineExtra, 220);
  engine::GameObject* banner = UITemplateTools::MakeChild(frame.content, "BuyComplete");
  banner->transform().SetLocalPosition({0, 160, 0});
  screen.m_tranBuyComplete = &banner->transform();
  screen.m_labelLocalize.push_back(UITemplateTools::MakeLabel(banner, "Label", 400, 50));
  engine::GameObject* list = UITemplateTools::MakeChild(frame.content, "WeaponList");
  screen.m_UIWeaponList = list->AddComponent<UIShopBuyWeaponCompleteList>();
  screen.m_UIWeaponList->m_ItemPrefab = row;
  screen.m_UIWeaponList->m_nItemWidth = kRowWidth;
  screen.m_UIWeaponList->m_nItemHeight = kRowHeight;
  return frame.content;
}

void UIShopBuyWeaponComplete::RegisterTemplate(engine::Resources& resources) {
  // The row template is resolved at registration and its pointer captured by value, so it has to
  // live as long as the popup template that uses it.
  const engine::Template* row = RowTemplate(resources);
  UIPopUpTemplate::Register(resources, UI_SHOP_BUY_WEAPON_COMPLETE, "UIShopBuyWeaponComplete",
                            [row](engine::GameObject& root) {
                              BuildScreen(root, *root.AddComponent<UIShopBuyWeaponComplete>(), row);
                            });
}

void UIRewardWeaponComplete::RegisterTemplate(engine::Resources& resources) {
  const engine::Template* row = RowTemplate(resources);
  UIPopUpTemplate::Register(resources, UI_REWARD_WEAPON_COMPLETE, "UIRewardWeaponComplete",
                            [row](engine::GameObject& root) {
                              auto* screen = root.AddComponent<UIRewardWeaponComplete>();
                              engine::GameObject* content = BuildScreen(root, *screen, row);
                              screen->m_labelRewardDescription =
                                  UITemplateTools::MakeLabel(content, "RewardDescription", 600, 40);
                              screen->m_labelRewardDescription->transform().SetLocalPosition({0, -170, 0});
                            });
}
