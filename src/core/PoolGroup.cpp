/*
 * Keeps the objects of one pool by moving their holders between a lent list and an idle stack.
 * Both refer to holders owned by a third list, and an index leads from an object back to its
 * holder. Holders enter through Adopt and leave through DestroyHolder or DropAll, which keep
 * ownership and index in step. The container should exist before anything is parked, since parking
 * attaches objects to it.
 */
#include "core/PoolGroup.h"

#include <algorithm>

PoolGroup::PoolGroup() : m_listUseResource(this) {}

PoolGroup::~PoolGroup() { DropAll(); }

// The raw pointers go first and each holder leaves the index while it still exists. The destructor
// runs this too, so a shared index must outlive the group.
void PoolGroup::DropAll() {
  m_listUseResource.clear();
  m_stackUnuseResource.clear();
  for (auto& h : m_listOwned) m_pIndex->Remove(h.get());
  m_listOwned.clear();
}

void PoolGroup::SetOwner(const void* owner, PoolIndex* index) {
  m_pOwner = owner;
  PoolIndex* to = index ? index : &m_ownIndex;
  if (to == m_pIndex) return;
  // Holders adopted earlier move to the new index, otherwise returning their objects would no
  // longer find them.
  for (auto& h : m_listOwned) {
    m_pIndex->Remove(h.get());
    to->Add(h.get());
  }
  m_pIndex = to;
}

void PoolGroup::Init(int nMaxCount, bool bOverCreate, bool bNonDestroy) {
  m_nCreateMaxCount = nMaxCount;
  m_bOverCreate = nMaxCount == 0 ? true : bOverCreate;
  m_bNonDestroy = bNonDestroy;
}

void PoolGroup::Destroy() {
  if (engine::Transform* t = m_tranParent.get()) t->engine().Destroy(&t->gameObject());
  m_tranParent.reset();
  DropAll();
}

ResourcePool* PoolGroup::GetUnuseResource() {
  if (m_stackUnuseResource.empty()) return nullptr;
  ResourcePool* h = m_stackUnuseResource.back();
  m_stackUnuseResource.pop_back();
  return h;
}

void PoolGroup::CreateParent(engine::Transform* parent, std::string_view strName) {
  engine::Engine& e = engine::CurrentEngine();
  engine::GameObject* go = e.Create(std::string(strName), parent ? &parent->gameObject() : nullptr);
  engine::Transform& t = go->transform();
  t.SetLocalPosition(engine::Vector3::zero());
  t.SetLocalRotation(engine::Quaternion::identity());
  t.SetLocalScale(engine::Vector3::one());
  m_tranParent = &t;
}

ResourcePool* PoolGroup::Adopt(std::unique_ptr<ResourcePool> holder) {
  holder->m_nOwnedIndex = m_listOwned.size();
  m_listOwned.push_back(std::move(holder));
  m_pIndex->Add(m_listOwned.back().get());
  return m_listOwned.back().get();
}

// An idle holder must already be off the stack, because only the lent list is cleaned here. The
// index entry goes before the object it is keyed by. The holder is freed at the end, so callers
// must not use it afterwards.
void PoolGroup::DestroyHolder(ResourcePool* holder) {
  m_listUseResource.erase(holder);
  m_pIndex->Remove(holder);
  holder->Destroy();
  // Swap-remove from the owned list.
  size_t at = holder->m_nOwnedIndex;
  if (at >= m_listOwned.size() || m_listOwned[at].get() != holder) return;
  // The last holder fills the gap, so removal needs no shifting: with A, B, C owned, removing A
  // leaves C, B, and C's stored index changes from 2 to 0.
  if (at + 1 != m_listOwned.size()) {
    std::swap(m_listOwned[at], m_listOwned.back());
    m_listOwned[at]->m_nOwnedIndex = at;
  }
  m_listOwned.pop_back();
}

engine::GameObject* PoolGroup::AddResource(std::string_view strResourceName) {
  ResourcePool* h = GetUnuseResource();
  // An idle object destroyed by someone else is dropped.
  while (h && !h->GetObject()) {
    DestroyHolder(h);
    h = GetUnuseResource();
  }
  if (!h) {
    // With a maximum of 3 and over-create off, a fourth request while three are lent gets nothing.
    // A negative maximum counts as 0 instead of wrapping to a huge unsigned value.
    if (!m_bOverCreate &&
        m_listUseResource.size() + m_stackUnuseResource.size() >= static_cast<size_t>(std::max(0, m_nCreateMaxCount)))
      return nullptr;
    std::unique_ptr<ResourcePool> made = CreateResourcePool(strResourceName);
    if (!made || !made->GetObject()) return nullptr;
    h = Adopt(std::move(made));
  }
  m_listUseResource.push_back(h);
  h->Active();
  return h->GetObject();
}

void PoolGroup::PopUseResource(ResourcePool* holder) {
  // A holder that is already idle stops here, so it never gets onto the stack twice.
  if (!m_listUseResource.contains(holder)) return;
  m_listUseResource.erase(holder);
  PushUnuseResource(holder);
}

void PoolGroup::PopUseResource(engine::GameObject* obj) { PopUseResource(m_pIndex->Find(obj)); }

void PoolGroup::PushUnuseResource(ResourcePool* holder) {
  if (!holder) return;
  MoveObjectPoolParent(holder);
  holder->Deactive();
  m_stackUnuseResource.push_back(holder);
}

void PoolGroup::MoveObjectPoolParent(ResourcePool* holder) {
  engine::GameObject* o = holder ? holder->GetObject() : nullptr;
  if (!o) return;
  engine::Transform& t = o->transform();
  t.SetParent(m_tranParent.get(), false);
  t.SetLocalPosition(kParkPosition);
  t.SetLocalRotation(engine::Quaternion::identity());
  t.SetLocalScale(engine::Vector3::one());
}

void PoolGroup::SetAllUnuseResource() {
  // Each pass removes the front holder, which ends the loop.
  while (ResourcePool* h = m_listUseResource.front()) {
    m_listUseResource.erase(h);
    if (h->GetObject())
      PushUnuseResource(h);
    else
      DestroyHolder(h);
  }
}

void PoolGroup::AllDeleteResourcePool() {
  SetAllUnuseResource();
  while (ResourcePool* h = GetUnuseResource()) DestroyHolder(h);
}

void PoolGroup::DeleteResourcePool() {
  if (ResourcePool* h = GetUnuseResource()) DestroyHolder(h);
}

int PoolGroup::ReadyCreatablePreResource() {
  SetAllUnuseResource();
  return m_nCreateMaxCount - static_cast<int>(m_listUseResource.size()) - static_cast<int>(m_stackUnuseResource.size());
}

void PoolGroup::CreatePreResource(std::string_view strResourceName) {
  // With a maximum of 5 and three objects, n is 2 and two are made; with a maximum of 3 and five
  // objects, n is -2 and two are destroyed. A maximum of 0 therefore empties the pool. A failed
  // creation is skipped without a retry.
  int n = ReadyCreatablePreResource();
  for (int i = 0; i < n; ++i) {
    std::unique_ptr<ResourcePool> made = CreateResourcePool(strResourceName);
    if (!made || !made->GetObject()) continue;
    PushUnuseResource(Adopt(std::move(made)));
  }
  for (int i = 0; i < -n; ++i) DeleteResourcePool();
  // EndPreLoad destroys groups without this mark unless they are set as non-destroy.
  m_bPreLoadDone = true;
}
