// The templates of the options (40) and their child popups (41 to 44), built in code.
#include <string>

#include "data/LanguageCode.h"
#include "engine/widgets.h"
#include "menus/UIOption.h"
#include "ui/PimTools.h"
#include "ui/UIPopUpTemplate.h"
#include "ui/UIScrollViewOptimize.h"
#include "ui/UITemplateTools.h"

namespace {

constexpr const char* kTutorialRowPath = "UI/Prefabs/UIOptionTutorialListItem";
constexpr int kTutorialRowWidth = 500;
// Also the pitch at which the list places its rows; the row sprites are 4 lower, which leaves a
// gap between neighbours.
constexpr int kTutorialRowHeight = 50;
// Each string is the code its button reports; UIOption passes it to LanguageCode::CodeToTable, so
// it must be spelled the way that function knows it.
constexpr const char* kLanguageNames[] = {"English", "Korean"};
constexpr VRType kPadTypes[] = {VRT_Stick, VRT_Pad};

engine::GameObject* Place(engine::GameObject* go, float x, float y) {
  go->transform().SetLocalPosition({x, y, 0});
  return go;
}

// The order of the calls counts: a label's position in m_labelLocalize decides which key
// LocalizeLabels gives it.
engine::Label* FixedLabel(UIPopUp& popup, engine::GameObject* parent, std::string_view name, float x, float y) {
  engine::Label* label = UITemplateTools::MakeLabel(parent, name, 300, 40);
  Place(&label->gameObject(), x, y);
  popup.m_labelLocalize.push_back(label);
  return label;
}

// A switch of two buttons, each with a lit and a dim look.
struct SwitchLooks {
  // The first half names the button, the second the look: onOff is the dim look of the On button,
  // not a state of the switch.
  engine::GameObject *onOn, *onOff, *offOn, *offOff;
};
// Each button carries both looks in the same place, and ShowPair later leaves one of them active.
// The buttons are 120 wide and placed 140 apart, so 20 lies between them.
SwitchLooks MakeSwitch(engine::GameObject* parent, std::string_view name, float y, std::function<void()> onTap,
                       std::function<void()> offTap) {
  engine::GameObject* row = Place(UITemplateTools::MakeChild(parent, name), 150, y);
  engine::Button* on = UITemplateTools::MakeButton(row, "On", std::move(onTap), 120, 60);
  engine::Button* off = UITemplateTools::MakeButton(row, "Off", std::move(offTap), 120, 60);
  Place(&off->gameObject(), 140, 0);
  auto look = [](engine::Button* b, const char* n, const char* sprite) {
    return &UITemplateTools::MakeSprite(&b->gameObject(), n, sprite, 120, 60)->gameObject();
  };
  // Same order as the fields of SwitchLooks, which are filled by position.
  return {look(on, "Lit", "btn_on"), look(on, "Dim", "btn_dim"), look(off, "Lit", "btn_on"),
          look(off, "Dim", "btn_dim")};
}

// A volume bar: the knob between two end marks, dragged by its button.
UISlideBar* MakeSlider(engine::GameObject* parent, std::string_view name, float y) {
  engine::GameObject* bar = Place(UITemplateTools::MakeChild(parent, name), 150, y);
  UITemplateTools::MakeSprite(bar, "Track", "slider_track", 300, 16);
  // The marks lie at the ends of the 300 wide track, half of it to each side of the bar's centre.
  engine::GameObject* start = Place(UITemplateTools::MakeChild(bar, "Start"), -150, 0);
  engine::GameObject* end = Place(UITemplateTools::MakeChild(bar, "End"), 150, 0);
  engine::Button* knob = UITemplateTools::MakeButton(bar, "Knob", nullptr, 40, 40);
  auto* slider = knob->gameObject().AddComponent<UISlideBar>();
  slider->m_tranStart = &start->transform();
  slider->m_tranEnd = &end->transform();
  // The knob is for dragging. MakeButton got no action, and emptying the list leaves nothing for a
  // tap to call.
  knob->onClick.clear();
  knob->onDragStart = [slider] { slider->OnDragStart(); };
  knob->onDrag = [slider](engine::Vector2 delta) { slider->OnDrag(delta); };
  knob->onDragEnd = [slider] { slider->OnDragEnd(); };
  return slider;
}

engine::Label* MakeChoiceButton(engine::GameObject* parent, std::string_view name, float y,
                                std::function<void()> onTap, engine::Button** button = nullptr) {
  engine::Label* label = nullptr;
  engine::Button* b = UITemplateTools::MakeLabelButton(parent, name, std::move(onTap), &label, 260, 60);
  Place(&b->gameObject(), 150, y);
  if (button) *button = b;
  return label;
}

void BuildOption(engine::GameObject& root) {
  auto* option = root.AddComponent<UIOption>();
  UIPopUpFrame frame = UITemplateTools::MakeFrame(root, *option, {.width = 900, .height = 640});
  engine::GameObject* c = frame.content;
  // One height per entry of kOptionLabelKeys, in the same order: index 0 is the title, centred,
  // and the rest form a column at -250 level with their controls, so index 2 at 130 stands beside
  // BGMVolume at 130. An entry added here needs its key at the same index.
  const float labels[] = {280, 200, 130, 60, -10, -80, -80, -150, -220};
  for (size_t i = 0; i < std::size(labels); ++i)
    FixedLabel(*option, c, "Label" + std::to_string(i), i == 0 ? 0 : -250, labels[i]);
  SwitchLooks sound = MakeSwitch(c, "Sound", 200, [option] { option->OnClickSoundPlayOn(); },
                                 [option] { option->OnClickSoundPlayOff(); });
  option->m_objSoundPlayOnOn = sound.onOn;
  option->m_objSoundPlayOnOff = sound.onOff;
  option->m_objSoundPlayOffOn = sound.offOn;
  option->m_objSoundPlayOffOff = sound.offOff;
  option->m_UIBGMSoundVolumeSliderBar = MakeSlider(c, "BGMVolume", 130);
  option->m_UIEffectSoundVolumeSliderBar = MakeSlider(c, "EffectVolume", 60);
  option->m_labelLanguage = MakeChoiceButton(c, "Language", -10, [option] { option->OnClickChangeLanguage(); },
                                             &option->m_btnLanguage);
  // SetLanguage changes this sprite's name. It is looked up on the button's own object, and
  // SetLanguage skips it when none was found.
  option->m_spriteLanguage = option->m_btnLanguage->gameObject().GetComponent<engine::Sprite>();
  MakeChoiceButton(c, "Tutorial", -80, [option] { option->OnClickTutorial(); });
  SwitchLooks push = MakeSwitch(c, "Push", -150, [option] { option->OnClickPushOn(); },
                                [option] { option->OnClickPushOff(); });
  option->m_objPushOnOn = push.onOn;
  option->m_objPushOnOff = push.onOff;
  option->m_objPushOffOn = push.offOn;
  option->m_objPushOffOff = push.offOff;
  option->m_labelController = MakeChoiceButton(c, "Controller", -220, [option] { option->OnClickPad(); });
  // No fixed label stands beside this button; its own text says what a tap will do and comes from
  // SetLogin.
  option->m_labelLogInOut = MakeChoiceButton(c, "LogInOut", -290, [option] { option->OnClickLogInOut(); });
}

// A button with an on look (choosable) and an off look (the current choice) and a label on each.
template <class Item>
void MakeMenuButton(engine::GameObject* parent, std::string_view name, float y, std::function<void()> onTap,
                    Item& item, std::vector<engine::Label*>& labels) {
  // Item is any type with m_objOn and m_objOff, here LanguageButton and PadButton. The off look is
  // a bare sprite without an action, so the current choice cannot be picked again.
  engine::GameObject* row = Place(UITemplateTools::MakeChild(parent, name), 0, y);
  engine::Button* on = UITemplateTools::MakeButton(row, "On", std::move(onTap), 300, 70);
  engine::Sprite* off = UITemplateTools::MakeSprite(row, "Off", "btn_dim", 300, 70);
  item.m_objOn = &on->gameObject();
  item.m_objOff = &off->gameObject();
  // Each look has its own label, so both go into the list and the name can be read on either.
  labels.push_back(UITemplateTools::MakeLabel(item.m_objOn, "Label", 260, 40));
  labels.push_back(UITemplateTools::MakeLabel(item.m_objOff, "Label", 260, 40));
}

void BuildLanguageMenu(engine::GameObject& root) {
  auto* menu = root.AddComponent<UIOptionLanguageMenu>();
  UIPopUpFrame frame = UITemplateTools::MakeFrame(root, *menu, {.width = 500, .height = 320});
  for (size_t i = 0; i < std::size(kLanguageNames); ++i) {
    LanguageButton button;
    button.m_LanguageItem.m_eLanguage = kLanguageNames[i];
    // A copy for the lambda, which outlives the loop. The lambda holds the menu and the code, not
    // the local button, which is moved into the vector below.
    const std::string language = kLanguageNames[i];
    MakeMenuButton(frame.content, language, 50 - 100 * static_cast<float>(i),
                   [menu, language] { menu->OnChangeLanguage(language); }, button, button.m_labelLanguage);
    menu->m_LanguageButton.push_back(std::move(button));
  }
}

void BuildPadMenu(engine::GameObject& root) {
  auto* menu = root.AddComponent<UIOptionPadMenu>();
  UIPopUpFrame frame = UITemplateTools::MakeFrame(root, *menu, {.width = 500, .height = 320});
  // Index 0 is VRT_Stick at height 50, index 1 VRT_Pad at -50; each tap's lambda keeps its own
  // copy of the type.
  for (size_t i = 0; i < std::size(kPadTypes); ++i) {
    PadButton button;
    button.m_PadItem = kPadTypes[i];
    const VRType type = kPadTypes[i];
    MakeMenuButton(frame.content, "Pad" + std::to_string(i), 50 - 100 * static_cast<float>(i),
                   [menu, type] { menu->OnChangePadType(type); }, button, button.m_labelPad);
    menu->m_PadButton.push_back(std::move(button));
  }
}

const engine::Template* TutorialRowTemplate(engine::Resources& resources) {
  // A later call finds the template under its path and returns it instead of registering it twice.
  if (const engine::Template* row = resources.Load<engine::Template>(kTutorialRowPath)) return row;
  return resources.RegisterTemplate(kTutorialRowPath, [](engine::GameObject& root) {
    root.SetLayer(PimTools::NameToLayer("UI"));
    auto* row = root.AddComponent<UIOptionTutorialListItem>();
    auto* button = root.AddComponent<engine::Button>();
    button->onClick.push_back([row] { row->OnClick(); });
    UITemplateTools::MakeSprite(&root, "Background", "list_row", kTutorialRowWidth, kTutorialRowHeight - 4);
    row->m_objSelect = &UITemplateTools::MakeSprite(&root, "Select", "list_select", kTutorialRowWidth,
                                                    kTutorialRowHeight - 4)->gameObject();
    row->m_labelTutorialName = UITemplateTools::MakeLabel(&root, "Name", kTutorialRowWidth - 40, 36);
  });
}

void BuildTutorialMenu(engine::GameObject& root, const engine::Template* row) {
  auto* menu = root.AddComponent<UIOptionTutorialMenu>();
  UIPopUpFrame frame = UITemplateTools::MakeFrame(root, *menu, {.width = 600, .height = 640});
  engine::GameObject* listObj = Place(UITemplateTools::MakeChild(frame.content, "TutorialList"), 0, 0);
  auto* list = listObj->AddComponent<UIOptionTutorialList>();
  engine::GameObject* view = UITemplateTools::MakeChild(listObj, "ScrollView");
  auto* panel = view->AddComponent<engine::Panel>();
  panel->clipping = engine::Clipping::SoftClip;
  panel->baseClipRegion = {0, 0, kTutorialRowWidth, 560};
  auto* scroll = view->AddComponent<UIScrollViewOptimize>();
  scroll->movement = engine::ScrollMovement::Vertical;
  // The clip region reaches 280 above its centre; less half a row, 25, the first row's centre is
  // at 255 and its upper edge meets the region's.
  engine::GameObject* grid = Place(UITemplateTools::MakeChild(view, "Grid"), 0, 255);
  // These fields must be set before the list's SetInfo, whose Init casts m_ScrollView and whose
  // layout uses the row height.
  list->m_ScrollView = scroll;
  list->m_tranGrid = &grid->transform();
  list->m_ItemPrefab = row;
  list->m_nItemWidth = kTutorialRowWidth;
  list->m_nItemHeight = kTutorialRowHeight;
  menu->m_UIOptionTutorialList = list;
}

void BuildTutorialAsk(engine::GameObject& root) {
  auto* ask = root.AddComponent<UIOptionTutorialAsk>();
  UIPopUpFrame frame = UITemplateTools::MakeFrame(root, *ask, {.width = 600, .height = 360, .exit = false});
  engine::Label* yes = nullptr;
  engine::Label* no = nullptr;
  Place(&UITemplateTools::MakeLabelButton(frame.content, "YES", [ask] { ask->OnClickOK(); }, &yes)->gameObject(),
        -130, -110);
  Place(&UITemplateTools::MakeLabelButton(frame.content, "NO", [ask] { ask->Close(); }, &no)->gameObject(), 130,
        -110);
  // The order must follow kAskLabelKeys: yes, no, question. Place returns the object, so the label
  // is fetched from it again.
  ask->m_labelLocalize = {yes, no, Place(&UITemplateTools::MakeLabel(frame.content, "Ask", 520, 40)->gameObject(), 0, 0)
                                       ->GetComponent<engine::Label>()};
  // Left out of m_labelLocalize, since its text carries the phase number and is written by SetInfo
  // and SetLocalize.
  ask->m_labelDescription = UITemplateTools::MakeLabel(frame.content, "Description", 520, 40);
  Place(&ask->m_labelDescription->gameObject(), 0, 90);
}

}  // namespace

void RegisterOptionTemplates(engine::Resources& resources) {
  UIPopUpTemplate::Register(resources, UI_OPTION, "UIOption", BuildOption);
  UIPopUpTemplate::Register(resources, UI_OPTION_LANGUAGE_MENU, "UIOptionLanguageMenu", BuildLanguageMenu);
  UIPopUpTemplate::Register(resources, UI_OPTION_PAD_MENU, "UIOptionPadMenu", BuildPadMenu);
  // The row template has to exist before the menu's is registered, because that builder keeps the
  // bare pointer; the row must stay valid for as long as the menu can be built.
  const engine::Template* row = TutorialRowTemplate(resources);
  UIPopUpTemplate::Register(resources, UI_OPTION_TUTORIAL_MENU, "UIOptionTutorialMenu",
                            [row](engine::GameObject& root) { BuildTutorialMenu(root, row); });
  UIPopUpTemplate::Register(resources, UI_OPTION_TUTORIAL_ASK, "UIOptionTutorialAsk", BuildTutorialAsk);
}
