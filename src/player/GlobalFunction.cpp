/*
 * Turns the design data's tuning constants and tables into cached values, and computes gold,
 * attack, price, rebirth and random-box results and skill texts from them. InitGlobalInfo must run
 * before the formulas: it loads the data if needed, lets the Init readers fill the static caches,
 * then has CheckCaches log what the formulas would miss. The formulas mostly read those caches,
 * but the stage, rebirth and slot-price lookups also go to the data manager at call time. A value
 * that cannot be computed usually falls back to zero, null or a neutral figure instead of stopping
 * the game. Results built in strLocal, g_AbilityInfo and g_listGachaItem share one object per
 * kind, so calls must not overlap.
 */
#include "player/GlobalFunction.h"

#include <charconv>
#include <cmath>
#include <unordered_set>

#include "core/TextFormat.h"
#include "core/TremicFunction.h"
#include "core/TremicMath.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataRows.h"
#include "engine/datetime.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "player/PlayerGameInfoLinks.h"
#include "player/SkillInfo.h"
#include "player/WeaponItemInfo.h"
#include "ui/UIFunction.h"

namespace {

constexpr const char* kStageGoldRate = "InGameStageRewardGoldRate";
constexpr const char* kDisassembleGem = "InGameWeaponDisassembleGem";
constexpr const char* kFirstDamageUpLevel = "InGameBaseFirstDamageUpValueLevel";
constexpr const char* kDamageUpLevel = "InGameBaseDamageUpValueLevel";
constexpr const char* kUserDamageUpRate = "InGameBasePlayerDamageUpRateValue";
constexpr const char* kAutoDamageUpRate = "InGameBaseWeaponDamageUpRateValue";
constexpr const char* kPlayerLevelRate = "InGamePlayerLevelUpGoldPaymentRateValue";
constexpr const char* kPlayerLevelInit = "InGamePlayerLevelUpInitGoldPaymentValue";
constexpr const char* kArtifactBuyCost = "InGameArtifactBuyCost";
constexpr const char* kArtifactBuyCostGap = "InGameArtifactBuyCostGap";
constexpr const char* kArtifactLevelUpCost = "InGameArtifactLevelUpCost";
constexpr const char* kRebirthStage = "InGameRebirthStage";
constexpr const char* kRebirthRate = "InGameRebirthPointAddRate";
constexpr const char* kRebirthMinPoint = "InGameRebirthMinPoint";
constexpr const char* kSlotLevelRate = "InGameSlotLevelUpGoldPaymentRateValue";

// CheckCaches demands one list entry per grade, because such lists are indexed directly by grade.
// A new grade needs this count raised and the design lists extended together.
constexpr size_t kWeaponGrades = 5;    // WG_D .. WG_S
constexpr size_t kArtifactGrades = 5;  // AG_D .. AG_S

const rtDataMethod* Method() { return OrbaltDataManager::GetMethod(); }

// Stricter than Key, which looks a constant up whenever a data method exists. Used where a reader
// must not run on data that has not finished loading.
bool DesignLoaded() {
  const rtDataMethod* m = Method();
  return m && m->IsLoaded();
}

const rtDataKeyValue* Key(const char* key) {
  const rtDataMethod* m = Method();
  return m ? m->GetKeyValue(key) : nullptr;
}

// Single numbers come from m_fValue; an int receives it truncated toward zero. A missing key leaves the value.
void Read(const char* key, float& value) {
  if (const rtDataKeyValue* k = Key(key)) value = k->m_fValue;
}
void Read(const char* key, int32_t& value) {
  if (const rtDataKeyValue* k = Key(key)) value = static_cast<int32_t>(k->m_fValue);
}
// Lists come from m_strValue, "[a:b:c]".
void Read(const char* key, std::vector<float>& list) {
  // The parsed list replaces the old one as a whole, so reading the same key again does not pile
  // up entries.
  if (const rtDataKeyValue* k = Key(key)) list = TremicFunction::ParsingBracketSplitToFloat(k->m_strValue, ':');
}
void Read(const char* key, std::vector<double>& list) {
  if (const rtDataKeyValue* k = Key(key)) list = TremicFunction::ParsingBracketSplitToDouble(k->m_strValue, ':');
}
void Read(const char* key, std::vector<int32_t>& list) {
  if (const rtDataKeyValue* k = Key(key)) list = TremicFunction::ParsingBracketSplitToInt(k->m_strValue, ':');
}

// To the nearest whole number, halves to the even neighbour.
double RoundHalfEven(double x) {
  // floor keeps the difference within 0 to 1 for negative input too. 2.5 gives f = 2, which is
  // even, so 2; 3.5 gives f = 3, which is odd, so 4.
  const double f = std::floor(x);
  const double diff = x - f;
  if (diff > 0.5) return f + 1;
  if (diff < 0.5) return f;
  return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

// The position of a stage level in a list of n cycling entries; levels below 1 have none.
bool StagePosition(int nStageLevel, size_t n, size_t& position) {
  // The empty-list test also prevents a modulo by zero. With 10 entries, level 1 gives position 0,
  // level 10 gives 9 and level 11 gives 0 again. On false the position is left untouched.
  if (n == 0 || nStageLevel < 1) return false;
  position = static_cast<size_t>(nStageLevel - 1) % n;
  return true;
}

}  // namespace

// ---- caches ----

void GlobalFunction::Init() {
  // Without a current engine the sizes keep their earlier values, 0 at first.
  if (engine::Engine* e = engine::Engine::Current()) {
    g_nOrgScreenWidth = e->platform().screen.width();
    g_nOrgScreenHeight = e->platform().screen.height();
  }
}

bool GlobalFunction::InitGlobalInfo() {
  // Loading has to come first, since the readers below take whatever the data holds at that
  // moment. CheckCaches comes last because it measures the lists they filled, and it also notices
  // when the load produced nothing.
  if (!DesignLoaded()) OrbaltDataManager::LoadLocal();
  InitStageInfo();
  InitWeaponInfo();
  InitDisassembleGetGemCountInfo();
  InitArtifactBuyCostInfo();
  InitRebirthInfo();
  return CheckCaches();
}

void GlobalFunction::InitStageInfo() { Read(kStageGoldRate, g_arrayStageRewardGoldRateValue); }

void GlobalFunction::InitWeaponInfo() {
  // The flag is raised only once the data is loaded, so a call made too early does not use up the
  // single run. It also guards the push_back below, which would list the slot rows twice on a
  // second pass.
  if (!DesignLoaded() || bLoadedWeaponInfo) return;
  bLoadedWeaponInfo = true;
  Read(kFirstDamageUpLevel, g_nFirstDamageUpValueLevel);
  Read(kDamageUpLevel, g_nDamageUpValueLevel);
  Read(kUserDamageUpRate, g_arrayUserDamageUpRateValue);
  Read(kAutoDamageUpRate, g_arrayAutoDamageUpRateValue);
  Read(kPlayerLevelRate, g_fPlayerLevelUpGoldPaymentRateValue);
  Read(kPlayerLevelInit, g_fPlayerLevelUpInitGoldPaymentValue);
  // Method() needs no null test here, as DesignLoaded has already passed. The list keeps pointers
  // to the design rows, not copies.
  for (const rtDataAutoWeaponSlot* row : Method()->Rows<rtDataAutoWeaponSlot>()) g_listAutoWeaponSlotData.push_back(row);
}

void GlobalFunction::InitDisassembleGetGemCountInfo() { Read(kDisassembleGem, g_arrayDisassembleGetGemCount); }

void GlobalFunction::InitArtifactBuyCostInfo() {
  Read(kArtifactBuyCost, g_arrayArtifactBuyCost);
  Read(kArtifactBuyCostGap, g_ArtifactBuyCostGap);
  Read(kArtifactLevelUpCost, g_arrayLevelUpCost);
}

void GlobalFunction::InitRebirthInfo() {
  Read(kRebirthStage, g_arrayRebirthStage);
  Read(kRebirthRate, g_arrayRebirthPointAddRate);
  Read(kRebirthMinPoint, g_nRebirthMinPoint);
  // If no row has count 0 this becomes the table's last row, through the fallback in
  // GetRebirthData.
  g_dataFirstRebirth = GetRebirthData(0);
}

// The loaded flag and the slot list have to be reset together: with the flag still up
// InitWeaponInfo would leave the slots empty, and with the list kept it would append them again.
// The id counters are deliberately not among the values reset, so numbering continues across a
// reload.
void GlobalFunction::ClearCache() {
  g_arrayStageRewardGoldRateValue.clear();
  g_arrayDisassembleGetGemCount.clear();
  bLoadedWeaponInfo = false;
  g_nFirstDamageUpValueLevel = 0;
  g_nDamageUpValueLevel = 0;
  g_arrayUserDamageUpRateValue.clear();
  g_arrayAutoDamageUpRateValue.clear();
  g_fPlayerLevelUpGoldPaymentRateValue = 0;
  g_fPlayerLevelUpInitGoldPaymentValue = 0;
  g_listAutoWeaponSlotData.clear();
  g_arrayArtifactBuyCost.clear();
  g_ArtifactBuyCostGap = 0;
  g_arrayLevelUpCost.clear();
  g_arrayRebirthStage.clear();
  g_arrayRebirthPointAddRate.clear();
  g_nRebirthMinPoint = 0;
  g_dataFirstRebirth = nullptr;
  g_listGachaItem.clear();
}

// Collects problems instead of stopping at the first, so one run logs them together. Only unloaded
// data ends it early, because the table checks further down need the method.
bool GlobalFunction::CheckCaches() {
  bool ok = true;
  auto problem = [&](const std::string& text) {
    engine::LogError("GlobalFunction: " + text);
    ok = false;
  };
  const rtDataMethod* method = Method();
  if (!method || !method->IsLoaded()) {
    problem("the design data is not loaded; the balance formulas have no values");
    return false;
  }
  // Presence is tested apart from list length, because a missing key leaves an older cached value
  // in place that could still pass the size test. The slot price rate has no cache and is covered
  // only by this loop.
  for (const char* key : {kStageGoldRate, kDisassembleGem, kFirstDamageUpLevel, kDamageUpLevel, kUserDamageUpRate,
                          kAutoDamageUpRate, kPlayerLevelRate, kPlayerLevelInit, kArtifactBuyCost, kArtifactBuyCostGap,
                          kArtifactLevelUpCost, kRebirthStage, kRebirthRate, kRebirthMinPoint, kSlotLevelRate})
    if (!Key(key)) problem(std::string("tuning constant \"") + key + "\" is missing");

  auto atLeast = [&](const char* key, size_t have, size_t need) {
    if (have < need)
      problem(std::string("tuning constant \"") + key + "\" needs at least " + std::to_string(need) +
              " list entries, has " + std::to_string(have));
  };
  // Lists indexed by grade need an entry for each grade. The stage and damage rates cycle and the
  // artifact prices continue from their last entry, so one entry is enough for those.
  atLeast(kStageGoldRate, g_arrayStageRewardGoldRateValue.size(), 1);
  atLeast(kDisassembleGem, g_arrayDisassembleGetGemCount.size(), kWeaponGrades);
  atLeast(kUserDamageUpRate, g_arrayUserDamageUpRateValue.size(), 1);
  atLeast(kAutoDamageUpRate, g_arrayAutoDamageUpRateValue.size(), 1);
  atLeast(kArtifactBuyCost, g_arrayArtifactBuyCost.size(), 1);
  atLeast(kArtifactLevelUpCost, g_arrayLevelUpCost.size(), kArtifactGrades);
  atLeast(kRebirthStage, g_arrayRebirthStage.size(), 1);
  // Each rate belongs to the span between two neighbouring stages, so 4 stages need 3 rates. The
  // empty test matters because size() is unsigned and 0 - 1 would wrap to a huge requirement.
  if (!g_arrayRebirthStage.empty())
    atLeast(kRebirthRate, g_arrayRebirthPointAddRate.size(), g_arrayRebirthStage.size() - 1);
  // Equal neighbours are accepted: GetRebirthPoint sees a span of zero stages and adds nothing for
  // it. One report is enough, hence the break.
  for (size_t i = 1; i < g_arrayRebirthStage.size(); ++i)
    if (g_arrayRebirthStage[i] < g_arrayRebirthStage[i - 1]) {
      problem(std::string("tuning constant \"") + kRebirthStage + "\" must ascend");
      break;
    }
  // CalAttackValue divides by this block length and falls back to linear growth when it is below
  // 1.
  if (g_nDamageUpValueLevel < 1)
    problem(std::string("tuning constant \"") + kDamageUpLevel + "\" must be at least 1, is " +
            std::to_string(g_nDamageUpValueLevel));
  if (method->Rows<rtDataStage>().empty()) problem("table Stage has no rows");
  if (method->Rows<rtDataRebirth>().empty()) problem("table Rebirth has no rows");

  for (const rtDataQuestList* chain : method->Rows<rtDataQuestList>()) {
    // The set is new for each chain, so a quest shared by two chains is not taken for a loop.
    std::unordered_set<const rtDataQuest*> seen;
    for (const rtDataQuest* q = chain->linkFirstQuest.GetData(); q; q = q->linkNextQuest.GetData()) {
      // insert reports false when the quest was already met in this chain. Without the break a
      // looping chain would keep this walk going forever.
      if (!seen.insert(q).second) {
        problem("QuestList " + std::to_string(chain->Index) + ": the quest chain loops back to Quest " +
                std::to_string(q->Index));
        break;
      }
    }
  }
  return ok;
}

// ---- ids ----

int32_t GlobalFunction::GetCreateCUID() { return ++gCUID; }

int64_t GlobalFunction::GetCreateItemUID() {
  strLocal.clear();
  const engine::DateTime now = engine::DateTime::UtcNow();  // one reading for every field
  for (int v : {now.Year(), now.Month(), now.Day(), now.Hour(), now.Minute(), now.Second()})
    strLocal += std::to_string(v);
  // The counter separates uids made within the same second. It is padded to four digits, so 7
  // becomes 0007, while 12345 is kept whole.
  ++gItemCUID;
  std::string counter = std::to_string(gItemCUID);
  if (counter.size() < 4) counter.insert(0, 4 - counter.size(), '0');
  strLocal += counter;
  int64_t uid = 0;
  // With a four-digit year and a counter of up to four digits the text has at most 18 digits,
  // which fits a signed 64-bit number. A longer counter can push it past the range; from_chars
  // then reports an error and the uid is 0.
  auto [p, ec] = std::from_chars(strLocal.data(), strLocal.data() + strLocal.size(), uid);
  return ec == std::errc() && p == strLocal.data() + strLocal.size() ? uid : 0;
}

CItemInfoPtr GlobalFunction::CreateItem(const rtDataItem* row, double count) {
  if (!row) return nullptr;
  CItemInfoPtr record;
  if (row->m_eItemType == CommDefine::ItemType::IT_Weapon) {
    // A row marked as a weapon that is not an rtDataWeapon object yields null here and is treated
    // as a normal weapon, giving a plain record.
    const auto* weapon = dynamic_cast<const rtDataWeapon*>(row);
    const auto detail = weapon ? weapon->m_eWeaponDetailType : CommDefine::WeaponDetailType::WDT_Normal;
    record = CItemInfo::Create(detail == CommDefine::WeaponDetailType::WDT_Auto   ? CIIT_AutoWeapon
                               : detail == CommDefine::WeaponDetailType::WDT_User ? CIIT_UserWeapon
                                                                                  : CIIT_Base);
    // The caller's count is dropped for weapons, so one record stands for exactly one weapon.
    count = 1;
  } else {
    record = CItemInfo::Create(CIIT_Base);
  }
  record->m_CUID = GetCreateItemUID();
  record->m_nDataIndex = row->Index;
  record->m_nLevel = 0;
  record->m_dCount = count;
  return record;
}

// ---- stages ----

const rtDataStage* GlobalFunction::GetStageData(int nStageLevel) {
  const rtDataMethod* method = Method();
  if (!method) return nullptr;
  const rtDataRows<rtDataStage> rows = method->Rows<rtDataStage>();
  // Tested ahead of StagePosition so that a bad level is logged, while an empty table gives null
  // without a message here.
  if (nStageLevel < 1) {
    engine::LogError("GlobalFunction::GetStageData: stage level " + std::to_string(nStageLevel) +
                     " is below 1 and has no stage row");
    return nullptr;
  }
  size_t n = 0;
  return StagePosition(nStageLevel, rows.size(), n) ? rows[n] : nullptr;
}

double GlobalFunction::GetStageRewardGoldCount(int nStageLevel, double dBossGold) {
  size_t n = 0;
  // With three rates, level 5 uses position 1. If that rate is 0.5, a boss gold of 200 pays 0.5 ×
  // 200 + 200 = 300.
  if (!StagePosition(nStageLevel, g_arrayStageRewardGoldRateValue.size(), n)) {
    engine::LogError("GlobalFunction::GetStageRewardGoldCount: no gold rate for stage level " +
                     std::to_string(nStageLevel) + "; the boss gold is paid unchanged");
    return dBossGold;
  }
  return static_cast<double>(g_arrayStageRewardGoldRateValue[n]) * dBossGold + dBossGold;
}

// ---- weapons and slots ----

int32_t GlobalFunction::GetDisassembleGetGemCount(const WeaponItemInfo* weapon) {
  if (!weapon) return 0;
  // The unsigned cast turns a negative grade into a huge one, so the single upper-bound test
  // catches both ends.
  const auto grade = static_cast<size_t>(weapon->GetWeaponGrade());
  if (grade >= g_arrayDisassembleGetGemCount.size()) {
    engine::LogError("GlobalFunction::GetDisassembleGetGemCount: no gem count for weapon grade " +
                     std::to_string(grade));
    return 0;
  }
  return g_arrayDisassembleGetGemCount[grade];
}

const rtDataAutoWeaponSlot* GlobalFunction::GetSlotData(int nSlotPos) {
  // Position -1 stands for the user weapon and must find no row. Rows are matched by their unique
  // number, not by their place in the list.
  if (nSlotPos < 0) return nullptr;
  for (const rtDataAutoWeaponSlot* row : g_listAutoWeaponSlotData)
    if (row->m_nSlotUniqueNumber == nSlotPos) return row;
  return nullptr;
}

bool GlobalFunction::IsAutoWeaponSlotLock(const rtDataAutoWeaponSlot* dataSlot, int nPlayerLevel, int nRebirthCount) {
  if (!dataSlot) return true;
  // Any condition type other than rebirth is judged by player level. A limit of 10 keeps the slot
  // locked at 9 and opens it at 10.
  const bool byRebirth = dataSlot->m_eOpenConditionType == CommDefine::AutoWeaponOpenConditionType::AWOCT_Rebirth;
  return (byRebirth ? nRebirthCount : nPlayerLevel) < dataSlot->m_nLevelLimit;
}

double GlobalFunction::GetWaponSlotInitAttackValue(int nEquipPos) {
  const rtDataAutoWeaponSlot* row = GetSlotData(nEquipPos);
  return row ? row->m_dInitAttackValue : 1.0;
}

double GlobalFunction::CalAttackValue(int nLevel, int nEquipPos, WeaponType eType) {
  const double init = GetWaponSlotInitAttackValue(nEquipPos);
  const int32_t first = g_nFirstDamageUpValueLevel;
  const int32_t step = g_nDamageUpValueLevel;
  const std::vector<double>& rates = eType == WT_User ? g_arrayUserDamageUpRateValue : g_arrayAutoDamageUpRateValue;
  // Without growth values (a defect InitGlobalInfo reports) the attack grows linearly.
  if (nLevel < first || step < 1 || rates.empty()) return init * nLevel;
  // Example with init 2, first 10, step 5, rates 2 and 3, at level 17: n is 8, so one full block
  // and 3 levels remain. Levels 1 to 9 give 18, levels 10 to 14 give 5 × 4 = 20, and levels 15 to
  // 17 give 3 × 12 = 36, in total 74.
  const int64_t n = static_cast<int64_t>(nLevel) - first + 1;
  const int64_t blocks = n / step;
  double sum = init * (first - 1);
  double inc = init;
  for (int64_t i = 0; i < blocks; ++i) {
    // The increment compounds from block to block and is raised before its block is added, so the
    // first growth level already gains the larger amount.
    inc = inc * rates[static_cast<size_t>(i) % rates.size()];
    sum = sum + inc * step;
  }
  // The unfinished block uses the next rate without storing it. When n is an exact multiple of
  // step the remainder is 0 and this term adds nothing.
  return sum + inc * rates[static_cast<size_t>(blocks) % rates.size()] * static_cast<double>(n % step);
}

double GlobalFunction::CalAttackResultValue(double dAttackValue, const AbilityInfo& a, WeaponType eType,
                                            CommDefine::WeaponType eAutoWeaponType) {
  // Bonuses are summed into one factor, not multiplied with each other. All-damage 0.5, auto
  // weapon 0.25 and small weapon 0.25 give a factor of 2, so an attack of 100 becomes 200. The
  // size class has no effect on the user weapon.
  float factor = a.m_fAllDamage + 1.0f;
  if (eType == WT_User) {
    factor = factor + a.m_fUserDamage;
  } else {
    factor = factor + a.m_fAutoWeaponDamage;
    switch (eAutoWeaponType) {
      case CommDefine::WeaponType::WT_Small: factor = factor + a.m_fSmallWeaponDamage; break;
      case CommDefine::WeaponType::WT_Medium: factor = factor + a.m_fMediumWeaponDamage; break;
      case CommDefine::WeaponType::WT_Larger: factor = factor + a.m_fLargeWeaponDamage; break;
      default: break;
    }
  }
  return static_cast<double>(factor) * dAttackValue;
}

double GlobalFunction::CalAttackNextLevelUpBetweenValue(int nCurLevel, int nEquipPos, const AbilityInfo& abilityInfo,
                                                        WeaponType eType, CommDefine::WeaponType eAutoWeaponType) {
  const double current =
      CalAttackResultValue(CalAttackValue(nCurLevel, nEquipPos, eType), abilityInfo, eType, eAutoWeaponType);
  return CalAttackNextLevelUpBetweenValue(current, nCurLevel, nEquipPos, abilityInfo, eType, eAutoWeaponType);
}

double GlobalFunction::CalAttackNextLevelUpBetweenValue(double dCurDMG, int nCurLevel, int nEquipPos,
                                                        const AbilityInfo& abilityInfo, WeaponType eType,
                                                        CommDefine::WeaponType eAutoWeaponType) {
  // dCurDMG must already include the same bonuses; a bare attack value would make the bonuses show
  // up as part of the level gain.
  return CalAttackResultValue(CalAttackValue(nCurLevel + 1, nEquipPos, eType), abilityInfo, eType, eAutoWeaponType) -
         dCurDMG;
}

// ---- prices ----

double GlobalFunction::CalPlayerLevelCost(int nLevel) {
  // The first level is free and has to be caught here, since an exponent of 0 would charge the
  // full initial price. With an initial price of 100 and a rate of 1.5, level 4 costs 337.5, which
  // rounds to the even 338.
  if (nLevel == 1) return 0;
  return RoundHalfEven(TremicMath::CalCompounding(static_cast<double>(g_fPlayerLevelUpInitGoldPaymentValue),
                                                  static_cast<double>(g_fPlayerLevelUpGoldPaymentRateValue),
                                                  nLevel - 1));
}

double GlobalFunction::CalAutoWeaponSlotLevelCost(int nLevel, int nSlotPos) {
  const rtDataAutoWeaponSlot* row = GetSlotData(nSlotPos);
  if (!row) return 0;
  // A rate of 1 is the fallback for a missing constant and keeps the price at the row's initial
  // cost for any level. Unlike player levels, slot level 1 is not free.
  float rate = 1.0f;
  if (const rtDataKeyValue* k = Key(kSlotLevelRate))
    rate = k->m_fValue;
  else
    engine::LogError(std::string("GlobalFunction: tuning constant \"") + kSlotLevelRate + "\" is missing");
  return RoundHalfEven(TremicMath::CalCompounding(row->m_dInitLevelUpCost, static_cast<double>(rate), nLevel - 1));
}

int32_t GlobalFunction::GetArtifactBuyCost(int nArtifactBuyCount) {
  const std::vector<int32_t>& b = g_arrayArtifactBuyCost;
  if (b.empty()) return 0;
  // A negative count is priced like 0. With prices 10, 20, 30 and a gap of 15, owning 2 costs 30,
  // owning 3 costs 45 and owning 4 costs 60. The 64-bit type keeps the product with the gap from
  // overflowing before the final cast.
  const int64_t n = nArtifactBuyCount < 0 ? 0 : nArtifactBuyCount;
  const auto m = static_cast<int64_t>(b.size());
  if (n < m) return b[static_cast<size_t>(n)];
  return static_cast<int32_t>(b.back() + (n - m + 1) * g_ArtifactBuyCostGap);
}

// ---- rebirth ----

const rtDataRebirth* GlobalFunction::GetRebirthData(int nRebirthCount) {
  const rtDataMethod* method = Method();
  if (!method) return nullptr;
  const rtDataRows<rtDataRebirth> rows = method->Rows<rtDataRebirth>();
  for (const rtDataRebirth* row : rows)
    if (row->m_nRebirthCount == nRebirthCount) return row;
  // Reached for counts past the table and also for a count skipped inside it; both use the last
  // row, not the nearest one.
  return rows.empty() ? nullptr : rows[rows.size() - 1];
}

double GlobalFunction::GetRebirthPoint(int nStage) {
  const std::vector<int32_t>& t = g_arrayRebirthStage;
  const std::vector<float>& r = g_arrayRebirthPointAddRate;
  if (t.empty() || nStage < t[0]) return static_cast<double>(g_nRebirthMinPoint);
  // Example with a minimum of 5, stages 10, 20, 40 and rates 1 and 0.5: stage 30 earns 5 + 10 for
  // the full first span, then 0.5 × 10 for the part of the second, in total 20.
  double v = static_cast<double>(static_cast<float>(g_nRebirthMinPoint));
  for (size_t i = 0; i + 1 < t.size(); ++i) {
    const float rate = i < r.size() ? r[i] : 0.0f;  // a missing rate adds nothing (InitGlobalInfo reports it)
    if (nStage < t[i + 1]) return v + static_cast<double>(rate * static_cast<float>(nStage - t[i]));
    v = v + static_cast<double>(rate * static_cast<float>(t[i + 1] - t[i]));
  }
  // Past the last threshold the points stay at the sum of the full spans, however high the stage.
  return v;
}

// ---- random box ----

const std::vector<const rtDataItem*>& GlobalFunction::CalRandomBox(const rtDataRandomBox* randomBox) {
  // Emptied before any early return, so a failed draw never hands back the previous result.
  // Callers hold a reference to this same list.
  g_listGachaItem.clear();
  if (!randomBox) return g_listGachaItem;
  int64_t total = 0;
  // Rows that are null or have no positive weight are left out here and must be skipped in the
  // draw loop too, or the draws would no longer line up with the weights.
  for (const rtDataGacha* row : randomBox->linkGacha)
    if (row && row->m_nGachaValue > 0) total += row->m_nGachaValue;
  if (total <= 0) {
    engine::LogWarning("GlobalFunction::CalRandomBox: RandomBox " + std::to_string(randomBox->Index) +
                       " has no weight to draw from");
    return g_listGachaItem;
  }
  // The sum is kept in 64 bits and capped here because Range is given an int.
  const int range = total > INT32_MAX ? INT32_MAX : static_cast<int>(total);
  engine::Random& random = TremicFunction::RandomSource();
  // Each draw sees the full set of rows, so the same item can appear more than once.
  for (int k = 0; k < randomBox->m_nItemCount; ++k) {
    const int draw = random.Range(0, range);
    // Row i covers the draws [sum of the weights before it, that sum + its weight).
    int64_t running = 0;
    for (const rtDataGacha* row : randomBox->linkGacha) {
      if (!row || row->m_nGachaValue <= 0) continue;
      running += row->m_nGachaValue;
      // The comparison is strict so that a draw of 0 lands in the first weighted row. With weights
      // 10, 30 and 60, a draw of 9 picks the first, 10 to 39 the second and 40 the third.
      if (running > draw) {
        // A row whose item link does not resolve still uses up its draw, so the list can be
        // shorter than the box's item count.
        if (const rtDataItem* item = row->linkGachaItem.GetData()) g_listGachaItem.push_back(item);
        break;
      }
    }
  }
  return g_listGachaItem;
}

// ---- skill texts ----

std::string GlobalFunction::GetSkillDescription(const SkillInfo* skillInfo, const IPlayerUnit* player) {
  strLocal.clear();
  if (!skillInfo || !skillInfo->m_dataSkill) return strLocal;
  const int level = skillInfo->GetSkillLevel() > 0 ? skillInfo->GetSkillLevel() : 1;
  const rtDataSkillLevel* row = skillInfo->GetDataSkillLevel(level);
  // The scratch object still holds the figures of the last skill described, so it is reset before
  // this level's abilities are added.
  g_AbilityInfo.Init();
  if (row) g_AbilityInfo.AddAbilityInfo(row->m_arrayAbilityType, row->m_arrayAbilityValue);
  else
    engine::LogError("GlobalFunction::GetSkillDescription: Skill " + std::to_string(skillInfo->GetSkillIndex()) +
                     " has no level row for level " + std::to_string(level));
  const AbilityInfo p = player ? player->GetAbilityInfo() : AbilityInfo();
  const AbilityInfo& g = g_AbilityInfo;
  const std::string format = OrbaltDataManager::ToLocalize(skillInfo->m_dataSkill->m_strViewDescription);

  using ST = CommDefine::SkillType;
  switch (skillInfo->GetSkillType()) {
    case ST::ST_Laser: {
      // Without a player, or when the player has no user weapon attack value, the damage is worked
      // out from 0.
      const double attack = player ? player->GetUserWeaponAttackValue().value_or(0.0) : 0.0;
      // The two skill bonuses add up: 0.5 and 0.5 give 2, so an attack of 100 with a damage
      // ability of 3 shows 600.
      const float bracket = (p.m_fLaserBeamSkillEffect + 1.0f) + p.m_fAllSkillEffect;
      const std::string value =
          UIFunction::GetMeasureString(attack * static_cast<double>(g.m_fUserDamage) * static_cast<double>(bracket));
      const float time = row ? row->m_fSkillTime : 0.0f;
      // The figure is held in its own string, so strLocal can be emptied right before the append,
      // which needs it blank.
      strLocal.clear();
      TextFormat::AppendFormat(strLocal, format, value, time);
      break;
    }
    case ST::ST_VolleyFire:
    case ST::ST_DamageUp: {
      // Both kinds share the formula below and differ only in which of the player's skill bonuses
      // applies.
      const float effect =
          skillInfo->GetSkillType() == ST::ST_VolleyFire ? p.m_fVolleyFireSkillEffect : p.m_fDamageSkillEffect;
      const float value = (effect + 1.0f + p.m_fAllSkillEffect) * g.m_fAllDamage;
      const std::string text = UIFunction::GetMeasureString(static_cast<double>(value));
      strLocal.clear();
      TextFormat::AppendFormat(strLocal, format, text);
      break;
    }
    case ST::ST_Heal: {
      // The heal ability is a fraction shown as a percentage: 0.25 becomes 25, and a combined
      // bonus bracket of 2 makes it 50.
      const float value = (p.m_fHealSkillEffect + 1.0f + p.m_fAllSkillEffect) * (g.m_fHeal * 100.0f);
      const std::string text = UIFunction::GetMeasureString(static_cast<double>(value));
      strLocal.clear();
      TextFormat::AppendFormat(strLocal, format, text);
      break;
    }
    default:
      strLocal = format;
      break;
  }
  // Returned by value, so the caller's text survives the next use of strLocal.
  return strLocal;
}
