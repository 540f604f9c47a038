// Building blocks for template builders: the frame every popup has (its camera, the background that the
// opening and closing animations size, the exit control and the panel for its contents), and labels,
// sprites and buttons bound to handlers.
#pragma once

#include <functional>
#include <string_view>

#include "engine/animation.h"
#include "engine/camera.h"
#include "engine/object.h"
#include "engine/widgets.h"
#include "ui/UIPopUp.h"

struct UIPopUpFrameSpec {
  int width = 800, height = 500;     // the open size of the background
  bool background = true;            // without one, the popup opens and closes at once
  OpenDirType dir = ODT_UpAndDown;   // which size the animations change
  int minValue = 0;                  // the collapsed size
  bool exit = true;                  // an exit control bound to Close
  bool effectCamera = false;         // a camera that draws effects one depth above the popup
};

struct UIPopUpFrame {
  engine::GameObject* content = nullptr;  // "PopUp": the inner panel (m_transUIPopup)
  engine::Sprite* background = nullptr;
  engine::GameObject* exit = nullptr;
};

class UITemplateTools {
 public:
  // A child object placed at local (0, 0, 0), scale 1, on its parent's render layer.
  static engine::GameObject* MakeChild(engine::GameObject* parent, std::string_view name);
  // The popup's camera on the root (orthographic, size 1, clearing depth only), the effect camera, the
  // inner panel, the background and the exit control, all bound to the popup's fields.
  static UIPopUpFrame MakeFrame(engine::GameObject& root, UIPopUp& popup, const UIPopUpFrameSpec& spec = {});
  static engine::Label* MakeLabel(engine::GameObject* parent, std::string_view name, int width = 400,
                                  int height = 40);
  static engine::Sprite* MakeSprite(engine::GameObject* parent, std::string_view name,
                                    std::string_view spriteName = {}, int width = 100, int height = 100);
  // A skeletal animation of the set, drawn at that size (a stand-in without art shows the set's look).
  static engine::SkeletonAnimation* MakeSkeleton(engine::GameObject* parent, std::string_view name,
                                                 std::string_view animationSet, int width, int height);
  // A sprite with a button whose tap calls onClick.
  static engine::Button* MakeButton(engine::GameObject* parent, std::string_view name, std::function<void()> onClick,
                                    int width = 200, int height = 80);
  // A labelled button; the label is a child named "Label".
  static engine::Button* MakeLabelButton(engine::GameObject* parent, std::string_view name,
                                         std::function<void()> onClick, engine::Label** label, int width = 200,
                                         int height = 80);
};
