/*
 * Checks that the player's options are stored under a key made from the player key, and that they
 * reach the sound service. OptionManager and ClientPrefs are used through static calls, so each
 * test first builds an engine around a preference store and then reads or writes that store
 * directly to see the real keys. One test closes the store and opens the same file again, as a
 * restart of the game would.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/AudioManager.h"
#include "engine/engine.h"
#include "player/ClientPrefs.h"
#include "player/OptionManager.h"

namespace {

struct OptionsTest : ::testing::Test {
  // One file per test: tests run in parallel processes.
  std::string path = (std::filesystem::path(ORBALT_BINARY_DIR) /
                      (std::string("prefs_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                       ".json"))
                         .string();
  void SetUp() override {
    // Removing a file that does not exist is no error. It is also done here, not only in TearDown,
    // so that a run that was cut short leaves no values behind.
    std::filesystem::remove(path);
    // A fixed player key lets the tests spell out the stored keys in full.
    ClientPrefs::SetPlayerKeySource([] { return std::string("device-1orbalt"); });
  }
  void TearDown() override {
    ClientPrefs::SetPlayerKeySource(nullptr);
    std::filesystem::remove(path);
  }
};

TEST_F(OptionsTest, FreshInstallDefaultsThenTheStoredOptionsApplied) {
  engine::JsonPrefs prefs(path);
  engine::Engine e{engine::PlatformOptions{.prefs = &prefs}};
  EXPECT_TRUE(OptionManager::GetSoundPlay());
  EXPECT_EQ(OptionManager::GetBGMSoundVolume(), 1.0f);
  EXPECT_EQ(OptionManager::GetEffectSoundVolume(), 1.0f);
  EXPECT_EQ(OptionManager::GetPadType(), VRT_Stick);
  // Written past OptionManager, so the sound service learns of these values only from
  // InitOptionSetting.
  prefs.SetFloat("device-1orbalt/OrbaltBGMSoundVolume", 0.5f);
  prefs.SetFloat("device-1orbalt/OrbaltEffectSoundVolume", 0.75f);
  prefs.SetInt("device-1orbalt/OrbaltSoundPlay", 0);
  OptionManager::InitOptionSetting();  // makes the sound service and applies the stored options
  ASSERT_TRUE(AudioManager::IsInited());
  AudioManager& sound = *AudioManager::Instance();
  EXPECT_FALSE(sound.bgmSound().active());
  EXPECT_EQ(sound.GetBGMVolumeRate(), 0.5f);
  EXPECT_EQ(sound.effectSound().GetEffectSoundVolumeRate(), 0.75f);
}

TEST_F(OptionsTest, ValuesSurviveARestartUnderThePlayerKey) {
  {
    // The store is declared before the engine that points to it, so it is destroyed after the
    // engine. The inner block ends both before the same file is opened again.
    engine::JsonPrefs prefs(path);
    engine::Engine e{engine::PlatformOptions{.prefs = &prefs}};
    OptionManager::SetBGMSoundVolume(0.25f);
    OptionManager::SetEffectSoundVolume(1.5f);  // not clamped
    OptionManager::SetSoundPlay(false);
    OptionManager::SetPadType(7);
    // The setters act on the sound service at once, without a call of InitOptionSetting.
    AudioManager& sound = *AudioManager::Instance();
    EXPECT_EQ(sound.GetBGMVolumeRate(), 0.25f);
    EXPECT_EQ(sound.effectSound().GetEffectSoundVolumeRate(), 1.5f);
    EXPECT_FALSE(sound.bgmSound().active());
    OptionManager::SetSoundPlay(true);
    EXPECT_TRUE(sound.bgmSound().active());
    // Ends on false because true is the default and could not show that the value was stored.
    OptionManager::SetSoundPlay(false);
    EXPECT_TRUE(prefs.HasKey("device-1orbalt/OrbaltBGMSoundVolume"));
  }
  engine::JsonPrefs prefs(path);  // a new run reads the file
  engine::Engine e{engine::PlatformOptions{.prefs = &prefs}};
  EXPECT_EQ(OptionManager::GetBGMSoundVolume(), 0.25f);
  EXPECT_EQ(OptionManager::GetEffectSoundVolume(), 1.5f);
  EXPECT_FALSE(OptionManager::GetSoundPlay());
  EXPECT_EQ(OptionManager::GetPadType(), 7);
  // The default of -1 tells a missing key from a stored 0.
  EXPECT_EQ(prefs.GetInt("device-1orbalt/OrbaltSoundPlay", -1), 0);
}

TEST_F(OptionsTest, StoredFormsAndTheQuittingPrefix) {
  engine::JsonPrefs prefs;
  engine::Engine e{engine::PlatformOptions{.prefs = &prefs}};
  // Any number other than 0 should read as on; 2 stands for such a value.
  prefs.SetInt("device-1orbalt/OrbaltSoundPlay", 2);
  EXPECT_TRUE(OptionManager::GetSoundPlay());

  // A date is stored as text with the month first and whole seconds, so the 500 milliseconds are
  // lost.
  ClientPrefs::SetDateTime("when", engine::DateTime(2017, 3, 5, 9, 7, 3, 500));
  EXPECT_EQ(prefs.GetString("device-1orbalt/when"), "03/05/2017 09:07:03");
  EXPECT_EQ(ClientPrefs::GetDateTime("when"), engine::DateTime(2017, 3, 5, 9, 7, 3));
  EXPECT_EQ(ClientPrefs::GetDateTime("never"), engine::DateTime::MinValue());
  // Even the caller's default passes through the text form and loses its 4 milliseconds.
  EXPECT_EQ(ClientPrefs::GetDateTime("never", engine::DateTime(2016, 1, 1, 1, 2, 3, 4)),
            engine::DateTime(2016, 1, 1, 1, 2, 3));

  ClientPrefs::SetPlayerKeySource(nullptr);  // the player state is gone: the application quits
  // Without a key source the prefix is empty but the slash stays, so values written now land apart
  // from those of the player.
  EXPECT_EQ(ClientPrefs::ConvertKey("PadType"), "/PadType");
  OptionManager::SetPadType(1);
  EXPECT_EQ(prefs.GetInt("/PadType"), 1);
}

}  // namespace
