// The game's balance formulas and the tuning values they use: the stage row of a stage level, stage gold,
// weapon attack values and their growth, player-level and slot prices, artifact prices, rebirth points, the
// gems of a disassembly, the random-box draw, the skill description texts, and the makers of unit ids and item
// uids. The tuning values are read from the design data's key-value table at each game-scene start
// (InitGlobalInfo) and cached in the static members below.
//
// Shared scratch objects (strLocal, g_listGachaItem, g_AbilityInfo) are reused by every call: read a result
// before the next call of the same kind. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/CommDefine.h"
#include "player/AbilityInfo.h"
#include "player/CItemInfo.h"

class rtDataItem;
class rtDataStage;
class rtDataAutoWeaponSlot;
class rtDataRebirth;
class rtDataRandomBox;
class WeaponItemInfo;
class SkillInfo;
class IPlayerUnit;
class Unit;

class GlobalFunction {
 public:
  // Keeps the screen's size (the title scene calls it at creation).
  static void Init();
  // Loads the design data when it is not loaded, then fills the caches. Checks what the formulas rely on
  // (tuning constants present, indexed lists long enough, quest chains that end) and logs each problem;
  // false when one was found. The formulas stay safe either way (0 or none for what cannot be computed).
  static bool InitGlobalInfo();
  // The cache readers InitGlobalInfo runs. InitWeaponInfo fills the weapon values and the slot rows once per
  // process, the first time the design data is loaded; the others replace their values at every call.
  static void InitStageInfo();
  static void InitWeaponInfo();
  static void InitDisassembleGetGemCountInfo();
  static void InitArtifactBuyCostInfo();
  static void InitRebirthInfo();
  // Forgets every cache (including the once-per-process weapon values) so that the next InitGlobalInfo reads
  // the design data again (a reload of the design data, tests).
  static void ClearCache();

  // The next in-stage unit id: 101, 102, ... for the life of the process.
  static int32_t GetCreateCUID();
  // A new client-made item uid: the current UTC year, month, day, hour, minute and second as plain
  // numbers, then a per-process counter written with at least four digits, read as one 64-bit number
  // (0 when it does not fit).
  static int64_t GetCreateItemUID();
  // A new record for a design row with a fresh uid, the row's index and level 0, or none for no row. A
  // weapon row gives the record kind of its detail type (auto, user, or plain for a normal weapon) and
  // count 1; any other row a plain record with the count.
  static CItemInfoPtr CreateItem(const rtDataItem* row, double count);

  // The stage row of a level: levels cycle over the stage table ((level − 1) mod rows, in table order).
  // None for an empty table and, logged, for a level below 1.
  static const rtDataStage* GetStageData(int nStageLevel);
  // bossGold × (1 + the stage gold rate of the level, cycling over the rate list).
  static double GetStageRewardGoldCount(int nStageLevel, double dBossGold);
  // The gems of disassembling the weapon: the gem list's entry at its grade.
  static int32_t GetDisassembleGetGemCount(const WeaponItemInfo* weapon);
  // The slot row of a position, none for a negative position or one without a row.
  static const rtDataAutoWeaponSlot* GetSlotData(int nSlotPos);
  // A slot stays locked while its open condition is unmet (player level, or rebirth count, below the row's
  // limit); a slot without a row is always locked.
  static bool IsAutoWeaponSlotLock(const rtDataAutoWeaponSlot* dataSlot, int nPlayerLevel, int nRebirthCount);
  // The slot row's initial attack value, 1 without a row (the user weapon, position -1).
  static double GetWaponSlotInitAttackValue(int nEquipPos);
  // A weapon's base attack for a level: init × level below the first growth level F; from F on, each block
  // of S levels adds one increment per level, the increment multiplied by the next growth rate (cycling) at
  // every new block.
  static double CalAttackValue(int nLevel, int nEquipPos, WeaponType eType);
  // The attack with the ability bonuses of the kind (and size class, for weapons other than the user's).
  static double CalAttackResultValue(double dAttackValue, const AbilityInfo& abilityInfo, WeaponType eType,
                                     CommDefine::WeaponType eAutoWeaponType);
  // The gain in attack with bonuses of the next level over the current one (or over a given damage).
  static double CalAttackNextLevelUpBetweenValue(int nCurLevel, int nEquipPos, const AbilityInfo& abilityInfo,
                                                 WeaponType eType, CommDefine::WeaponType eAutoWeaponType);
  static double CalAttackNextLevelUpBetweenValue(double dCurDMG, int nCurLevel, int nEquipPos,
                                                 const AbilityInfo& abilityInfo, WeaponType eType,
                                                 CommDefine::WeaponType eAutoWeaponType);
  // The gold to reach a player level from the one below: 0 for level 1, else init × rate^(level − 1)
  // rounded to the nearest whole number, halves to even.
  static double CalPlayerLevelCost(int nLevel);
  // The gold to reach a slot level: the slot row's initial price × rate^(level − 1), rounded the same way;
  // 0 without a slot row.
  static double CalAutoWeaponSlotLevelCost(int nLevel, int nSlotPos);
  // The rebirth points of the next artifact with that many owned.
  static int32_t GetArtifactBuyCost(int nArtifactBuyCount);
  // The rebirth row of that count, else the table's last row; none for an empty table.
  static const rtDataRebirth* GetRebirthData(int nRebirthCount);
  static const rtDataRebirth* GetFirstRebirthData() { return g_dataFirstRebirth; }
  // The rebirth points of reaching a stage, before the row's bonus.
  static double GetRebirthPoint(int nStage);
  // Draws the box's item count of items, each row in proportion to its weight; the shared list, emptied by
  // the next call.
  static const std::vector<const rtDataItem*>& CalRandomBox(const rtDataRandomBox* randomBox);
  // The damage of one hit of unitAttacker on unitTarget with the attack dAtkValue (defined with the battle
  // code, battle/MonsterAttackDamage.cpp). Against the player the attack passes unchanged; against anything
  // else the attacker's base bonuses by target kind apply and a critical roll is drawn from the engine's
  // seeded random source. Sets bCritical on a critical hit (never clears it).
  static double CalMonsterAttackDamage(const Unit* unitAttacker, const Unit* unitTarget, double dAtkValue,
                                       bool& bCritical);
  // The skill's localised description filled with its figures for the player unit (an unlearned skill
  // shows its level-1 values). Kinds without figures (the bombs) give the description as it stands.
  static std::string GetSkillDescription(const SkillInfo* skillInfo, const IPlayerUnit* player);

  // Counters.
  static inline int32_t gCUID = 100;
  static inline int32_t gItemCUID = 0;
  // The shared text builder (main thread only).
  static inline std::string strLocal;

  static inline int32_t g_nOrgScreenWidth = 0;
  static inline int32_t g_nOrgScreenHeight = 0;
  static inline std::vector<float> g_arrayStageRewardGoldRateValue;  // "InGameStageRewardGoldRate"
  static inline std::vector<int32_t> g_arrayDisassembleGetGemCount;  // "InGameWeaponDisassembleGem"
  static inline bool bLoadedWeaponInfo = false;
  static inline int32_t g_nFirstDamageUpValueLevel = 0;                // "InGameBaseFirstDamageUpValueLevel"
  static inline int32_t g_nDamageUpValueLevel = 0;                     // "InGameBaseDamageUpValueLevel"
  static inline std::vector<double> g_arrayUserDamageUpRateValue;      // "InGameBasePlayerDamageUpRateValue"
  static inline std::vector<double> g_arrayAutoDamageUpRateValue;      // "InGameBaseWeaponDamageUpRateValue"
  static inline float g_fPlayerLevelUpGoldPaymentRateValue = 0;        // "InGamePlayerLevelUpGoldPaymentRateValue"
  static inline float g_fPlayerLevelUpInitGoldPaymentValue = 0;        // "InGamePlayerLevelUpInitGoldPaymentValue"
  static inline std::vector<const rtDataAutoWeaponSlot*> g_listAutoWeaponSlotData;  // the slot table in order
  static inline AbilityInfo g_AbilityInfo;                              // scratch of GetSkillDescription
  static inline std::vector<int32_t> g_arrayArtifactBuyCost;            // "InGameArtifactBuyCost"
  static inline int32_t g_ArtifactBuyCostGap = 0;                       // "InGameArtifactBuyCostGap"
  // "InGameArtifactLevelUpCost": an artifact's next level costs entry[grade] × (level + 1) rebirth points.
  static inline std::vector<int32_t> g_arrayLevelUpCost;
  static inline std::vector<int32_t> g_arrayRebirthStage;               // "InGameRebirthStage"
  static inline std::vector<float> g_arrayRebirthPointAddRate;          // "InGameRebirthPointAddRate"
  static inline int32_t g_nRebirthMinPoint = 0;                         // "InGameRebirthMinPoint"
  static inline const rtDataRebirth* g_dataFirstRebirth = nullptr;      // GetRebirthData(0)
  static inline std::vector<const rtDataItem*> g_listGachaItem;         // result of CalRandomBox

 private:
  // The problems InitGlobalInfo found; each also logged.
  static bool CheckCaches();
};
