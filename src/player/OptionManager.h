// The player's options: sound on or off, music and effect volume rates and the steering control, kept in
// the stored preferences (ClientPrefs) and applied to the sound service (AudioManager, created on first use).
#pragma once

#include "player/ClientPrefs.h"

// The kinds of on-screen steering control.
enum VRType : int { VRT_Stick = 0, VRT_Pad = 1 };

class OptionManager {
 public:
  static constexpr const char* kSoundPlay = "OrbaltSoundPlay";
  static constexpr const char* kBGMSoundVolume = "OrbaltBGMSoundVolume";
  static constexpr const char* kEffectSoundVolume = "OrbaltEffectSoundVolume";
  static constexpr const char* kPadType = "PadType";

  // Applies the stored sound options: music and effects on or off, then the music rate, then the effect rate.
  static void InitOptionSetting();

  static bool GetSoundPlay();          // default on
  static float GetBGMSoundVolume();    // default 1
  static float GetEffectSoundVolume(); // default 1
  static int GetPadType();             // default VRT_Stick

  // Each stores the value (as given: volumes are not clamped) and then applies it.
  static void SetSoundPlay(bool on);
  static void SetBGMSoundVolume(float rate);
  static void SetEffectSoundVolume(float rate);
  static void SetPadType(int type);  // stored only; the screens that show the control apply it
};
