// The scenes built in code carry what their templates would: here the resolution manager under the UI root.
#include "scenes/GameScenes.h"

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/widgets.h"
#include "ui/UIResolutionManager.h"

namespace {

TEST(GameScenes, EveryScenesUiRootCarriesTheBackgroundCamera) {
  for (const char* scene : {kIntroScene, kTitleScene, kGameScene}) {
    engine::CaptureLog log;
    // A new engine for each scene, so the manager found belongs to the scene under test and not to
    // the one before it.
    engine::Engine e{engine::PlatformOptions{.log = &log}};
    std::string why;
    ASSERT_TRUE(InstallGame(e, {.designDataFolder = ORBALT_DATA_DIR}, &why)) << why;
    // Switched off first, so the check at the end sees what loading the scene switched on.
    e.platform().screen.SetRunInBackground(false);
    e.LoadSceneImmediate(scene);

    UIResolutionManager* manager = UIResolutionManager::GetInstance();
    ASSERT_NE(manager, nullptr) << scene;
    auto* root = e.FindObjectOfType<engine::UIRoot>();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(manager->m_uiRoot, root) << scene;
    EXPECT_EQ(manager->transform().parent(), &root->transform()) << scene;
    ASSERT_NE(manager->getCamera, nullptr) << scene;
    EXPECT_EQ(manager->getCamera->depth, -100) << scene;
    // A mask of 0 selects no layer, so this camera draws no objects; its depth of -100 puts it
    // ahead of cameras with a higher depth.
    EXPECT_EQ(manager->getCamera->cullingMask, 0) << scene;
    EXPECT_EQ(manager->gameObject().layer(), 5) << scene;  // "UI"
    EXPECT_TRUE(e.platform().screen.runInBackground()) << scene;
  }
}

}  // namespace
