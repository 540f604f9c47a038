/*
 * Shared part of the detail popups that show texts beside a live model. InitInfo blanks the screen
 * and borrows a render texture, the Show methods fill in what is known, and ShowCharacterModel
 * borrows a model from the pool for m_cameraModel to draw into that texture. Both loans are given
 * back by their own methods: the texture on closing, the model when another is shown, and whatever
 * is left on destruction. InitInfo therefore has to come first in each fill.
 */
#include "menus/UISpaceShipInfoBase.h"

#include "core/PlayerPoolManager.h"
#include "core/ResourceManager.h"
#include "core/TextFormat.h"
#include "data/OrbaltDataManager.h"
#include "data/rtDataRows.h"
#include "player/GlobalFunction.h"
#include "player/ItemInfo.h"
#include "ui/PimTools.h"
#include "ui/UIFunction.h"

namespace {

constexpr std::string_view kInfoFormatKey = "$strKey_SpaceInfo_Ability_Info";
constexpr std::string_view kRegularKey = "$strKey_Ability_Info_Regular";
constexpr engine::Color kNotOwnedColor{0, 0, 0, 0.5f};
constexpr int kModelSize = 300;
constexpr float kLineGap = 34;

std::string Localize(std::string_view key) { return OrbaltDataManager::ToLocalize(key); }

}  // namespace

void UISpaceShipInfoBase::InitInfo() {
  for (engine::Label* label : m_arrayLabelInfo) PimTools::SetLabelText(label, "");
  for (engine::Label* label : m_arrayLabelEffect) PimTools::SetLabelText(label, "");
  PimTools::SetActive(m_objEnchant, false);
  PimTools::SetActive(m_objHide, false);
  if (!m_texModel) return;
  // A texture already in place is kept, so filling an open popup again does not borrow a second
  // one. After CloseWindow the field is null and the next fill borrows anew. Camera and widget
  // must get the same texture, or the model would not appear.
  if (!m_texModel->mainTexture) {
    ResourceManager* resources = ResourceManager::Instance();
    engine::RenderTexture* rt = resources ? resources->GetRenderTexture() : nullptr;
    if (m_cameraModel) m_cameraModel->targetTexture = rt;
    m_texModel->mainTexture = rt;
  }
  // Undoes the dark tint that ShowNotOwned may have left from the item shown before.
  m_texModel->color = {1, 1, 1, 1};
}

void UISpaceShipInfoBase::ShowBaseInfo(std::string_view strName, std::string_view strDescription) {
  PimTools::SetLabelText(m_labelName, strName);
  PimTools::SetLabelText(m_labelDescription, strDescription);
}

// Only ever switches the badge on. For a null item or level 0 it relies on InitInfo having hidden
// it.
void UISpaceShipInfoBase::ShowEnchant(const ItemInfo* itemInfo) {
  if (!itemInfo || itemInfo->GetItemLevel() <= 0) return;
  PimTools::SetActive(m_objEnchant, true);
  PimTools::SetLabelText(m_labelEnchant, "+" + std::to_string(itemInfo->GetItemLevel()));
}

// The localized format text receives the localized name as its first argument and the value as its
// second. nIndex moves on even when there is no label for it, so surplus lines are dropped without
// shifting later ones.
void UISpaceShipInfoBase::ShowInfoLine(std::string_view strKey, std::string_view strValue, int& nIndex) {
  if (nIndex >= 0 && nIndex < static_cast<int>(m_arrayLabelInfo.size()))
    PimTools::SetLabelText(m_arrayLabelInfo[nIndex],
                           TextFormat::Format(Localize(kInfoFormatKey), Localize(strKey), strValue));
  ++nIndex;
}

void UISpaceShipInfoBase::ShowLevel(int nPlayerLevel, int& nIndex) {
  ShowInfoLine("$strKey_Ability_Info_Level", std::to_string(nPlayerLevel), nIndex);
}

// Works in two steps: the attack value for the player level, then the result of applying the given
// abilities to it, with WT_None as the weapon type.
void UISpaceShipInfoBase::ShowDMG(const AbilityInfo& abilityInfo, int nPlayerLevel, int& nIndex) {
  double dAttack = GlobalFunction::CalAttackValue(nPlayerLevel, -1, WT_User);
  double dDMG = GlobalFunction::CalAttackResultValue(dAttack, abilityInfo, WT_User, CommDefine::WeaponType::WT_None);
  ShowInfoLine("$strKey_Ability_Info_Damage", UIFunction::GetMeasureString(dDMG), nIndex);
}

void UISpaceShipInfoBase::ShowAbilityInfo(AbilityInfo abilityInfo) {
  ShowAbilityLines(abilityInfo.GetAbilityInfoList());
}

void UISpaceShipInfoBase::ShowAbilityInfo(const rtDataEnchant* dataEnchant) {
  if (!dataEnchant) return;
  std::vector<stAbilityInfo> list;
  // Types and values are parallel arrays, so the shorter one sets the count: three types with two
  // values give two lines.
  const size_t n = std::min(dataEnchant->m_arrayAbilityType.size(), dataEnchant->m_arrayAbilityValue.size());
  for (size_t i = 0; i < n; ++i) list.push_back({dataEnchant->m_arrayAbilityType[i], dataEnchant->m_arrayAbilityValue[i]});
  ShowAbilityLines(list);
}

// Stops at the shorter of list and labels: six bonuses on four labels show the first four, and
// with two bonuses the last two labels stay empty from InitInfo. Values are stored as fractions,
// so 0.25 is shown as 25, while the up or down text is chosen from the unscaled value.
void UISpaceShipInfoBase::ShowAbilityLines(const std::vector<stAbilityInfo>& list) {
  const std::string format = Localize(kRegularKey);
  for (size_t i = 0; i < list.size() && i < m_arrayLabelEffect.size(); ++i) {
    const stAbilityInfo& a = list[i];
    PimTools::SetLabelText(m_arrayLabelEffect[i],
                           TextFormat::Format(format, UIFunction::GetViewerStringAbility(a.m_eAbilityType),
                                              a.m_fValue * 100.0f,
                                              UIFunction::GetViewerStringAbilityUpDown(a.m_eAbilityType, a.m_fValue)));
  }
}

// The previous model goes back to the pool before the next is taken, so the popup holds one at
// most. If the pool has none to give, m_objModel is null and OnModelShown is not called.
void UISpaceShipInfoBase::ShowCharacterModel(std::string_view strModelName) {
  GiveModelBack();
  PlayerPoolManager* pool = PlayerPoolManager::Instance();
  m_objModel = pool ? pool->AddResource(strModelName, m_tranModel) : nullptr;
  if (m_objModel) OnModelShown(m_objModel);
}

// Has to follow InitInfo, which hides the overlay and resets the tint. Black at half opacity
// leaves only the outline of the model.
void UISpaceShipInfoBase::ShowNotOwned() {
  PimTools::SetActive(m_objHide, true);
  if (m_texModel) m_texModel->color = kNotOwnedColor;
}

// Gives back only the texture; the model stays borrowed until another is shown or the popup is
// destroyed.
void UISpaceShipInfoBase::CloseWindow() {
  GiveRenderTextureBack();
  UIPopUp::CloseWindow();
}

void UISpaceShipInfoBase::OnDestroy() {
  GiveRenderTextureBack();
  GiveModelBack();
  UIPopUp::OnDestroy();
}

// Does nothing when no texture is held, so closing and then destroying the popup gives it back
// once.
void UISpaceShipInfoBase::GiveRenderTextureBack() {
  if (!m_texModel || !m_texModel->mainTexture) return;
  auto* rt = const_cast<engine::RenderTexture*>(dynamic_cast<const engine::RenderTexture*>(m_texModel->mainTexture));
  // The camera is detached before the texture goes back, so that it does not go on drawing into
  // one that is no longer the popup's.
  if (m_cameraModel && m_cameraModel->targetTexture == rt) m_cameraModel->targetTexture = nullptr;
  m_texModel->mainTexture = nullptr;
  if (ResourceManager::IsInited() && rt) ResourceManager::Instance()->DelRenderTexture(rt);
}

void UISpaceShipInfoBase::GiveModelBack() {
  // IsInited is asked before Instance so that a popup destroyed while the pool is not up makes no
  // call to it; the pointer is cleared either way.
  if (m_objModel && PlayerPoolManager::IsInited()) PlayerPoolManager::Instance()->SubResource(m_objModel);
  m_objModel = nullptr;
}

// The keys pair up by index with the title labels in the order BuildScreen pushes them, so the two
// orders must change together.
void UISpaceShipInfoBase::SetLocalizeTitles(std::string_view strTitle, std::string_view strEffectTitle) {
  const std::string_view keys[] = {"$strKey_UI_DetailInfo", strTitle, strEffectTitle};
  for (size_t i = 0; i < m_labelLocalize.size() && i < std::size(keys); ++i)
    PimTools::SetLabelText(m_labelLocalize[i], Localize(keys[i]));
}

void UISpaceShipInfoBase::BuildScreen(engine::GameObject& root, UISpaceShipInfoBase& screen, int nInfo,
                                      int nEffect) {
  using UT = UITemplateTools;
  UIPopUpFrame frame = UT::MakeFrame(root, screen, {.width = 900, .height = 560});
  engine::GameObject* c = frame.content;
  const engine::Vector3 titles[] = {{0, 250, 0}, {150, 180, 0}, {150, -20, 0}};
  for (engine::Vector3 pos : titles) {
    engine::Label* title = UT::MakeLabel(c, "Title", 300, 36);
    title->transform().SetLocalPosition(pos);
    screen.m_labelLocalize.push_back(title);
  }
  auto place = [](engine::Label* l, engine::Vector3 pos) {
    l->transform().SetLocalPosition(pos);
    return l;
  };
  screen.m_labelName = place(UT::MakeLabel(c, "Name", 300, 36), {-250, 200, 0});
  screen.m_labelDescription = place(UT::MakeLabel(c, "Description", 300, 80), {-250, -200, 0});
  // Lines go down in steps of 34: two info lines sit at y 140 and 106, and four effect lines run
  // from -60 to -162.
  for (int i = 0; i < nInfo; ++i)
    screen.m_arrayLabelInfo.push_back(place(UT::MakeLabel(c, "Info", 360, 30), {150, 140 - kLineGap * i, 0}));
  for (int i = 0; i < nEffect; ++i)
    screen.m_arrayLabelEffect.push_back(place(UT::MakeLabel(c, "Effect", 360, 30), {150, -60 - kLineGap * i, 0}));
  screen.m_objEnchant = &UT::MakeSprite(c, "Enchant", "enchant_badge", 60, 36)->gameObject();
  screen.m_objEnchant->transform().SetLocalPosition({-120, 200, 0});
  screen.m_labelEnchant = UT::MakeLabel(screen.m_objEnchant, "Level", 60, 36);
  // The camera and its model hang under the root, 2000 units below the popup, apart from the
  // widgets; the player sees the model only through m_texModel.
  engine::GameObject* model = UT::MakeChild(&root, "ModelCamera");
  model->transform().SetLocalPosition({0, -2000, 0});
  screen.m_cameraModel = model->AddComponent<engine::Camera>();
  screen.m_cameraModel->orthographic = true;
  screen.m_tranModel = &UT::MakeChild(model, "ModelPos")->transform();
  screen.m_texModel = UT::MakeChild(c, "TexModel")->AddComponent<engine::UITexture>();
  screen.m_texModel->SetDimensions(kModelSize, kModelSize);
  screen.m_texModel->transform().SetLocalPosition({-250, 0, 0});
  // Same size and place as m_texModel, so the mark covers the preview exactly.
  screen.m_objHide = &UT::MakeSprite(c, "NotOwned", "item_not_owned", kModelSize, kModelSize)->gameObject();
  screen.m_objHide->transform().SetLocalPosition({-250, 0, 0});
}
