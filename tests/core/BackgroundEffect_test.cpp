/*
 * Checks a scrolling background layer: a step moves the texture left by speed times frame time,
 * and once it reaches the edge at -640 it jumps right by m_nWidthSize, half the texture's width.
 * Make builds the layer switched off, fills in its fields and then activates it, so the width is
 * derived from a finished widget. The tests then set speeds and read the local position after
 * stepping.
 */
#include <gtest/gtest.h>

#include "core/BackgroundEffect.h"
#include "core/ResourceManager.h"

namespace {

constexpr float kDt = 1.0f / 64.0f;

struct LayerFixture : ::testing::Test {
  engine::Engine e;
  BackgroundEffect* layer = nullptr;
  engine::Transform* node = nullptr;

  // A layer as a scene holds it: built inactive, so that its creation step sees the scene's values.
  void Make(int textureWidth, float x, float speed) {
    engine::GameObject* go = e.Create("BG_Layer");
    go->SetActive(false);
    engine::GameObject* tex = e.Create("Tex1", go);
    auto* widget = tex->AddComponent<engine::UITexture>();
    widget->SetDimensions(textureWidth, 720);
    tex->transform().SetLocalPosition({x, 12, 3});
    layer = go->AddComponent<BackgroundEffect>();
    layer->m_tranTex1 = &tex->transform();
    layer->m_tex1 = widget;
    layer->m_fMoveSpeed = speed;
    go->SetActive(true);
    node = &tex->transform();
  }
};

TEST_F(LayerFixture, WrapsByHalfItsWidth) {
  Make(2560, -630, 20 * 64);  // 20 units in a frame
  EXPECT_EQ(layer->m_nWidthSize, 1280);
  e.Step(kDt);
  EXPECT_EQ(node->localPosition(), (engine::Vector3{630, 12, 3}));  // -650 + 1280
}

TEST_F(LayerFixture, ExactlyAtTheEdgeWraps) {
  // -620 - 20 lands on -640 exactly, which already wraps: -640 + 500 = -140.
  Make(1001, -620, 20 * 64);
  EXPECT_EQ(layer->m_nWidthSize, 500);  // truncated
  e.Step(kDt);
  EXPECT_FLOAT_EQ(node->localPosition().x, -140);
}

TEST_F(LayerFixture, SpeedPauseAndOffset) {
  Make(2560, 0, 0);
  e.RunFor(1, kDt);
  EXPECT_FLOAT_EQ(node->localPosition().x, 0);
  layer->m_fMoveSpeed = -64;  // to the right, never wrapped
  e.RunFor(100, kDt);
  EXPECT_FLOAT_EQ(node->localPosition().x, 6400);
  layer->OnPause(true);
  e.RunFor(1, kDt);
  EXPECT_FLOAT_EQ(node->localPosition().x, 6400);
  layer->OnPause(false);
  // The offset adds to the speed instead of replacing it: -64 + 128 = 64, so one second takes x
  // from 6400 to 6336.
  layer->SetMoveSpeedOffset(128);  // 64 to the left in all
  e.RunFor(1, kDt);
  EXPECT_FLOAT_EQ(node->localPosition().x, 6336);
}

TEST_F(LayerFixture, SetInfoShowsTheCachedTexture) {
  Make(2560, 0, 0);
  engine::Texture* bg = e.platform().resources.AddTexture("BackGround/BG_01_03", 2560, 720);
  layer->SetInfo("BG_01_03");
  EXPECT_EQ(layer->m_tex1->mainTexture, bg);
  // An unknown name clears the texture instead of keeping the old one.
  layer->SetInfo("BG_99_99");
  EXPECT_EQ(layer->m_tex1->mainTexture, nullptr);
}

}  // namespace
