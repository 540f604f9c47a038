/*
 * Pins down the edge behaviour of the PimTools helpers: null targets, escaped text, ranges without
 * a width, and overloads that differ only in their argument types. Tests build small object trees
 * in a fresh engine, call a helper, and read the result from the component itself. Echo and Fade
 * stand in for a message receiver and a tween. Most helpers take effect at once, but child removal
 * and tweens are checked after engine steps of 1/64 s, a length that floats hold exactly.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/colliders.h"
#include "engine/engine.h"
#include "ui/PimTools.h"
#include "ui/UIInput.h"
#include "ui/UINotifyReceiver.h"
#include "ui/UIProgressBar.h"
#include "ui/UITweener.h"

namespace {

// Constructed anew for every test, so objects, layers and atlases from one test cannot reach
// another.
struct Tools : ::testing::Test {
  engine::Engine e;
};

TEST_F(Tools, SetActiveComparesOwnAndHierarchyState) {
  engine::GameObject* parent = e.Create("Parent");
  engine::GameObject* child = e.Create("Child", parent);
  // This hides the child but leaves the child's own flag set, so the two states now differ.
  parent->SetActive(false);
  // Own flag set, hidden by its parent: the flag is set again (nothing changes in the engine).
  PimTools::SetActive(child, true);
  EXPECT_TRUE(child->activeSelf());
  EXPECT_TRUE(PimTools::GetActive(child));  // its own flag counts
  PimTools::SetActive(child, false);
  EXPECT_FALSE(child->activeSelf());
  EXPECT_FALSE(PimTools::GetActive(child));
  PimTools::SetActive(child, false);  // already hidden: nothing

  parent->SetActive(true);
  auto* label = child->AddComponent<engine::Label>();
  PimTools::SetActive(label, true);  // a component acts on its object
  EXPECT_TRUE(child->activeInHierarchy());
  PimTools::SetActive(&child->transform(), false);
  EXPECT_FALSE(child->activeSelf());
  PimTools::SetActiveNoCheck(child, true);
  EXPECT_TRUE(child->activeSelf());

  // The cast picks the overload; a bare nullptr would fit both the object and the component form.
  PimTools::SetActive(static_cast<engine::GameObject*>(nullptr), true);  // missing targets: nothing
  EXPECT_FALSE(PimTools::GetActive(static_cast<engine::Component*>(nullptr)));
}

// Only a backslash followed by n or t is replaced; other pairs and a backslash at the end stay.
// Two backslashes are no escape: for backslash, backslash, n the first is kept and the second
// joins the n, giving a backslash and a line break.
TEST_F(Tools, LabelTexts) {
  auto* label = e.Create("Label")->AddComponent<engine::Label>();
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"a\\nb", "a\nb"}, {"tab\\there", "tab\there"}, {"\\\\n", "\\\n"}, {"end\\", "end\\"}, {"", ""},
               {"x\\y", "x\\y"}};
  for (const Case& c : cases) {
    PimTools::SetLabelText(label, c.in);
    EXPECT_EQ(label->text, c.out) << c.in;
  }
  PimTools::SetLabelText(label, static_cast<const char*>(nullptr));
  EXPECT_EQ(label->text, "");

  std::string builder = "one\\ntwo";
  // The pointer form rewrites the caller's string as well as the label, so the caller must expect
  // its text to change.
  PimTools::SetLabelText(label, &builder);  // replaced inside the builder itself
  EXPECT_EQ(builder, "one\ntwo");
  EXPECT_EQ(label->text, "one\ntwo");

  PimTools::SetLabelText(label, 42);
  EXPECT_EQ(label->text, "42");
  PimTools::SetLabelText(label, 2.5);
  EXPECT_EQ(label->text, "2.5");
  // A float needs its own shortest form: widened to double, 0.1f would print as 0.10000000149.
  PimTools::SetLabelText(label, 0.1f);
  EXPECT_EQ(label->text, "0.1");
  PimTools::SetLabelText(static_cast<engine::Label*>(nullptr), "x");
}

TEST_F(Tools, ColourAlphaSpritesAndFill) {
  engine::GameObject* top = e.Create("Top");
  auto* topWidget = top->AddComponent<engine::Widget>();
  engine::GameObject* mid = e.Create("Mid", top);
  auto* sprite = e.Create("Sprite", mid)->AddComponent<engine::Sprite>();

  EXPECT_EQ(PimTools::GetColor(nullptr), (engine::Color{0, 0, 0, 0}));
  PimTools::SetColor(sprite, {1, 0.5f, 0, 1});
  EXPECT_EQ(PimTools::GetColor(sprite), (engine::Color{1, 0.5f, 0, 1}));
  PimTools::SetAlpha(&sprite->gameObject(), 0.25f);
  EXPECT_EQ(PimTools::GetAlpha(sprite), 0.25f);
  EXPECT_EQ(PimTools::GetAlpha(static_cast<engine::Widget*>(nullptr)), 0);
  // Mid carries no widget, so the walk upwards must pass over it to reach Top.
  PimTools::SetAlphaWithChild(sprite, 0.5f);  // the widget and the widgets above it
  EXPECT_EQ(sprite->alpha(), 0.5f);
  EXPECT_EQ(topWidget->alpha(), 0.5f);

  engine::Atlas* atlas = e.platform().resources.AddAtlas("UI/Atlas/Common", {{"icon_gem", 64, 48}});
  // The last argument makes the sprite take the image's own size, 64 by 48.
  PimTools::SetSprite(sprite, atlas, "icon_gem", true);
  EXPECT_EQ(sprite->atlas, atlas);
  EXPECT_EQ((engine::Vector2{static_cast<float>(sprite->width), static_cast<float>(sprite->height)}),
            (engine::Vector2{64, 48}));
  PimTools::SetSprite(sprite, "icon_gem", 10, 20);
  EXPECT_EQ(sprite->width, 10);
  // A bool in last place selects the overload in which 7 is the depth. Its false leaves the width
  // at 10, whereas two ints mean width and height.
  PimTools::SetSprite(sprite, "icon_gem", 7, false);  // the depth form
  EXPECT_EQ(sprite->depth, 7);
  EXPECT_EQ(sprite->width, 10);

  PimTools::SetFillAmount(sprite, 3, 4);
  EXPECT_EQ(PimTools::GetFillAmount(sprite), 0.75f);
  // A maximum of 0 gives an empty fill here, unlike UIHudTools::Rate, which returns 1 for a
  // positive value over 0.
  PimTools::SetFillAmount(sprite, 3, 0);
  EXPECT_EQ(PimTools::GetFillAmount(sprite), 0);
  EXPECT_EQ(PimTools::GetFillAmount(static_cast<const engine::Sprite*>(nullptr)), 0);
}

TEST_F(Tools, EnableStates) {
  auto* bare = e.Create("Bare")->AddComponent<engine::Button>();
  // With nothing to act on, the call leaves the button enabled.
  PimTools::SetEnable(bare, false);  // neither a tween target nor a collider
  EXPECT_TRUE(bare->enabled());

  auto* button = e.Create("Button")->AddComponent<engine::Button>();
  auto* collider = button->gameObject().AddComponent<engine::BoxCollider>();
  PimTools::SetEnable(button, false);  // the collider and the button together
  EXPECT_FALSE(button->enabled());
  EXPECT_FALSE(collider->enabled());
  EXPECT_FALSE(PimTools::GetEnable(button));
  PimTools::SetEnable(button, true);
  EXPECT_TRUE(button->enabled());
  EXPECT_TRUE(collider->enabled());
  // From here the state lives in isEnabled, while enabled() of the component stays true. Code that
  // reads only enabled() would miss the change.
  button->tweenTarget = &button->gameObject();
  PimTools::SetEnable(button, false);  // with a tween target: the button's own state
  EXPECT_TRUE(button->enabled());
  EXPECT_FALSE(button->isEnabled());
  EXPECT_FALSE(PimTools::GetEnable(static_cast<engine::Component*>(nullptr)));
}

TEST_F(Tools, LookUpsLayersAndChildren) {
  engine::GameObject* root = e.Create("Root");
  auto* camera = root->AddComponent<engine::Camera>();
  engine::GameObject* a = e.Create("A", root);
  engine::GameObject* b = e.Create("B", root);
  engine::GameObject* deep = e.Create("Deep", a);
  deep->AddComponent<engine::Label>();
  b->AddComponent<engine::Sprite>();

  EXPECT_EQ(PimTools::FindParentCamera(deep), camera);
  // The search begins at the object itself, unlike GetComponentInParent below, which skips it.
  EXPECT_EQ(PimTools::FindParentCamera(root), camera);
  EXPECT_EQ(PimTools::FindParentCamera(e.Create("Alone")), nullptr);
  // Direct children only, in order.
  EXPECT_EQ(PimTools::GetComponentInChildren<engine::Label>(&root->transform()), nullptr);
  // Deep holds a label, which is also a widget, and a search through all levels would meet it
  // first. The result is B's sprite because A has no widget of its own.
  EXPECT_EQ(PimTools::GetComponentInChildren<engine::Widget>(&root->transform()), b->GetComponent<engine::Sprite>());
  // Ancestors, the transform itself excluded.
  EXPECT_EQ(PimTools::GetComponentInParent<engine::Camera>(&deep->transform()), camera);
  EXPECT_EQ(PimTools::GetComponentInParent<engine::Camera>(&root->transform()), nullptr);

  PimTools::ChangeLayers(root, "UI");
  EXPECT_EQ(deep->layer(), 5);
  EXPECT_EQ(b->layer(), 5);
  // Changes A and what lies below it; the root above keeps layer 5.
  PimTools::ChangeLayers(&a->transform(), "Default");
  EXPECT_EQ(deep->layer(), 0);
  EXPECT_EQ(root->layer(), 5);
  // An unknown name must leave the layers alone instead of writing an invalid number.
  PimTools::ChangeLayers(root, "NoSuchLayer");
  EXPECT_EQ(root->layer(), 5);
  EXPECT_EQ(PimTools::NameToLayer("UI_SideMenu"), 8);

  PimTools::ClearChild(root);
  // The children are counted only after a step; the root and its own components must survive the
  // clearing.
  e.Step(1.0f / 64);
  EXPECT_EQ(root->transform().childCount(), 0u);
  EXPECT_NE(root->GetComponent<engine::Camera>(), nullptr);
}

TEST_F(Tools, UiCoordinatesAndProgressRate) {
  engine::GameObject* rootObject = e.Create("UI Root");
  auto* root = rootObject->AddComponent<engine::UIRoot>();
  auto* cam = e.Create("Camera", rootObject)->AddComponent<engine::Camera>();
  engine::GameObject* target = e.Create("Target", rootObject);
  target->transform().SetPosition({0.5f, -0.25f, 0});
  engine::Vector2 p = PimTools::CalcUiCoordinate(&target->transform(), root, cam);
  // The camera's half height of 1 world unit covers half of 720 UI units, so one world unit is
  // 360: 0.5 becomes 180 and -0.25 becomes -90.
  EXPECT_FLOAT_EQ(p.x, 0.5f * 360);
  EXPECT_FLOAT_EQ(p.y, -0.25f * 360);
  p = PimTools::CalcUiCoordinate(target, cam);  // the root found above the target
  EXPECT_FLOAT_EQ(p.x, 180);
  EXPECT_EQ(PimTools::CalcUiCoordinate(target, nullptr), (engine::Vector2{0, 0}));

  // A range without width counts as complete, even for a value below it. A reversed range gives 0:
  // for 5 to 1 and value 3, plain division would have given 0.5.
  struct Case {
    float min, max, value, rate;
  } cases[] = {{10, 10, 3, 1}, {0, 10, 15, 1}, {0, 10, 2.5f, 0.25f}, {0, 10, 0, 0}, {0, 10, -1, 0}, {5, 1, 3, 0}};
  for (const Case& c : cases) EXPECT_EQ(PimTools::ProgressRate(c.min, c.max, c.value), c.rate);
}

}  // namespace

namespace {

// Takes part both as a component, so that Notify can find it on an object, and as a receiver. It
// records what it hears in order of arrival.
struct Echo : engine::Component, UINotifyReceiver {
  std::vector<std::string> heard;
  bool OnNotify(std::string_view funcName, const std::any* arg) override {
    // Returning false tells the sender that the message was not handled, and nothing is recorded.
    if (funcName != "OnRefresh") return false;
    // A null arg means the message came without a value. The cast throws for any type but int, so
    // tests must send OnRefresh with an int or nothing.
    heard.push_back(arg ? std::to_string(std::any_cast<int>(*arg)) : "none");
    return true;
  }
};

// Draws nothing, so a test can follow the tween's factor and enabled state alone.
struct Fade : UITweener {
  std::vector<float> seen;
  void OnUpdate(float factor) override { seen.push_back(factor); }
};

TEST_F(Tools, InputValuesAndProgressBars) {
  auto* input = e.Create("Input")->AddComponent<UIInput>();
  // With a label attached, setting the value must also update the text on show.
  input->label = input->gameObject().AddComponent<engine::Label>();
  PimTools::SetInputValue(input, "a\\nb");
  EXPECT_EQ(input->value(), "a\nb");
  EXPECT_EQ(input->label->text, "a\nb");
  PimTools::SetInputValue(input, static_cast<const char*>(nullptr));
  EXPECT_EQ(input->value(), "");
  // Placeholders are filled by position with 3 and 10, and the escaped tab is replaced as in label
  // texts.
  PimTools::SetInputValue(input, "{0} of {1}\\t!", {3, 10});
  EXPECT_EQ(input->value(), "3 of 10\t!");
  PimTools::SetInputValue(input, 2.5);
  EXPECT_EQ(input->value(), "2.5");
  PimTools::SetInputValue(input, 42);
  EXPECT_EQ(input->value(), "42");
  PimTools::SetInputValue(static_cast<UIInput*>(nullptr), "x");

  auto* bar = e.Create("Bar")->AddComponent<UIProgressBar>();
  bar->foreground = bar->gameObject().AddComponent<engine::Sprite>();
  PimTools::SetFillAmount(bar, 3.0f, 4.0f);
  EXPECT_FLOAT_EQ(PimTools::GetFillAmount(bar), 0.75f);
  EXPECT_FLOAT_EQ(bar->foreground->fillAmount(), 0.75f);
  // A single value is taken as the fill itself and capped at 1.
  PimTools::SetFillAmount(bar, 2.0f);
  EXPECT_FLOAT_EQ(PimTools::GetFillAmount(bar), 1.0f);
  // As with sprites, a maximum of 0 empties the bar.
  PimTools::SetFillAmount(bar, 1.0f, 0.0f);
  EXPECT_FLOAT_EQ(PimTools::GetFillAmount(bar), 0.0f);
  EXPECT_FLOAT_EQ(PimTools::GetFillAmount(static_cast<const UIProgressBar*>(nullptr)), 0.0f);
}

TEST_F(Tools, NotifyReachesOnlyReceiversOfTheMessage) {
  engine::GameObject* a = e.Create("A");
  engine::GameObject* plain = e.Create("Plain");
  auto* echo = a->AddComponent<Echo>();
  PimTools::Notify(a, "OnRefresh");
  PimTools::Notify(a, "OnOther", std::any(1));  // no receiver for it
  // The list form must step over an object without a receiver and over a null entry and still
  // reach the last one.
  PimTools::Notify(std::vector<engine::GameObject*>{plain, nullptr, a}, "OnRefresh", std::any(7));
  PimTools::Notify(std::vector<engine::GameObject*>{a}, "OnRefresh");
  EXPECT_EQ(echo->heard, (std::vector<std::string>{"none", "7", "none"}));
}

TEST_F(Tools, UiTweensPlayBothWaysAndStop) {
  auto* fade = e.Create("Fade")->AddComponent<Fade>();
  fade->duration = 0.5f;
  // Starts disabled, which shows that PlayUITween itself switches the tween on.
  fade->SetEnabled(false);
  PimTools::PlayUITween(fade);
  EXPECT_TRUE(fade->enabled());
  // The 0.5 s take 32 steps of 1/64 s; 40 go past the end, where the factor must stop at 1 and the
  // tween disable itself.
  for (int i = 0; i < 40; ++i) e.Step(1.0f / 64);
  EXPECT_FLOAT_EQ(fade->factor(), 1.0f);
  EXPECT_FALSE(fade->enabled());  // done
  PimTools::PlayUITween(fade, false);
  e.Step(1.0f / 64);
  e.Step(1.0f / 64);
  // Playing backwards continues from 1 and loses 1/32 per step, so two steps leave 0.9375.
  EXPECT_FLOAT_EQ(fade->factor(), 1.0f - 2.0f / 32);
  PimTools::StopUITween(fade);
  EXPECT_FALSE(fade->enabled());
  // A stopped tween keeps its factor: this step must neither move it on nor reset it.
  e.Step(1.0f / 64);
  EXPECT_FLOAT_EQ(fade->factor(), 1.0f - 2.0f / 32);
  PimTools::PlayUITween(nullptr);
}

}  // namespace
