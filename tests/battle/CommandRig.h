// The stage controller's commands without its phase machine: a game mode whose start and per-frame step are
// left out, over the logged-in player state, with its unit manager, the player unit wearing the player's
// equipment, the hub and a rebirth effect; screens the commands open can be stood in for by small popups.
//
//   commandtest::CommandRig rig;
//   rig.Build(engine, unitContainer);      // the player state is logged in and the popup manager exists
//   rig.mode->OnPlayerLevelUp();
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/BattleTemplates.h"
#include "battle/GameMode.h"
#include "battle/Player.h"
#include "battle/PlayerAIManager.h"
#include "battle/WeaponPoolManager.h"
#include "battle/UnitManager.h"
#include "core/ResourceManager.h"
#include "engine/engine.h"
#include "player/PlayerGameInfo.h"
#include "ui/UIGameManager.h"
#include "ui/UIPopUpTemplate.h"
#include "ui/UITemplateTools.h"

namespace commandtest {

inline constexpr const char* kRebirthEffect = "Effect/Test_Rebirth";

// Runs the commands only: no stage of its own starts, and the stage-level banner that ends a reset is
// counted instead of opened.
class TestMode : public GameMode {
 public:
  int stageLevels = 0;
  void Start() override {}
  void Update() override {}
  void OnPhase_StageLevel() override { ++stageLevels; }
};

struct CommandRig {
  TestMode* mode = nullptr;
  UIGameManager* hub = nullptr;
  Player* player = nullptr;
  engine::GameObject* rebirthEffect = nullptr;

  // The rebirth effect's template: one pass of its animation (stored as looping, as effects may be).
  static void RegisterRebirthEffect(engine::Resources& res) {
    res.AddAnimationSet("Animation/Test/Rebirth", {{"Burst", 0.5f, {}}});
    std::string why;
    EXPECT_TRUE(BattleTemplates::Register(res, R"({"effects": [{"paths": ["Effect/Test_Rebirth"],
        "animationSet": "Animation/Test/Rebirth", "animation": "Burst", "loop": true}]})", &why)) << why;
  }

  void Build(engine::Engine& e, engine::Transform* unitContainer) {
    PlayerGameInfo* state = PlayerGameInfo::Instance();
    mode = e.Create("GameMode")->AddComponent<TestMode>();
    mode->m_UnitManager = std::make_unique<UnitManager>(unitContainer);
    player = mode->m_UnitManager->OnCreatePlayer(state->GetPlayerData(), state->GetPlayerLevel());
    hub = e.Create("UIGameManager")->AddComponent<UIGameManager>();
    mode->m_getUIGameManager = hub;
    hub->SetInfo(state, player, 100, 0);
    if (player) Equip(*state);
    RegisterRebirthEffect(e.platform().resources);
    rebirthEffect = e.Instantiate(kRebirthEffect);
    if (rebirthEffect) mode->SetRebirthEffect(rebirthEffect, rebirthEffect->GetComponent<BonelEffect>());
    // The stub bootstrap may not store it yet: the fields are the mode's own.
    mode->m_objRebirthEffect = rebirthEffect;
    mode->m_bonelRebirthEffect = rebirthEffect ? rebirthEffect->GetComponent<BonelEffect>() : nullptr;
    if (rebirthEffect) rebirthEffect->SetActive(false);
  }

  // The equipment as the stage controller applies it when it creates the player.
  void Equip(PlayerGameInfo& state) {
    if (PlayerAIManager* ai = player->GetPlayerAIManager()) ai->SetWeaponSource(WeaponPoolManager::GetWeaponSource());
    player->SetWeaponItemInfo(state.GetWeaponItems());
    mode->OnEquipSpaceShip(state.GetEquipSpaceShipItem());
    mode->OnEquipCharacter(state.GetEquipCharacterItem());
    mode->OnEquipUserWeapon(state.GetEquipUserWeaponItem());
    for (WeaponItemInfo* weapon : state.GetEquipAutoWeaponItems())
      mode->OnEqiupAutoWeapon(weapon, state.GetSlotLevel(weapon->GetSlotPos()));
    player->SetActiveSkillInfo(state.GetActiveSkillInfo());
    player->SetArtifactItemInfo(state.GetArtifactItems());
  }

  // A stand-in screen of class T for an identity, pausable, with a background (so it animates), whose
  // `made` callback sees each copy built. Reindex once they are all registered.
  template <class T>
  static void RegisterScreen(engine::Resources& res, UI_ID id, std::function<void(T*)> made = nullptr) {
    UIPopUpTemplate::Register(res, id, std::string("Test_") + std::string(UIPopUpTemplate::GetName(id)),
                              [made](engine::GameObject& root) {
                                auto* p = root.AddComponent<T>();
                                UITemplateTools::MakeFrame(root, *p, {.width = 400, .height = 300});
                                if (made) made(p);
                              });
  }
  // Builds the popup index again (it is built once per cache manager).
  static void Reindex(engine::Engine& e) {
    e.Destroy(&ResourceManager::Instance()->gameObject());
    e.Step(1.0f / 64);
    ResourceManager::Instance()->InitPopUpUI();
  }
};

}  // namespace commandtest
