/*
 * Registers textures, clips, looks and object templates, from JSON or by direct calls, and checks
 * what can be looked up afterwards. A lookup names a kind and an exact path and gives null when
 * the registry holds no such pair. A manifest is taken whole or not at all, so several failing
 * cases put a good entry before a bad one and then ask for the good one. The tests use a Resources
 * object on its own, except the template test, which needs an Engine to build game objects.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"

using namespace engine;

namespace {

TEST(Resources, ManifestEntriesByKindAndPath) {
  Resources r;
  std::string error;
  ASSERT_TRUE(r.LoadManifestJson(R"({
    "textures": [ { "path": "BackGround/BG_01_01", "width": 2560, "height": 720 } ],
    "clips": [ { "path": "Sound/BGM/bgm_title", "length": 96.5 } ],
    "animationSets": [ { "path": "Effect/Effect_Hit",
      "animations": [ { "name": "animation", "duration": 0.5, "events": [ { "name": "b", "time": 0.4 }, { "name": "a", "time": 0.1 } ] } ] } ],
    "atlases": [ { "path": "UI/Atlas/Common", "sprites": [ { "name": "icon", "width": 64, "height": 32 } ] } ],
    "textAssets": [ { "path": "Info/notice", "text": "hello" } ] })",
                                 &error))
      << error;
  Texture* t = r.Load<Texture>("BackGround/BG_01_01");
  ASSERT_NE(t, nullptr);
  // The name is the last segment of the path, so "BackGround/BG_01_01" gives "BG_01_01".
  EXPECT_EQ(t->name(), "BG_01_01");
  EXPECT_EQ(t->width(), 2560);
  EXPECT_EQ(r.Load<AudioClip>("BackGround/BG_01_01"), nullptr);  // another kind
  EXPECT_FLOAT_EQ(r.Load<AudioClip>("Sound/BGM/bgm_title")->length(), 96.5f);
  const AnimationData* hit = r.Load<AnimationSet>("Effect/Effect_Hit")->Find("animation");
  ASSERT_NE(hit, nullptr);
  EXPECT_EQ(hit->events.front().name, "a");  // sorted by time
  EXPECT_EQ(r.Load<Atlas>("UI/Atlas/Common")->GetSprite("icon")->height, 32);
  EXPECT_EQ(r.Load<TextAsset>("Info/notice")->text(), "hello");
}

// The second case is the telling one: "UI/a" is valid and comes before the path with "..", so a
// loader that registered entries while reading would leave it behind. The others cover a root that
// is not an object, a negative size, a missing length, an object in place of a list, text in place
// of a number and JSON that breaks off.
TEST(Resources, BadManifestAddsNothing) {
  const char* bad[] = {
      "[1]",
      R"({"textures": [ {"path": "UI/a", "width": 1, "height": 1}, {"path": "../etc/passwd", "width": 1, "height": 1} ]})",
      R"({"textures": [ {"path": "UI/a", "width": -1, "height": 1} ]})",
      R"({"clips": [ {"path": "Sound/a"} ]})",
      R"({"clips": {"path": "Sound/a", "length": 1}})",
      R"({"animationSets": [ {"path": "E/a", "animations": [ {"name": "x", "duration": "long"} ]} ]})",
      "{\"textures\": [",
  };
  for (const char* text : bad) {
    // A new registry for each text, so that nothing left by one case can hide or cause a failure
    // in the next.
    Resources r;
    std::string error;
    EXPECT_FALSE(r.LoadManifestJson(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
    EXPECT_EQ(r.Load<Texture>("UI/a"), nullptr) << text;
    EXPECT_EQ(r.Load<AudioClip>("Sound/a"), nullptr) << text;
  }
}

TEST(Looks, ByNameElseByTheLongestPrefixWithTheRestOfTheNameInTheLabel) {
  Resources r;
  std::string error;
  ASSERT_TRUE(r.LoadManifestJson(R"({"looks": [
    { "name": "icon_gold", "shape": "ellipse", "color": "#f0c030", "label": "G" },
    { "names": ["btn", "btn_b_50"], "shape": "rounded", "color": "#3d7bd980" },
    { "prefix": "icon_", "shape": "diamond" },
    { "prefix": "icon_skill_", "shape": "hexagon", "label": "Skill *" },
    { "name": "icon_gold", "shape": "star" } ]})",
                                 &error))
      << error;
  // An exact name beats a prefix: "icon_gold" also begins with "icon_", yet it gets the ellipse
  // and not the diamond.
  const StandInLook* gold = r.FindLook("icon_gold");
  ASSERT_NE(gold, nullptr);
  EXPECT_EQ(gold->shape, StandInShape::Ellipse);  // the first look given for a name stays
  EXPECT_EQ(gold->LabelFor("icon_gold"), "G");
  // Two hex digits make one channel, divided by 255: f0 is 240, about 0.94. Six digits leave alpha
  // at 1.
  EXPECT_NEAR(gold->color.r, 0xf0 / 255.0f, 1e-6f);
  EXPECT_FLOAT_EQ(gold->color.a, 1);
  ASSERT_NE(r.FindLook("btn_b_50"), nullptr);
  // With eight digits the last two are alpha: 80 is 128, about 0.5. Both entries of "names" share
  // this look.
  EXPECT_NEAR(r.FindLook("btn")->color.a, 0x80 / 255.0f, 1e-6f);
  // Both "icon_" and "icon_skill_" fit this name. The longer one is used, and the "*" of its label
  // becomes what follows the prefix, here "3".
  const StandInLook* skill = r.FindLook("icon_skill_3");
  ASSERT_NE(skill, nullptr);
  EXPECT_EQ(skill->shape, StandInShape::Hexagon);  // the longer prefix wins, whatever the order given
  EXPECT_EQ(skill->LabelFor("icon_skill_3"), "Skill 3");
  EXPECT_EQ(r.FindLook("icon_gem")->shape, StandInShape::Diamond);
  EXPECT_EQ(r.FindLook("icon_gem")->color, Color::white());
  // Names must match in full: "btn_b" lies between "btn" and "btn_b_50" but equals neither, and
  // "btn" was given as a name, not as a prefix.
  EXPECT_EQ(r.FindLook("btn_b"), nullptr);
  EXPECT_EQ(r.FindLook(""), nullptr);
  EXPECT_EQ(r.FindLook("ico"), nullptr);
}

// The texture in these manifests is valid, so finding it afterwards would mean that textures were
// committed before the looks were checked. The faults are an unknown shape, three malformed
// colours, an empty prefix, an empty name list, a look without a name or prefix, and a label that
// is not text.
TEST(Looks, ABadLookAddsNothingOfTheManifest) {
  const char* bad[] = {
      R"({"textures": [ {"path": "UI/a", "width": 1, "height": 1} ], "looks": [ {"name": "a", "shape": "blob"} ]})",
      R"({"textures": [ {"path": "UI/a", "width": 1, "height": 1} ], "looks": [ {"name": "a", "color": "red"} ]})",
      R"({"textures": [ {"path": "UI/a", "width": 1, "height": 1} ], "looks": [ {"name": "a", "color": "#12345"} ]})",
      R"({"textures": [ {"path": "UI/a", "width": 1, "height": 1} ], "looks": [ {"name": "a", "color": "#1234zz"} ]})",
      R"({"textures": [ {"path": "UI/a", "width": 1, "height": 1} ], "looks": [ {"prefix": ""} ]})",
      R"({"textures": [ {"path": "UI/a", "width": 1, "height": 1} ], "looks": [ {"names": []} ]})",
      R"({"textures": [ {"path": "UI/a", "width": 1, "height": 1} ], "looks": [ {"shape": "box"} ]})",
      R"({"textures": [ {"path": "UI/a", "width": 1, "height": 1} ], "looks": [ {"name": "a", "label": 3} ]})",
  };
  for (const char* text : bad) {
    Resources r;
    std::string error;
    EXPECT_FALSE(r.LoadManifestJson(text, &error)) << text;
    EXPECT_FALSE(error.empty()) << text;
    EXPECT_EQ(r.Load<Texture>("UI/a"), nullptr) << text;
    EXPECT_EQ(r.FindLook("a"), nullptr) << text;
  }
}

TEST(Resources, LoadIsALookupOnly) {
  Resources r;
  r.AddTexture("UI/Texture/a", 1, 1);
  // Names from outside never leave the registry: no normalisation, no file access.
  EXPECT_EQ(r.Load<Texture>("UI/Texture/../Texture/a"), nullptr);
  EXPECT_EQ(r.Load<Texture>("/UI/Texture/a"), nullptr);
  EXPECT_EQ(r.AddTexture("../a", 1, 1), nullptr);
  // Failed lookups count too: the two Load calls above found nothing and still make 2. Adding a
  // texture does not count, and the count per path uses the string exactly as it was asked for.
  EXPECT_EQ(r.loadCount(), 2u);
  EXPECT_EQ(r.loadCount("/UI/Texture/a"), 1u);
}

// The folder must end at a slash, so "UIX/c" is left out although it begins with "UI", and the
// clip is left out by its kind. Sorting by path would put "UI/Popup/a" first; registration order
// keeps "UI/b" there.
TEST(Resources, LoadAllTakesSubFoldersInRegistrationOrder) {
  Resources r;
  r.AddTexture("UI/b", 1, 1);
  r.AddTexture("UIX/c", 1, 1);  // not under "UI"
  r.AddTexture("UI/Popup/a", 1, 1);
  r.AddAudioClip("UI/clip", 1);
  std::vector<std::string> names;
  for (Texture* t : r.LoadAll<Texture>("UI")) names.push_back(t->path());
  EXPECT_EQ(names, (std::vector<std::string>{"UI/b", "UI/Popup/a"}));
  // An empty folder name selects nothing rather than the whole registry.
  EXPECT_TRUE(r.LoadAll<Texture>("").empty());
}

TEST(Resources, ShippedManifestLoads) {
  Resources r;
  std::string error;
  ASSERT_TRUE(r.LoadManifestFile(std::string(ORBALT_ASSETS_DIR) + "/manifest.json", &error)) << error;
  for (const char* theme : {"01", "02", "03"})
    for (const char* layer : {"01", "02", "03", "04"}) {
      // Three themes of four layers give twelve names, BG_01_01 to BG_03_04. Textures and looks
      // are separate manifest entries, so both are checked.
      std::string bg = std::string("BackGround/BG_") + theme + "_" + layer;
      EXPECT_NE(r.Load<Texture>(bg), nullptr) << bg;
      EXPECT_NE(r.FindLook(bg), nullptr) << bg;
    }
}

// Records in Awake the value it holds at that moment. The int behind the pointer must still exist
// when Awake runs.
struct Probe : Component {
  int* awakeWithValue;
  int value = 0;
  explicit Probe(int* out) : awakeWithValue(out) {}
  void Awake() override { *awakeWithValue = value; }
};

TEST(Templates, InstantiateBuildsInactiveThenWakes) {
  CaptureLog log;
  // Declared after the log, so it is destroyed first, while the log it was given still exists.
  Engine e{PlatformOptions{.log = &log}};
  // The start value tells the failures apart: -1 means Awake never ran, 0 that it ran inside
  // AddComponent, before the value was set.
  int seen = -1;
  Template* t = e.platform().resources.RegisterTemplate(
      "UI/Popup/Box",
      [&](GameObject& root) {
        root.transform().SetLocalPosition({5, 6, 0});
        root.AddComponent<Probe>(&seen)->value = 7;  // set after AddComponent, read by Awake
        e.Create("child", &root);
      },
      TemplateMeta{.popupId = 64});
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->meta().popupId, 64);
  GameObject* parent = e.Create("parent");
  // The parent stands away from the origin so that the check below can tell local from world
  // position: the copy keeps its local (5, 6, 0) under the parent.
  parent->transform().SetLocalPosition({100, 0, 0});
  GameObject* copy = e.Instantiate("UI/Popup/Box", parent);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->name(), "Box");
  EXPECT_EQ(seen, 7);
  EXPECT_EQ(copy->transform().parent(), &parent->transform());
  EXPECT_EQ(copy->transform().localPosition(), (Vector3{5, 6, 0}));
  EXPECT_NE(copy->transform().Find("child"), nullptr);
  // An unknown path gives null and leaves the path in the log.
  EXPECT_EQ(e.Instantiate("UI/Popup/None", parent), nullptr);
  EXPECT_TRUE(log.Contains("UI/Popup/None"));
}

TEST(Templates, RenderTexturesAreKept) {
  Resources r;
  RenderTexture* rt = r.CreateRenderTexture(512, 512, 16, RenderTextureFormat::ARGB32);
  EXPECT_EQ(rt->width(), 512);
  EXPECT_EQ(rt->depth(), 16);
  EXPECT_EQ(rt->format(), RenderTextureFormat::ARGB32);
  EXPECT_EQ(r.renderTextureCount(), 1u);
}

}  // namespace
