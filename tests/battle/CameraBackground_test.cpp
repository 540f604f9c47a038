/*
 * Checks the camera shake and the scrolling background on a small scene built by hand. The fixture
 * makes a camera holder and a background root, each with its own shake animation, and four texture
 * layers below the root. Tests start a shake directly or through a hit on the player, or apply a
 * theme, then run frames and compare positions, textures and animation state.
 */
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "battle/CameraManager.h"
#include "core/ResourceManager.h"
#include "data/rtDataRows.h"

namespace battletest {
namespace {

using engine::Vector3;

struct SceneTest : BattleFixture {
  CameraManager* cameras = nullptr;
  BackgroundManager* background = nullptr;
  engine::Transform* cameraHolder = nullptr;
  engine::Transform* backgroundHolder = nullptr;

  SceneTest() {
    engine::GameObject* holder = e.Create("CameraHolder");
    // The rest position is away from the origin, so a shake that ended by resetting the holder to
    // zero would be noticed.
    holder->transform().SetLocalPosition({0, 0, -10});
    cameraHolder = &holder->transform();
    engine::GameObject* cam = e.Create("GameCamera", holder);
    cameras = holder->AddComponent<CameraManager>();
    cameras->m_Camera = cam->AddComponent<engine::Camera>();
    cameras->m_aniCameraEffect = Shake(holder, "CameraShake");

    engine::GameObject* bg = e.Create("Background");
    backgroundHolder = &bg->transform();
    cameras->m_aniBackgroundEffect = Shake(bg, "BackgroundShake");
    background = bg->AddComponent<BackgroundManager>();
    for (int i = 0; i < 4; ++i) {
      engine::GameObject* layer = e.Create("Layer" + std::to_string(i + 1), bg);
      // The layer stays inactive until its texture, widget and speed are set, so the effect is
      // first active with its fields filled.
      layer->SetActive(false);
      engine::GameObject* tex = e.Create("Texture", layer);
      auto* widget = tex->AddComponent<engine::UITexture>();
      widget->width = 2560;
      auto* effect = layer->AddComponent<BackgroundEffect>();
      effect->m_tranTex1 = &tex->transform();
      effect->m_tex1 = widget;
      // Speeds rise by 100 per layer: index 1 gets 200, the figure the scroll test counts on.
      effect->m_fMoveSpeed = 100.0f * static_cast<float>(i + 1);
      layer->SetActive(true);
      background->m_Background[static_cast<size_t>(i)] = effect;
    }
  }
  // Adds an animation holding the named scene clip. An unknown name fails the test but still
  // returns the component, so the fixture can finish building.
  engine::TransformAnimation* Shake(engine::GameObject* on, const char* clip) {
    auto* a = on->AddComponent<engine::TransformAnimation>();
    const engine::TransformClip* c = BattleTemplates::SceneClip(clip);
    EXPECT_NE(c, nullptr) << clip;
    if (c) a->clips.push_back(*c);
    return a;
  }
  float LayerX(size_t i) { return background->GetLayer(i)->m_tranTex1->localPosition().x; }
};

TEST_F(SceneTest, AShakeMovesBothHoldersAndBringsThemBack) {
  cameras->OnShakeAni();
  Step(4);
  EXPECT_NE(cameraHolder->localPosition(), (Vector3{0, 0, -10}));
  EXPECT_NE(backgroundHolder->localPosition(), Vector3::zero());
  RunFor(0.3f);
  EXPECT_EQ(cameraHolder->localPosition(), (Vector3{0, 0, -10}));
  EXPECT_EQ(backgroundHolder->localPosition(), Vector3::zero());
}

TEST_F(SceneTest, HitsInQuickSuccessionRestartTheShake) {
  Player* p = MakePlayer();
  // The third callback reports a hit, so OnHit leads to OnShakeAni through the player.
  p->SetUIEvent(nullptr, nullptr, [this] { cameras->OnShakeAni(); }, nullptr, nullptr);
  p->OnHit(1, false);
  RunFor(0.2f);
  p->OnHit(1, false);
  // A time of 0 shows that the second hit rewound the running shake instead of being ignored.
  EXPECT_FLOAT_EQ(cameras->m_aniCameraEffect->time(), 0);
  RunFor(0.2f);
  EXPECT_TRUE(cameras->m_aniCameraEffect->isPlaying());  // 0.4 s after the first hit
  // This reaches 0.4 s after the second hit, by when the restarted shake must be over.
  RunFor(0.2f);
  EXPECT_FALSE(cameras->m_aniCameraEffect->isPlaying());
  EXPECT_EQ(cameraHolder->localPosition(), (Vector3{0, 0, -10}));
}

TEST_F(SceneTest, EveryThemeShowsItsLayersWhichScrollUnlessPaused) {
  for (const rtDataThema* theme : Design().Rows<rtDataThema>()) {
    // The themes go onto the same four layers in turn, so each has to replace the textures of the
    // one before.
    background->SetInfo(theme);
    const rtDataText* names[] = {&theme->m_strThemaLayerImageName1, &theme->m_strThemaLayerImageName2,
                                  &theme->m_strThemaLayerImageName3, &theme->m_strThemaLayerImageName4};
    for (size_t i = 0; i < 4; ++i) {
      const engine::Texture* t = background->GetLayer(i)->m_tex1->mainTexture;
      const engine::Texture* wanted = ResourceManager::Instance()->GetTexture(*names[i]);
      EXPECT_EQ(t, wanted) << theme->Index << " layer " << i;
    }
  }
  float before = LayerX(1);
  RunFor(0.5f);
  EXPECT_FLOAT_EQ(LayerX(1), before - 100);  // 200 units per second
  background->OnPause(true);
  RunFor(1);
  // The paused second adds nothing and is not caught up later: 0.25 s after resuming adds just 50,
  // which makes 150.
  EXPECT_FLOAT_EQ(LayerX(1), before - 100);
  background->OnPause(false);
  RunFor(0.25f);
  EXPECT_FLOAT_EQ(LayerX(1), before - 150);
}

TEST_F(SceneTest, AnEmptyLayerNameLeavesTheLayerWithoutATexture) {
  // Only the first of the four image names is filled in; the others keep their empty default.
  rtDataThema theme(rtDataThema::kTable, 99);
  theme.m_strThemaLayerImageName1 = "BG_01_01";
  background->SetInfo(&theme);
  EXPECT_NE(background->GetLayer(0)->m_tex1->mainTexture, nullptr);
  EXPECT_EQ(background->GetLayer(1)->m_tex1->mainTexture, nullptr);
  // The theme is a local row that dies with this scope, so null takes its place first; the call
  // also shows that null is accepted.
  background->SetInfo(nullptr);
}

}  // namespace
}  // namespace battletest
