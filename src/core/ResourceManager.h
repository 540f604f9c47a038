// The asset caches of the game, the index of popup templates by popup identity, and the free list of
// render textures for the model previews.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameResource.h"
#include "core/KilnSingleton.h"
#include "engine/engine.h"

// The popup identities (ui/UI_ID.h); the caches only key on them.
enum UI_ID : int32_t;

// Template cache that also indexes the popup templates by their identity.
class UIGameResource : public GameResource<engine::Template> {
 public:
  using GameResource::GameResource;
  // Builds the popup index once: everything under the first folder is loaded, and every template that
  // carries a popup is indexed by its identity (the first template of an identity stays).
  void Init();
  engine::Template* GetPopUpUI(UI_ID id) const;

 protected:
  std::map<UI_ID, engine::Template*> m_dicPopup;
};

class ResourceManager : public KilnSingleton<ResourceManager> {
 public:
  static constexpr int kRenderTextureSize = 512;
  static constexpr int kRenderTextureDepth = 16;

  engine::Template* GetEffectPrefab(std::string_view strName) { return GetPrefab(strName, m_EffectResource); }
  engine::Template* GetUnitPrefab(std::string_view strFileName) { return GetPrefab(strFileName, m_UnitPrefabResource); }
  engine::Template* GetUIPrefab(std::string_view strName) { return GetPrefab(strName, m_UIPrefabResource); }
  engine::Texture* GetTexture(std::string_view strName) { return GetPrefab(strName, m_TextureResource); }
  engine::AudioClip* GetAudioClip(std::string_view strName) { return GetPrefab(strName, m_AudioResource); }
  engine::TextAsset* GetInfo(std::string_view strName) { return GetPrefab(strName, m_InfoResource); }
  // The atlas of that name, none when missing.
  engine::Atlas* GetAtlas(std::string_view strName) { return GetPrefab(strName, m_AtlasResource); }
  // The distinct atlases of every name the atlas cache holds.
  std::vector<engine::Atlas*> GetAllAtlasInResources();
  // The atlas of the first cached atlas name that the sprite name contains, else none.
  engine::Atlas* FindAtlasInSpriteName(std::string_view strSpriteName);
  bool IsThereAudioClip(std::string_view strName) { return GetAudioClip(strName) != nullptr; }

  // Indexes the popup templates; only the first call does anything.
  void InitPopUpUI() { m_UIPrefabResource.Init(); }
  engine::Template* GetPopUpUIPrefab(UI_ID eUIID) const { return m_UIPrefabResource.GetPopUpUI(eUIID); }

  void DelEffectPrefab(std::string_view strName) { DelPrefab(strName, m_EffectResource); }
  void DelUnitPrefab(std::string_view strName) { DelPrefab(strName, m_UnitPrefabResource); }
  void DelUIPrefab(std::string_view strName) { DelPrefab(strName, m_UIPrefabResource); }
  void DelAtlas(std::string_view strName) { DelPrefab(strName, m_AtlasResource); }
  void DelTexture(std::string_view strName) { DelPrefab(strName, m_TextureResource); }
  void DelAudioClip(std::string_view strName) { DelPrefab(strName, m_AudioResource); }
  void DelInfo(std::string_view strName) { DelPrefab(strName, m_InfoResource); }

  void ReleaseEffectResource() { m_EffectResource.AllDestroy(); }
  void LogOut();
  void AudioResourceAllLoad() { m_AudioResource.AllResourceLoad(); }

  // The engine's load of one asset and of a whole folder.
  template <class T>
  T* ResourceLoad(std::string_view strPath) {
    return engine::CurrentEngine().platform().resources.Load<T>(strPath);
  }
  template <class T>
  std::vector<T*> ResourceLoadAll(std::string_view strPath) {
    return engine::CurrentEngine().platform().resources.LoadAll<T>(strPath);
  }

  // A free render texture (512 x 512, 16-bit depth, ARGB32), made when none is free; recorded as lent.
  engine::RenderTexture* GetRenderTexture();
  // Takes back a lent texture; anything else is ignored.
  void DelRenderTexture(engine::RenderTexture* rt);

  const GameResource<engine::Template>& effectResource() const { return m_EffectResource; }
  const GameResource<engine::Template>& unitPrefabResource() const { return m_UnitPrefabResource; }
  const UIGameResource& uiPrefabResource() const { return m_UIPrefabResource; }
  const GameResource<engine::Texture>& textureResource() const { return m_TextureResource; }
  const GameResource<engine::AudioClip>& audioResource() const { return m_AudioResource; }

 protected:
  template <class T>
  static void DelPrefab(std::string_view strName, GameResource<T>& cache) {
    engine::LogInfo(std::string(strName));
    if (!strName.empty()) cache.Destroy(strName);
  }
  // None for an empty name, else the cache's asset.
  template <class T>
  static T* GetPrefab(std::string_view strName, GameResource<T>& cache) {
    return strName.empty() ? nullptr : cache.LoadResource(strName);
  }

  GameResource<engine::Template> m_EffectResource{
      "Effect, Effect/Projectile, Effect/MonsterProjectile, Effect/Skill", ""};
  GameResource<engine::Template> m_UnitPrefabResource{
      "Unit/Player, Unit/SpaceShip, Unit/Enemy, Unit/SpecialItem, Unit/Weapon, Unit/Weapon/User, Unit/Weapon/Small, "
      "Unit/Weapon/Medium, Unit/Weapon/Large",
      ""};
  UIGameResource m_UIPrefabResource{"UI, UI/Popup, UI/Prefabs", ""};
  GameResource<engine::Texture> m_TextureResource{"UI/Texture, BackGround", ".png, .jpg"};
  GameResource<engine::Atlas> m_AtlasResource{"UI/Atlas", ""};
  GameResource<engine::AudioClip> m_AudioResource{"Sound, Sound/BGM, Sound/Effect, Sound/UI, Sound/Voice",
                                                  ".ogg, .wav"};
  GameResource<engine::TextAsset> m_InfoResource{"Info", ".txt, .bytes, .xml, .xml.bytes"};

  std::vector<engine::RenderTexture*> m_listUseRenderTexture;
  std::vector<engine::RenderTexture*> m_stackRenderTexture;
};
