/*
 * Fills the three rebirth popups and passes control from one to the next. The information screen
 * reads the rebirth table and shows the character as a pooled model drawn into a render texture.
 * The message box and the result screen each hold a callback that GoOn runs, reached both from
 * CloseAnimationComplete and from CloseWindow, so each GoOn has to stand a second call. The
 * callbacks must be set before the screen closes, because GoOn moves them out and a later opening
 * needs new ones.
 */
#include "menus/UIRebirthScreens.h"

#include <cmath>
#include <string>

#include "battle/ModelInfo.h"
#include "core/AudioManager.h"
#include "core/PlayerPoolManager.h"
#include "core/ResourceManager.h"
#include "core/TextFormat.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataMethod.h"
#include "data/rtDataRows.h"
#include "menus/MenuListRows.h"
#include "player/GlobalFunction.h"
#include "player/ItemInfo.h"
#include "player/PlayerGameInfo.h"
#include "ui/PimTools.h"
#include "ui/PopUpManager.h"
#include "ui/UIFunction.h"
#include "ui/UITutorial.h"

namespace {

constexpr const char* kCompleteMessageKey = "$strKey_Rebirth_Complete_Message";
constexpr const char* kCompleteKey = "$strKey_Rebirth_Complete";
constexpr const char* kMessageSound = "rebirth_congratulations_message_sound";
constexpr const char* kResultSound = "rebirth_compensation_result_sound";

std::string L(std::string_view key) { return OrbaltDataManager::ToLocalize(key); }

// Labels and keys are paired by position, so the key order must match the label order in the
// template. The shorter of the two ends the loop: with one key and four labels only label 0 is
// written, and surplus keys are dropped.
void LocalizeInOrder(const std::vector<engine::Label*>& labels, std::initializer_list<const char*> keys) {
  size_t i = 0;
  for (const char* key : keys) {
    if (i >= labels.size()) break;
    PimTools::SetLabelText(labels[i++], L(key));
  }
}

void PlaySound(const char* name) {
  if (AudioManager* audio = AudioManager::Instance()) audio->SoundPlay(name, false, false);
}

// "Intro" once, then "Loop" for ever, drawn by the popup's camera.
void PlayIntroLoop(BonelEffect* effect) {
  if (!effect) return;
  PimTools::SetActive(&effect->gameObject(), true);
  effect->OnEffectAnimationPlay("Intro", false);
  PimTools::ChangeLayers(&effect->gameObject(), "UI");
  effect->OnEffectAddAnimationPlay("Loop", true);
}

// Runs f on the next frame: a road that goes on from a tutorial's close must wait until the tutorial has
// been hidden, or a tutorial opened next on the same popup would be hidden with it.
engine::Routine NextFrameThen(std::function<void()> f) {
  // f is a by-value parameter, so the coroutine keeps its own copy across the wait. A reference
  // would dangle once the lambda that started the routine is gone.
  co_await engine::NextFrame();
  if (f) f();
}

std::function<void()> AfterTheTutorialHides(std::function<void()> done) {
  // The wait runs on the popup manager rather than on the result screen, which is closing at this
  // point. Without a manager there is nothing to run the routine on, and done is called at once so
  // that the rebirth still goes on.
  return [done = std::move(done)] {
    if (PopUpManager* popups = PopUpManager::Instance()) {
      popups->StartCoroutine(NextFrameThen(done));
      return;
    }
    if (done) done();
  };
}

}  // namespace

// ---- reward list ----

void UIRebirthRewardListItem::SetInfo(const rtDataRebirth* dataRebirth) {
  if (!dataRebirth) return;
  // The table counts rebirths already made, the text names the one to come: the row with count 0
  // is shown as ordinal 1.
  const std::string ordinal = UIFunction::GetCountString(dataRebirth->m_nRebirthCount + 1);
  PimTools::SetLabelText(m_labelRebirthLevel,
                         TextFormat::Format(L("$strKey_Rebirth_Reward_Level"), ordinal, dataRebirth->m_nUserMinLevel));
  // Built as item, then bonus. A box row with an item count of 3 gives its name, " x3" and " + ";
  // the separator never ends the line, since one of the two bonus texts below always follows it.
  // Without a reward item the text starts with the bonus part.
  std::string reward;
  if (const rtDataItem* item = dataRebirth->linkRebirthRewardItem.GetData()) {
    reward += TextFormat::Format(L(item->m_strViewName), std::initializer_list<FormatArg>{});
    if (const auto* box = dynamic_cast<const rtDataRandomBox*>(item)) reward += " x" + std::to_string(box->m_nItemCount);
    reward += " + ";
  }
  // A row with no bonus points uses a text without numbers instead of announcing 0 points.
  if (dataRebirth->m_nBonusRebirthPoint <= 0)
    reward += L("$strKey_Rebirth_Reward_Info2");
  else
    reward += TextFormat::Format(L("$strKey_Rebirth_Reward_Info"), ordinal, dataRebirth->m_nBonusRebirthPoint);
  PimTools::SetLabelText(m_labelRebrithReward, reward);
}

void UIRebirthRewardList::SetInfo() {
  // Without the data tables the rows are left as they are.
  const rtDataMethod* method = OrbaltDataManager::GetMethod();
  if (!method) return;
  const rtDataRows<rtDataRebirth> rows = method->Rows<rtDataRebirth>();
  FillRowsByPosition<UIRebirthRewardListItem>(*this, static_cast<int>(rows.size()),
                                              [&](UIRebirthRewardListItem* row, int k) {
                                                row->SetInfo(rows[static_cast<size_t>(k)]);
                                              });
}

// ---- information (17) ----

void UIRebirthInfo::SetLocalize() {
  LocalizeInOrder(m_labelLocalize, {"$strKey_UI_DetailInfo", "$strKey_Rebirth_Info_Title", "$strKey_Rebirth_Reward_Title",
                                    "$strKey_Rebirth_Info_Description", "$strKey_Rebirth_Count"});
}

void UIRebirthInfo::OnLanguageChange() {
  UIPopUp::OnLanguageChange();
  // The popup base is followed by an explicit call for the list, whose rows have texts of their
  // own.
  if (m_UIRebirthRewardList) m_UIRebirthRewardList->OnLanguageChange();
}

// With 120 points from the stage and a bonus of 30 in the row for this count the result is 150. A
// count without a row simply adds 0, so the result stays 120.
double UIRebirthInfo::GetAbleRebirthPoint(int nRebirthCount, int nCurStage) {
  const rtDataRebirth* row = GlobalFunction::GetRebirthData(nRebirthCount);
  return GlobalFunction::GetRebirthPoint(nCurStage) + (row ? row->m_nBonusRebirthPoint : 0);
}

void UIRebirthInfo::SetInfo(const CharacterItemInfo* itemInfo, int nRebirthCount, int /*nPlayerLevel*/,
                            int nCurStage) {
  if (m_UIRebirthRewardList) m_UIRebirthRewardList->SetInfo();
  PimTools::SetLabelText(m_labelRebirthCount, std::to_string(nRebirthCount) + L("$strKey_UI_Count2"));
  PimTools::SetLabelText(m_labelGetAbleRebirthPointCount,
                         UIFunction::GetMeasureString(GetAbleRebirthPoint(nRebirthCount, nCurStage)) + " " +
                             L("$strKey_Rebirth_Point_Get"));
  PimTools::SetLabelText(m_labelName, itemInfo ? itemInfo->GetItemName() : std::string());
  SetModel(itemInfo);
}

// Can be called again while the popup is open: the render texture is reused, but the old model is
// returned before a new one is borrowed, so at most one model is on loan. With no character the
// texture is still bound and the model place stays empty.
void UIRebirthInfo::SetModel(const CharacterItemInfo* itemInfo) {
  if (!m_renderTexture)
    if (ResourceManager* resources = ResourceManager::Instance()) m_renderTexture = resources->GetRenderTexture();
  if (m_cameraModel) m_cameraModel->targetTexture = m_renderTexture;
  if (m_texModel) {
    m_texModel->mainTexture = m_renderTexture;
    m_texModel->color = engine::Color{1, 1, 1, 1};
  }
  ReleaseModel();
  PlayerPoolManager* pool = PlayerPoolManager::Instance();
  if (!pool || !itemInfo) return;
  m_objCharacter = pool->AddResource(itemInfo->GetCharacterModelName(), m_tranCharacter);
  if (CharacterModelInfo* model = m_objCharacter ? m_objCharacter->GetComponent<CharacterModelInfo>() : nullptr)
    model->OnIdle();
}

// The pointer is cleared even when the pool is gone, so a second call does nothing.
void UIRebirthInfo::ReleaseModel() {
  if (m_objCharacter)
    if (PlayerPoolManager* pool = PlayerPoolManager::Instance()) pool->SubResource(m_objCharacter);
  m_objCharacter = nullptr;
}

// The camera and the texture widget are unbound along with the return, so neither goes on using a
// texture that was given back. Repeated calls are harmless, which matters because Close,
// CloseWindow and OnDestroy all come here. The model is not touched; it stays on loan until the
// next SetModel or OnDestroy.
void UIRebirthInfo::ReleaseTexture() {
  if (m_renderTexture)
    if (ResourceManager* resources = ResourceManager::Instance()) resources->DelRenderTexture(m_renderTexture);
  m_renderTexture = nullptr;
  if (m_cameraModel) m_cameraModel->targetTexture = nullptr;
  if (m_texModel) m_texModel->mainTexture = nullptr;
}

void UIRebirthInfo::Close() {
  UIPopUp::Close();
  ReleaseTexture();
}

void UIRebirthInfo::CloseWindow() {
  UIPopUp::CloseWindow();
  ReleaseTexture();
}

// The popup can be destroyed without having been closed, so both loans are returned here, before
// the base teardown.
void UIRebirthInfo::OnDestroy() {
  ReleaseTexture();
  ReleaseModel();
  UIPopUp::OnDestroy();
}

// ---- completion message (49) ----

void UIRebirthCompleteMessageBox::SetLocalize() { LocalizeInOrder(m_labelLocalize, {kCompleteMessageKey}); }

void UIRebirthCompleteMessageBox::SetInfo(std::shared_ptr<GDReceiveReawrdInfo> rebirthRewardItemInfo) {
  m_RebirthRewardItemInfo = std::move(rebirthRewardItemInfo);
  // A missing record and an empty reward list count the same: the player gets the plain completion
  // text instead of the one used when rewards follow. This overwrites the text set by SetLocalize,
  // so SetInfo has to come after it.
  const bool hasItems = m_RebirthRewardItemInfo && !m_RebirthRewardItemInfo->m_listRewardItem.empty();
  LocalizeInOrder(m_labelLocalize, {hasItems ? kCompleteMessageKey : kCompleteKey});
  // The popup may be reused with the effect of its last showing still looping, so it is stopped
  // and hidden until OpenAnimationComplete starts it again.
  if (m_bonelEffect) {
    m_bonelEffect->OnEffectAnimationStop();
    PimTools::SetActive(&m_bonelEffect->gameObject(), false);
  }
}

// The effect, the sound and the closing timer all wait for the opening animation, so kShowTime is
// counted from its end and not from the call that opened the popup.
void UIRebirthCompleteMessageBox::OpenAnimationComplete() {
  PlayIntroLoop(m_bonelEffect);
  PlaySound(kMessageSound);
  StartCoroutine(CloseLater());
}

engine::Routine UIRebirthCompleteMessageBox::CloseLater() {
  co_await engine::WaitForSeconds(kShowTime);
  Close();
}

void UIRebirthCompleteMessageBox::GoOn() {
  // The callback is moved out and the member emptied before the call. A second GoOn for the same
  // closing then finds nothing to run, and a callback that reopens this popup with a new event
  // does not have that event wiped afterwards.
  CloseEvent next = std::move(OnCloseEvent);
  OnCloseEvent = nullptr;
  if (next) next(m_RebirthRewardItemInfo);
}

void UIRebirthCompleteMessageBox::CloseWindow() {
  UIPopUp::CloseWindow();
  GoOn();
}

void UIRebirthCompleteMessageBox::OnDestroy() {
  // Dropped, not run: a destroyed message box must not carry the sequence on.
  OnCloseEvent = nullptr;
  UIPopUp::OnDestroy();
}

// ---- result (50) ----

void UIRebirthSuccess::SetLocalize() {
  LocalizeInOrder(m_labelLocalize, {kCompleteKey, "$strKey_UI_OK", "$strKey_Rebirth_Complete_Point_Description",
                                    "$strKey_Stage_Success_Reward"});
}

void UIRebirthSuccess::SetInfo(double dRebirthPoint) {
  m_dRebirthPoint = dRebirthPoint;
  // Only whole points are shown, cut and not rounded: 1234.9 is written from 1234. The member
  // keeps the full value.
  PimTools::SetLabelText(m_labelRebirthPoint, UIFunction::GetMeasureString(std::trunc(dRebirthPoint)));
  PlayIntroLoop(m_bonelEffect);
  PlaySound(kResultSound);
}

// Static, so the tutorial can report its completion without holding a pointer to this screen.
void UIRebirthSuccess::OnRebirthTutorialComplete(TutorialPhase ePhase) {
  if (PlayerGameInfo* state = PlayerGameInfo::Instance()) state->SetTutorialComplete(ePhase);
}

void UIRebirthSuccess::Open() {
  // The same popup object can be opened again, and without this reset the second rebirth would
  // stop at the guard in GoOn.
  m_bGoneOn = false;
  UIPopUp::Open();
}

void UIRebirthSuccess::GoOn() {
  // An empty callback would not be guard enough here: a second call could still open the tutorial
  // again while the first is running.
  if (m_bGoneOn) return;
  m_bGoneOn = true;
  std::function<void()> done = std::move(OnRebirthDoneEvent);
  OnRebirthDoneEvent = nullptr;
  PlayerGameInfo* state = PlayerGameInfo::Instance();
  if (state && !state->GetTutorialCompleted(TutorialPhase::FTP_Timewarp)) {
    PopUpManager* popups = PopUpManager::Instance();
    UIPopUp* popup = popups ? popups->OpenPopUpUI(UI_TUTORIAL) : nullptr;
    if (auto* tutorial = dynamic_cast<UITutorial*>(popup)) {
      // done is moved only on this branch. When the tutorial cannot open, it is still held and
      // runs at the end of the method.
      tutorial->SetEvent(&UIRebirthSuccess::OnRebirthTutorialComplete, AfterTheTutorialHides(std::move(done)));
      tutorial->SetInfo(TutorialPhase::FTP_Timewarp, 0, 0);
      return;
    }
    engine::LogWarning("UIRebirthSuccess: the time-warp tutorial cannot open; the rebirth goes on");
    // Something opened under the tutorial's id but is not a tutorial, so it is closed before the
    // rebirth goes on and does not stay on top.
    if (popup) popup->Close();
  }
  if (done) done();
}

void UIRebirthSuccess::CloseWindow() {
  UIPopUp::CloseWindow();
  GoOn();
}

void UIRebirthSuccess::OnDestroy() {
  OnRebirthDoneEvent = nullptr;
  UIPopUp::OnDestroy();
}
