// The table library's own enumerations: table ids, table groups and the result codes of allocation and
// linking; and the 64-bit row keys built from them.
#pragma once

#include <cstdint>
#include <string>

#include "data/rtDataEnumInfo.h"

struct rtDataEnum {
  RTDATA_ENUM(TABLE, int32_t, None = 0, LanguageBegin = 20, LanguageEnglish = 21, LanguageKorean = 22,
              LanguageMax = 23, StringFilter = 98, KeyValue = 99, Stage = 100, MonsterGroup = 101, Thema = 103,
              Buff = 104, AutoWeaponSlot = 105, AutoWeaponSlotAbility = 106, Skill = 107, SkillLevel = 108,
              Gacha = 109, QuestList = 110, SpecialContents = 111, StageClearReward = 112, Rebirth = 113,
              Item = 65536, Goods = 65537, Weapon = 65538, SpaceShip = 65539, Character = 65540,
              RandomBox = 65541, Artifact = 65542, Unit = 131072, Monster = 131073, Player = 131074,
              SpecialItem = 131075, Enchant = 196608, CharacterEnchant = 196609, SpaceShipEnchant = 196610,
              WeaponEnchant = 196611, Quest = 262144)
  RTDATA_ENUM(GROUP, uint8_t, None = 0, Item = 1, Unit = 2, Enchant = 3, Quest = 4)
  RTDATA_ENUM(Error, uint8_t, Success = 0, LinkNameNotFound = 1, InputDataIsNull = 2, TableNotFound = 3,
              DuplicatedIndex = 4, AllocateDataFailed = 5, LinkOneIsOnlyOneLink = 6,
              LinkDictionaryDuplicatedIndex = 7, DuplicateFilterKey = 8)

  // The group of a table: bits 16 to 23 of its id.
  static GROUP GroupOf(TABLE table) {
    return static_cast<GROUP>((static_cast<uint32_t>(table) >> 16) & 0xFFu);
  }
  // Row keys: the id in the high 32 bits, the index as unsigned 32 bits in the low ones.
  static uint64_t TableKey(TABLE table, int32_t index) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(table)) << 32) | static_cast<uint32_t>(index);
  }
  static uint64_t GroupKey(GROUP group, int32_t index) {
    return (static_cast<uint64_t>(static_cast<uint8_t>(group)) << 32) | static_cast<uint32_t>(index);
  }
  // The table's member name, or its id in decimal.
  static std::string TableName(TABLE table) { return rtEnumName(table); }
};

// Small helpers of the library, offered for callers.
struct Macro {
  static int32_t HIWORD(int32_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value) >> 16); }
  static int64_t MakeLong(int64_t hi, int64_t lo) {
    return lo | static_cast<int64_t>(static_cast<uint64_t>(hi) << 32);
  }
};
