/*
 * Shows a pooled model through a camera that draws into a borrowed render texture, then reveals a
 * completion mark. SetInfo borrows both and hides the preview, the mark and the exit control;
 * StartComplete runs later as a routine and shows the exit control at its end. CloseWindow returns
 * the texture but keeps the model, so the same name can be shown again without a new loan;
 * OnDestroy returns both.
 */
#include "ui/UIComplete.h"

#include "core/PlayerPoolManager.h"
#include "core/ResourceManager.h"
#include "engine/engine.h"
#include "ui/PimTools.h"

namespace {
constexpr float kMarkWait = 0.6f;
constexpr float kMarkGrowTime = 0.2f;
}  // namespace

void UIComplete::TakeRenderTexture() {
  // A texture already in place is still on loan; taking a second would lose track of the first.
  if (!m_texModel || m_texModel->mainTexture) return;
  ResourceManager* resources = ResourceManager::Instance();
  engine::RenderTexture* rt = resources ? resources->GetRenderTexture() : nullptr;
  if (!rt) return;
  if (m_cameraModel) m_cameraModel->targetTexture = rt;
  m_texModel->mainTexture = rt;
  m_texModel->color = {1, 1, 1, 1};
}

void UIComplete::GiveRenderTextureBack() {
  if (!m_texModel || !m_texModel->mainTexture) return;
  auto* rt = const_cast<engine::RenderTexture*>(dynamic_cast<const engine::RenderTexture*>(m_texModel->mainTexture));
  // The camera lets go of the texture before it goes back to the cache.
  if (m_cameraModel && m_cameraModel->targetTexture == rt) m_cameraModel->targetTexture = nullptr;
  m_texModel->mainTexture = nullptr;
  if (ResourceManager::IsInited() && rt) ResourceManager::Instance()->DelRenderTexture(rt);
}

void UIComplete::GiveModelBack() {
  if (m_objModel && PlayerPoolManager::IsInited()) PlayerPoolManager::Instance()->SubResource(m_objModel);
  m_objModel = nullptr;
  m_strModelName.clear();
}

void UIComplete::SetInfo(std::string_view strModelName) {
  TakeRenderTexture();
  if (!m_objModel || m_strModelName != strModelName) {
    GiveModelBack();
    PlayerPoolManager* pool = PlayerPoolManager::Instance();
    // A failed loan leaves m_objModel null, so the next SetInfo tries again even for the same
    // name.
    m_objModel = pool ? pool->AddResource(strModelName, m_tranModelPos) : nullptr;
    if (m_objModel) m_strModelName.assign(strModelName);
  }
  PimTools::SetActive(m_objItemModel, false);
  PimTools::SetActive(m_tranComplete, false);
  SetExitActive(false);
}

engine::Routine UIComplete::StartComplete() {
  PimTools::SetActive(m_tranComplete, true);
  // Zero scale keeps the active mark invisible during the wait.
  if (m_tranComplete) m_tranComplete->SetLocalScale(engine::Vector3::zero());
  co_await engine::WaitForSeconds(kMarkWait);
  m_fader.Start(0, 1, kMarkGrowTime, TremicMath::EaseType::easeOutCubic);
  while (m_fader.IsDoing()) {
    m_fader.Update(engine().time().deltaTime());
    // Only y follows the fader; x is full from the first step.
    if (m_tranComplete) m_tranComplete->SetLocalScale({1, m_fader.GetCurValue(), 1});
    co_await engine::NextFrame();
  }
  SetExitActive(true);
}

void UIComplete::Close() {
  UIPopUp::Close();
  PimTools::SetActive(m_tranComplete, false);
}

void UIComplete::CloseWindow() {
  GiveRenderTextureBack();
  UIPopUp::CloseWindow();
}

void UIComplete::OnDestroy() {
  UIPopUp::OnDestroy();
  // Does nothing if CloseWindow already returned the texture, since mainTexture is null by then.
  GiveRenderTextureBack();
  GiveModelBack();
}
