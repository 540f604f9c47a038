/*
 * Builds the popup index, searches the cached atlases and recycles render textures. Popups and
 * atlases are found through the name caches, whereas render textures move between a lent list and
 * a free stack.
 */
#include "core/ResourceManager.h"

#include <algorithm>

// ---- UIGameResource ----

void UIGameResource::Init() {
  // An empty index counts as not built, so a call that found no popup is followed by another scan.
  if (!m_dicPopup.empty()) return;
  AllResourceLoad();
  for (const auto& [name, t] : m_Resource)
    if (t && t->meta().popupId) m_dicPopup.emplace(static_cast<UI_ID>(*t->meta().popupId), t);
}

engine::Template* UIGameResource::GetPopUpUI(UI_ID id) const {
  auto it = m_dicPopup.find(id);
  return it == m_dicPopup.end() ? nullptr : it->second;
}

// ---- ResourceManager ----

std::vector<engine::Atlas*> ResourceManager::GetAllAtlasInResources() {
  std::vector<engine::Atlas*> out;
  for (const std::string& name : m_AtlasResource.GetResourceNames()) {
    engine::Atlas* a = GetAtlas(name);
    // Several names may lead to one atlas, so repeats are dropped.
    if (a && std::find(out.begin(), out.end(), a) == out.end()) out.push_back(a);
  }
  return out;
}

engine::Atlas* ResourceManager::FindAtlasInSpriteName(std::string_view strSpriteName) {
  // Caching order decides between several matches: if "Icon" was cached before "IconBig", the
  // sprite "IconBig_01" gets "Icon".
  for (const std::string& name : m_AtlasResource.GetResourceNames())
    if (strSpriteName.find(name) != std::string_view::npos) return GetAtlas(name);
  return nullptr;
}

// The caches fill again on later requests; render textures are left alone.
void ResourceManager::LogOut() {
  m_EffectResource.AllDestroy();
  m_UnitPrefabResource.AllDestroy();
  m_UIPrefabResource.AllDestroy();
  m_TextureResource.AllDestroy();
  m_AtlasResource.AllDestroy();
  m_AudioResource.AllDestroy();
  m_InfoResource.AllDestroy();
}

engine::RenderTexture* ResourceManager::GetRenderTexture() {
  engine::RenderTexture* rt;
  if (!m_stackRenderTexture.empty()) {
    rt = m_stackRenderTexture.back();
    m_stackRenderTexture.pop_back();
  } else {
    rt = engine::CurrentEngine().platform().resources.CreateRenderTexture(
        kRenderTextureSize, kRenderTextureSize, kRenderTextureDepth, engine::RenderTextureFormat::ARGB32);
  }
  m_listUseRenderTexture.push_back(rt);
  return rt;
}

void ResourceManager::DelRenderTexture(engine::RenderTexture* rt) {
  auto it = std::find(m_listUseRenderTexture.begin(), m_listUseRenderTexture.end(), rt);
  // A second return is ignored, so one texture cannot be lent to two users.
  if (!rt || it == m_listUseRenderTexture.end()) return;
  m_stackRenderTexture.push_back(rt);
  m_listUseRenderTexture.erase(it);
}
