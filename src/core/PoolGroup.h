// The pool of one resource name: the holders it lent out, in lending order, and a stack of idle ones (the
// holder given back last is lent first). Idle objects are parked under the group's container at local
// (0, -2000, 0) and deactivated, never destroyed.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/ResourcePool.h"
#include "engine/engine.h"

class PoolGroup {
 public:
  static constexpr engine::Vector3 kParkPosition{0, -2000, 0};

  PoolGroup();
  virtual ~PoolGroup();
  PoolGroup(const PoolGroup&) = delete;
  PoolGroup& operator=(const PoolGroup&) = delete;

  // Stores the three settings; a maximum of 0 forces over-create on.
  virtual void Init(int nMaxCount, bool bOverCreate, bool bNonDestroy);
  // Destroys the container node and with it every pooled object under it; the holders are dropped.
  virtual void Destroy();
  // A new holder for the name, its object made and parked, or none.
  virtual std::unique_ptr<ResourcePool> CreateResourcePool(std::string_view strResourceName) = 0;
  // Pops an idle holder, none when the stack is empty.
  virtual ResourcePool* GetUnuseResource();

  // The empty container node under parent, at local zero, identity rotation, unit scale.
  void CreateParent(engine::Transform* parent, std::string_view strName);
  // Lends an object out, activated (still under the container at the park position); none at the limit
  // or when no object can be made.
  engine::GameObject* AddResource(std::string_view strResourceName);
  // Takes back an object this group lent; anything else is ignored.
  void PopUseResource(engine::GameObject* obj);
  void PopUseResource(ResourcePool* holder);
  // Parks, deactivates and pushes on the idle stack.
  void PushUnuseResource(ResourcePool* holder);
  // Parks only.
  void MoveObjectPoolParent(ResourcePool* holder);
  // Takes back every lent object that still exists; holders whose object was destroyed are dropped.
  void SetAllUnuseResource();
  // Takes back all, then destroys every idle object. The group and its container stay.
  void AllDeleteResourcePool();
  // Destroys one idle object, if any.
  void DeleteResourcePool();
  // Takes back all; the number of objects still to make to reach the maximum (negative: too many).
  int ReadyCreatablePreResource();
  // Makes or destroys idle objects to hold exactly the maximum, and marks the group preloaded.
  void CreatePreResource(std::string_view strResourceName);
  bool IsNonDestroy() const { return m_bNonDestroy; }

  engine::Transform* parent() const { return m_tranParent.get(); }
  size_t useCount() const { return m_listUseResource.size(); }
  size_t unuseCount() const { return m_stackUnuseResource.size(); }
  // The manager that registered the group (opaque; lets a manager check its own groups), and the index
  // that the manager's groups share (the group's own one until then).
  const void* owner() const { return m_pOwner; }
  void SetOwner(const void* owner, PoolIndex* index);
  PoolIndex& index() const { return *m_pIndex; }

  engine::Ref<engine::Transform> m_tranParent;
  int m_nCreateMaxCount = 0;
  bool m_bOverCreate = true;
  bool m_bNonDestroy = false;
  bool m_bPreLoadDone = false;
  ResourcePoolList m_listUseResource;
  std::vector<ResourcePool*> m_stackUnuseResource;

 protected:
  // Takes ownership of a new holder (every holder enters a group this way) and indexes it by its object.
  ResourcePool* Adopt(std::unique_ptr<ResourcePool> holder);
  // Destroys the holder's object and drops the holder.
  void DestroyHolder(ResourcePool* holder);

 private:
  void DropAll();

  std::vector<std::unique_ptr<ResourcePool>> m_listOwned;
  const void* m_pOwner = nullptr;
  PoolIndex m_ownIndex;
  PoolIndex* m_pIndex = &m_ownIndex;
};
