/*
 * Makes the widget pieces that menu screens share: scrolling lists, buttons with a live and a
 * disabled look, placed labels and the character preview. The helpers keep no state of their own;
 * they create children under a given parent and return the pointers or write them into the list or
 * preview passed in. RowTemplate supplies the kind of row template that BuildVerticalList stores
 * in a list, and LocalizeLabels fills in texts once the labels exist.
 */
#include "menus/UIMenuTemplates.h"

#include "data/OrbaltDataManager.h"
#include "menus/UICharacterPreview.h"
#include "ui/PimTools.h"

namespace UIMenuTemplates {

UIScrollViewOptimize* BuildVerticalList(UIListBase& list, engine::GameObject* obj, const engine::Template* row,
                                        const ListLayout& layout) {
  engine::GameObject* view = UITemplateTools::MakeChild(obj, "ScrollView");
  auto* panel = view->AddComponent<engine::Panel>();
  panel->clipping = engine::Clipping::SoftClip;
  panel->baseClipRegion = {0, 0, static_cast<float>(layout.width), static_cast<float>(layout.height)};
  auto* scroll = view->AddComponent<UIScrollViewOptimize>();
  scroll->movement = engine::ScrollMovement::Vertical;
  engine::GameObject* grid = UITemplateTools::MakeChild(view, "Grid");
  // The view is centred on its origin, so the first row's centre goes half a row below the top
  // edge. With height 400 and rowHeight 100 the grid lies at y = 150, and the first row fills 100
  // to 200.
  grid->transform().SetLocalPosition({0, static_cast<float>(layout.height - layout.rowHeight) / 2, 0});
  list.m_ScrollView = scroll;
  list.m_tranGrid = &grid->transform();
  // Only the pointer is stored, so the template has to outlive the list. The column count is not
  // set here and stays as the list has it.
  list.m_ItemPrefab = row;
  list.m_nItemWidth = layout.rowWidth;
  list.m_nItemHeight = layout.rowHeight;
  return scroll;
}

ButtonPair MakeButtonPair(engine::GameObject* parent, std::string_view name, std::function<void()> onClick, float x,
                          float y) {
  ButtonPair pair;
  engine::GameObject* group = UITemplateTools::MakeChild(parent, name);
  // The offset is on the group, so both looks move together. Neither is hidden here; the caller
  // has to choose which one is active.
  group->transform().SetLocalPosition({x, y, 0});
  pair.on = UITemplateTools::MakeLabelButton(group, "On", std::move(onClick), &pair.onLabel);
  engine::Sprite* off = UITemplateTools::MakeSprite(group, "Off", "btn_disable", 200, 80);
  pair.off = &off->gameObject();
  pair.offLabel = UITemplateTools::MakeLabel(pair.off, "Label", 200, 80);
  return pair;
}

engine::Button* MakeTextButton(engine::GameObject* parent, std::string_view name, std::function<void()> onClick,
                               float x, float y, engine::Label** label) {
  engine::Button* button = UITemplateTools::MakeLabelButton(parent, name, std::move(onClick), label);
  button->transform().SetLocalPosition({x, y, 0});
  return button;
}

engine::Label* MakeLabelAt(engine::GameObject* parent, std::string_view name, float x, float y, int width,
                           int height) {
  engine::Label* label = UITemplateTools::MakeLabel(parent, name, width, height);
  label->transform().SetLocalPosition({x, y, 0});
  return label;
}

const engine::Template* RowTemplate(engine::Resources& resources, std::string_view path,
                                    std::function<void(engine::GameObject&)> build) {
  // The path is the key: a second call with the same path returns the first template and drops its
  // build function, so different rows need different paths.
  if (const engine::Template* row = resources.Load<engine::Template>(path)) return row;
  // The lambda takes build over by move, so it does not depend on the caller's function object
  // staying alive.
  return resources.RegisterTemplate(std::string(path), [build = std::move(build)](engine::GameObject& root) {
    root.SetLayer(PimTools::NameToLayer("UI"));
    build(root);
  });
}

void LocalizeLabels(const std::vector<engine::Label*>& labels, std::span<const char* const> keys) {
  // Stops at the shorter of the two, so surplus labels keep their text and surplus keys are
  // ignored.
  for (size_t i = 0; i < keys.size() && i < labels.size(); ++i)
    PimTools::SetLabelText(labels[i], OrbaltDataManager::ToLocalize(keys[i]));
}

void MakeCharacterPreview(engine::GameObject* parent, UICharacterPreview& preview, float x, float y) {
  engine::GameObject* model = UITemplateTools::MakeChild(parent, "ModelCamera");
  // The camera and the character stand 2000 below the parent, well away from the picture at (x,
  // y), so the model itself does not appear among the menu's widgets.
  model->transform().SetLocalPosition({0, -2000, 0});
  preview.m_cameraModel = model->AddComponent<engine::Camera>();
  preview.m_cameraModel->orthographic = true;
  preview.m_tranCharacter = &UITemplateTools::MakeChild(model, "Character")->transform();
  engine::GameObject* tex = UITemplateTools::MakeChild(parent, "TexModel");
  tex->transform().SetLocalPosition({x, y, 0});
  preview.m_texModel = tex->AddComponent<engine::UITexture>();
  preview.m_texModel->SetDimensions(256, 256);
}

}  // namespace UIMenuTemplates
