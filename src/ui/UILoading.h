// The waiting screen (popup 62): a looping animation that covers the screen while a server request runs.
// It opens and closes without animation; shown twice, the first HideLoading closes it.
#pragma once

#include "engine/animation.h"
#include "engine/resources.h"
#include "ui/UIPopUp.h"

class UILoading : public UIPopUp {
 public:
  static constexpr const char* kAnimationSet = "UI/Animation/Loading";  // needs an animation "animation"

  engine::SkeletonAnimation* m_aniLoading = nullptr;

  UI_ID GetPopUIID() const override { return UI_LOADING; }
  void SetLocalize() override {}
  // Opens, then plays "animation" on track 0, looping, from its start.
  void Open() override;
  void OpenAnimation() override { OnOpenAnimationComplete(); }
  void CloseAnimation() override { OnCloseAnimationComplete(); }

  static void RegisterTemplate(engine::Resources& resources);
};
