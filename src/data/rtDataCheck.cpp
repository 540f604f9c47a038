/*
 * Tests loaded design data against what the game relies on and returns the first problem as text,
 * or an empty string when all checks pass. The constants go first, because the table checks read
 * some of them without testing that they exist. Each check returns true, or records its message
 * and returns false, and that false travels straight up to the entry point. Nothing here changes
 * the data, so after a problem is cured the next run may report another one further on.
 */
#include "data/rtDataCheck.h"

#include <set>

#include "core/TremicFunction.h"
#include "data/rtDataMethod.h"

namespace {

// Keys that must exist before anything else is checked. Any key passed to Key, Count, Ints, Int or
// ListAtLeast has to be in this list, since those read the row without a null test.
constexpr std::string_view kTuningKeys[] = {
    "InGameStageRewardGoldRate", "InGameBaseFirstDamageUpValueLevel", "InGameBaseDamageUpValueLevel",
    "InGameBasePlayerDamageUpRateValue", "InGameBaseWeaponDamageUpRateValue",
    "InGamePlayerLevelUpGoldPaymentRateValue", "InGamePlayerLevelUpInitGoldPaymentValue",
    "InGameWeaponDisassembleGem", "InGameArtifactBuyCost", "InGameArtifactBuyCostGap", "InGameArtifactLevelUpCost",
    "InGameRebirthStage", "InGameRebirthPointAddRate", "InGameRebirthMinPoint",
    "InGameSlotLevelUpGoldPaymentRateValue", "InGameWeaponSkillGoldRate", "InGameShowAdsCoolTime", "MD5HashKey",
    "InGameFirstPlayerIndex", "InGameCameraMax", "InGameMonsterSpawnCountPerWavePoint",
    "InGameMonsterSpawnIntervelTime", "InGameFeverMaxValue", "InGameFeverBuffIndex",
    "InGameSpecialItemSpawnRandomRate", "InGameSpecialItemWaitTime", "InGameSkillGoldRate", "InGameGoldExchange",
    "InGameSpaceShipHp", "InGameSpaceShipHpRateValue", "InGameCriticalUseRate", "InGameCriticalDamageValue",
    "InGameTargetCatchPriorityAngle", "InGameBossMonsterHPStage", "InGameBossMonsterGoldStage",
    "InGameBossMonsterGoldStage1_5", "InGameBossMonsterAttackStartValue", "InGameSmallMonsterAttackStartValue",
    "InGameMediumMonsterAttackStartValue", "InGameLargeMonsterAttackStartValue",
    "InGameBossMonsterAttackUpRateValue", "InGameSmallMonsterAttackUpRateValue",
    "InGameMediumMonsterAttackUpRateValue", "InGameLargeMonsterAttackUpRateValue",
    "InGameMonsterAttackUpRateStage100", "InGameBossMonsterAttackUpRateValue100",
    "InGameSmallMonsterAttackUpRateValue100", "InGameMediumMonsterAttackUpRateValue100",
    "InGameLargeMonsterAttackUpRateValue100", "InGameBossMonsterHPStageDiv", "InGameBossMonsterHPUpRate105",
    "InGameBossMonsterHPUpRate106", "InGameBossMonsterGoldStageDiv", "InGameBossMonsterGoldRate105",
    "InGameBossMonsterGoldRate106", "InGameSmallMonsterHPUpRate", "InGameMediumMonsterHPUpRate",
    "InGameLargeMonsterHPUpRate", "InGameNormalMonsterGoldStep1StageLevel", "InGameNormalMonsterGoldStep1",
    "InGameNormalMonsterGoldStep2", "InGameBossBattleTime", "InGameCameraMin", "InGameVideoRewardTypeRate",
    "InGameVideoRewardGemCount", "InGameVideoRewardRate", "UIGoodsMeasureString",
};
// Adding or removing a key stops the build until this number is changed too.
static_assert(std::size(kTuningKeys) == 67);

using TABLE = rtDataEnum::TABLE;

// The one list of texts among the constants; the others are lists of numbers.
constexpr std::string_view kTextList = "UIGoodsMeasureString";

std::string RowName(const rtData& row) {
  return rtDataEnum::TableName(row.Table) + " " + std::to_string(row.Index);
}

// One pass over the data. It keeps a reference to the method object, which must outlive it, and
// the text of the failure that ended the pass.
class Checker {
 public:
  explicit Checker(const rtDataMethod& m) : m_m(m) {}

  // Constants must run before Tables, which looks up the first player, the fever buff and the
  // special item rate by key.
  std::string Run() {
    if (!Constants()) return m_problem;
    if (!Tables()) return m_problem;
    return {};
  }

 private:
  // Returning false lets a check record its message and leave in one statement.
  bool Fail(std::string message) {
    m_problem = std::move(message);
    return false;
  }

  // Dereferences the lookup directly, so the key must already have passed the presence loop in
  // Constants.
  const rtDataKeyValue& Key(std::string_view key) const { return *m_m.GetKeyValue(key); }
  // Lists are read with the game's own parsers: the entries, and the integers where the game takes integers.
  size_t Count(std::string_view key) const {
    const std::string& text = Key(key).m_strValue;
    // These entries are texts, so they are counted as strings, not run through the number parser.
    if (key == kTextList) return TremicFunction::ParsingArrayString(text, ':').size();
    return TremicFunction::ParsingBracketSplitToDouble(text, ':').size();
  }
  std::vector<int32_t> Ints(std::string_view key) const {
    return TremicFunction::ParsingBracketSplitToInt(Key(key).m_strValue, ':');
  }
  // The cast drops any fraction, so a value of 0.9 is tested as 0.
  int Int(std::string_view key) const { return static_cast<int>(Key(key).m_fValue); }

  // Sets a minimum, not an exact length: with n = 5, six entries pass and four fail. The message
  // gives both numbers.
  bool ListAtLeast(std::string_view key, size_t n) {
    size_t got = Count(key);
    if (got >= n) return true;
    return Fail("tuning constant \"" + std::string(key) + "\" needs at least " + std::to_string(n) +
                " list entries, has " + std::to_string(got));
  }

  bool Constants() {
    // Has to stay the first step, as the list and value checks below dereference these rows.
    for (std::string_view key : kTuningKeys)
      if (!m_m.GetKeyValue(key)) return Fail("tuning constant \"" + std::string(key) + "\" is missing");
    for (std::string_view key : {"InGameStageRewardGoldRate", "InGameBasePlayerDamageUpRateValue",
                                 "InGameBaseWeaponDamageUpRateValue", "InGameArtifactBuyCost", "InGameRebirthStage",
                                 "InGameBossMonsterHPStage", "InGameBossMonsterGoldStage", "UIGoodsMeasureString"})
      if (!ListAtLeast(key, 1)) return false;
    // One entry per weapon grade and per artifact grade; five boss gold values for stages 1 to 5.
    if (!ListAtLeast("InGameWeaponDisassembleGem", 5) || !ListAtLeast("InGameArtifactLevelUpCost", 5) ||
        !ListAtLeast("InGameBossMonsterGoldStage1_5", 5))
      return false;
    // Read as integers, so the order test below compares the values the game takes, not their
    // fractional forms.
    std::vector<int32_t> t = Ints("InGameRebirthStage");
    // One rate fewer than there are stages is enough: four stages need three rates, and a single
    // stage needs none.
    if (!ListAtLeast("InGameRebirthPointAddRate", t.size() - 1)) return false;
    // Equal neighbours pass: 10, 20, 20 is accepted, while 10, 20, 15 fails at the third entry.
    for (size_t i = 1; i < t.size(); ++i)
      if (t[i] < t[i - 1]) return Fail("tuning constant \"InGameRebirthStage\" must ascend");
    if (Int("InGameBaseDamageUpValueLevel") < 1)
      return Fail("tuning constant \"InGameBaseDamageUpValueLevel\" must be at least 1");
    size_t n = Count("InGameBossMonsterHPStage");
    // The length is cast to int so that the comparison is signed; a negative setting then fails
    // instead of turning into a huge unsigned number.
    if (Int("InGameBossMonsterHPStageDiv") < static_cast<int>(n))
      return Fail("tuning constant \"InGameBossMonsterHPStageDiv\" must be at least the length of "
                  "\"InGameBossMonsterHPStage\"");
    size_t g = Count("InGameBossMonsterGoldStage");
    // With ten entries in the list the setting must be 15 or more.
    if (Int("InGameBossMonsterGoldStageDiv") < static_cast<int>(g) + 5)
      return Fail("tuning constant \"InGameBossMonsterGoldStageDiv\" must be at least the length of "
                  "\"InGameBossMonsterGoldStage\" plus 5");
    // The presence loop accepts a row whose text is empty, so that case needs its own test.
    if (Key("MD5HashKey").m_strValue.empty()) return Fail("tuning constant \"MD5HashKey\" has no text");
    return true;
  }

  // Spare values are allowed: two kinds with three values pass, two kinds with one value fail.
  template <class T>
  bool Abilities(const T& row) {
    if (row.m_arrayAbilityValue.size() < row.m_arrayAbilityType.size())
      return Fail(RowName(row) + ": m_arrayAbilityValue has fewer values than m_arrayAbilityType has kinds");
    return true;
  }

  // A table without rows passes; where rows are required, NotEmpty has to be asked as well.
  template <class T>
  bool AllAbilities() {
    for (const T* r : m_m.Rows<T>())
      if (!Abilities(*r)) return false;
    return true;
  }

  template <class T>
  bool NotEmpty() {
    if (!m_m.Rows<T>().empty()) return true;
    return Fail("table " + rtDataEnum::TableName(T::kTable) + " has no rows");
  }

  // The row is used just to name the culprit in the message; the link itself supplies its own
  // name.
  template <class L>
  bool Linked(const rtData& row, const L& link) {
    if (link.GetCount() > 0) return true;
    return Fail(RowName(row) + ": link \"" + std::string(link.m_strLinkname) + "\" has no target");
  }

  // Tables not named in this first test may be empty, and the loops over them then simply pass.
  bool Tables() {
    if (!NotEmpty<rtDataStage>() || !NotEmpty<rtDataThema>() || !NotEmpty<rtDataAutoWeaponSlot>() ||
        !NotEmpty<rtDataRebirth>() || !NotEmpty<rtDataPlayer>() || !NotEmpty<rtDataGoods>())
      return false;

    // Having some Goods rows is not enough: each of these three kinds needs a row of its own.
    for (auto kind : {CommDefine::GoodsType::GT_Gem, CommDefine::GoodsType::GT_Coin,
                      CommDefine::GoodsType::GT_RebirthPoint}) {
      bool found = false;
      for (const rtDataGoods* g : m_m.Rows<rtDataGoods>()) found = found || g->m_eGoodsType == kind;
      if (!found) return Fail("table Goods has no row of kind " + rtEnumName(kind));
    }

    int first = Int("InGameFirstPlayerIndex");
    if (!m_m.Get<rtDataPlayer>(first))
      return Fail("tuning constant \"InGameFirstPlayerIndex\" names Player " + std::to_string(first) +
                  ", which does not exist");
    // The lookup can give null, so that is tested before the kind is read.
    const rtDataBuff* fever = m_m.Get<rtDataBuff>(Int("InGameFeverBuffIndex"));
    if (!fever || fever->m_eBuffType != CommDefine::BuffType::BT_SC_Fever)
      return Fail("tuning constant \"InGameFeverBuffIndex\" must name a Buff row of kind BT_SC_Fever");
    // Special item rows are required just when the spawn rate is above zero; at zero an empty
    // table is fine.
    if (Key("InGameSpecialItemSpawnRandomRate").m_fValue > 0 && !NotEmpty<rtDataSpecialItem>()) return false;

    for (const rtDataStage* s : m_m.Rows<rtDataStage>()) {
      if (!Linked(*s, s->linkThema)) return false;
      if (s->m_arrayWaveTime.empty()) return Fail(RowName(*s) + ": m_arrayWaveTime is empty");
      // One time per group at least; a longer list is normal (the time after the last group is used).
      if (s->m_arrayWaveTime.size() < s->linkWaveMonsterGroup.Size())
        return Fail(RowName(*s) + ": m_arrayWaveTime has " + std::to_string(s->m_arrayWaveTime.size()) +
                    " entries for " + std::to_string(s->linkWaveMonsterGroup.Size()) + " wave groups");
      // No boss groups and no boss times pass here; the empty list matters only when the stage has
      // a boss, which is tested next.
      if (s->m_arrayWaveTimeForBoss.size() < s->linkWaveMonsterGroupForBoss.Size())
        return Fail(RowName(*s) + ": m_arrayWaveTimeForBoss has " +
                    std::to_string(s->m_arrayWaveTimeForBoss.size()) + " entries for " +
                    std::to_string(s->linkWaveMonsterGroupForBoss.Size()) + " boss wave groups");
      // The boss fight starts its wave timer from the first boss wave time.
      if (s->linkBoss.GetData() && s->m_arrayWaveTimeForBoss.empty())
        return Fail(RowName(*s) + ": m_arrayWaveTimeForBoss is empty");
      // A boss is optional. The cast also gives null for a null pointer, so without the first test
      // a stage with no boss would be rejected.
      if (s->linkBoss.GetData() && !dynamic_cast<const rtDataMonster*>(s->linkBoss.GetData()))
        return Fail(RowName(*s) + ": linkBoss must name a Monster row");
      // Both wave lists get the same test, because linkMonster yields the wider unit type and
      // could name a row that is not a monster. The message names the group, not the stage.
      for (const auto* list : {&s->linkWaveMonsterGroup, &s->linkWaveMonsterGroupForBoss})
        for (const rtDataMonsterGroup* g : *list)
          for (const rtDataUnit* u : g->linkMonster)
            if (!dynamic_cast<const rtDataMonster*>(u))
              return Fail(RowName(*g) + ": linkMonster must name Monster rows, names " + RowName(*u));
    }
    for (const rtDataMonster* m : m_m.Rows<rtDataMonster>())
      if (!Linked(*m, m->linkWeaponNormal)) return false;
    for (const rtDataPlayer* p : m_m.Rows<rtDataPlayer>()) {
      for (const rtDataSkill* s : p->linkActiveSkill) {
        // Level rows may come in any order, and a skill with no level rows fails as well. Skills
        // that no player links to are not tested for this.
        bool levelOne = false;
        for (const rtDataSkillLevel* l : s->listSkillLevel) levelOne = levelOne || l->m_nLevel == 1;
        if (!levelOne) return Fail(RowName(*s) + ": listSkillLevel has no level 1 row");
      }
    }
    // The laser weapon link is demanded from these three kinds alone; other skills may leave it
    // empty.
    for (const rtDataSkill* s : m_m.Rows<rtDataSkill>()) {
      auto k = s->m_eSkillType;
      if ((k == CommDefine::SkillType::ST_Laser || k == CommDefine::SkillType::ST_IceBomb ||
           k == CommDefine::SkillType::ST_DarkBomb) &&
          !Linked(*s, s->linkLaserWeapon))
        return false;
    }
    for (const rtDataSpecialItem* i : m_m.Rows<rtDataSpecialItem>())
      if (!Linked(*i, i->linkSkill)) return false;

    // Positions seen so far. The insert reports a repeat, so with positions 1, 2, 2 the third row
    // is the one named.
    std::set<int32_t> positions;
    for (const rtDataAutoWeaponSlot* s : m_m.Rows<rtDataAutoWeaponSlot>())
      if (!positions.insert(s->m_nSlotUniqueNumber).second)
        return Fail(RowName(*s) + ": slot position " + std::to_string(s->m_nSlotUniqueNumber) + " is used twice");

    for (const rtDataRandomBox* b : m_m.Rows<rtDataRandomBox>()) {
      if (!Linked(*b, b->linkGacha)) return false;
      // Summed in 64 bits so that many large weights do not overflow. Only the total counts:
      // weights 0, 0, 5 pass, while 0, 0 fails.
      int64_t weight = 0;
      for (const rtDataGacha* g : b->linkGacha) {
        if (!Linked(*g, g->linkGachaItem)) return false;
        weight += g->m_nGachaValue;
      }
      if (weight <= 0) return Fail(RowName(*b) + ": its gacha weights add up to nothing");
    }
    for (const rtDataQuestList* q : m_m.Rows<rtDataQuestList>())
      if (!Linked(*q, q->linkFirstQuest)) return false;
    for (const rtDataQuest* q : m_m.Rows<rtDataQuest>())
      if (!Linked(*q, q->linkQuestRewardItem)) return false;
    for (const rtDataSpecialContents* c : m_m.Rows<rtDataSpecialContents>()) {
      using SCT = CommDefine::SpecialContentsType;
      if ((c->m_eSpecialContentsType == SCT::SCT_GoldExchange || c->m_eSpecialContentsType == SCT::SCT_GetGem) &&
          !Linked(*c, c->linkSpecialGetItem))
        return false;
      if (c->m_eSpecialContentsType == SCT::SCT_AdsBuff) {
        // The link is tested first because the next line reads the buff through it without a null
        // test.
        if (!Linked(*c, c->linkSpecialBuff)) return false;
        if (c->linkSpecialBuff.GetData()->m_eBuffType != CommDefine::BuffType::BT_SC_AdsBuff)
          return Fail(RowName(*c) + ": linkSpecialBuff must name a Buff row of kind BT_SC_AdsBuff");
      }
    }
    // The three enchant tables share one row type, so they are fetched by table id and walked
    // together.
    for (const auto* table : {m_m.GetTable(TABLE::CharacterEnchant), m_m.GetTable(TABLE::SpaceShipEnchant),
                              m_m.GetTable(TABLE::WeaponEnchant)}) {
      // A table that is absent is skipped, not reported, and so is a row of another type.
      if (!table) continue;
      for (const auto& e : *table) {
        const auto* en = dynamic_cast<const rtDataEnchant*>(e.row);
        if (!en) continue;
        if (!Linked(*en, en->linkPaymentItem) || !Abilities(*en)) return false;
      }
    }
    // Runs the remaining ability lists in turn and stops at the first failure; enchant rows had
    // theirs tested in the loop above.
    return AllAbilities<rtDataArtifact>() && AllAbilities<rtDataAutoWeaponSlotAbility>() &&
           AllAbilities<rtDataBuff>() && AllAbilities<rtDataSkillLevel>();
  }

  const rtDataMethod& m_m;
  // Stays empty until Fail fills it.
  std::string m_problem;
};

}  // namespace

// The span points at a constant array that lives as long as the program, so callers may keep it.
std::span<const std::string_view> rtDataCheck::TuningKeys() { return kTuningKeys; }

// A new Checker for each call means no message carries over from an earlier one.
std::string rtDataCheck::Check(const rtDataMethod& method) { return Checker(method).Run(); }
