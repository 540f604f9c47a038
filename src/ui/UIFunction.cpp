/*
 * Builds display text from game values by joining localized words, numbers and suffixes from the
 * design data. Lists of ability lines gather in g_strUILocal while a single line or amount is
 * built in g_strUILocal2, so a line helper can run inside a list without wiping it. Enum values
 * index the key tables directly, which ties each table's order to its enum, and the lookups check
 * the range first. The suffix list is loaded on first use and kept until ClearMeasure.
 */
#include "ui/UIFunction.h"

#include <algorithm>

#include "core/TextFormat.h"
#include "core/TremicFunction.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataRows.h"
#include "engine/engine.h"
#include "player/AbilityInfo.h"
#include "player/ItemInfo.h"
#include "player/WeaponItemInfo.h"

namespace {

constexpr size_t kBuilderCapacity = TextFormat::kBuilderCapacity;

// Empties a shared builder and makes sure it has room. The returned reference is the builder
// itself, so its text lasts only until the next call that clears the same one.
std::string& Cleared(std::string& sb) {
  if (sb.capacity() < kBuilderCapacity) sb.reserve(kBuilderCapacity);
  sb.clear();
  return sb;
}

std::string Localize(std::string_view key) { return OrbaltDataManager::ToLocalize(key); }

// Indexed by the AbilityType value, so a new kind must go in at its own position. Entry 0 is a
// placeholder that GetViewerStringAbility rejects before the lookup.
constexpr std::string_view kAbilityKeys[] = {
    "",
    "$strKey_Ability_Info_UserDamage",
    "$strKey_Ability_Info_CriticalDamage",
    "$strKey_Ability_Info_CriticalRate",
    "$strKey_Ability_Info_AllDamage",
    "$strKey_Ability_Info_GetGold",
    "$strKey_Ability_Info_BossDamage",
    "$strKey_Ability_Info_NormalMonsterDamage",
    "$strKey_Ability_Info_SmallWeaponDamage",
    "$strKey_Ability_Info_MediumWeaponDamage",
    "$strKey_Ability_Info_LargeWeaponDamage",
    "$strKey_Ability_Info_AutoWeaponDamage",
    "$strKey_Ability_Info_ThisWeaponDamage",
    "$strKey_Ability_Info_SkillCoolTime",
    "$strKey_Ability_Info_VolleryFireSkillEffect",
    "$strKey_Ability_Info_LaserBeamSkillEffect",
    "$strKey_Ability_Info_DamageSkillEffect",
    "$strKey_Ability_Info_HealSkillEffect",
    "$strKey_Ability_Info_AllSkillEffect",
    "$strKey_Ability_Info_Heal",
    "$strKey_Ability_Info_AllWeaponAttackSpeed",
    "$strKey_Ability_Info_SpaceShipHP",
    "$strKey_Ability_Info_SmallMonsterDamage",
    "$strKey_Ability_Info_MediumMonsterDamage",
    "$strKey_Ability_Info_LargeMonsterDamage",
};

constexpr std::string_view kGradeLetters[] = {"D", "C", "B", "A", "S"};

// Grades run from 0 for D to 4 for S; any other value gives an empty view, so callers that append
// a word still get valid text.
std::string_view GradeLetter(int nGrade) {
  return nGrade >= 0 && nGrade < 5 ? kGradeLetters[nGrade] : std::string_view();
}

}  // namespace

// Starting a new list wipes the previous one, so a function that is still filling this builder
// must not call another list function.
std::string& UIFunction::Builder() { return Cleared(g_strUILocal); }

// ---- Shortened amounts ----

const std::vector<std::string>& UIFunction::Measure() {
  // The flag, not the list's size, decides whether to read again: a constant that is present but
  // yields no suffixes counts as loaded, and amounts then stay unshortened.
  if (g_bMeasureLoaded) return g_strMeasure;
  const rtDataMethod* method = OrbaltDataManager::GetMethod();
  const rtDataKeyValue* row = method ? method->GetKeyValue("UIGoodsMeasureString") : nullptr;
  g_strMeasure.clear();
  if (row) {
    g_strMeasure = TremicFunction::ParsingArrayString(row->m_strValue, ':');
    // Read once and kept; while the constant is missing it is looked for again.
    g_bMeasureLoaded = true;
  }
  return g_strMeasure;
}

void UIFunction::ClearMeasure() {
  g_strMeasure.clear();
  g_bMeasureLoaded = false;
}

std::string UIFunction::GetMeasureString(double dValue) {
  std::string& sb = Cleared(g_strUILocal2);
  // Negative amounts also take this branch, whatever their size, so they are never shortened.
  if (dValue < 1000) {
    TextFormat::AppendNumber(sb, dValue, "0.##");
    return sb;
  }
  TextFormat::AppendNumber(sb, dValue, "0");
  // The digits are copied out because the text overload clears g_strUILocal2, the builder they
  // were written to; a view into it would be overwritten while being read.
  std::string digits = sb;
  return GetMeasureString(digits);
}

std::string UIFunction::GetMeasureString(std::string_view strValue) {
  const std::vector<std::string>& suffixes = Measure();
  const int L = static_cast<int>(strValue.size());
  const int n = static_cast<int>(suffixes.size());
  if (L < 4 || n == 0) return std::string(strValue);
  // Each suffix covers three more digits, starting at four. Example: "1234567" has L = 7, so i = 1
  // and lead = 7 - 3 - 3 = 1, giving "1", ".23" and the second suffix; "12345" has i = 0 and lead
  // = 2, giving "12.34" and the first.
  int i = (L - 4) / 3;
  // Past the last suffix the lead part grows instead: with two suffixes, "1234567890" has i cut
  // from 2 to 1 and lead = 4, giving "1234.56" and the second suffix.
  if (i >= n) i = n - 1;
  const size_t lead = static_cast<size_t>(L - 3 * i - 3);
  std::string& sb = Cleared(g_strUILocal2);
  sb.append(strValue.substr(0, lead));
  // At least three digits follow the lead part, as L - lead is 3 * i + 3, so both decimals exist
  // and the indexing below stays in range.
  std::string_view decimals = strValue.substr(lead, 2);
  // The pair is dropped only as a whole: "1000" gives "1", while "1200" gives "1.20" with its
  // trailing zero.
  if (decimals[0] != '0' || decimals[1] != '0') sb.append(".").append(decimals);
  sb.append(suffixes[static_cast<size_t>(i)]);
  return sb;
}

// ---- Abilities ----

std::string UIFunction::GetViewerStringAbility(AbilityType eType) {
  // A negative value turns into a very large size_t, so the one upper check rejects it too.
  size_t v = static_cast<size_t>(eType);
  if (v == 0 || v >= std::size(kAbilityKeys)) return {};
  return Localize(kAbilityKeys[v]);
}

std::string UIFunction::GetViewerStringAbilityUpDown(AbilityType eType, float fValue) {
  int v = static_cast<int>(eType);
  // The value is an amount of reduction, so a positive one reads as down. This kind must be tested
  // apart from the ranges below, which use the opposite words.
  if (v == static_cast<int>(AbilityType::AT_SkillCoolTimeDown))
    return Localize(fValue > 0 ? "$strKey_Ability_Info_Down" : "$strKey_Ability_Info_Up");
  if ((v >= 1 && v <= 12) || (v >= 14 && v <= 18))
    return Localize(fValue > 0 ? "$strKey_Ability_Info_Up" : "$strKey_Ability_Info_Down");
  return {};
}

// Builds one line in the second builder. An empty strName means the ability's own name; the slot
// list passes a name it has already filled in. Values are fractions, so 0.15 is passed to the
// format as 15.
std::string UIFunction::RegularLine(AbilityType eType, float fValue, std::string_view strName) {
  std::string name = strName.empty() ? GetViewerStringAbility(eType) : std::string(strName);
  std::string format = Localize("$strKey_Ability_Info_Regular2");
  // The builder is cleared only after the name and format are held in local strings.
  std::string& sb = Cleared(g_strUILocal2);
  TextFormat::AppendFormat(sb, format, name, fValue * 100.0f, GetViewerStringAbilityUpDown(eType, fValue));
  return sb;
}

// Like RegularLine but without the up or down word, so the sign of the value is the only hint of
// direction.
std::string UIFunction::Regular3Line(AbilityType eType, float fValue) {
  std::string name = GetViewerStringAbility(eType);
  std::string format = Localize("$strKey_Ability_Info_Regular3");
  std::string& sb = Cleared(g_strUILocal2);
  TextFormat::AppendFormat(sb, format, name, fValue * 100.0f);
  return sb;
}

std::string UIFunction::GetViewerStringAbilityInfos(std::span<const AbilityType> eTypes,
                                                    std::span<const float> fValues) {
  std::string& sb = Builder();
  // The shorter array sets the number of lines; surplus entries in the other are ignored, and an
  // empty array gives an empty text.
  const size_t n = std::min(eTypes.size(), fValues.size());
  for (size_t k = 0; k < n; ++k) {
    // The break goes before every line but the first, so the text never ends in one.
    if (k) sb += '\n';
    sb += RegularLine(eTypes[k], fValues[k], {});
  }
  return sb;
}

std::string UIFunction::GetViewerStringAbilityInfos2(std::span<const AbilityType> eTypes,
                                                     std::span<const float> fValues) {
  std::string& sb = Builder();
  const size_t n = std::min(eTypes.size(), fValues.size());
  for (size_t k = 0; k < n; ++k) {
    if (k) sb += '\n';
    sb += Regular3Line(eTypes[k], fValues[k]);
  }
  return sb;
}

std::string UIFunction::GetViewerStringAbilityInfos(AbilityInfo& info) {
  std::string& sb = Builder();
  size_t k = 0;
  for (const stAbilityInfo& a : info.GetAbilityInfoList()) {
    // k is 0 only for the first pair, so the break is skipped there; a record without pairs gives
    // an empty text.
    if (k++) sb += '\n';
    sb += RegularLine(a.m_eAbilityType, a.m_fValue, {});
  }
  return sb;
}

std::string UIFunction::GetViewerStringAbilityInfos2(AbilityInfo& info) {
  std::string& sb = Builder();
  size_t k = 0;
  for (const stAbilityInfo& a : info.GetAbilityInfoList()) {
    if (k++) sb += '\n';
    sb += Regular3Line(a.m_eAbilityType, a.m_fValue);
  }
  return sb;
}

std::string UIFunction::GetViewerStringSlotAbilityInfos(std::span<const AbilityType> eTypes,
                                                        std::span<const float> fValues,
                                                        const rtDataAutoWeaponSlot* dataSlot) {
  std::string& sb = Builder();
  const size_t n = std::min(eTypes.size(), fValues.size());
  for (size_t k = 0; k < n; ++k) {
    if (k) sb += '\n';
    // Left empty for every other kind, or without a slot, which makes RegularLine look up the
    // ability's own name.
    std::string name;
    if (eTypes[k] == AbilityType::AT_ThisWeaponDamage && dataSlot) {
      // The label is the slot number, the counting word and the slot's view name, joined without
      // spaces; it then fills the placeholder in the ability's name.
      std::string label = std::to_string(dataSlot->m_nSlotNumber);
      label += Localize("$strKey_UI_NumberCount");
      label += Localize(dataSlot->m_strViewName);
      name = TextFormat::Format(GetViewerStringAbility(eTypes[k]), label);
    }
    sb += RegularLine(eTypes[k], fValues[k], name);
  }
  return sb;
}

std::string UIFunction::GetViewerStringSkillAbilityInfos(std::span<const AbilityType> eTypes,
                                                         std::span<const float> fValues) {
  // Lines are written straight into the list builder here, since the amounts need no localized
  // format; only the words around them are looked up.
  std::string& sb = Builder();
  const size_t n = std::min(eTypes.size(), fValues.size());
  for (size_t k = 0; k < n; ++k) {
    if (k) sb += '\n';
    sb += GetViewerStringAbility(eTypes[k]);
    sb += ' ';
    // Heal values are fractions, so 0.5 is written as 50 with a percent sign; the other kinds are
    // multipliers and are written as they stand.
    if (eTypes[k] == AbilityType::AT_Heal) {
      TextFormat::AppendNumber(sb, fValues[k] * 100.0f);
      sb += "% ";
      sb += Localize("$strKey_UI_Recover");
    } else {
      TextFormat::AppendNumber(sb, fValues[k]);
      sb += Localize("$strKey_UI_NumberCount_Multiply");
    }
  }
  return sb;
}

// ---- Weapons and artifacts ----

std::string UIFunction::GetWeaponTypeString(const rtDataWeapon* dataWeapon) {
  if (!dataWeapon) return {};
  // The detail type is tested first, so the size of a weapon that is not automatic has no effect
  // on the text.
  if (dataWeapon->m_eWeaponDetailType != CommDefine::WeaponDetailType::WDT_Auto)
    return Localize("$strKey_Inventory_UserWeapon");
  switch (dataWeapon->m_eWeaponType) {
    case CommDefine::WeaponType::WT_Small: return Localize("$strKey_Inventory_SmallWeapon");
    case CommDefine::WeaponType::WT_Medium: return Localize("$strKey_Inventory_MediumWeapon");
    case CommDefine::WeaponType::WT_Larger: return Localize("$strKey_Inventory_LargeWeapon");
    // An automatic weapon of an unlisted size falls back to the user weapon's text.
    default: return Localize("$strKey_Inventory_UserWeapon");
  }
}

std::string UIFunction::GetViewerWeaponGrade(const WeaponItemInfo& itemInfo) {
  return GetViewerWeaponGrade(itemInfo.GetWeaponGrade());
}

std::string UIFunction::GetIconNameWeaponGrade(const WeaponItemInfo& itemInfo) {
  return GetIconNameWeaponGrade(itemInfo.GetWeaponGrade());
}

std::string UIFunction::GetViewerWeaponKind(const WeaponItemInfo& itemInfo) {
  return GetViewerWeaponKind(itemInfo.GetWeaponKindType());
}

std::string UIFunction::GetViewerArtifactGrade(const ArtifactItemInfo& itemInfo) {
  return GetViewerArtifactGrade(itemInfo.GetArtifactGrade());
}

std::string UIFunction::GetViewerWeaponGrade(CommDefine::WeaponGrade eWeaponGrade) {
  std::string s(GradeLetter(static_cast<int>(eWeaponGrade)));
  // For a grade out of range the letter is empty and only the localized word remains, unlike the
  // icon name, which is then empty as a whole.
  return s + Localize("$strKey_Inventory_Weapon_Grade");
}

std::string UIFunction::GetViewerArtifactGrade(CommDefine::ArtifactGrade eGrade) {
  std::string s(GradeLetter(static_cast<int>(eGrade)));
  return s + Localize("$strKey_Inventory_Weapon_Grade");
}

std::string UIFunction::GetIconNameWeaponGrade(CommDefine::WeaponGrade eWeaponGrade) {
  // The numbers run against the grades: grade 0 (D) takes 05 and grade 4 (S) takes 01, so the
  // array order must not be sorted.
  static constexpr std::string_view kIcons[] = {"Weapon_Grade_05", "Weapon_Grade_04", "Weapon_Grade_03",
                                                "Weapon_Grade_02", "Weapon_Grade_01"};
  int v = static_cast<int>(eWeaponGrade);
  return v >= 0 && v < 5 ? std::string(kIcons[v]) : std::string();
}

std::string UIFunction::GetViewerWeaponKind(CommDefine::WeaponKindType eKind) {
  // Listed in the order of the WeaponKindType values 0 to 6; a kind added to the enum needs an
  // entry here and a higher bound below.
  static constexpr std::string_view kKinds[] = {"$strKey_Weapon_Kind_Vulcan",  "$strKey_Weapon_Kind_Gatling",
                                                "$strKey_Weapon_Kind_Cannon",  "$strKey_Weapon_Kind_Missile",
                                                "$strKey_Weapon_Kind_Energy",  "$strKey_Weapon_Kind_Beam",
                                                "$strKey_Weapon_Kind_Laser"};
  int v = static_cast<int>(eKind);
  return v >= 0 && v < 7 ? Localize(kKinds[v]) : std::string();
}

// ---- Words ----

std::string UIFunction::GetCountString(int nCount) {
  static constexpr std::string_view kOrdinals[] = {"$strKey_UI_First",   "$strKey_UI_Second2", "$strKey_UI_Third",
                                                   "$strKey_UI_Fourth",  "$strKey_UI_Fifth",   "$strKey_UI_Sixth",
                                                   "$strKey_UI_Seventh", "$strKey_UI_Eighth"};
  // nCount starts at 1 and the table at 0, so 3 reads entry 2; zero, negative counts and those
  // above 8 share the fallback word.
  return Localize(nCount >= 1 && nCount <= 8 ? kOrdinals[nCount - 1] : std::string_view("$strKey_UI_After"));
}

std::string UIFunction::GetOptionPadString(VRType eType) {
  if (eType == VRT_Stick) return Localize("$strKey_Option_JoyStick");
  if (eType == VRT_Pad) return Localize("$strKey_Option_Direction");
  return {};
}

engine::Vector4 UIFunction::GetSafeArea() {
  engine::Engine* e = engine::Engine::Current();
  // Without a running engine there is no screen to measure, so the area is empty and callers must
  // cope with zero width and height.
  if (!e) return {0, 0, 0, 0};
  return {0, 0, static_cast<float>(e->platform().screen.width()), static_cast<float>(e->platform().screen.height())};
}
