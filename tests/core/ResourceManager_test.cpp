/*
 * Exercises name lookup, caching and release in ResourceManager, and GameResource on its own,
 * against an engine whose resource store is filled by hand. The fixture builds an engine with a
 * capturing log; a test then registers assets under paths, asks the manager for them by bare name,
 * and reads the store's load counter or the log to see what work was done. Since load counters
 * keep running, a test takes the count first and compares against it afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ResourceManager.h"
#include "ui/UI_ID.h"

namespace {

struct ResourceFixture : ::testing::Test {
  // Must stay declared before e: members are built in order and destroyed in reverse, so the log
  // whose address the engine receives outlives it. res refers into e and so must follow it.
  engine::CaptureLog log;
  engine::Engine e{engine::PlatformOptions{.log = &log}};
  engine::Resources& res = e.platform().resources;
  ResourceManager* rm = ResourceManager::Instance();

  engine::Template* Popup(const std::string& path, int id) {
    return res.RegisterTemplate(path, nullptr, engine::TemplateMeta{.popupId = id});
  }
};

TEST_F(ResourceFixture, FoldersInOrderAndHitsFromTheCache) {
  // Only the second folder holds the name, so the lookup costs one failed load in UI/Texture and
  // one hit in BackGround.
  res.AddTexture("BackGround/BG_01_01", 2560, 720);
  engine::Texture* first = rm->GetTexture("BG_01_01");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(res.loadCount("UI/Texture/BG_01_01"), 1u);  // the first folder is asked first
  EXPECT_EQ(res.loadCount("BackGround/BG_01_01"), 1u);
  // Cached: no second load, even when an earlier folder gets the name later.
  res.AddTexture("UI/Texture/BG_01_01", 64, 64);
  uint64_t loads = res.loadCount();
  EXPECT_EQ(rm->GetTexture("BG_01_01"), first);
  EXPECT_EQ(res.loadCount(), loads);
  // The same name in two folders: the earlier folder wins for a name not yet cached.
  res.AddTexture("UI/Texture/BG_01_02", 1, 1);
  res.AddTexture("BackGround/BG_01_02", 2, 2);
  EXPECT_EQ(rm->GetTexture("BG_01_02")->width(), 1);
}

TEST_F(ResourceFixture, MissesAreNotCached) {
  uint64_t loads = res.loadCount();
  EXPECT_EQ(rm->GetTexture(""), nullptr);
  EXPECT_EQ(res.loadCount(), loads);  // an empty name is not even looked up
  EXPECT_EQ(rm->GetTexture("BG_09_09"), nullptr);
  // One attempt for each of the two texture folders. The count of 0 below shows that no null entry
  // is stored, which is what lets the later lookup find the texture once it exists.
  EXPECT_EQ(res.loadCount(), loads + 2);
  EXPECT_EQ(rm->textureResource().GetCount(), 0);
  res.AddTexture("BackGround/BG_09_09", 4, 4);
  EXPECT_NE(rm->GetTexture("BG_09_09"), nullptr);  // searched again
}

TEST_F(ResourceFixture, ForgottenClipLoadsAgain) {
  res.AddAudioClip("Sound/BGM/bgm_game", 96);
  ASSERT_NE(rm->GetAudioClip("bgm_game"), nullptr);
  EXPECT_TRUE(rm->audioResource().ContainsKey("bgm_game"));
  rm->DelAudioClip("bgm_game");
  EXPECT_TRUE(log.Contains("Destroy bgm_game"));
  EXPECT_FALSE(rm->audioResource().ContainsKey("bgm_game"));
  uint64_t loads = res.loadCount();
  EXPECT_NE(rm->GetAudioClip("bgm_game"), nullptr);
  // Only growth is checked, so the test does not depend on how many folders are tried before the
  // clip is found.
  EXPECT_GT(res.loadCount(), loads);
}

TEST_F(ResourceFixture, PopupIndexByIdentityBuiltOnce) {
  engine::Template* box = Popup("UI/Popup/UIMessageBox", UI_MESSAGEBOX);
  Popup("UI/Prefabs/UIMessageBoxOld", UI_MESSAGEBOX);  // same identity later: the first stays
  engine::Template* loading = Popup("UI/Popup/UILoading", UI_LOADING);
  res.RegisterTemplate("UI/Prefabs/UI_Star", nullptr);  // no popup
  Popup("Effect/NotUI", UI_SHOP);                       // outside "UI"
  rm->InitPopUpUI();
  EXPECT_EQ(rm->GetPopUpUIPrefab(UI_MESSAGEBOX), box);
  EXPECT_EQ(rm->GetPopUpUIPrefab(UI_LOADING), loading);
  EXPECT_EQ(rm->GetPopUpUIPrefab(UI_SHOP), nullptr);
  EXPECT_EQ(rm->GetPopUpUIPrefab(UI_NONE), nullptr);
  EXPECT_NE(rm->GetUIPrefab("UI_Star"), nullptr);  // loaded whole with the folder
  // The game scene asks again: nothing is indexed anew.
  Popup("UI/Popup/UIShop", UI_SHOP);
  rm->InitPopUpUI();
  // UIShop now lies under "UI" with a valid identity, yet stays unknown because it was registered
  // after the first InitPopUpUI.
  EXPECT_EQ(rm->GetPopUpUIPrefab(UI_SHOP), nullptr);
}

TEST_F(ResourceFixture, RenderTexturesAreReused) {
  engine::RenderTexture* a = rm->GetRenderTexture();
  engine::RenderTexture* b = rm->GetRenderTexture();
  ASSERT_NE(a, b);
  EXPECT_EQ(a->width(), 512);
  EXPECT_EQ(a->height(), 512);
  EXPECT_EQ(a->depth(), 16);
  EXPECT_EQ(a->format(), engine::RenderTextureFormat::ARGB32);
  rm->DelRenderTexture(a);
  rm->DelRenderTexture(a);  // twice: no further effect
  // Same size, depth and format as a pooled one, so only its origin can keep it off the free
  // stack.
  engine::RenderTexture stranger(512, 512, 16, engine::RenderTextureFormat::ARGB32);
  rm->DelRenderTexture(&stranger);
  EXPECT_EQ(rm->GetRenderTexture(), a);
  EXPECT_NE(rm->GetRenderTexture(), a);  // the free stack held only one
  // a, b and the one made when the stack ran out; the stranger was built directly and does not
  // count.
  EXPECT_EQ(res.renderTextureCount(), 3u);
}

TEST(GameResourceLists, FoldersAndExtensionsAreTrimmedItems) {
  // Spaces around items are dropped, and ".prefab" leads the extension list even when the given
  // list is empty.
  GameResource<engine::Texture> cache(" UI/Texture ,BackGround", ".png, .jpg");
  EXPECT_EQ(cache.GetResourcePathName(), (std::vector<std::string>{"UI/Texture", "BackGround"}));
  EXPECT_EQ(cache.GetResourceExtensionName(), (std::vector<std::string>{".prefab", ".png", ".jpg"}));
  GameResource<engine::Texture> empty("", "");
  EXPECT_TRUE(empty.GetResourcePathName().empty());
  EXPECT_EQ(empty.GetResourceExtensionName(), (std::vector<std::string>{".prefab"}));
}

TEST_F(ResourceFixture, AddResourceKeepsTheFirstAndAllDestroyClears) {
  engine::Texture* a = res.AddTexture("UI/Texture/a", 1, 1);
  engine::Texture* b = res.AddTexture("UI/Texture/b", 1, 1);
  GameResource<engine::Texture> cache("UI/Texture", "");
  cache.AddResource("x", a);
  cache.AddResource("x", b);
  EXPECT_EQ(cache.GetResource("x"), a);
  cache.AllResourceLoad();
  // Names come in insertion order. The texture a appears twice, as x and under its own name,
  // because entries are told apart by key and not by object.
  EXPECT_EQ(cache.GetResourceNames(), (std::vector<std::string>{"x", "a", "b"}));
  EXPECT_EQ(cache.LoadResourceAtPath("a"), a);
  EXPECT_EQ(cache.LoadResourceAtPath("zzz"), nullptr);
  cache.AllDestroy();
  EXPECT_EQ(cache.GetCount(), 0);
  EXPECT_TRUE(log.Contains("ALL Destroy a"));
  cache.AllResourceLoad();  // the flag was cleared
  // Only a and b return: x was added by hand and no folder holds that name.
  EXPECT_EQ(cache.GetCount(), 2);
}

}  // namespace
