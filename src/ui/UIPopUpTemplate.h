// Popup templates: every popup's template is a builder function registered under "UI/Popup/<name>" with
// its identity as metadata, so that the asset caches index it by identity without building it.
//
//   void UIMyPopup::RegisterTemplate(engine::Resources& res) {
//     UIPopUpTemplate::Register(res, UI_MY_POPUP, "UIMyPopup", [](engine::GameObject& root) {
//       auto* popup = root.AddComponent<UIMyPopup>();                 // wakes once the copy is built
//       UIPopUpFrame frame = UITemplateTools::MakeFrame(root, *popup, {.width = 800, .height = 500});
//       popup->m_labelTitle = UITemplateTools::MakeLabel(frame.content, "Title");
//       UITemplateTools::MakeButton(frame.content, "OK", [popup] { popup->OnClickOK(); });
//     });
//   }
//
// The start-up check (CheckAtStartUp) makes sure that every identity the game opens has a template, so that
// no opener is ever handed a missing popup.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/resources.h"
#include "ui/UI_ID.h"

class UIPopUpTemplate {
 public:
  static constexpr std::string_view kFolder = "UI/Popup";

  // Registers the builder under kFolder + "/" + strName with eUIID as its popup identity. The builder adds
  // the popup component to the root and builds and binds the widget tree. The root is on the render layer
  // "UI" before the builder runs; children made with UITemplateTools take their parent's layer. Null (and
  // logged) when the path is taken.
  static engine::Template* Register(engine::Resources& resources, UI_ID eUIID, std::string_view strName,
                                    engine::TemplateBuilder build);

  // The template that opening eUIID copies: the asset caches' popup index (ResourceManager::InitPopUpUI
  // builds it at scene start); null when none carries it.
  static const engine::Template* Find(UI_ID eUIID);

  // Every identity that names a popup (1 to 67 without 32 and 33).
  static std::span<const UI_ID> GetUsedIds();
  // The member name of an identity ("UI_MESSAGEBOX"), "UI_UNKNOWN" for a value that names none.
  static std::string_view GetName(UI_ID eUIID);

  // Empty when each identity has a template; otherwise one message that names every missing one.
  static std::string CheckTemplates(std::span<const UI_ID> ids);
  // The game's start-up check over GetUsedIds(), once the templates are registered (it builds the popup
  // index): true when complete, otherwise the message is logged as an error and handed back, and the game
  // must stop.
  static bool CheckAtStartUp(std::string* message = nullptr);
  static bool CheckAtStartUp(std::span<const UI_ID> ids, std::string* message = nullptr);
};

// The templates of the framework's own popups: waiting screen, input block, message box, line message and
// purchase question (62 to 66).
void RegisterFrameworkPopUpTemplates(engine::Resources& resources);
