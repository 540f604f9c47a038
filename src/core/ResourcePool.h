// One pooled scene object and its holder, and the index that finds a holder from its object in constant
// time.
#pragma once

#include <unordered_map>

#include "engine/engine.h"

class PoolGroup;
class ResourcePool;

// Object -> holder, for every holder of one manager's groups (or of one group on its own).
class PoolIndex {
 public:
  void Add(ResourcePool* holder);
  void Remove(const ResourcePool* holder);
  // The holder of a live object, or null.
  ResourcePool* Find(const engine::GameObject* obj) const;
  size_t size() const { return m_map.size(); }

 private:
  std::unordered_map<const engine::GameObject*, ResourcePool*> m_map;
};

class ResourcePool {
 public:
  ResourcePool() = default;
  virtual ~ResourcePool();
  ResourcePool(const ResourcePool&) = delete;
  ResourcePool& operator=(const ResourcePool&) = delete;

  // Makes the object as a copy of the template.
  virtual void Instantiate(const engine::Template* objPrefabs) = 0;
  virtual void Active();
  virtual void Deactive();
  virtual void Destroy();

  // Null once the object has been destroyed.
  engine::GameObject* GetObject() const { return m_objResource.get(); }
  // The group that has lent it out, or null while idle.
  PoolGroup* lentBy() const { return m_pUseGroup; }

 protected:
  engine::Ref<engine::GameObject> m_objResource;

 private:
  friend class PoolGroup;
  friend class PoolIndex;
  friend class ResourcePoolList;

  const engine::GameObject* m_pIndexKey = nullptr;  // the object it was indexed under
  // Place in the lending group's in-use list.
  PoolGroup* m_pUseGroup = nullptr;
  ResourcePool* m_pUsePrev = nullptr;
  ResourcePool* m_pUseNext = nullptr;
  size_t m_nOwnedIndex = 0;  // place in the group's list of owned holders
};

// The holders lent out by one group, in lending order; adding and removing take constant time.
class ResourcePoolList {
 public:
  class iterator {
   public:
    explicit iterator(ResourcePool* p) : m_p(p) {}
    ResourcePool* operator*() const { return m_p; }
    iterator& operator++() {
      m_p = m_p->m_pUseNext;
      return *this;
    }
    bool operator==(const iterator&) const = default;

   private:
    ResourcePool* m_p;
  };

  explicit ResourcePoolList(PoolGroup* owner) : m_owner(owner) {}
  ResourcePoolList(const ResourcePoolList&) = delete;
  ResourcePoolList& operator=(const ResourcePoolList&) = delete;

  void push_back(ResourcePool* p);
  void erase(ResourcePool* p);
  bool contains(const ResourcePool* p) const { return p && p->m_pUseGroup == m_owner; }
  void clear();
  size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  ResourcePool* front() const { return m_head; }
  iterator begin() const { return iterator(m_head); }
  iterator end() const { return iterator(nullptr); }

 private:
  PoolGroup* m_owner;
  ResourcePool* m_head = nullptr;
  ResourcePool* m_tail = nullptr;
  size_t m_size = 0;
};
