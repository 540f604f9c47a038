// The 33 design row classes. Each lists its own fields once, in coding order, in `Fields`; a derived class's
// body record holds its base class's fields first. Links are created with the row under their names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/CommDefine.h"
#include "data/rtData.h"

#define RTDATA_NO_FIELDS \
  template <class V>     \
  void Fields(V&) {}


class rtDataItem;
class rtDataGoods;
class rtDataWeapon;
class rtDataSpaceShip;
class rtDataCharacter;
class rtDataRandomBox;
class rtDataArtifact;
class rtDataUnit;
class rtDataMonster;
class rtDataPlayer;
class rtDataSpecialItem;
class rtDataEnchant;
class rtDataCharacterEnchant;
class rtDataSpaceShipEnchant;
class rtDataWeaponEnchant;
class rtDataQuest;
class rtDataKeyValue;
class rtDataLanguage;
class rtDataLanguageEnglish;
class rtDataLanguageKorean;
class rtDataStage;
class rtDataMonsterGroup;
class rtDataThema;
class rtDataBuff;
class rtDataAutoWeaponSlot;
class rtDataAutoWeaponSlotAbility;
class rtDataSkill;
class rtDataSkillLevel;
class rtDataGacha;
class rtDataQuestList;
class rtDataSpecialContents;
class rtDataStageClearReward;
class rtDataRebirth;

using AbilityTypeArray = rtDataArray<CommDefine::AbilityType>;

// ---- Items (group Item) ----

class rtDataItem : public rtData {
  RTDATA_ROW(rtDataItem, rtData, rtDataEnum::TABLE::Item)
  rtDataText m_strViewName;
  rtDataText m_strViewDescriprion;
  CommDefine::ItemType m_eItemType{};
  rtDataText m_strImageName;
  template <class V>
  void Fields(V& v) {
    v("m_strViewName", m_strViewName);
    v("m_strViewDescriprion", m_strViewDescriprion);
    v("m_eItemType", m_eItemType);
    v("m_strImageName", m_strImageName);
  }
};

class rtDataGoods : public rtDataItem {
  RTDATA_ROW(rtDataGoods, rtDataItem, rtDataEnum::TABLE::Goods)
  CommDefine::GoodsType m_eGoodsType{};
  template <class V>
  void Fields(V& v) {
    v("m_eGoodsType", m_eGoodsType);
  }
};

class rtDataWeapon : public rtDataItem {
  RTDATA_ROW(rtDataWeapon, rtDataItem, rtDataEnum::TABLE::Weapon)
  CommDefine::WeaponType m_eWeaponType{};
  CommDefine::WeaponDetailType m_eWeaponDetailType{};
  CommDefine::WeaponAttackType m_eWeaponAttackType{};
  CommDefine::WeaponKindType m_eWeaponKindType{};
  CommDefine::WeaponGrade m_eWeaponGrade{};
  rtDataText m_strViewFeature;
  float m_fAttackDelay = 0;
  float m_fAttackDistance = 0;
  float m_fFindEnemyDistance = 0;
  float m_fMoveSpeed = 0;
  float m_fSplashDamageDistance = 0;
  CommDefine::ProjectileType m_eProjectileType{};
  float m_fProjectileSpeed = 0;
  float m_fProjectileBeamDistance = 0;
  float m_fProjectileLaserTime = 0;
  float m_fProjectileLaserDotDamageTime = 0;
  rtDataText m_strProjectileEffectName;
  rtDataText m_strAttackSoundName;
  rtDataText m_strFeverEffectName;
  rtDataText m_strUseAttackUpSkillEffectName;
  rtDataText m_strUseVolleyFireSkillEffectName;
  rtDataText m_strModelName;
  rtDataLinkList<rtDataWeaponEnchant> listWeaponEnchant{this, "listWeaponEnchant"};
  template <class V>
  void Fields(V& v) {
    v("m_eWeaponType", m_eWeaponType);
    v("m_eWeaponDetailType", m_eWeaponDetailType);
    v("m_eWeaponAttackType", m_eWeaponAttackType);
    v("m_eWeaponKindType", m_eWeaponKindType);
    v("m_eWeaponGrade", m_eWeaponGrade);
    v("m_strViewFeature", m_strViewFeature);
    v("m_fAttackDelay", m_fAttackDelay);
    v("m_fAttackDistance", m_fAttackDistance);
    v("m_fFindEnemyDistance", m_fFindEnemyDistance);
    v("m_fMoveSpeed", m_fMoveSpeed);
    v("m_fSplashDamageDistance", m_fSplashDamageDistance);
    v("m_eProjectileType", m_eProjectileType);
    v("m_fProjectileSpeed", m_fProjectileSpeed);
    v("m_fProjectileBeamDistance", m_fProjectileBeamDistance);
    v("m_fProjectileLaserTime", m_fProjectileLaserTime);
    v("m_fProjectileLaserDotDamageTime", m_fProjectileLaserDotDamageTime);
    v("m_strProjectileEffectName", m_strProjectileEffectName);
    v("m_strAttackSoundName", m_strAttackSoundName);
    v("m_strFeverEffectName", m_strFeverEffectName);
    v("m_strUseAttackUpSkillEffectName", m_strUseAttackUpSkillEffectName);
    v("m_strUseVolleyFireSkillEffectName", m_strUseVolleyFireSkillEffectName);
    v("m_strModelName", m_strModelName);
  }
};

class rtDataSpaceShip : public rtDataItem {
  RTDATA_ROW(rtDataSpaceShip, rtDataItem, rtDataEnum::TABLE::SpaceShip)
  rtDataText m_strModelName;
  rtDataText m_strSpaceShipDes;
  rtDataLinkList<rtDataSpaceShipEnchant> listSpaceShipEnchant{this, "listSpaceShipEnchant"};
  template <class V>
  void Fields(V& v) {
    v("m_strModelName", m_strModelName);
    v("m_strSpaceShipDes", m_strSpaceShipDes);
  }
};

class rtDataCharacter : public rtDataItem {
  RTDATA_ROW(rtDataCharacter, rtDataItem, rtDataEnum::TABLE::Character)
  rtDataText m_strModelName;
  rtDataText m_strCharacterDes;
  rtDataText m_strMiniIconName;
  rtDataLinkList<rtDataCharacterEnchant> listCharacterEnchant{this, "listCharacterEnchant"};
  template <class V>
  void Fields(V& v) {
    v("m_strModelName", m_strModelName);
    v("m_strCharacterDes", m_strCharacterDes);
    v("m_strMiniIconName", m_strMiniIconName);
  }
};

class rtDataRandomBox : public rtDataItem {
  RTDATA_ROW(rtDataRandomBox, rtDataItem, rtDataEnum::TABLE::RandomBox)
  int32_t m_nItemCount = 0;
  rtDataLinkList<rtDataGacha> linkGacha{this, "linkGacha"};
  template <class V>
  void Fields(V& v) {
    v("m_nItemCount", m_nItemCount);
  }
};

class rtDataArtifact : public rtDataItem {
  RTDATA_ROW(rtDataArtifact, rtDataItem, rtDataEnum::TABLE::Artifact)
  CommDefine::ArtifactGrade m_eArtifactGrade{};
  AbilityTypeArray m_arrayAbilityType;
  rtDataArray<float> m_arrayAbilityValue;
  template <class V>
  void Fields(V& v) {
    v("m_eArtifactGrade", m_eArtifactGrade);
    v("m_arrayAbilityType", m_arrayAbilityType);
    v("m_arrayAbilityValue", m_arrayAbilityValue);
  }
};

// ---- Units (group Unit) ----

class rtDataUnit : public rtData {
  RTDATA_ROW(rtDataUnit, rtData, rtDataEnum::TABLE::Unit)
  rtDataText m_strViewName;
  rtDataText m_strModelName;
  int64_t m_lBaseHP = 0;
  float m_fScale = 0;
  float m_fMoveSpeed = 0;
  template <class V>
  void Fields(V& v) {
    v("m_strViewName", m_strViewName);
    v("m_strModelName", m_strModelName);
    v("m_lBaseHP", m_lBaseHP);
    v("m_fScale", m_fScale);
    v("m_fMoveSpeed", m_fMoveSpeed);
  }
};

class rtDataMonster : public rtDataUnit {
  RTDATA_ROW(rtDataMonster, rtDataUnit, rtDataEnum::TABLE::Monster)
  int32_t m_nBaseRewardGold = 0;
  int32_t m_nFeverPoint = 0;
  CommDefine::MonsterType m_eMonsterType{};
  CommDefine::ViewType m_eViewType{};
  rtDataLinkOne<rtDataWeapon> linkWeaponNormal{this, "linkWeaponNormal"};
  rtDataLinkList<rtDataWeapon> linkWeaponActive{this, "linkWeaponActive"};
  template <class V>
  void Fields(V& v) {
    v("m_nBaseRewardGold", m_nBaseRewardGold);
    v("m_nFeverPoint", m_nFeverPoint);
    v("m_eMonsterType", m_eMonsterType);
    v("m_eViewType", m_eViewType);
  }
};

class rtDataPlayer : public rtDataUnit {
  RTDATA_ROW(rtDataPlayer, rtDataUnit, rtDataEnum::TABLE::Player)
  rtDataLinkOne<rtDataWeapon> linkBaseWeapon{this, "linkBaseWeapon"};
  rtDataLinkOne<rtDataWeapon> linkBaseSmallWeapon{this, "linkBaseSmallWeapon"};
  rtDataLinkOne<rtDataWeapon> linkBaseMediumWeapon{this, "linkBaseMediumWeapon"};
  rtDataLinkOne<rtDataWeapon> linkBaseLargeWeapon{this, "linkBaseLargeWeapon"};
  rtDataLinkOne<rtDataSpaceShip> linkBaseSpaceShip{this, "linkBaseSpaceShip"};
  rtDataLinkOne<rtDataCharacter> linkBaseCharacter{this, "linkBaseCharacter"};
  rtDataLinkList<rtDataSkill> linkActiveSkill{this, "linkActiveSkill"};
  RTDATA_NO_FIELDS
};

class rtDataSpecialItem : public rtDataUnit {
  RTDATA_ROW(rtDataSpecialItem, rtDataUnit, rtDataEnum::TABLE::SpecialItem)
  CommDefine::SpecialItemType m_eSpecialItemType{};
  int32_t m_nItemValue = 0;
  float m_fDamageRate = 0;
  rtDataLinkOne<rtDataSkill> linkSkill{this, "linkSkill"};
  template <class V>
  void Fields(V& v) {
    v("m_eSpecialItemType", m_eSpecialItemType);
    v("m_nItemValue", m_nItemValue);
    v("m_fDamageRate", m_fDamageRate);
  }
};

// ---- Enchant levels (group Enchant) ----

class rtDataEnchant : public rtData {
  RTDATA_ROW(rtDataEnchant, rtData, rtDataEnum::TABLE::Enchant)
  int32_t m_nLevel = 0;
  int32_t m_PaymentItemCount = 0;
  AbilityTypeArray m_arrayAbilityType;
  rtDataArray<float> m_arrayAbilityValue;
  rtDataLinkOne<rtDataItem> linkPaymentItem{this, "linkEnchantPaymentItem"};
  template <class V>
  void Fields(V& v) {
    v("m_nLevel", m_nLevel);
    v("m_PaymentItemCount", m_PaymentItemCount);
    v("m_arrayAbilityType", m_arrayAbilityType);
    v("m_arrayAbilityValue", m_arrayAbilityValue);
  }
};

class rtDataCharacterEnchant : public rtDataEnchant {
  RTDATA_ROW(rtDataCharacterEnchant, rtDataEnchant, rtDataEnum::TABLE::CharacterEnchant)
  RTDATA_NO_FIELDS
};

class rtDataSpaceShipEnchant : public rtDataEnchant {
  RTDATA_ROW(rtDataSpaceShipEnchant, rtDataEnchant, rtDataEnum::TABLE::SpaceShipEnchant)
  RTDATA_NO_FIELDS
};

class rtDataWeaponEnchant : public rtDataEnchant {
  RTDATA_ROW(rtDataWeaponEnchant, rtDataEnchant, rtDataEnum::TABLE::WeaponEnchant)
  RTDATA_NO_FIELDS
};

// ---- Quests (group Quest) ----

class rtDataQuest : public rtData {
  RTDATA_ROW(rtDataQuest, rtData, rtDataEnum::TABLE::Quest)
  rtDataText m_strViewName;
  rtDataText m_strViewDescription;
  rtDataText m_strIconName;
  CommDefine::QuestType m_eQuestType{};
  int32_t m_nConditionParam = 0;
  double m_dConditionCount = 0;
  double m_dRewardCount = 0;
  rtDataLinkOne<rtDataQuest> linkNextQuest{this, "linkNextQuest"};
  rtDataLinkOne<rtDataItem> linkQuestRewardItem{this, "linkQuestRewardItem"};
  template <class V>
  void Fields(V& v) {
    v("m_strViewName", m_strViewName);
    v("m_strViewDescription", m_strViewDescription);
    v("m_strIconName", m_strIconName);
    v("m_eQuestType", m_eQuestType);
    v("m_nConditionParam", m_nConditionParam);
    v("m_dConditionCount", m_dConditionCount);
    v("m_dRewardCount", m_dRewardCount);
  }
};

// ---- Tables without a group ----

class rtDataKeyValue : public rtData {
  RTDATA_ROW(rtDataKeyValue, rtData, rtDataEnum::TABLE::KeyValue)
  rtDataText m_strKey;
  float m_fValue = 0;
  rtDataText m_strValue;
  template <class V>
  void Fields(V& v) {
    v("m_strKey", m_strKey);
    v("m_fValue", m_fValue);
    v("m_strValue", m_strValue);
  }
};

class rtDataLanguage : public rtData {
  RTDATA_ROW(rtDataLanguage, rtData, rtDataEnum::TABLE::None)
  rtDataText m_strKey;
  rtDataText m_strValue;
  template <class V>
  void Fields(V& v) {
    v("m_strKey", m_strKey);
    v("m_strValue", m_strValue);
  }
};

class rtDataLanguageEnglish : public rtDataLanguage {
  RTDATA_ROW(rtDataLanguageEnglish, rtDataLanguage, rtDataEnum::TABLE::LanguageEnglish)
  RTDATA_NO_FIELDS
};

class rtDataLanguageKorean : public rtDataLanguage {
  RTDATA_ROW(rtDataLanguageKorean, rtDataLanguage, rtDataEnum::TABLE::LanguageKorean)
  RTDATA_NO_FIELDS
};

class rtDataStage : public rtData {
  RTDATA_ROW(rtDataStage, rtData, rtDataEnum::TABLE::Stage)
  CommDefine::WavePatternType m_eWavePatternType{};
  rtDataArray<int32_t> m_arrayWaveTime;
  rtDataArray<int32_t> m_arrayWaveTimeForBoss;
  rtDataLinkOne<rtDataThema> linkThema{this, "linkThema"};
  rtDataLinkList<rtDataMonsterGroup> linkWaveMonsterGroup{this, "linkWaveMonsterGroup"};
  rtDataLinkOne<rtDataUnit> linkBoss{this, "linkBoss"};
  rtDataLinkList<rtDataMonsterGroup> linkWaveMonsterGroupForBoss{this, "linkWaveMonsterGroupForBoss"};
  template <class V>
  void Fields(V& v) {
    v("m_eWavePatternType", m_eWavePatternType);
    v("m_arrayWaveTime", m_arrayWaveTime);
    v("m_arrayWaveTimeForBoss", m_arrayWaveTimeForBoss);
  }
};

class rtDataMonsterGroup : public rtData {
  RTDATA_ROW(rtDataMonsterGroup, rtData, rtDataEnum::TABLE::MonsterGroup)
  rtDataArray<int32_t> m_arrayMonsterCount;
  rtDataLinkList<rtDataUnit> linkMonster{this, "linkMonster"};
  template <class V>
  void Fields(V& v) {
    v("m_arrayMonsterCount", m_arrayMonsterCount);
  }
};

class rtDataThema : public rtData {
  RTDATA_ROW(rtDataThema, rtData, rtDataEnum::TABLE::Thema)
  rtDataText m_strViewName;
  rtDataText m_strThemaLayerImageName1;
  rtDataText m_strThemaLayerImageName2;
  rtDataText m_strThemaLayerImageName3;
  rtDataText m_strThemaLayerImageName4;
  rtDataText m_strThemaIconName;
  rtDataText m_strThemaBGMName;
  template <class V>
  void Fields(V& v) {
    v("m_strViewName", m_strViewName);
    v("m_strThemaLayerImageName1", m_strThemaLayerImageName1);
    v("m_strThemaLayerImageName2", m_strThemaLayerImageName2);
    v("m_strThemaLayerImageName3", m_strThemaLayerImageName3);
    v("m_strThemaLayerImageName4", m_strThemaLayerImageName4);
    v("m_strThemaIconName", m_strThemaIconName);
    v("m_strThemaBGMName", m_strThemaBGMName);
  }
};

class rtDataBuff : public rtData {
  RTDATA_ROW(rtDataBuff, rtData, rtDataEnum::TABLE::Buff)
  rtDataText m_strViewName;
  rtDataText m_strIconName;
  CommDefine::BuffType m_eBuffType{};
  AbilityTypeArray m_arrayAbilityType;
  rtDataArray<float> m_arrayAbilityValue;
  rtDataText m_strBuffInfoImageName;
  rtDataText m_strBuffEffectName;
  float m_fBuffTime = 0;
  template <class V>
  void Fields(V& v) {
    v("m_strViewName", m_strViewName);
    v("m_strIconName", m_strIconName);
    v("m_eBuffType", m_eBuffType);
    v("m_arrayAbilityType", m_arrayAbilityType);
    v("m_arrayAbilityValue", m_arrayAbilityValue);
    v("m_strBuffInfoImageName", m_strBuffInfoImageName);
    v("m_strBuffEffectName", m_strBuffEffectName);
    v("m_fBuffTime", m_fBuffTime);
  }
};

class rtDataAutoWeaponSlot : public rtData {
  RTDATA_ROW(rtDataAutoWeaponSlot, rtData, rtDataEnum::TABLE::AutoWeaponSlot)
  rtDataText m_strViewName;
  CommDefine::WeaponType m_eWeaponType{};
  CommDefine::AutoWeaponOpenConditionType m_eOpenConditionType{};
  int32_t m_nSlotUniqueNumber = 0;
  int32_t m_nSlotNumber = 0;
  int32_t m_nLevelLimit = 0;
  double m_dInitAttackValue = 0;
  double m_dInitLevelUpCost = 0;
  rtDataLinkList<rtDataAutoWeaponSlotAbility> listSlotAbility{this, "listSlotAbility"};
  template <class V>
  void Fields(V& v) {
    v("m_strViewName", m_strViewName);
    v("m_eWeaponType", m_eWeaponType);
    v("m_eOpenConditionType", m_eOpenConditionType);
    v("m_nSlotUniqueNumber", m_nSlotUniqueNumber);
    v("m_nSlotNumber", m_nSlotNumber);
    v("m_nLevelLimit", m_nLevelLimit);
    v("m_dInitAttackValue", m_dInitAttackValue);
    v("m_dInitLevelUpCost", m_dInitLevelUpCost);
  }
};

class rtDataAutoWeaponSlotAbility : public rtData {
  RTDATA_ROW(rtDataAutoWeaponSlotAbility, rtData, rtDataEnum::TABLE::AutoWeaponSlotAbility)
  int32_t m_nActiveLevel = 0;
  AbilityTypeArray m_arrayAbilityType;
  rtDataArray<float> m_arrayAbilityValue;
  template <class V>
  void Fields(V& v) {
    v("m_nActiveLevel", m_nActiveLevel);
    v("m_arrayAbilityType", m_arrayAbilityType);
    v("m_arrayAbilityValue", m_arrayAbilityValue);
  }
};

class rtDataSkill : public rtData {
  RTDATA_ROW(rtDataSkill, rtData, rtDataEnum::TABLE::Skill)
  rtDataText m_strViewName;
  rtDataText m_strViewDescription;
  rtDataText m_strIconName;
  CommDefine::SkillType m_eSkillType{};
  rtDataText m_strSkillEffectName;
  rtDataText m_strSkillSoundName;
  rtDataLinkOne<rtDataWeapon> linkLaserWeapon{this, "linkLaserWeapon"};
  rtDataLinkList<rtDataSkillLevel> listSkillLevel{this, "listSkillLevel"};
  template <class V>
  void Fields(V& v) {
    v("m_strViewName", m_strViewName);
    v("m_strViewDescription", m_strViewDescription);
    v("m_strIconName", m_strIconName);
    v("m_eSkillType", m_eSkillType);
    v("m_strSkillEffectName", m_strSkillEffectName);
    v("m_strSkillSoundName", m_strSkillSoundName);
  }
};

class rtDataSkillLevel : public rtData {
  RTDATA_ROW(rtDataSkillLevel, rtData, rtDataEnum::TABLE::SkillLevel)
  rtDataText m_strViewName;
  int32_t m_nLevel = 0;
  int32_t m_nLevelLimit = 0;
  float m_fCoolTime = 0;
  float m_fSkillTime = 0;
  AbilityTypeArray m_arrayAbilityType;
  rtDataArray<float> m_arrayAbilityValue;
  template <class V>
  void Fields(V& v) {
    v("m_strViewName", m_strViewName);
    v("m_nLevel", m_nLevel);
    v("m_nLevelLimit", m_nLevelLimit);
    v("m_fCoolTime", m_fCoolTime);
    v("m_fSkillTime", m_fSkillTime);
    v("m_arrayAbilityType", m_arrayAbilityType);
    v("m_arrayAbilityValue", m_arrayAbilityValue);
  }
};

class rtDataGacha : public rtData {
  RTDATA_ROW(rtDataGacha, rtData, rtDataEnum::TABLE::Gacha)
  int32_t m_nGachaValue = 0;
  rtDataLinkOne<rtDataItem> linkGachaItem{this, "linkGachaItem"};
  template <class V>
  void Fields(V& v) {
    v("m_nGachaValue", m_nGachaValue);
  }
};

class rtDataQuestList : public rtData {
  RTDATA_ROW(rtDataQuestList, rtData, rtDataEnum::TABLE::QuestList)
  rtDataText m_strViewName;
  rtDataText m_strViewDescription;
  rtDataText m_strIconName;
  rtDataLinkOne<rtDataQuest> linkFirstQuest{this, "linkFirstQuest"};
  template <class V>
  void Fields(V& v) {
    v("m_strViewName", m_strViewName);
    v("m_strViewDescription", m_strViewDescription);
    v("m_strIconName", m_strIconName);
  }
};

class rtDataSpecialContents : public rtData {
  RTDATA_ROW(rtDataSpecialContents, rtData, rtDataEnum::TABLE::SpecialContents)
  rtDataText m_strViewName;
  rtDataText m_strViewDescription;
  rtDataText m_strViewPopupTitle;
  rtDataText m_strIconName;
  float m_fCoolTime = 0;
  int32_t m_GetItemCount = 0;
  int32_t m_PaymentItemCount = 0;
  CommDefine::SpecialContentsType m_eSpecialContentsType{};
  rtDataLinkOne<rtDataItem> linkSpecialGetItem{this, "linkSpecialGetItem"};
  rtDataLinkOne<rtDataItem> linkSpecialPaymentItem{this, "linkSpecialPaymentItem"};
  rtDataLinkOne<rtDataBuff> linkSpecialBuff{this, "linkSpecialBuff"};
  template <class V>
  void Fields(V& v) {
    v("m_strViewName", m_strViewName);
    v("m_strViewDescription", m_strViewDescription);
    v("m_strViewPopupTitle", m_strViewPopupTitle);
    v("m_strIconName", m_strIconName);
    v("m_fCoolTime", m_fCoolTime);
    v("m_GetItemCount", m_GetItemCount);
    v("m_PaymentItemCount", m_PaymentItemCount);
    v("m_eSpecialContentsType", m_eSpecialContentsType);
  }
};

class rtDataStageClearReward : public rtData {
  RTDATA_ROW(rtDataStageClearReward, rtData, rtDataEnum::TABLE::StageClearReward)
  int32_t m_nRewardStageLevel = 0;
  int32_t m_nRewardStageLevelStep = 0;
  rtDataLinkOne<rtDataItem> linkStageClearRewardItem{this, "linkStageClearRewardItem"};
  template <class V>
  void Fields(V& v) {
    v("m_nRewardStageLevel", m_nRewardStageLevel);
    v("m_nRewardStageLevelStep", m_nRewardStageLevelStep);
  }
};

class rtDataRebirth : public rtData {
  RTDATA_ROW(rtDataRebirth, rtData, rtDataEnum::TABLE::Rebirth)
  int32_t m_nRebirthCount = 0;
  int32_t m_nUserMinLevel = 0;
  int32_t m_nBonusRebirthPoint = 0;
  rtDataLinkOne<rtDataItem> linkRebirthRewardItem{this, "linkRebirthRewardItem"};
  template <class V>
  void Fields(V& v) {
    v("m_nRebirthCount", m_nRebirthCount);
    v("m_nUserMinLevel", m_nUserMinLevel);
    v("m_nBonusRebirthPoint", m_nBonusRebirthPoint);
  }
};
