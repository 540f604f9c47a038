#include <gtest/gtest.h>

#include <vector>

#include "engine/audio.h"
#include "engine/engine.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 64.0f;

struct AudioFixture : ::testing::Test {
  HeadlessAudio audio;
  Engine e{PlatformOptions{.audio = &audio}};
  AudioClip* shot = e.platform().resources.AddAudioClip("Sound/Effect/shot", 0.25f);
  AudioClip* song = e.platform().resources.AddAudioClip("Sound/BGM/song", 0.5f);
  AudioSource* src = e.Create("speaker")->AddComponent<AudioSource>();
};

TEST_F(AudioFixture, StopsWhenTheClipLengthHasPassed) {
  src->clip = shot;
  src->SetVolume(0.5f);
  src->Play();
  ASSERT_EQ(audio.events().size(), 1u);
  EXPECT_EQ(audio.events()[0].clip, "shot");
  EXPECT_FLOAT_EQ(audio.events()[0].volume, 0.5f);
  e.Step(kDt);  // the source starts and advances in the same frame
  for (int i = 1; i < 16; ++i) {
    EXPECT_TRUE(src->isPlaying()) << i;
    e.Step(kDt);
  }
  EXPECT_FALSE(src->isPlaying());  // 16 frames of 1/64 s = 0.25 s
}

TEST_F(AudioFixture, LoopPitchAndTimeScale) {
  src->clip = shot;
  src->loop = true;
  src->SetPitch(2);
  e.time().SetTimeScale(0);  // sound runs on unscaled time
  src->Play();
  e.RunFor(1.0, kDt);
  EXPECT_TRUE(src->isPlaying());
  src->loop = false;
  e.RunFor(0.125, kDt);  // at pitch 2 the 0.25 s clip ends within 0.125 s
  EXPECT_FALSE(src->isPlaying());
}

TEST_F(AudioFixture, PauseAndOneShots) {
  src->clip = song;
  src->Play();
  src->Pause();
  EXPECT_FALSE(src->isPlaying());
  e.RunFor(1.0, kDt);
  src->UnPause();
  EXPECT_TRUE(src->isPlaying());  // paused time does not count
  src->Stop();
  src->PlayOneShot(shot, 0.5f);
  EXPECT_EQ(src->clip, song);  // a one-shot leaves the clip alone
  EXPECT_TRUE(src->isPlaying());
  EXPECT_EQ(audio.events().back().kind, HeadlessAudio::Kind::OneShot);
  e.RunFor(0.25, kDt);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(audio.PlayCount("shot"), 1u);
  EXPECT_EQ(audio.PlayCount("song"), 1u);
}

TEST_F(AudioFixture, BackendHearsVolumeChangesWhileTheSourceSounds) {
  auto volumes = [&] {
    std::vector<float> v;
    for (const auto& ev : audio.events())
      if (ev.kind == HeadlessAudio::Kind::Volume && ev.source == src) v.push_back(ev.volume);
    return v;
  };
  src->SetVolume(0.5f);  // silent: the volume comes with the play
  src->clip = song;
  src->loop = true;
  src->Play();
  EXPECT_FLOAT_EQ(audio.events().back().volume, 0.5f);
  // A fade lowers the volume every frame; each step reaches the backend, clamped at 0.
  for (int i = 0; i < 3; ++i) src->SetVolume(src->volume() - 0.25f);
  EXPECT_EQ(volumes(), (std::vector<float>{0.25f, 0}));
  src->SetVolume(0);  // unchanged: nothing
  src->Pause();
  src->SetVolume(2);
  EXPECT_EQ(volumes(), (std::vector<float>{0.25f, 0, 1}));
  src->Stop();
  src->SetVolume(0.75f);
  src->PlayOneShot(shot);
  src->SetVolume(0.5f);
  EXPECT_EQ(volumes(), (std::vector<float>{0.25f, 0, 1, 0.5f}));
}

}  // namespace
