// What the player state and the balance formulas reach outside their own part of the game: battle's player
// unit, and the request hub, the games service, the rewarded-video service, the server clock and the
// lifecycle object. Each is a small interface so that tests can hand in recording fakes.
//
//   PlayerGameInfo::Instance()->OnRebirthStart(rebirthRow, &playerUnit, data);  // playerUnit: an IPlayerUnit
//   PlayerGameInfo::Instance()->SetLinks(&fakeLinks);                          // tests; nullptr: the default
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/datetime.h"
#include "player/AbilityInfo.h"
#include "player/GameData.h"

class CEventInfo;

// The player unit of the running stage, as the player state and the skill texts use it. Battle's player
// unit implements it.
class IPlayerUnit {
 public:
  virtual ~IPlayerUnit() = default;
  // Takes the first mounted auto weapon of that slot position off the unit (nothing without one), then the
  // unit recomputes its ability totals.
  virtual void OnDeleteAutoWeapon(int nSlotPos) = 0;
  // The unit takes the player level (its stats and its hand-fired weapon's attack follow it).
  virtual void SetLevel(int nLevel) = 0;
  // The current attack value of the unit's hand-fired weapon, none when it has none.
  virtual std::optional<double> GetUserWeaponAttackValue() const = 0;
  // The unit's summed ability totals as last computed, without buffs and running skills.
  virtual AbilityInfo GetAbilityInfo() const = 0;
};

// The services the player state calls. The default (PlayerGameInfoLinks::Default()) calls the request hub,
// the games service, the rewarded-video service, the server clock and the lifecycle object (token clock and
// the event-notice file "event.bytes" in the application's data folder).
class PlayerGameInfoLinks {
 public:
  virtual ~PlayerGameInfoLinks() = default;

  // "quest/updateQuest" with the token and the live quest list; false when not started (one pending).
  virtual bool OnSendUpdateQuestInfo(const std::string& strToken);
  // "game/onTutorial" with the token and the whole tutorial list; false when not started.
  virtual bool OnSendTutorial(const std::string& strToken, const std::vector<CTutorialInfoPtr>& listTutorial);
  // The new best stage as the leaderboard score.
  virtual void SendLeaderBoardScore(int32_t nScore);
  // Initialises the rewarded-video service.
  virtual void InitAds();
  // The server-synchronised UTC time that event notices are compared with.
  virtual engine::DateTime GetCurUtcTimeZone();
  // Restarts the access-token clock: the token time becomes now and no refresh is pending.
  virtual void SetCurRefreshTokenKeyTime();
  // The event-notice file: written enciphered, read deciphered; a missing file leaves the record as it is.
  virtual void SaveEvenInfo(CEventInfo& notice);
  virtual void LoadEventInfo(CEventInfo& notice);

  static PlayerGameInfoLinks& Default();

};
