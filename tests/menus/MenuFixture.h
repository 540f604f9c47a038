// The popup fixture with the assets and models the menus preview, a logged-in player state (a character,
// a ship, the three currencies) and the menu templates a test registers.
//
//   struct MyMenu : menutest::MenuFixture {
//     void RegisterMenus() override { RegisterTimeWarpTemplates(res); }
//   };
#pragma once

#include <string>

#include "battle/BattleTemplates.h"
#include "core/PlayerPoolManager.h"
#include "player/PlayerGameInfo.h"
#include "ui/PopupFixture.h"

namespace menutest {

using uitest::kDt;

inline constexpr int kGemIndex = 1, kGoldIndex = 2;

struct MenuFixture : uitest::PopupFixture {
  PlayerGameInfo* state = nullptr;

  void RegisterOwnPopUps() override {
    std::string why;
    ASSERT_TRUE(res.LoadManifestFile(ORBALT_ASSETS_DIR "/manifest.json", &why)) << why;
    ASSERT_TRUE(BattleTemplates::RegisterFile(res, ORBALT_ASSETS_DIR "/models.json", &why)) << why;
    RegisterMenus();
  }
  virtual void RegisterMenus() {}

  void SetUp() override {
    PopupFixture::SetUp();
    state = PlayerGameInfo::Instance();
    state->Init(true);
    ASSERT_TRUE(state->LoadData(kPlayer));
    ASSERT_NE(state->GetEquipCharacterItem(), nullptr);
  }

  static constexpr const char* kPlayer = R"({"access_token": "t", "spaceship_equip_id": 2001,
      "character_equip_id": 1001, "gold": 1000, "gem": 50, "rebirth_point": 0,
      "item_spaceship": [{"ItemType": "CIIT_Base", "CUID": 7, "nDataIndex": 2001, "nLevel": 0, "dCount": 1}],
      "item_character": [{"ItemType": "CIIT_Base", "CUID": 8, "nDataIndex": 1001, "nLevel": 0, "dCount": 1}]})";

  // Models lent by the player-model pool.
  static size_t ModelsLent() {
    PlayerPoolGroup* group = PlayerPoolManager::Instance()->poolGroup();
    return group ? group->m_listUseResource.size() : 0;
  }
  void Back() { manager->UpdateAndroidKey(AKR_Back); }
  static void Tap(engine::Component* c) { engine::Pointer::Tap(Obj(c)); }
  static std::string Loc(const char* key) { return OrbaltDataManager::ToLocalize(key); }
};

}  // namespace menutest
