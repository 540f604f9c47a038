/*
 * Keeps pooled scene objects findable by address and links the lent ones into an intrusive list.
 * PoolIndex and ResourcePoolList store bare holder pointers and own nothing, so a holder has to
 * leave both before it is deleted. The links live inside the holder itself, which therefore sits
 * in one list at a time, marked by m_pUseGroup.
 */
#include "core/ResourcePool.h"

#include "core/PoolGroup.h"

ResourcePool::~ResourcePool() = default;

void PoolIndex::Add(ResourcePool* holder) {
  const engine::GameObject* o = holder ? holder->GetObject() : nullptr;
  if (!o) return;
  // Remembered because GetObject() is null once the object is destroyed, and Remove still needs
  // the address to find the entry.
  holder->m_pIndexKey = o;
  m_map.insert_or_assign(o, holder);
}

void PoolIndex::Remove(const ResourcePool* holder) {
  if (!holder || !holder->m_pIndexKey) return;
  auto it = m_map.find(holder->m_pIndexKey);
  // Another holder may have taken over this address through insert_or_assign; its entry has to
  // stay.
  if (it != m_map.end() && it->second == holder) m_map.erase(it);
}

ResourcePool* PoolIndex::Find(const engine::GameObject* obj) const {
  if (!obj) return nullptr;
  auto it = m_map.find(obj);
  // A destroyed object's address may come back for a new object: the holder must still hold it.
  return it != m_map.end() && it->second->GetObject() == obj ? it->second : nullptr;
}

void ResourcePool::Active() {
  if (engine::GameObject* o = GetObject()) o->SetActive(true);
}

void ResourcePool::Deactive() {
  if (engine::GameObject* o = GetObject()) o->SetActive(false);
}

void ResourcePool::Destroy() {
  if (engine::GameObject* o = GetObject()) o->engine().Destroy(o);
}

// ---- ResourcePoolList ----

void ResourcePoolList::push_back(ResourcePool* p) {
  if (!p || p->m_pUseGroup) return;
  p->m_pUseGroup = m_owner;
  p->m_pUsePrev = m_tail;
  p->m_pUseNext = nullptr;
  if (m_tail) m_tail->m_pUseNext = p;
  else m_head = p;
  m_tail = p;
  ++m_size;
}

void ResourcePoolList::erase(ResourcePool* p) {
  if (!contains(p)) return;
  if (p->m_pUsePrev) p->m_pUsePrev->m_pUseNext = p->m_pUseNext;
  else m_head = p->m_pUseNext;
  if (p->m_pUseNext) p->m_pUseNext->m_pUsePrev = p->m_pUsePrev;
  else m_tail = p->m_pUsePrev;
  p->m_pUsePrev = p->m_pUseNext = nullptr;
  p->m_pUseGroup = nullptr;
  --m_size;
}

void ResourcePoolList::clear() {
  for (ResourcePool* p = m_head; p;) {
    // Read before the links are reset, or the walk would stop here.
    ResourcePool* next = p->m_pUseNext;
    p->m_pUsePrev = p->m_pUseNext = nullptr;
    p->m_pUseGroup = nullptr;
    p = next;
  }
  m_head = m_tail = nullptr;
  m_size = 0;
}
