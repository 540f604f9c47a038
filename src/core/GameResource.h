// A named cache of one kind of asset over an ordered list of resource folders: an asset is looked up on
// its first request as folder + "/" + name in the engine's registry and kept under the requested name.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/TremicFunction.h"
#include "engine/engine.h"

namespace GameResourceDetail {

struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

}  // namespace GameResourceDetail

// Map from name to asset that enumerates in insertion order.
template <class T>
class GameResourceMap {
 public:
  using Entry = std::pair<std::string, T*>;
  T* Find(std::string_view key) const {
    auto it = m_index.find(key);
    return it == m_index.end() ? nullptr : m_entries[it->second].second;
  }
  bool Contains(std::string_view key) const { return m_index.find(key) != m_index.end(); }
  // False when the key is present (the first asset stays).
  bool Add(std::string_view key, T* asset) {
    if (Contains(key)) return false;
    m_index.emplace(std::string(key), m_entries.size());
    m_entries.emplace_back(std::string(key), asset);
    return true;
  }
  bool Remove(std::string_view key) {
    auto it = m_index.find(key);
    if (it == m_index.end()) return false;
    size_t at = it->second;
    m_index.erase(it);
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(at));
    for (auto& [k, i] : m_index)
      if (i > at) --i;
    return true;
  }
  void Clear() {
    m_entries.clear();
    m_index.clear();
  }
  size_t size() const { return m_entries.size(); }
  auto begin() const { return m_entries.begin(); }
  auto end() const { return m_entries.end(); }

 private:
  std::vector<Entry> m_entries;
  std::unordered_map<std::string, size_t, GameResourceDetail::NameHash, std::equal_to<>> m_index;
};

template <class T>
class GameResource {
 public:
  using ResourceMap = GameResourceMap<T>;

  // Both texts are ','-separated lists; every item is trimmed, and an empty text adds none.
  GameResource(std::string_view strPathNames, std::string_view strExtensions) {
    TremicFunction::ParsingStringSpit(m_listPathName, strPathNames, ',');
    m_listExtension.push_back(".prefab");
    TremicFunction::ParsingStringSpit(m_listExtension, strExtensions, ',');
  }
  virtual ~GameResource() = default;

  // The cached asset, loaded from the first folder that has it on the first request; none when no folder
  // has it (a miss is not remembered).
  T* LoadResource(std::string_view strName) {
    if (T* found = m_Resource.Find(strName)) return found;
    engine::Engine* e = engine::Engine::Current();
    if (!e) return nullptr;
    for (const std::string& folder : m_listPathName) {
      m_strPath.assign(folder).append("/").append(strName);
      if (T* asset = e->platform().resources.Load<T>(m_strPath)) {
        m_Resource.Add(strName, asset);
        return asset;
      }
    }
    return nullptr;
  }

  // Loads the whole first folder (its sub-folders included) once, each asset under its own name.
  void AllResourceLoad() {
    if (isLoadedAll) return;
    isLoadedAll = true;
    engine::Engine* e = engine::Engine::Current();
    if (!e || m_listPathName.empty()) return;
    for (T* asset : e->platform().resources.LoadAll<T>(m_listPathName.front())) m_Resource.Add(asset->name(), asset);
  }

  void AddResource(std::string_view strKey, T* asset) { m_Resource.Add(strKey, asset); }
  T* GetResource(std::string_view strKey) const { return m_Resource.Find(strKey); }
  bool ContainsKey(std::string_view strKey) const { return !strKey.empty() && m_Resource.Contains(strKey); }
  std::vector<std::string> GetResourceNames() const {
    std::vector<std::string> out;
    for (const auto& [k, v] : m_Resource) out.push_back(k);
    return out;
  }
  const ResourceMap& GetAllResource() const { return m_Resource; }
  const ResourceMap& GetAllResource(std::string_view /*strPath*/) const { return m_Resource; }
  int GetCount() const { return static_cast<int>(m_Resource.size()); }
  const std::vector<std::string>& GetResourcePathName() const { return m_listPathName; }
  const std::vector<std::string>& GetResourceExtensionName() const { return m_listExtension; }

  // Searches like LoadResource with a loader that finds nothing: only an asset already cached.
  T* LoadResourceAtPath(std::string_view strName) { return m_Resource.Find(strName); }
  std::vector<T*> LoadAllResourcesAtPath(std::string_view /*strPath*/) { return {}; }

  // Forgets an asset (the registry keeps it; nothing is freed here).
  void Destroy(std::string_view strName) {
    engine::LogInfo("Destroy " + std::string(strName));
    m_Resource.Remove(strName);
  }
  void AllDestroy() {
    isLoadedAll = false;
    for (const auto& [k, v] : m_Resource) engine::LogInfo("ALL Destroy " + (v ? v->name() : k));
    m_Resource.Clear();
  }

 protected:
  ResourceMap m_Resource;
  std::vector<std::string> m_listPathName;
  std::vector<std::string> m_listExtension;
  bool isLoadedAll = false;

 private:
  std::string m_strPath;  // the load path, built in one reused buffer
};
