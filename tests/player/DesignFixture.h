// A small design data made in memory, encoded with the library's own writer and loaded through the front,
// so the records and items meet real rows and links.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/OrbaltDataManager.h"
#include "data/rtDataFileWriter.h"
#include "data/rtDataRows.h"
#include "data/theManagerData.h"
#include "engine/engine.h"

namespace playertest {

using AT = CommDefine::AbilityType;

// Item indexes of the fixture.
enum : int32_t {
  kGem = 1, kGold = 2, kRebirth = 3, kTicket = 4,  // goods; the ticket is of a goods kind the record ignores
  kPilot = 101, kShip = 201,
  // The first four are linked from the player row as base weapons. The old gun is of the normal
  // kind and has no link from there.
  kUserGun = 301, kSmallGun = 311, kMediumGun = 312, kLargeGun = 313, kOldGun = 320,
  kRelic = 401, kCash = 501,
  // The same number as kGem: an index is unique only within its table, so a goods row and a player
  // row may share it.
  kPlayerRow = 1,
};

// Owns the rows while they are built and encoded. Rows link to each other by plain pointers, so
// this object has to stay alive until Load has encoded them. Build comes first, then Load.
class DesignData {
 public:
  template <class R>
  R& Add(int32_t index) {
    auto row = std::make_unique<R>(R::kTable, index);
    // Taken before the pointer is moved into the list. The row itself stays where it is on the
    // heap, so the reference holds even when the list grows.
    R& ref = *row;
    m_rows.push_back(std::move(row));
    return ref;
  }

  // Kinds and values belong together by position but need not be equally long; the ship below has
  // more kinds than values. Nothing stops two rows from having the same level.
  template <class E>
  E& Enchant(int32_t index, int level, std::vector<AT> kinds, std::vector<float> values) {
    auto& e = Add<E>(index);
    e.m_nLevel = level;
    e.m_arrayAbilityType = std::move(kinds);
    e.m_arrayAbilityValue = std::move(values);
    return e;
  }

  // The fixture's rows.
  void Build() {
    auto goods = [&](int32_t index, CommDefine::GoodsType kind) {
      auto& g = Add<rtDataGoods>(index);
      g.m_eItemType = CommDefine::ItemType::IT_Goods;
      g.m_eGoodsType = kind;
      g.m_strViewName = "$strKey_Item_Goods" + std::to_string(index);
    };
    goods(kGem, CommDefine::GoodsType::GT_Gem);
    goods(kGold, CommDefine::GoodsType::GT_Coin);
    goods(kRebirth, CommDefine::GoodsType::GT_RebirthPoint);
    goods(kTicket, static_cast<CommDefine::GoodsType>(9));

    auto& pilot = Add<rtDataCharacter>(kPilot);
    pilot.m_eItemType = CommDefine::ItemType::IT_Character;
    pilot.m_strModelName = "pilot_a";
    pilot.m_strMiniIconName = "pilot_a_mini";
    // Rows 1001 and 1002 both have level 1, with 0.2 and 0.9, so a lookup by level meets a
    // duplicate and the value shows which row it took.
    for (auto* e : {&Enchant<rtDataCharacterEnchant>(1000, 0, {AT::AT_UserDamage}, {0.1f}),
                    &Enchant<rtDataCharacterEnchant>(1001, 1, {AT::AT_UserDamage}, {0.2f}),
                    &Enchant<rtDataCharacterEnchant>(1002, 1, {AT::AT_UserDamage}, {0.9f})})
      pilot.listCharacterEnchant.AppendLinkData(e->Index, e);

    auto& ship = Add<rtDataSpaceShip>(kShip);
    ship.m_eItemType = CommDefine::ItemType::IT_SpaceShip;
    ship.m_strModelName = "ship_a";
    // Four kinds, three values: the heal has no value; kinds 12 and 0 have no total.
    auto& shipEnchant = Enchant<rtDataSpaceShipEnchant>(
        2000, 2, {AT::AT_SpaeceShipHPUp, AT::AT_ThisWeaponDamage, AT::AT_None, AT::AT_Heal}, {0.5f, 9.0f, 9.0f});
    ship.listSpaceShipEnchant.AppendLinkData(shipEnchant.Index, &shipEnchant);

    // Each weapon gets one enchant of level 3 whose index is 3000 plus its own, for example 3301
    // for weapon 301. The returned pointer serves for the links of the player row.
    auto weapon = [&](int32_t index, CommDefine::WeaponDetailType detail, CommDefine::WeaponType size) {
      auto& w = Add<rtDataWeapon>(index);
      w.m_eItemType = CommDefine::ItemType::IT_Weapon;
      w.m_eWeaponDetailType = detail;
      w.m_eWeaponType = size;
      w.m_eWeaponGrade = CommDefine::WeaponGrade::WG_B;
      w.m_fAttackDelay = 0.5f;
      w.m_strModelName = "gun_" + std::to_string(index);
      auto& e = Enchant<rtDataWeaponEnchant>(3000 + index, 3, {AT::AT_AllDamage}, {0.25f});
      w.listWeaponEnchant.AppendLinkData(e.Index, &e);
      return &w;
    };
    auto* user = weapon(kUserGun, CommDefine::WeaponDetailType::WDT_User, CommDefine::WeaponType::WT_None);
    auto* small = weapon(kSmallGun, CommDefine::WeaponDetailType::WDT_Auto, CommDefine::WeaponType::WT_Small);
    auto* medium = weapon(kMediumGun, CommDefine::WeaponDetailType::WDT_Auto, CommDefine::WeaponType::WT_Medium);
    auto* large = weapon(kLargeGun, CommDefine::WeaponDetailType::WDT_Auto, CommDefine::WeaponType::WT_Larger);
    weapon(kOldGun, CommDefine::WeaponDetailType::WDT_Normal, CommDefine::WeaponType::WT_Small);

    auto& relic = Add<rtDataArtifact>(kRelic);
    relic.m_eItemType = CommDefine::ItemType::IT_Artifact;
    // The artifact carries its abilities in its own row, where the pilot, the ship and the weapons
    // have them in linked enchants.
    relic.m_eArtifactGrade = CommDefine::ArtifactGrade::AG_A;
    relic.m_arrayAbilityType = {AT::AT_UserDamage, AT::AT_Heal};
    relic.m_arrayAbilityValue = {0.1f, 0.05f};

    auto& cash = Add<rtDataItem>(kCash);
    cash.m_eItemType = CommDefine::ItemType::IT_Cash;

    // Added after the items, because each link needs the address of a row that already exists.
    auto& player = Add<rtDataPlayer>(kPlayerRow);
    player.linkBaseWeapon.AppendLinkData(user->Index, user);
    player.linkBaseSmallWeapon.AppendLinkData(small->Index, small);
    player.linkBaseMediumWeapon.AppendLinkData(medium->Index, medium);
    player.linkBaseLargeWeapon.AppendLinkData(large->Index, large);
    player.linkBaseSpaceShip.AppendLinkData(ship.Index, &ship);
    player.linkBaseCharacter.AppendLinkData(pilot.Index, &pilot);

    Add<rtDataSkill>(1);
    Add<rtDataSkill>(2);
    auto& quest = Add<rtDataQuest>(7001);
    auto& questList = Add<rtDataQuestList>(70);
    questList.linkFirstQuest.AppendLinkData(quest.Index, &quest);

    auto constant = [&](int32_t index, const char* key, float number, const char* text) {
      auto& k = Add<rtDataKeyValue>(index);
      k.m_strKey = key;
      k.m_fValue = number;
      k.m_strValue = text;
    };
    constant(1, "MD5HashKey", 0, "orbalt-test-key");
    // The index is stored as a fraction: cut to a whole number it is 1, the player row above,
    // while rounding would give 2, which has no player row.
    constant(2, "InGameFirstPlayerIndex", 1.9f, "");
  }

  // Encodes the rows and loads them into a new store as a main table file. The front's whole-game check is
  // left out: this is a few rows, not a playable game.
  bool Load() {
    std::vector<const rtData*> rows;
    for (const auto& r : m_rows) rows.push_back(r.get());
    const std::vector<uint8_t> file = rtDataFileWriter::Seal(rtDataFileWriter::EncodePlain(rows));
    // A new store is set for each load, so rows of an earlier test cannot remain among the new
    // ones.
    theManagerData::Instance().Init(std::make_unique<rtDataMethod>());
    return theManagerData::Instance().Load(file, static_cast<int32_t>(file.size()), false);
  }

  // The owner of every row. It holds pointers and not the rows themselves, so links and references
  // into it survive its growth.
  std::vector<std::unique_ptr<rtData>> m_rows;
};

// An engine with a captured log and a simulated clock, and the fixture's design data loaded.
struct DesignTest : ::testing::Test {
  engine::CaptureLog log;
  // Month, day, hour, minute and second are all single digits, so a time written without leading
  // zeros is noticed.
  engine::SimulatedClock clock{std::chrono::sys_days{std::chrono::year{2017} / 3 / 5} + std::chrono::hours{9} +
                               std::chrono::minutes{7} + std::chrono::seconds{3}};
  // Declared after the log and the clock because it is given their addresses: they are built
  // before the engine and destroyed after it.
  engine::Engine e{engine::PlatformOptions{.log = &log, .clock = &clock}};
  DesignData design;

  void SetUp() override {
    // The data store is shared by the whole process, so it is cleared before and after each test.
    OrbaltDataManager::Reset();
    design.Build();
    // A fatal failure in SetUp keeps the test body from running, so no test works on data that was
    // not loaded.
    ASSERT_TRUE(design.Load());
  }
  void TearDown() override { OrbaltDataManager::Reset(); }

  // The reference is good only between the load in SetUp and the reset in TearDown, so it must not
  // be kept beyond the test.
  static const rtDataMethod& Method() { return *OrbaltDataManager::GetMethod(); }
  size_t Warnings() const { return log.Count("Unable to parse jsonObject"); }
};

}  // namespace playertest
