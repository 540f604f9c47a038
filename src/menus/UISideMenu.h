// Base of the side menus that slide over the battle without pausing it. Showing the menu's object unrolls
// its background to the open height; OnClickClose rolls it up again and then hides the object. The menu is
// not a popup: the back key and the popup stack do not see it.
//
//   auto* menu = go->AddComponent<UIMySideMenu>();
//   UISideMenu::MakeFrame(*go, *menu, {.width = 420, .height = 640});   // background, contents, close control
//   PimTools::SetActive(go, true);                                      // unrolls over 0.2 s
#pragma once

#include <string_view>

#include "core/Fader.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/widgets.h"
#include "ui/UIScrollViewOptimize.h"
#include "ui/UITemplateTools.h"

struct UISideMenuFrameLayout {
  int width = 440, height = 580;  // the open size of the background
  int minValue = 0;               // the rolled-up height
  int header = 64;                // a strip at the top, above the contents, that holds the close control
  bool close = true;              // a close control bound to OnClickClose
  bool clipFromBackground = true; // the contents clip follows the background's height every frame
};

struct UISideMenuFrame {
  engine::GameObject* content = nullptr;  // under the contents panel
  engine::Sprite* background = nullptr;
  engine::GameObject* close = nullptr;
  int header = 0;                         // the contents start this far below the top
};

// The rows every side menu lays out alike (the row's centre at its origin, cRowWidth wide): the icon on the
// left, a column of texts in the middle and the button column on the right, whose boxes never cross.
struct UISideMenuRow {
  static constexpr float kIconX = -160;
  static constexpr int kIconSize = 72;
  static constexpr float kTextX = -18;  // the text column: x -108 to 72
  static constexpr int kTextWidth = 180;
  static constexpr float kButtonX = 140;  // the button column: x 80 to 200
  static constexpr int kButtonWidth = 120, kButtonHeight = 70;
  static constexpr int kButtonLine = 22;  // a button holds up to three text lines, at +22, 0 and -22
};

// Keeps a clipping panel's region as tall as a widget hung from the panel's top edge (the menu's
// background) less the header at its top, so that a menu opened again after a roll-up shows its contents.
class UISideMenuClipAnchor : public engine::Component {
 public:
  engine::Panel* m_panel = nullptr;
  engine::Widget* m_widget = nullptr;
  int m_nTop = 0;
  void Update() override;
};

class UISideMenu : public engine::Component {
 public:
  static constexpr float cSlideTime = 0.2f;
  static constexpr std::string_view cLayerName = "UI_SideMenu";
  static constexpr int cRowWidth = 420;  // the rows of the side menus' lists

  engine::Panel* m_panelContents = nullptr;
  engine::Widget* m_widgetBackGround = nullptr;
  int m_nMinValue = 0;

  // Records the open height from the background (a builder sets the fields before the first show).
  void Awake() override;
  // Unrolls from the rolled-up height.
  void OnEnable() override;
  virtual void OnChangeLanguage() {}
  // Rolls up and then hides the object; nothing while already closing or closed.
  virtual void OnClickClose();

  bool IsOpen() const { return m_bOpen; }
  bool IsSliding() const { return m_faderAnimation.IsDoing(); }
  int GetMaxValue() const { return m_nMaxValue; }

  // The background (which takes the taps on the menu that its rows do not), the clipping contents panel
  // below the header and the close control in the header, bound to the menu's fields.
  static UISideMenuFrame MakeFrame(engine::GameObject& root, UISideMenu& menu, const UISideMenuFrameLayout& layout = {});
  // The menu's list under the frame's contents: a vertical scroll view with explicit bounds, the list and
  // its grid, rows of nRowWidth x nRowHeight; the grid starts half the first row's height (0: a row's)
  // below the header.
  template <class List>
  static List* MakeScrollList(const UISideMenuFrame& frame, int nRowWidth, int nRowHeight, int nFirstRowHeight = 0);

 private:
  engine::Routine Unroll();
  engine::Routine RollUp();
  void StartSlide(float fFrom, float fTo, TremicMath::EaseType eEase);
  void ApplyOpenFrame();
  void ApplyCloseFrame();

  int m_nMaxValue = 0;
  Fader m_faderAnimation;
  bool m_bOpen = false;
  engine::RoutineHandle m_routine;
};

template <class List>
List* UISideMenu::MakeScrollList(const UISideMenuFrame& frame, int nRowWidth, int nRowHeight, int nFirstRowHeight) {
  auto* scroll = frame.content->AddComponent<UIScrollViewOptimize>();
  scroll->movement = engine::ScrollMovement::Vertical;
  auto* list = UITemplateTools::MakeChild(frame.content, "List")->AddComponent<List>();
  list->m_ScrollView = scroll;
  list->m_ScrollViewOptimize = scroll;
  list->m_tranGrid = &UITemplateTools::MakeChild(frame.content, "Grid")->transform();
  const int nFirst = nFirstRowHeight > 0 ? nFirstRowHeight : nRowHeight;
  list->m_tranGrid->SetLocalPosition({0, -static_cast<float>(frame.header) - static_cast<float>(nFirst) / 2, 0});
  list->m_nItemWidth = nRowWidth;
  list->m_nItemHeight = nRowHeight;
  return list;
}
