// The artifact menu's popups: the catalogue (16: every artifact by grade, owned ones lit, the points held
// and the points the next rebirth gives, beside the pilot), its detail bubble (48), an owned artifact's
// info (15) and the purchase reveal (47). None sends anything to the server.
//
//   auto* reveal = PopUpManager::Instance()->OpenPopUpUI<UIArtifactBuyComplete>(UI_ARTIFACT_BUY_COMPLETE);
//   reveal->OnArtifactBuyDoneEvent = onDone;   // runs once after the closing animation
//   reveal->SetInfo(row);                      // starts the opening animation
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "battle/BonelEffect.h"
#include "core/Fader.h"
#include "data/CommDefine.h"
#include "engine/camera.h"
#include "engine/math.h"
#include "engine/resources.h"
#include "engine/widgets.h"
#include "ui/UIListBase.h"
#include "ui/UIListItemBase.h"
#include "ui/UIPopUp.h"

class ArtifactItemInfo;
class PlayerGameInfo;
class rtDataArtifact;

using ItemPosEvent = std::function<engine::Vector3(engine::Vector3)>;

class UIArtifactGradeListItemIcon : public UIListItemBase {
 public:
  engine::Sprite* m_spriteIcon = nullptr;
  engine::GameObject* m_objSelect = nullptr;
  const rtDataArtifact* m_dataArtifact = nullptr;

  void SetInfo(const rtDataArtifact* row, bool bOwned);
  void SelectItem() override;
  void NonSelectItem() override;
  const rtDataArtifact* GetArtifactData() const { return m_dataArtifact; }
};

// One grade's icons in lines of six.
class UIArtifactGradeListItemIconList : public engine::Component {
 public:
  static constexpr int m_nItemHeight = 78;
  static constexpr int m_nItemWidth = 68;
  static constexpr int kLineLength = 6;

  engine::Transform* m_tranGrid = nullptr;
  const engine::Template* m_IconPrefab = nullptr;
  std::vector<UIArtifactGradeListItemIcon*> m_listItem;
  int m_nSelectItemIndex = -1;
  int m_nLineCount = 0;
  ItemPosEvent OnItemPosEvent;

  void SetInfo(CommDefine::ArtifactGrade eGrade, const std::vector<ArtifactItemInfo*>& owned);
  void CalNextItemPosition(float& fPosX, float& fPosY);
  // Moves the selection; the detail bubble opens for the selected icon.
  void SelectItemByIndex(int nIndex);
  void OnAllNonSelect() { SelectItemByIndex(-1); }
  void SetEvent(ItemPosEvent itemPosEvent) { OnItemPosEvent = std::move(itemPosEvent); }
  // The icons shown, in order.
  std::vector<UIArtifactGradeListItemIcon*> ActiveIcons() const;
  void OnDestroy() override { OnItemPosEvent = nullptr; }

 private:
  UIArtifactGradeListItemIcon* Icon(int nIndex) const;
};

class UIArtifactGradeListItem : public UIListItemBase {
 public:
  engine::Label* m_labelGrade = nullptr;
  UIArtifactGradeListItemIconList* m_UIIconList = nullptr;
  engine::Widget* m_widget = nullptr;
  engine::Widget* m_colBox = nullptr;

  // The running y moves down by the extra lines of this grade.
  void SetInfo(CommDefine::ArtifactGrade eGrade, const std::vector<ArtifactItemInfo*>& owned, int nBaseHeight,
               float& fPosY);
  void SetEvent(ItemPosEvent itemPosEvent) {
    if (m_UIIconList) m_UIIconList->SetEvent(std::move(itemPosEvent));
  }
};

class UIArtifactGradeList : public UIListBase {
 public:
  ItemPosEvent OnItemPosEvent;

  // One row per grade, S down to D.
  void SetInfo(const std::vector<ArtifactItemInfo*>& owned);
  void SetEvent(ItemPosEvent itemPosEvent) { OnItemPosEvent = std::move(itemPosEvent); }
  std::vector<UIArtifactGradeListItem*> Rows() const;
  void OnDestroy() override { OnItemPosEvent = nullptr; }
};

class UIArtifactItemInfo : public UIPopUp {
 public:
  engine::Label* m_labelInfo = nullptr;
  engine::Label* m_labelGetAblePoint = nullptr;
  engine::Label* m_labelHavePoint = nullptr;
  engine::Label* m_labelGetArtifactCount = nullptr;
  UIArtifactGradeList* m_UIArtifactGradeList = nullptr;
  engine::Transform* m_tranCharacter = nullptr;
  engine::Camera* m_cameraModel = nullptr;
  engine::UITexture* m_texModel = nullptr;
  engine::GameObject* m_objCharacter = nullptr;
  // m_labelLocalize: [0] "$strKey_UI_DetailInfo", [1] "$strKey_Artifact_Get_PowerUp".

  UI_ID GetPopUIID() const override { return UI_ARTIFACT_ITEM_INFO; }
  // Binds the grade list's positions to this popup.
  void Awake() override;
  void SetLocalize() override;
  void OnLanguageChange() override;
  // The base close, the render texture given back and the bubble closed.
  void Close() override;
  // Hidden without the closing step: the preview goes back too.
  void CloseWindow() override;
  void OnDestroy() override;

  void SetInfo(PlayerGameInfo* gameInfo);
  // The popup camera's viewport point on the 1280 x 720 reference screen centred on 0.
  engine::Vector3 GetWorldToViewportPoint(engine::Vector3 vWorld) const;
  void ShowCharacterModel(const std::string& strModelName);

 private:
  void ReleasePreview();
  PlayerGameInfo* m_getGameInfo = nullptr;
};

class UIArtifactItemDetailInfo : public UIPopUp {
 public:
  static constexpr float kBelowIcon = 90;

  engine::Sprite* m_spriteIcon = nullptr;
  engine::Label* m_labelArtifactName = nullptr;
  engine::Label* m_labelArtifactGrade = nullptr;
  engine::Label* m_labelArtifactAbilityInfo = nullptr;
  engine::Transform* m_tranInfo = nullptr;
  std::function<void()> OnCloseEvent;

  UI_ID GetPopUIID() const override { return UI_ARTIFACT_DETAIL_INFO; }
  void SetLocalize() override {}
  // The base close, then the close callback (the catalogue deselects).
  void Close() override;
  void OpenAnimation() override { OnOpenAnimationComplete(); }
  void CloseAnimation() override { OnCloseAnimationComplete(); }
  void OnDestroy() override;

  void SetInfo(const rtDataArtifact* row, engine::Vector3 vPos);
  void SetEvent(std::function<void()> closeEvent) { OnCloseEvent = std::move(closeEvent); }
};

class UIArtifactInfo : public UIPopUp {
 public:
  engine::Sprite* m_spriteIcon = nullptr;
  engine::Label* m_labelGrade = nullptr;
  engine::Label* m_labelName = nullptr;
  engine::Label* m_labelAbilityInfo = nullptr;
  engine::Label* m_labelDescription = nullptr;

  UI_ID GetPopUIID() const override { return UI_ARTIFACT_INFO; }
  void SetLocalize() override;
  void SetInfo(ArtifactItemInfo* artifact);
};

class UIArtifactBuyComplete : public UIPopUp {
 public:
  engine::Camera* m_CompleteCamera = nullptr;
  engine::Transform* m_tranBuyComplete = nullptr;
  engine::Transform* m_tranEffect = nullptr;
  engine::Label* m_labelGrade = nullptr;
  engine::Label* m_labelArtifactName = nullptr;
  engine::Sprite* m_spriteIcon = nullptr;
  std::function<void()> OnArtifactBuyDoneEvent;

  UI_ID GetPopUIID() const override { return UI_ARTIFACT_BUY_COMPLETE; }
  void SetLocalize() override;
  void Close() override;
  // The opening starts in SetInfo.
  void OpenAnimation() override {}
  void OpenAnimationComplete() override;
  // The done callback, once.
  void CloseAnimationComplete() override;
  // Hidden without the closing step: the done callback still runs, once.
  void CloseWindow() override;
  int SetPosAndDepth(engine::Vector3 pos, int depth) override;
  void OnDestroy() override;

  void SetInfo(const rtDataArtifact* row);
  void SetEvent(std::function<void()> artifactBuyDoneEvent) { OnArtifactBuyDoneEvent = std::move(artifactBuyDoneEvent); }

 private:
  engine::Routine Reveal();
  void StopEffect();
  Fader m_fader;
  EffectHandle m_effect;  // the looping reveal effect
};

// The artifact menu's popups: 15, 16, 47 and 48.
void RegisterArtifactTemplates(engine::Resources& resources);
