/*
 * Answers the questions the server's rules ask of a filled catalog. Lookups by key return pointers
 * into the catalog's own containers, so they must not outlive it, and a caller has to allow for
 * null. Prices and points are computed from the tuning lists, with a defined result when a list is
 * empty.
 */
#include "server/catalog.h"

namespace server {

const CatalogItem* Catalog::Item(int index) const {
  auto it = items.find(index);
  return it == items.end() ? nullptr : &it->second;
}

int Catalog::GoodsIndex(int goodsType) const {
  for (auto& [index, item] : items)
    if (item.itemType == design::kItemGoods && item.goodsType == goodsType) return index;
  return 0;
}

const QuestStep* Catalog::Quest(int index) const {
  auto it = quests.find(index);
  return it == quests.end() ? nullptr : &it->second;
}

const SpecialContent* Catalog::Special(int index) const {
  for (auto& s : specialContents)
    if (s.index == index) return &s;
  return nullptr;
}

const ShopRow* Catalog::Shop(int id) const {
  for (auto& r : shop)
    if (r.id == id) return &r;
  return nullptr;
}

const RebirthRow* Catalog::Rebirth(int rebirthCount) const {
  for (auto& r : rebirths)
    if (r.rebirthCount == rebirthCount) return &r;
  return rebirths.empty() ? nullptr : &rebirths.back();
}

// Sums rate times stages over the bands between thresholds. With minimum 10, thresholds 100, 200,
// 300 and rates 0.5 and 1, stage 250 gives 10 + 50 + 50 = 110; from stage 300 on it stays at 160.
double Catalog::RebirthPoint(int stage) const {
  if (rebirthStage.empty() || stage < rebirthStage[0]) return rebirthMinPoint;
  double v = static_cast<float>(rebirthMinPoint);
  for (size_t i = 0; i + 1 < rebirthStage.size(); ++i) {
    float rate = i < rebirthPointAddRate.size() ? rebirthPointAddRate[i] : 0.0f;
    if (stage < rebirthStage[i + 1]) return v + static_cast<float>(rate * static_cast<float>(stage - rebirthStage[i]));
    v += static_cast<float>(rate * static_cast<float>(rebirthStage[i + 1] - rebirthStage[i]));
  }
  return v;
}

int Catalog::ArtifactBuyCost(int owned) const {
  if (artifactBuyCost.empty()) return 0;
  int m = static_cast<int>(artifactBuyCost.size());
  if (owned < m) return artifactBuyCost[owned];
  // Costs 10, 20, 30 with gap 5 make the fourth artifact (owned 3) cost 35.
  return artifactBuyCost[m - 1] + (owned - m + 1) * artifactBuyCostGap;
}

int Catalog::StageRewardItem(int stageLevel) const {
  for (auto& r : stageRewards) {
    if (r.item == 0 || stageLevel < r.level) continue;
    // The first matching row wins, so table order matters.
    if (stageLevel == r.level || (r.step > 0 && (stageLevel - r.level) % r.step == 0)) return r.item;
  }
  return 0;
}

std::vector<int> Catalog::Artifacts() const {
  std::vector<int> out;
  for (auto& [index, item] : items)
    if (item.itemType == design::kItemArtifact) out.push_back(index);
  return out;
}

}  // namespace server
