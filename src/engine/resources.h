// The resource registry: assets as data (textures, audio clips, animation sets, sprite atlases, text
// assets) described by an asset manifest, and templates ("prefabs") registered as builder functions.
//
// Every asset has a path of plain names ("BackGround/BG_01_01"); its own name is the last segment. Load
// looks the path up in the registry and nothing else: a name that comes from outside (a server reply, a
// design row) never reaches the file system.
//
// Manifest (JSON):
//   { "textures":      [ { "path": "BackGround/BG_01_01", "width": 2560, "height": 720 } ],
//     "clips":         [ { "path": "Sound/BGM/bgm_title", "length": 96.0 } ],
//     "animationSets": [ { "path": "Effect/Effect_Hit",
//                          "animations": [ { "name": "animation", "duration": 0.5,
//                                            "events": [ { "name": "hit", "time": 0.1 } ] } ] } ],
//     "atlases":       [ { "path": "UI/Atlas/Atlas_Common", "sprites": [ { "name": "icon", "width": 64, "height": 64 } ] } ],
//     "textAssets":    [ { "path": "Info/notice", "text": "..." } ],
//     "looks":         [ { "name": "icon_gold", "shape": "ellipse", "color": "#f0c030", "label": "G" },
//                        { "prefix": "icon_skill_", "shape": "rounded", "color": "#8060c0", "label": "S*" } ] }
// A look says how a window draws a sprite or a model that has no image: "name" (or "names") for the
// sprite or stand-in names it is for, or "prefix" for every name that starts so; "*" in the label stands
// for the rest of the name after the prefix.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math.h"

namespace engine {

class GameObject;

// The shape a stand-in fills in its rectangle.
enum class StandInShape : uint8_t { Box, Rounded, Ellipse, Diamond, Triangle, Hexagon, Octagon, Star, Shield };

// How something without an image is drawn: a shape in a colour, and a short label inside it.
struct StandInLook {
  std::string prefix;  // empty for a look given by name
  StandInShape shape = StandInShape::Box;
  Color color = Color::white();
  std::string label;
  // The label for a name the look was found for: "*" becomes the rest of the name after the prefix.
  std::string LabelFor(std::string_view name) const;
  void LabelFor(std::string_view name, std::string& out) const;
};

// The shape's name in the manifest ("box", "rounded", ...), or false.
bool ParseStandInShape(std::string_view text, StandInShape& shape);
// "#rrggbb" or "#rrggbbaa", or false.
bool ParseHexColor(std::string_view text, Color& color);

enum class AssetKind : uint8_t { Texture, AudioClip, AnimationSet, Atlas, TextAsset, Template };

class Asset {
 public:
  virtual ~Asset() = default;
  Asset(const Asset&) = delete;
  Asset& operator=(const Asset&) = delete;
  const std::string& path() const { return m_path; }
  // The last segment of the path.
  const std::string& name() const { return m_name; }
  AssetKind kind() const { return m_kind; }

 protected:
  Asset(AssetKind kind, std::string path);

 private:
  AssetKind m_kind;
  std::string m_path, m_name;
};

class Texture : public Asset {
 public:
  static constexpr AssetKind kKind = AssetKind::Texture;
  Texture(std::string path, int width, int height) : Asset(kKind, std::move(path)), m_width(width), m_height(height) {}
  int width() const { return m_width; }
  int height() const { return m_height; }

 protected:
  Texture(AssetKind kind, std::string path, int width, int height)
      : Asset(kind, std::move(path)), m_width(width), m_height(height) {}

 private:
  int m_width, m_height;
};

enum class RenderTextureFormat : uint8_t { ARGB32, RGB565, ARGBHalf, Depth };

// A texture that cameras draw into. Not a registry asset: made by code, owned by the registry.
class RenderTexture final : public Texture {
 public:
  RenderTexture(int width, int height, int depthBits, RenderTextureFormat format)
      : Texture(AssetKind::Texture, "", width, height), m_depth(depthBits), m_format(format) {}
  int depth() const { return m_depth; }
  RenderTextureFormat format() const { return m_format; }

 private:
  int m_depth;
  RenderTextureFormat m_format;
};

class AudioClip final : public Asset {
 public:
  static constexpr AssetKind kKind = AssetKind::AudioClip;
  AudioClip(std::string path, float length) : Asset(kKind, std::move(path)), m_length(length) {}
  // Seconds.
  float length() const { return m_length; }

 private:
  float m_length;
};

struct AnimationEventData {
  std::string name;
  float time = 0;
};

struct AnimationData {
  std::string name;
  float duration = 0;
  std::vector<AnimationEventData> events;  // by time
};

// The animations of one skeletal model.
class AnimationSet final : public Asset {
 public:
  static constexpr AssetKind kKind = AssetKind::AnimationSet;
  AnimationSet(std::string path, std::vector<AnimationData> animations);
  const AnimationData* Find(std::string_view animation) const;
  const std::vector<AnimationData>& animations() const { return m_animations; }

 private:
  std::vector<AnimationData> m_animations;
};

struct AtlasSprite {
  std::string name;
  int width = 0, height = 0;
};

class Atlas final : public Asset {
 public:
  static constexpr AssetKind kKind = AssetKind::Atlas;
  Atlas(std::string path, std::vector<AtlasSprite> sprites) : Asset(kKind, std::move(path)), m_sprites(std::move(sprites)) {}
  const AtlasSprite* GetSprite(std::string_view name) const;
  const std::vector<AtlasSprite>& sprites() const { return m_sprites; }

 private:
  std::vector<AtlasSprite> m_sprites;
};

class TextAsset final : public Asset {
 public:
  static constexpr AssetKind kKind = AssetKind::TextAsset;
  TextAsset(std::string path, std::string text) : Asset(kKind, std::move(path)), m_text(std::move(text)) {}
  const std::string& text() const { return m_text; }

 private:
  std::string m_text;
};

// What can be read of a template without building it.
struct TemplateMeta {
  // The popup identity when the template's root carries a popup.
  std::optional<int> popupId;
  // The root's own active flag after building.
  bool active = true;
};

// Fills the root object of a new copy (components, children). The root is inactive while it runs, so the
// components wake once the whole copy is built.
using TemplateBuilder = std::function<void(GameObject& root)>;

class Template final : public Asset {
 public:
  static constexpr AssetKind kKind = AssetKind::Template;
  Template(std::string path, TemplateBuilder build, TemplateMeta meta)
      : Asset(kKind, std::move(path)), m_build(std::move(build)), m_meta(meta) {}
  const TemplateMeta& meta() const { return m_meta; }
  const TemplateBuilder& builder() const { return m_build; }

 private:
  TemplateBuilder m_build;
  TemplateMeta m_meta;
};

class Resources {
 public:
  Resources();
  ~Resources();
  Resources(const Resources&) = delete;
  Resources& operator=(const Resources&) = delete;

  // Adds the manifest's assets (a path already present keeps its first asset). False, and nothing added,
  // for a text that is not a valid manifest; the reason goes to error.
  bool LoadManifestJson(std::string_view json, std::string* error = nullptr);
  bool LoadManifestFile(const std::string& file, std::string* error = nullptr);

  // Registration; null (and logged) when the path is not a plain relative path or is already taken.
  Texture* AddTexture(std::string_view path, int width, int height);
  AudioClip* AddAudioClip(std::string_view path, float length);
  AnimationSet* AddAnimationSet(std::string_view path, std::vector<AnimationData> animations);
  Atlas* AddAtlas(std::string_view path, std::vector<AtlasSprite> sprites);
  TextAsset* AddTextAsset(std::string_view path, std::string text);
  Template* RegisterTemplate(std::string_view path, TemplateBuilder build, TemplateMeta meta = {});
  // A look for a name, or (prefix set) for the names starting with its prefix; the first one given stays.
  void AddLook(std::string_view name, StandInLook look);
  void AddLookPrefix(StandInLook look);
  // The look given for the name, else that of its longest prefix given; null without either.
  const StandInLook* FindLook(std::string_view name) const;

  // The asset of that kind at exactly that path, or null.
  template <class T>
  T* Load(std::string_view path) {
    return static_cast<T*>(Find(T::kKind, path));
  }
  // Every asset of that kind in the folder and its sub-folders, in registration order.
  template <class T>
  std::vector<T*> LoadAll(std::string_view folder) {
    std::vector<T*> out;
    for (Asset* a : FindAll(T::kKind, folder)) out.push_back(static_cast<T*>(a));
    return out;
  }

  // A new render texture; kept for the rest of the run.
  RenderTexture* CreateRenderTexture(int width, int height, int depthBits, RenderTextureFormat format);
  size_t renderTextureCount() const { return m_renderTextures.size(); }

  // Calls of Load (hits and misses) since the start, for tests of the caches above.
  uint64_t loadCount() const { return m_loads; }
  uint64_t loadCount(std::string_view path) const;
  // Assets are small data kept for the whole run; the request is only counted.
  void UnloadUnusedAssets() { ++m_unloadRequests; }
  uint64_t unloadRequests() const { return m_unloadRequests; }

 private:
  Asset* Find(AssetKind kind, std::string_view path);
  std::vector<Asset*> FindAll(AssetKind kind, std::string_view folder) const;
  Asset* Add(std::unique_ptr<Asset> asset);

  struct Key {
    AssetKind kind;
    std::string path;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  std::vector<std::unique_ptr<Asset>> m_assets;  // registration order
  std::unordered_map<Key, Asset*, KeyHash> m_index;
  std::unordered_map<std::string, uint64_t> m_loadsByPath;
  std::vector<std::unique_ptr<RenderTexture>> m_renderTextures;
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
  };
  std::unordered_map<std::string, StandInLook, NameHash, std::equal_to<>> m_looks;
  std::vector<StandInLook> m_lookPrefixes;  // longest prefix first
  uint64_t m_loads = 0;
  uint64_t m_unloadRequests = 0;
};

}  // namespace engine
