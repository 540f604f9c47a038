/*
 * Drives four artifact popups: the catalogue by grade, the bubble for one of its icons, the info
 * of an owned artifact and the reveal after a purchase. The catalogue passes the owned list down
 * through the grade rows to icon lists, which reuse their icons and report a tap back by index. A
 * tap opens the bubble at a position converted by the catalogue's camera, and closing the bubble
 * clears the selection. The catalogue also borrows a pooled model and a render texture, and gives
 * both back on every way of closing. The reveal blocks its exit until its coroutine ends and
 * reports completion once.
 */
#include "menus/UIArtifactPopups.h"

#include <algorithm>

#include "battle/BonelEffect.h"
#include "battle/ModelInfo.h"
#include "core/AudioManager.h"
#include "core/PlayerPoolManager.h"
#include "core/ResourceManager.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataMethod.h"
#include "data/rtDataRows.h"
#include "engine/engine.h"
#include "player/GlobalFunction.h"
#include "player/PlayerGameInfo.h"
#include "ui/PimTools.h"
#include "ui/PopUpManager.h"
#include "ui/UIFunction.h"

namespace {

constexpr const char* kEffectName = "Effect_BuyComplete";
constexpr const char* kRevealSound = "randombox_open";
constexpr float kEffectScale = 0.7f;
// Both times are in seconds: the exit returns roughly 0.8 seconds after the opening animation
// ends.
constexpr float kPanelWait = 0.6f;
constexpr float kPanelGrowTime = 0.2f;
constexpr float kReferenceWidth = 1280, kReferenceHeight = 720;
// This order is the order of the rows from top to bottom. An artifact whose grade is not listed
// appears in no row.
constexpr CommDefine::ArtifactGrade kGradesShown[] = {
    CommDefine::ArtifactGrade::AG_S, CommDefine::ArtifactGrade::AG_A, CommDefine::ArtifactGrade::AG_B,
    CommDefine::ArtifactGrade::AG_C, CommDefine::ArtifactGrade::AG_D};

std::string Loc(std::string_view key) { return OrbaltDataManager::ToLocalize(key); }

std::string OwnedIcon(const rtDataArtifact* row) { return row ? row->m_strImageName + "_On" : std::string(); }

// Null entries in the owned list are skipped, and an artifact counts as owned when its table index
// matches.
bool IsOwned(const std::vector<ArtifactItemInfo*>& owned, int nIndex) {
  return std::any_of(owned.begin(), owned.end(), [nIndex](const ArtifactItemInfo* a) { return a && a->GetItemIndex() == nIndex; });
}

}  // namespace

// ---- icons and grade rows ----

void UIArtifactGradeListItemIcon::SetInfo(const rtDataArtifact* row, bool bOwned) {
  m_dataArtifact = row;
  // Icons are reused for other artifacts, so a mark left from an earlier selection is cleared on
  // every fill.
  PimTools::SetActive(m_objSelect, false);
  PimTools::SetSprite(m_spriteIcon, row ? row->m_strImageName + (bOwned ? "_On" : "_Off") : std::string(), false);
}

void UIArtifactGradeListItemIcon::SelectItem() {
  UIListItemBase::SelectItem();
  PimTools::SetActive(m_objSelect, true);
}

void UIArtifactGradeListItemIcon::NonSelectItem() {
  UIListItemBase::NonSelectItem();
  PimTools::SetActive(m_objSelect, false);
}

// Moves one cell to the right and wraps after kLineLength cells. With a width of 80 and a line
// length of 6, the sixth icon takes x from 400 to 480, which resets it to 0 and lowers y by one
// item height. m_nLineCount counts these wraps, and the grade row derives its height from it.
void UIArtifactGradeListItemIconList::CalNextItemPosition(float& fPosX, float& fPosY) {
  fPosX += m_nItemWidth;
  if (fPosX >= m_nItemWidth * kLineLength) {
    fPosX = 0;
    fPosY -= m_nItemHeight;
    ++m_nLineCount;
  }
}

void UIArtifactGradeListItemIconList::SetInfo(CommDefine::ArtifactGrade eGrade,
                                              const std::vector<ArtifactItemInfo*>& owned) {
  // The count is rebuilt on each fill; without the reset a second opening would add to the first
  // and stretch the grade row.
  m_nLineCount = 0;
  float x = 0, y = 0;
  int n = 0;
  const rtDataMethod* method = OrbaltDataManager::GetMethod();
  engine::Ref<UIArtifactGradeListItemIconList> self(this);
  for (const rtDataArtifact* row : method ? method->Rows<rtDataArtifact>() : rtDataRows<rtDataArtifact>(nullptr)) {
    // n advances for matching rows only, so icon indices run without gaps within a grade and
    // differ from the artifact's index in the table.
    if (row->m_eArtifactGrade != eGrade) continue;
    UIArtifactGradeListItemIcon* icon = Icon(n);
    if (icon) {
      PimTools::SetActive(icon, true);
      icon->transform().SetLocalPosition({x, y, 0});
    } else if (m_IconPrefab) {
      engine::Transform* parent = m_tranGrid ? m_tranGrid : &transform();
      engine::GameObject* go = engine().Instantiate(*m_IconPrefab, &parent->gameObject());
      go->transform().SetLocalPosition({x, y, 0});
      go->transform().SetLocalScale(engine::Vector3::one());
      icon = go->GetComponent<UIArtifactGradeListItemIcon>();
      if (!icon) break;
      // The qualified name is needed because this class's own SetInfo hides the base one. The base
      // version stores the index and the tap handler; the handler returns null since the list
      // itself does the selecting.
      icon->UIListItemBase::SetInfo(n, [self](int i) -> UIListItemBase* {
        if (self) self->SelectItemByIndex(i);
        return nullptr;
      }, nullptr);
      icon->NonSelectItem();
      m_listItem.push_back(icon);
    } else {
      break;
    }
    icon->SetInfo(row, IsOwned(owned, row->Index));
    CalNextItemPosition(x, y);
    ++n;
  }
  // Icons beyond this fill are hidden and kept, ready to be reused by index next time.
  for (UIArtifactGradeListItemIcon* icon : m_listItem)
    if (icon->m_Index >= n) PimTools::SetActive(icon, false);
}

UIArtifactGradeListItemIcon* UIArtifactGradeListItemIconList::Icon(int nIndex) const {
  for (UIArtifactGradeListItemIcon* icon : m_listItem)
    if (icon->m_Index == nIndex) return icon;
  return nullptr;
}

std::vector<UIArtifactGradeListItemIcon*> UIArtifactGradeListItemIconList::ActiveIcons() const {
  std::vector<UIArtifactGradeListItemIcon*> icons;
  for (UIArtifactGradeListItemIcon* icon : m_listItem)
    if (icon->gameObject().activeSelf()) icons.push_back(icon);
  return icons;
}

void UIArtifactGradeListItemIconList::SelectItemByIndex(int nIndex) {
  // The old mark is removed before the new index is stored, as the index is the only record of
  // which icon carries it.
  if (UIArtifactGradeListItemIcon* current = Icon(m_nSelectItemIndex)) current->NonSelectItem();
  m_nSelectItemIndex = nIndex;
  UIArtifactGradeListItemIcon* icon = Icon(nIndex);
  // A missing or hidden icon leaves nothing selected, and no bubble opens for it.
  if (!icon || !icon->gameObject().activeSelf()) {
    m_nSelectItemIndex = -1;
    return;
  }
  icon->SelectItem();
  PopUpManager* manager = PopUpManager::Instance();
  auto* bubble = manager ? manager->OpenPopUpUI<UIArtifactItemDetailInfo>(UI_ARTIFACT_DETAIL_INFO) : nullptr;
  if (!bubble) return;
  engine::Ref<UIArtifactGradeListItemIconList> self(this);
  // Set on each selection, so closing the bubble clears the marks of the list that opened it last,
  // even when several grades share the one bubble.
  bubble->OnCloseEvent = [self] {
    if (self) self->OnAllNonSelect();
  };
  const engine::Vector3 world = icon->transform().position();
  // The bubble needs popup coordinates, which OnItemPosEvent supplies; without that event it gets
  // the world position unchanged.
  bubble->SetInfo(icon->GetArtifactData(), OnItemPosEvent ? OnItemPosEvent(world) : world);
}

// Grows the row by its wrapped lines and lowers the caller's fPosY by the same amount. With a base
// height of 100, two extra lines and an icon height of 80, extra is 160, the row becomes 260 high
// and fPosY drops by 160.
void UIArtifactGradeListItem::SetInfo(CommDefine::ArtifactGrade eGrade, const std::vector<ArtifactItemInfo*>& owned,
                                      int nBaseHeight, float& fPosY) {
  PimTools::SetLabelText(m_labelGrade, UIFunction::GetViewerArtifactGrade(eGrade));
  if (m_UIIconList) m_UIIconList->SetInfo(eGrade, owned);
  const int lines = m_UIIconList ? m_UIIconList->m_nLineCount : 0;
  const int extra = lines * UIArtifactGradeListItemIconList::m_nItemHeight;
  if (lines > 0) fPosY -= static_cast<float>(extra);
  if (m_colBox) m_colBox->height = nBaseHeight + extra;
  if (m_widget) {
    m_widget->height = nBaseHeight + extra;
    engine::Vector3 p = m_widget->transform().localPosition();
    // The widget is moved down by half its height, for example to -130 for 260, so its top edge
    // stays at the row's origin and growth goes downwards only, assuming a centred pivot.
    m_widget->transform().SetLocalPosition({p.x, -(nBaseHeight + extra) * 0.5f, p.z});
  }
}

void UIArtifactGradeList::SetInfo(const std::vector<ArtifactItemInfo*>& owned) {
  float y = 0;
  int n = 0;
  for (CommDefine::ArtifactGrade grade : kGradesShown) {
    auto* row = dynamic_cast<UIArtifactGradeListItem*>(GetItem(n));
    if (row) {
      PimTools::SetActive(row, true);
    } else {
      // These are throwaway copies: CreateItem may change the index and position it is given,
      // while this loop keeps its own count and places new and reused rows alike below.
      float cx = 0, cy = 0;
      int nIndex = n;
      row = dynamic_cast<UIArtifactGradeListItem*>(CreateItem(std::to_string(n), nIndex, cx, cy));
      if (!row) break;
      // The converter is copied at creation, so it must be set on the list before the first
      // SetInfo; UIArtifactItemInfo::Awake does that.
      row->SetEvent(OnItemPosEvent);
    }
    row->SetLocalPosition({0, y, 0});
    ++n;
    // The base height is taken off here and the extra lines inside the row's SetInfo, so y ends at
    // the top of the next row.
    y -= static_cast<float>(m_nItemHeight);
    row->SetInfo(grade, owned, m_nItemHeight, y);  // lowers y by this grade's extra lines
  }
  InitScrollView();
}

std::vector<UIArtifactGradeListItem*> UIArtifactGradeList::Rows() const {
  std::vector<UIArtifactGradeListItem*> rows;
  for (UIListItemBase* row : m_listItem)
    if (auto* r = dynamic_cast<UIArtifactGradeListItem*>(row)) rows.push_back(r);
  std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->m_Index < b->m_Index; });
  return rows;
}

// ---- catalogue ----

void UIArtifactItemInfo::Awake() {
  UIPopUp::Awake();
  engine::Ref<UIArtifactItemInfo> self(this);
  if (m_UIArtifactGradeList)
    m_UIArtifactGradeList->OnItemPosEvent = [self](engine::Vector3 v) {
      // If the popup is gone, the position comes back unconverted instead of the call reaching a
      // dead object.
      return self ? self->GetWorldToViewportPoint(v) : v;
    };
}

void UIArtifactItemInfo::SetLocalize() {
  if (m_labelLocalize.size() > 0) PimTools::SetLabelText(m_labelLocalize[0], Loc("$strKey_UI_DetailInfo"));
  if (m_labelLocalize.size() > 1) PimTools::SetLabelText(m_labelLocalize[1], Loc("$strKey_Artifact_Get_PowerUp"));
}

void UIArtifactItemInfo::OnLanguageChange() {
  UIPopUp::OnLanguageChange();
  if (m_UIArtifactGradeList) m_UIArtifactGradeList->OnLanguageChange();
}

void UIArtifactItemInfo::SetInfo(PlayerGameInfo* gameInfo) {
  m_getGameInfo = gameInfo;
  if (!gameInfo) return;
  const std::vector<ArtifactItemInfo*>& owned = gameInfo->GetArtifactItems();
  if (m_UIArtifactGradeList) m_UIArtifactGradeList->SetInfo(owned);
  PimTools::SetLabelText(m_labelInfo, Loc("$strKey_Artifact_Info_1") + "\n" + Loc("$strKey_Artifact_Info_2") + "\n" +
                                          Loc("$strKey_Artifact_Info_3"));
  PimTools::SetLabelText(m_labelGetArtifactCount, std::to_string(owned.size()) + Loc("$strKey_UI_Count"));
  PimTools::SetLabelText(m_labelHavePoint, UIFunction::GetMeasureString(gameInfo->GetRebirthPointCount()));
  const rtDataRebirth* rebirth = GlobalFunction::GetRebirthData(gameInfo->GetRebirthCount());
  double points = 0;
  // The points a rebirth would give now stay at 0 until the player's level reaches the minimum of
  // the next rebirth. From then on they are the stage's points plus the fixed bonus, for example
  // 12 + 3 = 15.
  if (rebirth && gameInfo->GetPlayerLevel() >= rebirth->m_nUserMinLevel)
    points = GlobalFunction::GetRebirthPoint(gameInfo->GetCurStageLevel()) + rebirth->m_nBonusRebirthPoint;
  PimTools::SetLabelText(m_labelGetAblePoint, UIFunction::GetMeasureString(points));
  if (CharacterItemInfo* pilot = gameInfo->GetEquipCharacterItem()) ShowCharacterModel(pilot->GetCharacterModelName());
}

engine::Vector3 UIArtifactItemInfo::GetWorldToViewportPoint(engine::Vector3 vWorld) const {
  const engine::Vector3 v = m_PopupCamera ? m_PopupCamera->WorldToViewportPoint(vWorld) : engine::Vector3{0.5f, 0.5f, 0};
  // Viewport coordinates run from 0 to 1 and the result is measured from the screen's centre.
  // (0.5, 0.5) becomes (0, 0), which is also the answer without a camera, and (1, 1) becomes (640,
  // 360).
  return {v.x * kReferenceWidth - kReferenceWidth / 2, v.y * kReferenceHeight - kReferenceHeight / 2, v.z};
}

// One texture however often the model changes; the earlier model goes back to the pool.
void UIArtifactItemInfo::ShowCharacterModel(const std::string& strModelName) {
  if (m_texModel && !m_texModel->mainTexture)
    if (ResourceManager* resources = ResourceManager::Instance()) {
      // Camera and widget must share this one texture: the camera draws the model into it and the
      // widget shows it.
      engine::RenderTexture* rt = resources->GetRenderTexture();
      if (m_cameraModel) m_cameraModel->targetTexture = rt;
      m_texModel->mainTexture = rt;
      m_texModel->color = engine::Color{};
    }
  PlayerPoolManager* pool = PlayerPoolManager::Instance();
  if (!pool) return;
  if (m_objCharacter) pool->SubResource(m_objCharacter);
  m_objCharacter = pool->AddResource(strModelName, m_tranCharacter);
  if (CharacterModelInfo* pilot = m_objCharacter ? m_objCharacter->GetComponent<CharacterModelInfo>() : nullptr)
    pilot->OnIdle();
}

// May run more than once per closing, since Close, CloseWindow and OnDestroy all call it. Every
// pointer is cleared on the first run, so later runs find nothing to give back.
void UIArtifactItemInfo::ReleasePreview() {
  // IsInited is asked before Instance because this also runs on destruction, when the pool may
  // already be gone.
  if (m_objCharacter && PlayerPoolManager::IsInited()) PlayerPoolManager::Instance()->SubResource(m_objCharacter);
  m_objCharacter = nullptr;
  // The widget's image is the only record of the texture, so it has to be read before the lines
  // below clear it.
  auto* rt = m_texModel ? const_cast<engine::RenderTexture*>(dynamic_cast<const engine::RenderTexture*>(m_texModel->mainTexture))
                        : nullptr;
  // Camera and widget let go of the texture before it is deleted, so neither is left pointing at
  // it.
  if (m_cameraModel) m_cameraModel->targetTexture = nullptr;
  if (m_texModel) m_texModel->mainTexture = nullptr;
  if (rt && ResourceManager::IsInited()) ResourceManager::Instance()->DelRenderTexture(rt);
}

void UIArtifactItemInfo::Close() {
  UIPopUp::Close();
  ReleasePreview();
  // The bubble is a popup of its own and would otherwise stay on screen above a closed catalogue.
  if (PopUpManager* manager = PopUpManager::Instance()) manager->ClosePopUpUI(UI_ARTIFACT_DETAIL_INFO);
}

void UIArtifactItemInfo::CloseWindow() {
  UIPopUp::CloseWindow();
  ReleasePreview();
}

void UIArtifactItemInfo::OnDestroy() {
  UIPopUp::OnDestroy();
  ReleasePreview();
}

// ---- detail bubble ----

void UIArtifactItemDetailInfo::SetInfo(const rtDataArtifact* row, engine::Vector3 vPos) {
  PimTools::SetSprite(m_spriteIcon, OwnedIcon(row), false);
  PimTools::SetLabelText(m_labelArtifactName, row ? Loc(row->m_strViewName) : std::string());
  PimTools::SetLabelText(m_labelArtifactGrade, row ? UIFunction::GetViewerArtifactGrade(row->m_eArtifactGrade) : std::string());
  PimTools::SetLabelText(m_labelArtifactAbilityInfo,
                         row ? UIFunction::GetViewerStringAbilityInfos2(row->m_arrayAbilityType, row->m_arrayAbilityValue)
                             : std::string());
  // vPos is the tapped icon's position, already converted; the info panel sits kBelowIcon units
  // under it so that the icon stays visible.
  if (m_tranInfo) m_tranInfo->SetLocalPosition({vPos.x, vPos.y - kBelowIcon, vPos.z});
}

void UIArtifactItemDetailInfo::Close() {
  // The state is read before the base Close changes it, so a second Close during the closing
  // animation does not report again.
  const bool bOpen = IsOpened() && !IsClosing();
  UIPopUp::Close();
  if (bOpen && OnCloseEvent) {
    std::function<void()> closed = OnCloseEvent;
    closed();
  }
}

void UIArtifactItemDetailInfo::OnDestroy() {
  OnCloseEvent = nullptr;
  UIPopUp::OnDestroy();
}

// ---- owned artifact's info ----

void UIArtifactInfo::SetLocalize() {
  static constexpr const char* kKeys[] = {"$strKey_Artifact_Info", "$strKey_Artifact_Ability_Info",
                                          "$strKey_Artifact_Description"};
  for (size_t i = 0; i < std::size(kKeys) && i < m_labelLocalize.size(); ++i)
    PimTools::SetLabelText(m_labelLocalize[i], Loc(kKeys[i]));
}

void UIArtifactInfo::SetInfo(ArtifactItemInfo* artifact) {
  // A null artifact leaves the widgets as they were instead of blanking them.
  if (!artifact) return;
  PimTools::SetSprite(m_spriteIcon, artifact->GetItemIconName() + "_On", false);
  PimTools::SetLabelText(m_labelName, artifact->GetItemName());
  PimTools::SetLabelText(m_labelGrade, UIFunction::GetViewerArtifactGrade(*artifact));
  AbilityInfo ability = artifact->GetAbilityInfo();
  PimTools::SetLabelText(m_labelAbilityInfo, UIFunction::GetViewerStringAbilityInfos2(ability));
  PimTools::SetLabelText(m_labelDescription, artifact->GetItemDescription());
}

// ---- purchase reveal ----

void UIArtifactBuyComplete::SetLocalize() {
  if (!m_labelLocalize.empty()) PimTools::SetLabelText(m_labelLocalize[0], Loc("$strKey_Shop_BuyComplete"));
}

int UIArtifactBuyComplete::SetPosAndDepth(engine::Vector3 pos, int depth) {
  // The camera takes the next depth above the popup's own. If the base returns 20, the camera
  // draws at 21, and 21 is returned so that whatever is stacked next counts it in.
  const int last = UIPopUp::SetPosAndDepth(pos, depth) + 1;
  if (m_CompleteCamera) m_CompleteCamera->depth = static_cast<float>(last);
  return last;
}

void UIArtifactBuyComplete::SetInfo(const rtDataArtifact* row) {
  // The panel and the exit are hidden before the animation starts. Reveal brings the panel back
  // first and the exit at its very end, so the player cannot leave halfway through.
  PimTools::SetActive(m_tranBuyComplete, false);
  SetExitActive(false);
  PimTools::SetSprite(m_spriteIcon, OwnedIcon(row), false);
  PimTools::SetLabelText(m_labelGrade, row ? UIFunction::GetViewerArtifactGrade(row->m_eArtifactGrade) : std::string());
  PimTools::SetLabelText(m_labelArtifactName, row ? Loc(row->m_strViewName) : std::string());
  UIPopUp::OpenAnimation();
}

void UIArtifactBuyComplete::OpenAnimationComplete() { StartCoroutine(Reveal()); }

engine::Routine UIArtifactBuyComplete::Reveal() {
  // Take may yield no effect; the sound, the panel and the exit still follow, so the popup can be
  // closed regardless.
  if (BonelEffect* effect = BonelEffect::Take(kEffectName)) {
    effect->transform().SetPosition(m_tranEffect ? m_tranEffect->position() : transform().position());
    effect->transform().SetLocalScale({kEffectScale, kEffectScale, kEffectScale});
    effect->OnEffectAnimationPlay();
    m_effect = effect;
  }
  if (AudioManager* audio = AudioManager::Instance()) audio->SoundPlay(kRevealSound, false, false);
  PimTools::SetActive(m_tranBuyComplete, true);
  // The panel is active but scaled to zero, so it stays invisible during the wait that gives the
  // effect time to play.
  if (m_tranBuyComplete) m_tranBuyComplete->SetLocalScale(engine::Vector3::zero());
  co_await engine::WaitForSeconds(kPanelWait);
  m_fader.Start(0, 1, kPanelGrowTime, TremicMath::EaseType::easeOutCubic);
  for (;;) {
    m_fader.Update(engine().time().deltaTime());
    // Just the height grows while x stays at 1, so the panel unfolds vertically. The scale is set
    // before the test for the end, which means the final value is applied before the loop stops.
    if (m_tranBuyComplete) m_tranBuyComplete->SetLocalScale({1, m_fader.GetCurValue(), 1});
    if (!m_fader.IsDoing()) break;
    co_await engine::NextFrame();
  }
  SetExitActive(true);
}

// The looping reveal effect ends its pass and goes back to its pool.
void UIArtifactBuyComplete::StopEffect() {
  // The handle is fetched through get() and tested because a pooled effect may have ended by
  // itself. Resetting it makes a second StopEffect harmless.
  if (BonelEffect* effect = m_effect.get()) effect->OnEffectAnimationStop();
  m_effect.reset();
}

void UIArtifactBuyComplete::Close() {
  UIPopUp::Close();
  PimTools::SetActive(m_tranBuyComplete, false);
  // The effect loops, so without this it would go on playing over the screen after the popup is
  // gone.
  StopEffect();
}

void UIArtifactBuyComplete::CloseAnimationComplete() {
  // The event is moved out and cleared before it runs, so the call from the closing animation and
  // the one from CloseWindow complete the purchase once between them.
  std::function<void()> done = std::move(OnArtifactBuyDoneEvent);
  OnArtifactBuyDoneEvent = nullptr;
  if (done) done();
}

// Hidden without the closing step (every popup closed at once): the purchase still completes, once.
void UIArtifactBuyComplete::CloseWindow() {
  UIPopUp::CloseWindow();
  StopEffect();
  CloseAnimationComplete();
}

void UIArtifactBuyComplete::OnDestroy() {
  // Destruction drops the event without running it, since the screens it would refresh may be
  // going away as well.
  OnArtifactBuyDoneEvent = nullptr;
  StopEffect();
  UIPopUp::OnDestroy();
}
