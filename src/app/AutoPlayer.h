// Plays the game as a player would, one call per frame after the engine's step: taps the intro's and the
// title's start buttons; in a stage aims the main weapon at the nearest monster, holds the attack, buys
// the player and skill level-ups the gold affords through the ship panel's rows (opened, pressed, closed)
// and the slot openings, level-ups and skills through the weapon panel's rows, and takes a rebirth from the
// ship panel's rebirth row once the level allows (at most maxRebirths a run); opens the quest list when its
// video row would be live and takes the video there; answers the open popups (results, offers, tutorials,
// the quest list, and message boxes when told) through their own controls and result callbacks. It never presses the back key, and reads the game only
// through the objects it is handed and the open-popup list.
#pragma once

#include <utility>
#include <vector>

#include "engine/object.h"

namespace engine {
class Engine;
}
class GameMode;
class Pellux;
class TitleManager;
class UIGameManager;
class UIPopUp;
struct UIGameManagerEvents;

class AutoPlayer {
 public:
  // Game seconds a popup stays open before it is answered, and between two shopping rounds.
  static constexpr double kAnswerAfter = 0.5;
  static constexpr double kMessageBoxAfter = 1.0;
  static constexpr double kShopEvery = 1.0;

  // Without playStages it only taps start and (when told) message boxes, and leaves the stage alone.
  // maxRebirths: the most rebirths it takes in a run, each once the player's level allows one.
  AutoPlayer(engine::Engine& engine, bool answerMessageBoxes, bool playStages, int maxRebirths = 1);

  // Forgets what it found in the scene before.
  void OnSceneLoaded();
  // One frame's taps; mode is the stage controller of the game scene, or null.
  void Frame(GameMode* mode);

 private:
  void TapStart();
  void Play(GameMode& mode);
  void Aim(GameMode& mode, const UIGameManagerEvents& events);
  void Shop(const UIGameManagerEvents& events);
  void ShopShip(UIGameManager& hub);
  void ShopSlots(UIGameManager& hub);
  void Rebirth(UIGameManager& hub);
  void OpenQuestsForVideo(UIGameManager& hub);
  void AnswerPopups();
  // The quest list: its video when the row is live, then the exit once the video's outcome is in.
  bool AnswerQuests(class UIQuest& quests, double now);
  // True when the popup was answered (or is one that goes on by itself).
  bool Answer(UIPopUp& popup, double openFor);

  engine::Engine& m_engine;
  bool m_bAnswerMessageBoxes;
  bool m_bPlayStages;
  int m_nMaxRebirths;
  int m_nRebirths = 0;
  engine::Ref<Pellux> m_intro;
  engine::Ref<TitleManager> m_title;
  double m_nextLookup = 0;
  double m_nextShop = 0;
  struct Seen {
    const UIPopUp* popup;
    double since;
    bool answered;
  };
  std::vector<Seen> m_seen;
  // The quest list whose video was taken, and since when its outcome has been in (a negative time: not yet).
  const UIPopUp* m_questsWithVideo = nullptr;
  double m_questVideoSettledSince = -1;
};
