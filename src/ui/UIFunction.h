// Display texts of game values: large amounts shortened with a unit suffix (goods counters, prices, costs,
// damage), ability names and lines, weapon and artifact grades and their icons, weapon kinds and types,
// ordinal words and the names of the steering controls. Every word comes from a language key; the unit
// suffixes from the design constant "UIGoodsMeasureString".
//
// The texts are built in two shared builders (single thread): each call returns its own copy.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/CommDefine.h"
#include "engine/math.h"
#include "player/OptionManager.h"

class rtDataWeapon;
class rtDataAutoWeaponSlot;
class AbilityInfo;
class WeaponItemInfo;
class ArtifactItemInfo;

class UIFunction {
 public:
  using AbilityType = CommDefine::AbilityType;

  // Below 1000 with at most two decimals ("0.##": 999.999 gives 1000); from 1000 on rounded to a whole
  // number and shortened: 1234 gives 1.23 and the first suffix, 1000000 gives 1 and the second.
  static std::string GetMeasureString(double dValue);
  // A text of decimal digits: the lead digits, "." and the next two digits unless both are '0', and the
  // suffix; digits are cut, never rounded. Shorter than 4 digits, or without suffixes, unchanged.
  static std::string GetMeasureString(std::string_view strValue);
  // Forgets the suffix list so that the next shortened amount reads the constant again (a reload of the
  // design data, tests).
  static void ClearMeasure();

  // The ability's name; empty for another value.
  static std::string GetViewerStringAbility(AbilityType eType);
  // "$strKey_Ability_Info_Up" for a positive value, else "$strKey_Ability_Info_Down" (reversed for the skill
  // cool time); empty for kinds 19 to 24 and other values.
  static std::string GetViewerStringAbilityUpDown(AbilityType eType, float fValue);

  // One line per index present in both arrays, "\n" between lines.
  // "$strKey_Ability_Info_Regular2": {0} name, {1} value x 100, {2} up or down word.
  static std::string GetViewerStringAbilityInfos(std::span<const AbilityType> eTypes, std::span<const float> fValues);
  // "$strKey_Ability_Info_Regular3": {0} name, {1} value x 100.
  static std::string GetViewerStringAbilityInfos2(std::span<const AbilityType> eTypes, std::span<const float> fValues);
  // As GetViewerStringAbilityInfos; the name of AT_ThisWeaponDamage is a format filled with the slot's label.
  static std::string GetViewerStringSlotAbilityInfos(std::span<const AbilityType> eTypes,
                                                     std::span<const float> fValues,
                                                     const rtDataAutoWeaponSlot* dataSlot);
  // "name value" + "$strKey_UI_NumberCount_Multiply"; AT_Heal: "name value×100% " + "$strKey_UI_Recover".
  static std::string GetViewerStringSkillAbilityInfos(std::span<const AbilityType> eTypes,
                                                      std::span<const float> fValues);
  // The same over an ability record's non-zero (kind, value) pairs, in kind order.
  static std::string GetViewerStringAbilityInfos(AbilityInfo& info);
  static std::string GetViewerStringAbilityInfos2(AbilityInfo& info);

  // "$strKey_Inventory_UserWeapon" unless an auto weapon; auto weapons by size: small, medium, large.
  static std::string GetWeaponTypeString(const rtDataWeapon* dataWeapon);
  // The grade letter and the text of "$strKey_Inventory_Weapon_Grade".
  static std::string GetViewerWeaponGrade(const WeaponItemInfo& itemInfo);
  static std::string GetViewerWeaponGrade(CommDefine::WeaponGrade eWeaponGrade);
  // "Weapon_Grade_05" for D up to "Weapon_Grade_01" for S; empty for another value.
  static std::string GetIconNameWeaponGrade(const WeaponItemInfo& itemInfo);
  static std::string GetIconNameWeaponGrade(CommDefine::WeaponGrade eWeaponGrade);
  static std::string GetViewerWeaponKind(const WeaponItemInfo& itemInfo);
  static std::string GetViewerWeaponKind(CommDefine::WeaponKindType eKind);
  static std::string GetViewerArtifactGrade(CommDefine::ArtifactGrade eGrade);
  static std::string GetViewerArtifactGrade(const ArtifactItemInfo& itemInfo);

  // "$strKey_UI_First" for 1 up to "$strKey_UI_Eighth" for 8, "$strKey_UI_After" otherwise.
  static std::string GetCountString(int nCount);
  // Stick "$strKey_Option_JoyStick", pad "$strKey_Option_Direction", else empty.
  static std::string GetOptionPadString(VRType eType);
  // (0, 0, screen width, screen height) as x, y, width, height.
  static engine::Vector4 GetSafeArea();

 private:
  static const std::vector<std::string>& Measure();
  static std::string RegularLine(AbilityType eType, float fValue, std::string_view strName);
  static std::string Regular3Line(AbilityType eType, float fValue);
  // The first shared builder, cleared.
  static std::string& Builder();

  static inline std::string g_strUILocal;   // the lists of lines
  static inline std::string g_strUILocal2;  // one line or one amount
  static inline std::vector<std::string> g_strMeasure;
  static inline bool g_bMeasureLoaded = false;
};
