/*
 * Writes the JSON body of each request record that has keys of its own. An encode first calls its
 * base where that base adds keys, then assigns its own fields into the shared m_JsonObject and
 * returns a reference to it. Leaving out the base call would send the body without its token or
 * quest list. Values go out as the caller set them, with no range check here, and encoding again
 * overwrites the same keys.
 */
#include "net/NetworkRequests.h"

JsonObject& packetQuestInfo::JsonEncode() {
  packetToken::JsonEncode();
  // Reads through the caller's pointer at this moment, so changes made to the quests after the
  // record was filled are sent too.
  m_JsonObject["quest_info"] = EncodeList(m_listQuestInfo);
  return m_JsonObject;
}

// Calls no base encode, since a login has no access token to send yet.
JsonObject& packetLogin::JsonEncode() {
  m_JsonObject["uid"] = strUID;
  m_JsonObject["nickName"] = strNickName;
  // The key goes out spelled exactly like this, so respelling it would change the request. The
  // cast writes the enumeration as its number: PT_PlayStore becomes 1.
  m_JsonObject["paltform"] = static_cast<int32_t>(ePT);
  m_JsonObject["device"] = static_cast<int32_t>(eDT);
  m_JsonObject["device_model"] = strDeviceModel;
  return m_JsonObject;
}

JsonObject& packetVersionCheck::JsonEncode() {
  m_JsonObject["store"] = m_nStore;
  return m_JsonObject;
}

JsonObject& packetBuyShopItem::JsonEncode() {
  packetToken::JsonEncode();
  m_JsonObject["gold"] = dGold;
  m_JsonObject["item_index"] = m_nItemIndex;
  return m_JsonObject;
}

JsonObject& packetGetRankReward::JsonEncode() {
  packetToken::JsonEncode();
  m_JsonObject["reward_id"] = m_nIndex;
  return m_JsonObject;
}

// Also serves packetEquipSpaceship, which inherits it and differs only in its request kind; a key
// added here reaches both.
JsonObject& packetEquipCharacter::JsonEncode() {
  packetToken::JsonEncode();
  m_JsonObject["gold"] = dGold;
  m_JsonObject["item_index"] = m_nItemIndex;
  return m_JsonObject;
}

// Both ids are written even when left at 0, so the body has the same keys for each weapon change.
JsonObject& packetEquipWeapon::JsonEncode() {
  packetToken::JsonEncode();
  m_JsonObject["gold"] = dGold;
  m_JsonObject["equip_uid"] = lEquipUID;
  m_JsonObject["unequip_uid"] = lUnequipUID;
  return m_JsonObject;
}

JsonObject& packetUnEquipWeapon::JsonEncode() {
  packetToken::JsonEncode();
  m_JsonObject["gold"] = dGold;
  m_JsonObject["unequip_uid"] = lUnequipUID;
  return m_JsonObject;
}

JsonObject& packetLevelupArtifact::JsonEncode() {
  packetToken::JsonEncode();
  m_JsonObject["item_index"] = m_nItemIndex;
  return m_JsonObject;
}

JsonObject& packetStageClear::JsonEncode() {
  packetToken::JsonEncode();
  m_JsonObject["stage_clear_num"] = nStageClearNumber;
  m_JsonObject["gold"] = dGold;
  m_JsonObject["player_level"] = nLevel;
  // EncodeList skips null elements: a list of three slots with one null gives an array of two, so
  // array positions need not match slot positions.
  m_JsonObject["slot_info"] = EncodeList(listSlotInfo);
  return m_JsonObject;
}

// Going through packetQuestInfo brings in the token as well, so packetToken's encode is not called
// separately.
JsonObject& packetStageFail::JsonEncode() {
  packetQuestInfo::JsonEncode();
  m_JsonObject["gold"] = dGold;
  m_JsonObject["player_level"] = nLevel;
  return m_JsonObject;
}

JsonObject& packetVideoRewardItemInfo::JsonEncode() {
  packetToken::JsonEncode();
  m_JsonObject["stage_clear_num"] = nStageClearNumber;
  m_JsonObject["gold"] = dGold;
  return m_JsonObject;
}

// Sends the quest, slot and skill lists together; a list pointer left null still yields its key,
// with an empty array.
JsonObject& packetUpdateInfoForStage::JsonEncode() {
  packetQuestInfo::JsonEncode();
  m_JsonObject["gold"] = dGold;
  m_JsonObject["player_level"] = nLevel;
  m_JsonObject["slot_info"] = EncodeList(listSlotInfo);
  m_JsonObject["skill_info"] = EncodeList(listSkillInfo);
  return m_JsonObject;
}

JsonObject& packetTimeWarp::JsonEncode() {
  packetToken::JsonEncode();
  m_JsonObject["stage_level"] = m_nStageLevel;
  return m_JsonObject;
}

JsonObject& packetAdsReward::JsonEncode() {
  packetQuestInfo::JsonEncode();
  m_JsonObject["gold"] = dGold;
  return m_JsonObject;
}

JsonObject& packetGoldExchange::JsonEncode() {
  packetToken::JsonEncode();
  m_JsonObject["gem"] = dGem;
  m_JsonObject["gold"] = dGold;
  return m_JsonObject;
}

JsonObject& packetSpecialContents::JsonEncode() {
  packetToken::JsonEncode();
  m_JsonObject["data_index"] = nIndex;
  m_JsonObject["type"] = nType;
  m_JsonObject["data_value"] = nData;
  return m_JsonObject;
}

JsonObject& packetTutorial::JsonEncode() {
  packetToken::JsonEncode();
  m_JsonObject["tutorial_info"] = EncodeList(listTutorialInfo);
  return m_JsonObject;
}

JsonObject& packetQuestReward::JsonEncode() {
  packetQuestInfo::JsonEncode();
  m_JsonObject["gold"] = dGold;
  m_JsonObject["nQuestListIndex"] = m_nQuestListIndex;
  m_JsonObject["nCurQuestIndex"] = m_nCurQuestIndex;
  return m_JsonObject;
}

// Shared with packetEnchantSpaceShip, so the request kind, not the body, tells the two apart on
// the client.
JsonObject& packetEnchantCharacter::JsonEncode() {
  packetToken::JsonEncode();
  m_JsonObject["gold"] = dGold;
  m_JsonObject["item_index"] = m_nItemIndex;
  return m_JsonObject;
}

JsonObject& packetEnchantWeapon::JsonEncode() {
  packetToken::JsonEncode();
  m_JsonObject["gold"] = dGold;
  m_JsonObject["item_uid"] = m_nItemUID;
  m_JsonObject["del_item_uid"] = m_nDelItemUID;
  return m_JsonObject;
}

JsonObject& packetDisassembleWeapon::JsonEncode() {
  packetToken::JsonEncode();
  m_JsonObject["gold"] = dGold;
  m_JsonObject["item_uid"] = m_nItemUID;
  return m_JsonObject;
}
