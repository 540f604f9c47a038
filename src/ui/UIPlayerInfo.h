// The player panel of the stage HUD: the ship's name, its HP as a bar and a number, and the fever gauge.
// The gauge shows the fever points, or, from the activation of a buff until its time is out, that buff's
// remaining time.
//
//   UIPlayerInfo* panel = UIPlayerInfo::Create(hudRoot);   // object "PlayerInfo"
//   panel->SetFever(fMaxFever, fFever);                    // set-up
//   panel->SetInfo(player);                                // the player's UI callback
//   panel->OnFever(fMaxFever, fFever);                     // each change of the fever points
//   panel->OnActiveFeverBuff(buff);                        // every buff that becomes active
#pragma once

#include <string_view>

#include "core/Fader.h"
#include "engine/widgets.h"

class Buff;
class Unit;

class UIPlayerInfo : public engine::Component {
 public:
  static constexpr float kFeverTime = 0.2f;

  // ---- Set by the template ----
  engine::Label* m_labelSpaceShipName = nullptr;
  engine::Label* m_labelHP = nullptr;
  engine::Sprite* m_spriteHPGage = nullptr;
  engine::Sprite* m_spriteFever = nullptr;

  Buff* m_FeverBuff = nullptr;  // the buff whose time the fever gauge shows; owned by the player's buffs
  Fader m_faderFever;

  // The player's HP; other kinds of unit are ignored.
  void SetInfo(Unit* unit);
  void OnHP(double dMaxHP, double dHP);
  // The fever gauge at once.
  void SetFever(float fMaxFever, float fFever);
  // The fever gauge moves to the points over 0.2 s; ignored while a buff is shown.
  void OnFever(float fMaxFever, float fFever);
  void OnActiveFeverBuff(Buff* buff) { m_FeverBuff = buff; }
  void SetSpaceShipName(std::string_view strName);
  void Update() override;

  static UIPlayerInfo* Create(engine::GameObject* parent);
  static void BuildTemplate(engine::GameObject& root);
};
