// The rule functions of each path, grouped by file.
#pragma once

#include "server/record.h"
#include "server/rules.h"

namespace server {

// Account, checks, events and the shop catalogue (rules.cpp).
Reply RuleLogin(Context&, const Json&);
Reply RuleRefreshTokenKey(Context&, const Json&);
Reply RuleServerCheck(Context&, const Json&);
Reply RuleVersionCheck(Context&, const Json&);
Reply RuleGetEvent(Context&, const Json&);
Reply RuleGetShopInfo(Context&, const Json&);

// Stage progress, game actions, quests and the tutorial (rules_play.cpp).
Reply RuleStageClear(Context&, const Json&);
Reply RuleStageFail(Context&, const Json&);
Reply RuleGetVideoReward(Context&, const Json&);
Reply RuleUpdateVideoReward(Context&, const Json&);
Reply RuleUpdateInfo(Context&, const Json&);
Reply RuleTimeWarp(Context&, const Json&);
Reply RuleAdsReward(Context&, const Json&);
Reply RuleGoldExchange(Context&, const Json&);
Reply RuleSpecialContents(Context&, const Json&);
Reply RuleRebirth(Context&, const Json&);
Reply RuleTutorial(Context&, const Json&);
Reply RuleUpdateQuest(Context&, const Json&);
Reply RuleRewardQuest(Context&, const Json&);
// One draw of a random box: each entry with a chance in proportion to its weight; 0 when no entry has any.
int DrawBoxItem(const CatalogItem& box, std::mt19937& rng);
// Grants a design row as rec::Grant does, but opens a random box: each draw becomes an item of its own.
void GrantOpened(Context& ctx, int index, int count, rec::Changes& changes, Json& shown);
// The reset that a rebirth and a ranked start share: level, stage, gold, slot and skill levels.
void ResetProgress(Context& ctx, Json& data);

// Shop purchases, equipment, enchantment and artifacts (rules_items.cpp).
Reply RuleBuyShopItem(Context&, const Json&);
Reply RuleEquipCharacter(Context&, const Json&);
Reply RuleEquipSpaceship(Context&, const Json&);
Reply RuleEquipWeapon(Context&, const Json&);
Reply RuleUnEquipWeapon(Context&, const Json&);
Reply RuleBuyArtifact(Context&, const Json&);
Reply RuleLevelupArtifact(Context&, const Json&);
Reply RuleEnchantCharacter(Context&, const Json&);
Reply RuleEnchantSpaceShip(Context&, const Json&);
Reply RuleEnchantWeapon(Context&, const Json&);
Reply RuleDisassembleWeapon(Context&, const Json&);

// The weekly ranking (rules_rank.cpp).
Reply RuleGetRankInfo(Context&, const Json&);
Reply RuleGetRankRewardResult(Context&, const Json&);
Reply RuleRewardRankResult(Context&, const Json&);
Reply RulePlayRank(Context&, const Json&);
// Keeps the ranked run's best stage up to date after a stage clear.
void NoteRankStage(Context& ctx, int stageLevel);

}  // namespace server
