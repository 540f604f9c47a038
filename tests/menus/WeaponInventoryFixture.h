// The weapons tab over a logged-in player state (the English design data's weapons), in a headless scene with
// the popup manager, the tab's menus and the request hub on the scripted HTTP client.
//
// The player: the base user weapon equipped (kUser) and a second user weapon stored (kUser2); base weapons
// in mounts 0-6 (small 0-2, medium 3-4, large 5-6) and in rebirth mounts 7 (small, open from one rebirth)
// and 8 (small, open from two: locked); stored: three small (two of one row), one medium and one base small
// weapon; one rebirth.
#pragma once

#include <string>
#include <vector>

#include "net/HubFixture.h"
#include "menus/UIEnchantAsks.h"
#include "menus/UIInventoryWeapon.h"
#include "menus/UIInventoryWeaponMenu.h"
#include "player/GlobalFunction.h"
#include "player/PlayerGameInfo.h"
#include "player/WeaponItemInfo.h"

namespace weapontest {

using nettest::kDt;

enum : int64_t {
  kUser = 100, kUser2 = 101,
  kMount0 = 200,  // mounts 0..8 hold 200..208
  kSmall = 300, kSmall2 = 301, kMedium = 302, kStoredBase = 303, kSmallTwin = 304,
};
inline constexpr int kUserBaseRow = 3001, kUserRow = 3002;
inline constexpr int kSmallBaseRow = 3101, kMediumBaseRow = 3201, kLargeBaseRow = 3301;
inline constexpr int kSmallRow = 3102, kSmall2Row = 3103, kMediumRow = 3202;

inline JsonObject WeaponRecord(const char* kind, int64_t uid, int index, int pos, bool base, int level = 0) {
  return JsonObject{{"ItemType", kind}, {"CUID", uid},       {"nDataIndex", index}, {"nLevel", level},
                    {"dCount", 1},      {"nEquipPos", pos}, {"bBaseWeapon", base}};
}

inline std::string LoginRecord() {
  JsonObject d;
  d["access_token"] = "tok";
  d["player_level"] = 60;
  d["gold"] = 1000;
  d["gem"] = 50;
  d["rebirth_count"] = 1;
  d["user_weapon_uid"] = kUser;
  JsonObject weapons = JsonObject::array({WeaponRecord("CIIT_UserWeapon", kUser, kUserBaseRow, -1, true),
                                          WeaponRecord("CIIT_UserWeapon", kUser2, kUserRow, -1, false)});
  JsonObject slots = JsonObject::array();
  const int mountRows[] = {kSmallBaseRow,  kSmallBaseRow, kSmallBaseRow, kMediumBaseRow,
                           kMediumBaseRow, kLargeBaseRow, kLargeBaseRow, kSmallBaseRow, kSmallBaseRow};
  for (int pos = 0; pos < 9; ++pos) {
    weapons.push_back(WeaponRecord("CIIT_AutoWeapon", kMount0 + pos, mountRows[pos], pos, true));
    slots.push_back(JsonObject{{"bySlotPos", pos}, {"nSlotLevel", 1}, {"lEquipWeaponUID", kMount0 + pos},
                               {"nSkillIndex", 0}, {"bOpened", true}});
  }
  weapons.push_back(WeaponRecord("CIIT_AutoWeapon", kSmall, kSmallRow, -1, false, 2));
  weapons.push_back(WeaponRecord("CIIT_AutoWeapon", kSmall2, kSmall2Row, -1, false));
  weapons.push_back(WeaponRecord("CIIT_AutoWeapon", kMedium, kMediumRow, -1, false));
  weapons.push_back(WeaponRecord("CIIT_AutoWeapon", kStoredBase, kSmallBaseRow, -1, true));
  weapons.push_back(WeaponRecord("CIIT_AutoWeapon", kSmallTwin, kSmallRow, -1, false));
  d["item_weapon"] = weapons;
  d["slot_info"] = slots;
  return d.dump();
}

struct WeaponInventoryFixture : nettest::HubFixture {
  PlayerGameInfo* state = nullptr;
  UIInventoryWeapon* tab = nullptr;
  engine::Camera* camera = nullptr;
  std::vector<std::string> events;  // the tab's callbacks, in order

  void SetUp() override {
    HubFixture::SetUp();
    RegisterInventoryWeaponTemplates(eng->platform().resources);
    RegisterOtherScreens();
    eng->Destroy(&ResourceManager::Instance()->gameObject());
    Step();
    ResourceManager::Instance()->InitPopUpUI();
    ASSERT_TRUE(GlobalFunction::InitGlobalInfo());
    WebNetworkHooks& h = WebNetwork::Hooks();
    h.GetAccessToken = [this] { return state->GetAccessToken(); };
    h.GetGoldCount = [this] { return state->GetGoldCount(); };
    state = PlayerGameInfo::Instance();
    state->Init(true);
    ASSERT_TRUE(state->LoadData(LoginRecord()));
    engine::GameObject* page = eng->Create("InventoryWeaponPage");
    camera = page->AddComponent<engine::Camera>();
    camera->orthographic = true;
    tab = UIInventoryWeapon::Build(page);
    tab->SetEvent([this](int64_t a, int64_t b) { Note("equip", a, b); },
                  [this](int64_t a) { Note("unequip", a); },
                  [this](int64_t a, int64_t b) { Note("enchant", a, b); },
                  [this](int64_t a) { Note("disassemble", a); });
    tab->SetInfo(state, nullptr, camera);
  }
  // The enchant and disassembly screens the tab opens.
  virtual void RegisterOtherScreens() { RegisterEnchantAskTemplates(eng->platform().resources); }

  void Note(const char* what, int64_t a, int64_t b = 0) {
    events.push_back(std::string(what) + " " + std::to_string(a) + (b ? " " + std::to_string(b) : ""));
  }
  WeaponItemInfo* W(int64_t uid) const { return state->GetWeaponItem(uid); }
  UIInventoryWeaponItem* Mount(int pos) const { return tab->GetMountCell(pos); }
  UIInventoryWeaponTab* SizeTab(CommDefine::WeaponType type) const {
    for (UIInventoryWeaponTab* t : tab->m_UITap)
      if (t->m_eType == type) return t;
    return nullptr;
  }
  // The uids the grid shows, in order (0 for an empty cell).
  std::vector<int64_t> GridUids() const {
    std::vector<int64_t> uids;
    for (UIInventoryWeaponItem* cell : tab->m_UIInventoryWeaponList->ActiveCells())
      uids.push_back(cell->GetWeaponItemInfo() ? cell->GetWeaponItemInfo()->GetItemUID() : 0);
    return uids;
  }
  UIInventoryWeaponItem* GridCell(int64_t uid) const {
    for (UIInventoryWeaponItem* cell : tab->m_UIInventoryWeaponList->ActiveCells())
      if (cell->GetWeaponItemInfo() && cell->GetWeaponItemInfo()->GetItemUID() == uid) return cell;
    return nullptr;
  }
  // Positions of the mounts in equip-select (-1 for the user-weapon cell).
  std::vector<int> Selectable() const {
    std::vector<int> out;
    for (size_t p = 0; p < tab->m_listUIAutoWeaponItem.size(); ++p)
      if (tab->m_listUIAutoWeaponItem[p]->IsEquipSelectOn()) out.push_back(static_cast<int>(p));
    if (tab->m_UIUserWeaponItem->IsEquipSelectOn()) out.push_back(-1);
    return out;
  }
  template <class T>
  T* OpenMenu(UI_ID id) const {
    return popups->IsPopupUIOpened(id) ? popups->GetPopUpUI<T>(id) : nullptr;
  }
  // Requests started so far (the hub starts its send in the frame it is asked).
  size_t Sent() {
    Step();
    return http.requests().size();
  }
};

}  // namespace weapontest
