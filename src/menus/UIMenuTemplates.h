// Building blocks of the menu templates beyond the framework's (UITemplateTools): a vertical list with its
// clip panel, explicit-bounds scroll view and grid; a button with a live and a greyed look; row templates
// registered once under their path; the model preview of a screen.
#pragma once

#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/object.h"
#include "engine/resources.h"
#include "engine/widgets.h"
#include "ui/UIListBase.h"
#include "ui/UITemplateTools.h"

class UICharacterPreview;

namespace UIMenuTemplates {

struct ListLayout {
  int width = 600, height = 400;  // the clip region
  int rowWidth = 600, rowHeight = 100;
  float x = 0, y = 0;             // the list's place under its parent
};

// The list object (named name) at local zero under an anchor placed at (x, y) under parent, holding a
// component of class List; its rows come from row.
template <class List>
List* MakeVerticalList(engine::GameObject* parent, std::string_view name, const engine::Template* row,
                       const ListLayout& layout);

// The scroll view, panel and grid of a list already on obj.
UIScrollViewOptimize* BuildVerticalList(UIListBase& list, engine::GameObject* obj, const engine::Template* row,
                                        const ListLayout& layout);

// A button's two looks under parent at (x, y): the live one carries the action, the greyed one none.
struct ButtonPair {
  engine::Button* on = nullptr;
  engine::GameObject* off = nullptr;
  engine::Label* onLabel = nullptr;
  engine::Label* offLabel = nullptr;
};
ButtonPair MakeButtonPair(engine::GameObject* parent, std::string_view name, std::function<void()> onClick, float x,
                          float y);

// A labelled button at (x, y).
engine::Button* MakeTextButton(engine::GameObject* parent, std::string_view name, std::function<void()> onClick,
                               float x, float y, engine::Label** label = nullptr);

// A label at (x, y).
engine::Label* MakeLabelAt(engine::GameObject* parent, std::string_view name, float x, float y, int width = 400,
                           int height = 40);

// The template at path, registered by the first caller; its root on the UI layer.
const engine::Template* RowTemplate(engine::Resources& resources, std::string_view path,
                                    std::function<void(engine::GameObject&)> build);

// The fixed labels of a popup or row, by position, from their language keys.
void LocalizeLabels(const std::vector<engine::Label*>& labels, std::span<const char* const> keys);

// A model camera, its anchor and the texture widget that shows it, bound to the preview.
void MakeCharacterPreview(engine::GameObject* parent, UICharacterPreview& preview, float x, float y);

template <class List>
List* MakeVerticalList(engine::GameObject* parent, std::string_view name, const engine::Template* row,
                       const ListLayout& layout) {
  engine::GameObject* anchor = UITemplateTools::MakeChild(parent, name);
  anchor->transform().SetLocalPosition({layout.x, layout.y, 0});
  engine::GameObject* obj = UITemplateTools::MakeChild(anchor, "List");
  auto* list = obj->AddComponent<List>();
  BuildVerticalList(*list, obj, row, layout);
  return list;
}

}  // namespace UIMenuTemplates
