/*
 * Keeps the gold and gem amounts of the HUD and shows each through a counting label beside an
 * icon. The amounts held here are the targets; the counters animate towards them, so additions
 * never depend on a number that is still moving. The icons' transforms serve as landing points
 * whose positions callers can ask for.
 */
#include "ui/UIGoods.h"

#include "engine/widgets.h"
#include "ui/UITemplateTools.h"

namespace {

// Below the wave and boss bars, which slide in at the top centre.
constexpr engine::Vector3 kGoldPos{-200, 262, 0};
constexpr engine::Vector3 kGemPos{40, 262, 0};
constexpr int kIconSize = 40;
constexpr int kCountWidth = 100;

void SetCount(UICountAnimation* counter, double dCount) {
  if (counter) counter->SetMaxCount(dCount);
}

engine::Vector3 PositionOf(const engine::Transform* t) { return t ? t->position() : engine::Vector3{}; }

// An icon with its counter label to the right; the icon is the landing point.
UICountAnimation* MakeCounter(engine::GameObject* parent, const char* name, const char* icon, engine::Vector3 pos,
                              engine::Transform*& landing) {
  engine::GameObject* go = UITemplateTools::MakeChild(parent, name);
  go->transform().SetLocalPosition(pos);
  landing = &UITemplateTools::MakeSprite(go, "Icon", icon, kIconSize, kIconSize)->transform();
  engine::Label* label = UITemplateTools::MakeLabel(go, "Count", kCountWidth, kIconSize);
  // Half the icon, a gap of 4 and half the label: 20 + 4 + 50 puts the label at x = 74.
  label->transform().SetLocalPosition({kIconSize / 2.0f + 4 + kCountWidth / 2.0f, 0, 0});
  label->alignment = engine::TextAlignment::Left;  // the amount right beside its icon
  return label->gameObject().AddComponent<UICountAnimation>();
}

}  // namespace

UIGoods* UIGoods::Create(engine::GameObject* parent) {
  engine::GameObject* go = UITemplateTools::MakeChild(parent, "Goods");
  auto* goods = go->AddComponent<UIGoods>();
  goods->m_UIGold = MakeCounter(go, "Gold", "icon_gold", kGoldPos, goods->m_tranGetGold);
  goods->m_UIGem = MakeCounter(go, "Gem", "icon_gem", kGemPos, goods->m_tranGetGem);
  // Called here because the counters are assigned only after the component was added; an earlier
  // run would have found them null and set up nothing.
  goods->Awake();
  return goods;
}

void UIGoods::Awake() {
  if (m_UIGold) m_UIGold->Init(true, kGoldCountTime);
  if (m_UIGem) m_UIGem->Init(true, kGemCountTime);
}

// Sets both amounts through SetInfo, without the count that SetMaxCount in SetCount starts.
void UIGoods::InitGoods(double dGem, double dCoin) {
  m_dGem = dGem;
  m_dGold = dCoin;
  if (m_UIGem) m_UIGem->SetInfo(dGem);
  if (m_UIGold) m_UIGold->SetInfo(dCoin);
}

void UIGoods::AddGold(double dCount) {
  // Added to the held total, not to the number on screen: two additions of 25 to 100 give the
  // targets 125 and 150, even if the first count is still running.
  m_dGold += dCount;
  SetCount(m_UIGold, m_dGold);
}

void UIGoods::AddGem(double dCount) {
  m_dGem += dCount;
  SetCount(m_UIGem, m_dGem);
}

// Takes the new total, not a difference, so it replaces whatever earlier additions made of the
// amount.
void UIGoods::OnRefeshGem(double dCount) {
  m_dGem = dCount;
  SetCount(m_UIGem, m_dGem);
}

// Without a landing transform the zero vector is returned.
engine::Vector3 UIGoods::GetGoldPosition() const { return PositionOf(m_tranGetGold); }
engine::Vector3 UIGoods::GetGemPosition() const { return PositionOf(m_tranGetGem); }
