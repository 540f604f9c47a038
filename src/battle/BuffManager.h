// Timed ability bonuses of one unit, each described by a buff design row, with an optional effect on the
// unit. At most one running buff per buff type; ended buffs are kept for reuse, never destroyed while the
// unit lives.
#pragma once

#include <memory>
#include <vector>

#include "battle/BonelEffect.h"
#include "battle/Unit.h"
#include "data/CommDefine.h"
#include "player/AbilityInfo.h"

class rtDataBuff;
class BuffManager;

class Buff {
 public:
  Buff(BuffManager* owner, Unit* ownerUnit) : m_Owner(owner), m_OwnerUnit(ownerUnit) {}
  virtual ~Buff() = default;

  virtual CommDefine::BuffType GetBuffType() const = 0;
  // Keeps the row, restarts the time; a buff not yet active starts (effect, then active).
  virtual void Init(const rtDataBuff* buffData);
  virtual void StartBuff();
  // The remaining time runs down by the frame time; at 0 the buff becomes inactive.
  virtual void OnUpdate();
  virtual void UpdateBuffAbilityInfo(AbilityInfo& info);
  virtual void OnEnd();
  virtual void CreateBuffEffect();
  virtual void DeleteBuffEffect();

  void SetBuffRemainTime(float fRemainTime) { m_fBuffRemainTime = fRemainTime; }
  float GetBuffTime() const;
  float GetRemainTime() const { return m_fBuffRemainTime; }
  const rtDataText& GetBuffInfoImageName() const;
  bool IsActive() const { return m_bActive; }
  const rtDataBuff* GetBuffData() const { return m_BuffData; }
  BonelEffect* GetBuffEffect() const { return m_BuffEffect.get(); }

  BuffManager* m_Owner;
  Unit* m_OwnerUnit;
  const rtDataBuff* m_BuffData = nullptr;  // owned by the design store
  EffectHandle m_BuffEffect;
  float m_fBuffRemainTime = 0;
  bool m_bActive = false;
};

class BuffAbility : public Buff {
 public:
  using Buff::Buff;
  CommDefine::BuffType GetBuffType() const override { return CommDefine::BuffType::BT_SC_None; }
  void Init(const rtDataBuff* buffData) override;
  void UpdateBuffAbilityInfo(AbilityInfo& info) override;
  void OnEnd() override;

  std::vector<stAbilityInfo> m_listAbilityInfo;
};

class BuffAds : public BuffAbility {
 public:
  using BuffAbility::BuffAbility;
  CommDefine::BuffType GetBuffType() const override { return CommDefine::BuffType::BT_SC_AdsBuff; }
};

// The fever: its effect also plays the fever sound and brings in the fever music.
class BuffFever : public BuffAbility {
 public:
  using BuffAbility::BuffAbility;
  CommDefine::BuffType GetBuffType() const override { return CommDefine::BuffType::BT_SC_Fever; }
  void CreateBuffEffect() override;
  void DeleteBuffEffect() override;
};

class BuffManager {
 public:
  explicit BuffManager(Unit* ownerUnit) : m_OwnerUnit(ownerUnit) {}

  void SetEvent(BuffEvent activeBuffEvent, BuffEvent deactiveBuffEvent);
  // By row index of the buff table; nothing for a missing row.
  void OnAddBuff(int nBuffIndex, float fRemainTime);
  // A running buff of the row's type only takes a positive remaining time; otherwise a buff of that type
  // starts (reused when one has ended before) and the start callback runs.
  void OnAddBuff(const rtDataBuff* dataBuff, float fRemainTime);
  // From the last running buff to the first: ended ones move to the idle list and the end callback runs.
  void OnUpdate();
  void OnUpdateBuffAbilityInfo(AbilityInfo& info) const;
  Buff* GetUseBuff(CommDefine::BuffType eBuffType) const;
  // An ended buff of that type from the idle list, else a new one (fever and ads only; none for others).
  Buff* CreateBuff(CommDefine::BuffType eBuffType);
  Buff* GetUnUseBuff(CommDefine::BuffType eBuffType);

  const std::vector<Buff*>& GetUseBuffList() const { return m_listUseBuff; }
  size_t unUseCount() const { return m_listUnUseBuff.size(); }
  size_t createdCount() const { return m_listOwned.size(); }

  Unit* m_OwnerUnit;
  std::vector<Buff*> m_listUseBuff;
  std::vector<Buff*> m_listUnUseBuff;
  BuffEvent OnActiveBuffEvent;
  BuffEvent OnDeactiveBuffEvent;

 private:
  std::vector<std::unique_ptr<Buff>> m_listOwned;
};
