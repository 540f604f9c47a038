/*
 * Runs AudioManager on a headless audio device with a captured log, moving time one frame at a
 * time. Music requests such as PlayBGM record what is wanted, and the following e.Step calls
 * start, fade or stop the single music source, so the tests step between a request and its check.
 * Effects work at once: SoundPlay takes a channel directly, and the tests read the result from
 * play counts and the channel list without a step.
 */
#include <gtest/gtest.h>

#include "core/AudioManager.h"
#include "core/ResourceManager.h"

namespace {

// A power of two, so adding it up is exact in binary floating point: 64 frames make 1 s with no
// rounding error.
constexpr float kDt = 1.0f / 64.0f;

struct AudioFixture : ::testing::Test {
  // Declared before the engine, which gets pointers to both, so the log and the audio device are
  // built first and destroyed last.
  engine::CaptureLog log;
  engine::HeadlessAudio audio;
  engine::Engine e{engine::PlatformOptions{.log = &log, .audio = &audio}};
  engine::Resources& res = e.platform().resources;
  AudioManager* am = nullptr;

  AudioFixture() {
    res.AddAudioClip("Sound/BGM/bgm_game", 100);
    res.AddAudioClip("Sound/BGM/bgm_boss", 100);
    res.AddAudioClip("Sound/BGM/short", 0.25f);
    res.AddAudioClip("Sound/Effect/get_coin_sound", 0.25f);
    res.AddAudioClip("Sound/Effect/character_levelup", 1);
    am = AudioManager::Instance();
    e.Step(kDt);  // the manager starts: its music source exists
  }
  engine::AudioSource& music() { return *am->bgmSound().source(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) e.Step(kDt);
  }
};

TEST_F(AudioFixture, FirstTrackStartsNextFrameAndRepeats) {
  am->SetBGMVolumeRate(0.5f);  // before any track: only stored
  EXPECT_FALSE(music().isPlaying());
  am->GetSoundSetting("short")->m_Volume = 0.8f;
  am->PlayBGM("short", 0.5f);
  EXPECT_FALSE(music().isPlaying());
  e.Step(kDt);
  ASSERT_TRUE(music().isPlaying());
  EXPECT_EQ(music().clip->name(), "short");
  // The sound's own volume times the music rate stored before the track began: 0.8 * 0.5 = 0.4.
  EXPECT_FLOAT_EQ(music().volume(), 0.4f);
  // The source itself does not loop; the repeat comes from starting the clip again, which is why
  // the play count below grows.
  EXPECT_FALSE(music().loop);
  am->PlayBGM("short", 0.5f);  // the same track: nothing changes
  EXPECT_EQ(am->bgmSound().state(), BGMSound::BST_PLAY);
  Frames(40);  // 0.25 s clip: ended and started again
  EXPECT_TRUE(music().isPlaying());
  EXPECT_GE(audio.PlayCount("short"), 2u);
}

// A change of track has three phases: the old clip fades, one frame stops it, and the next frame
// starts the new clip. At 0.5 per second the volume goes from 1 to 0 in 128 frames, so the new
// clip starts on frame 130.
TEST_F(AudioFixture, ChangeOfTrackFadesOutThenStartsTheNext) {
  am->PlayBGM("bgm_game", 0.5f);
  e.Step(kDt);
  ASSERT_FLOAT_EQ(music().volume(), 1);
  ASSERT_TRUE(ResourceManager::Instance()->audioResource().ContainsKey("bgm_game"));
  am->PlayBGM("bgm_boss", 0.5f);
  EXPECT_FALSE(ResourceManager::Instance()->audioResource().ContainsKey("bgm_game"));  // dropped from the cache
  EXPECT_EQ(am->bgmSound().state(), BGMSound::BST_END);
  Frames(64);  // 1 s at 0.5 per second
  EXPECT_FLOAT_EQ(music().volume(), 0.5f);
  EXPECT_EQ(music().clip->name(), "bgm_game");
  Frames(64);  // 2 s: silent, still the old clip
  EXPECT_FLOAT_EQ(music().volume(), 0);
  EXPECT_TRUE(music().isPlaying());
  e.Step(kDt);  // stopped, back to playing state
  EXPECT_FALSE(music().isPlaying());
  EXPECT_EQ(am->bgmSound().state(), BGMSound::BST_PLAY);
  e.Step(kDt);  // the new track at its own volume
  EXPECT_TRUE(music().isPlaying());
  EXPECT_EQ(music().clip->name(), "bgm_boss");
  EXPECT_FLOAT_EQ(music().volume(), 1);
}

TEST_F(AudioFixture, MissingTrackIsLoggedAndChangesNothing) {
  am->PlayBGM("bgm_game", 0.5f);
  e.Step(kDt);
  am->PlayBGM("bgm_nothing", 0.5f);
  EXPECT_TRUE(log.Contains("Do Not Exist Sound : bgm_nothing"));
  EXPECT_EQ(am->GetCurBGMName(), "bgm_game");
  EXPECT_EQ(am->bgmSound().state(), BGMSound::BST_PLAY);
}

TEST_F(AudioFixture, MusicOffAndOnRestartsTheLastTrack) {
  am->PlayBGM("bgm_game", 0.5f);
  e.Step(kDt);
  am->SetBGMSoundPlayActive(false);
  EXPECT_FALSE(music().isPlaying());  // at once, no fade
  am->PlayBGM("bgm_boss", 0.5f);      // only recorded while off
  Frames(10);
  EXPECT_FALSE(music().isPlaying());
  // Switching on starts the name recorded last, here the one asked for while music was off, not
  // the one that was playing.
  am->SetBGMSoundPlayActive(true);
  e.Step(kDt);
  EXPECT_TRUE(music().isPlaying());
  EXPECT_EQ(music().clip->name(), "bgm_boss");
}

TEST_F(AudioFixture, StopWithFadeAndAllStopSound) {
  am->PlayBGM("short", 0.5f);
  e.Step(kDt);
  am->AllStopSound();  // the track plays to its end and is not repeated
  Frames(20);
  EXPECT_FALSE(music().isPlaying());
  EXPECT_EQ(audio.PlayCount("short"), 1u);
  EXPECT_EQ(am->GetCurBGMName(), "short");  // still the last requested clip

  am->PlayBGM("bgm_game", 0.5f);
  e.Step(kDt);
  am->StopBGM(true, true);  // fades at speed 1
  Frames(64);
  EXPECT_FLOAT_EQ(music().volume(), 0);
  Frames(2);
  EXPECT_FALSE(music().isPlaying());
  // Unlike AllStopSound above, this stop also clears the name of the current track.
  EXPECT_EQ(am->GetCurBGMName(), "");
}

TEST_F(AudioFixture, OverlapLimitPerName) {
  // With no setting made for it here, the name gets a limit of 3 copies at a time, so the fourth
  // call opens no channel.
  for (int i = 0; i < 4; ++i) am->SoundPlay("get_coin_sound", false, false);
  EXPECT_EQ(audio.PlayCount("get_coin_sound"), 3u);  // the fourth is dropped
  EXPECT_TRUE(am->IsSoundPlaying("get_coin_sound"));
  am->SoundPlay("character_levelup", false, true);
  am->SoundPlay("character_levelup", false, true);
  EXPECT_EQ(audio.PlayCount("character_levelup"), 1u);
  EXPECT_EQ(am->effectSound().channelCount(), 4u);
  am->SoundStop("get_coin_sound");
  EXPECT_FALSE(am->IsSoundPlaying("get_coin_sound"));
  am->SoundPlay("nothing_such", false, false);  // no clip: nothing
  EXPECT_EQ(am->effectSound().channelCount(), 4u);
}

TEST_F(AudioFixture, FinishedChannelIsReservedForFiveSeconds) {
  am->SoundPlay("get_coin_sound", false, false);
  Frames(32);  // 0.5 s: ended, but reserved
  ASSERT_FALSE(am->IsSoundPlaying("get_coin_sound"));
  am->AddSoundSetting("get_coin_sound", 1);
  am->SoundPlay("character_levelup", false, false);
  EXPECT_EQ(am->effectSound().channelCount(), 2u);  // a new source
  // Together with the first 0.5 s this is 5.5 s after the start and 5.25 s after the 0.25 s clip
  // ended, so the reservation is over.
  Frames(64 * 5);
  am->SoundPlay("get_coin_sound", false, false);
  EXPECT_EQ(am->effectSound().channelCount(), 2u);  // the first channel again
  EXPECT_EQ(am->effectSound().channels()[0].m_AudioSource->clip->name(), "get_coin_sound");
}

TEST_F(AudioFixture, VolumeRatesAndEffectsOff) {
  am->GetSoundSetting("get_coin_sound")->m_Volume = 0.5f;
  am->SoundPlay("get_coin_sound", true, false);
  am->SetEffectVolumeRate(0.5f);
  // The rate reaches a channel that is already playing: 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(am->effectSound().channels()[0].m_AudioSource->volume(), 0.25f);
  am->SetEffectSoundPlayActive(false);
  am->SoundPlay("character_levelup", false, false);
  EXPECT_EQ(audio.PlayCount("character_levelup"), 0u);
  EXPECT_TRUE(am->IsSoundPlaying("get_coin_sound"));  // what plays goes on
  am->PlayBGM("bgm_game", 0.5f);
  e.Step(kDt);
  am->SetBGMVolumeRate(0.25f);
  EXPECT_FLOAT_EQ(music().volume(), 0.25f);
}

TEST_F(AudioFixture, SettingsDefaults) {
  SoundSettingItem* s = am->GetSoundSetting("new_sound");
  EXPECT_TRUE(s->IsDefault());
  // The first request creates the setting and the next returns the same object, which lets the
  // tests above change m_Volume through the pointer.
  EXPECT_EQ(s, am->GetSoundSetting("new_sound"));
  // A limit of 1 is preset for this name; the overlap test depends on it.
  EXPECT_EQ(am->GetSoundSetting("character_levelup")->m_MaxOverlapCount, 1);
}

}  // namespace
