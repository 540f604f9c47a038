/*
 * Keeps the registry of assets, looks and render textures, fills it through single calls or from a
 * JSON manifest, and builds objects from registered templates. The typed adders all go through
 * Add, which checks the path, refuses duplicates, then stores the asset in an owning list and
 * indexes it by kind and path. Looks are kept apart from assets: exact names in one container,
 * prefixes in another ordered longest first. A manifest is turned into finished assets and looks
 * before the first of them is registered.
 */
#include "engine/resources.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"

namespace engine {

// The name is what follows the last slash, extension included: "ui/icons/coin" is named "coin". A
// path without a slash is its own name.
Asset::Asset(AssetKind kind, std::string path) : m_kind(kind), m_path(std::move(path)) {
  size_t slash = m_path.rfind('/');
  m_name = slash == std::string::npos ? m_path : m_path.substr(slash + 1);
}

AnimationSet::AnimationSet(std::string path, std::vector<AnimationData> animations)
    : Asset(kKind, std::move(path)), m_animations(std::move(animations)) {
  // Events may be given in any order. The stable sort keeps those with equal times in the order
  // they were given.
  for (auto& a : m_animations)
    std::stable_sort(a.events.begin(), a.events.end(),
                     [](const AnimationEventData& x, const AnimationEventData& y) { return x.time < y.time; });
}

// When two animations share a name, the earlier one is found.
const AnimationData* AnimationSet::Find(std::string_view animation) const {
  for (const auto& a : m_animations)
    if (a.name == animation) return &a;
  return nullptr;
}

const AtlasSprite* Atlas::GetSprite(std::string_view name) const {
  for (const auto& s : m_sprites)
    if (s.name == name) return &s;
  return nullptr;
}

// Adding the kind makes a texture and an atlas of the same path hash differently.
size_t Resources::KeyHash::operator()(const Key& k) const {
  return std::hash<std::string>()(k.path) * 31 + static_cast<size_t>(k.kind);
}

Resources::Resources() = default;
Resources::~Resources() = default;

// Takes ownership even when it refuses: the asset is then destroyed and the caller gets null. A
// bad path is logged as an error, a duplicate of the same kind and path only as a warning.
Asset* Resources::Add(std::unique_ptr<Asset> asset) {
  if (!IsSafeRelativePath(asset->path())) {
    LogError("Resources: '" + asset->path() + "' is not a plain relative asset path");
    return nullptr;
  }
  Key key{asset->kind(), asset->path()};
  if (m_index.count(key)) {
    LogWarning("Resources: '" + asset->path() + "' is registered already; the first one stays");
    return nullptr;
  }
  // Taken before the move below, which leaves the unique_ptr empty. The asset itself stays at its
  // address when the list grows, so the index can hold plain pointers.
  Asset* p = asset.get();
  m_assets.push_back(std::move(asset));
  m_index.emplace(std::move(key), p);
  return p;
}

Texture* Resources::AddTexture(std::string_view path, int width, int height) {
  // The cast holds because Add returns either the very object passed in or null, and null stays
  // null. The other typed adders rely on the same.
  return static_cast<Texture*>(Add(std::make_unique<Texture>(std::string(path), width, height)));
}

AudioClip* Resources::AddAudioClip(std::string_view path, float length) {
  return static_cast<AudioClip*>(Add(std::make_unique<AudioClip>(std::string(path), length)));
}

AnimationSet* Resources::AddAnimationSet(std::string_view path, std::vector<AnimationData> animations) {
  return static_cast<AnimationSet*>(Add(std::make_unique<AnimationSet>(std::string(path), std::move(animations))));
}

Atlas* Resources::AddAtlas(std::string_view path, std::vector<AtlasSprite> sprites) {
  return static_cast<Atlas*>(Add(std::make_unique<Atlas>(std::string(path), std::move(sprites))));
}

TextAsset* Resources::AddTextAsset(std::string_view path, std::string text) {
  return static_cast<TextAsset*>(Add(std::make_unique<TextAsset>(std::string(path), std::move(text))));
}

// The builder is only stored here; it runs on each Instantiate of the template.
Template* Resources::RegisterTemplate(std::string_view path, TemplateBuilder build, TemplateMeta meta) {
  return static_cast<Template*>(Add(std::make_unique<Template>(std::string(path), std::move(build), meta)));
}

// Counts the request before looking, so a path that is not registered is counted too. The count by
// path does not tell kinds apart.
Asset* Resources::Find(AssetKind kind, std::string_view path) {
  ++m_loads;
  ++m_loadsByPath[std::string(path)];
  auto it = m_index.find(Key{kind, std::string(path)});
  return it == m_index.end() ? nullptr : it->second;
}

// Finds assets at any depth below the folder, in registration order. The folder is given without a
// trailing slash, and an empty one yields nothing rather than everything.
std::vector<Asset*> Resources::FindAll(AssetKind kind, std::string_view folder) const {
  std::vector<Asset*> out;
  if (folder.empty()) return out;
  for (const auto& a : m_assets) {
    const std::string& p = a->path();
    // The slash test keeps "ui" from matching "uix/a" while "ui/a" and "ui/b/c" pass. The size
    // test comes first so that the index behind the folder name exists.
    if (a->kind() == kind && p.size() > folder.size() && p.compare(0, folder.size(), folder) == 0 &&
        p[folder.size()] == '/')
      out.push_back(a.get());
  }
  return out;
}

uint64_t Resources::loadCount(std::string_view path) const {
  auto it = m_loadsByPath.find(std::string(path));
  return it == m_loadsByPath.end() ? 0 : it->second;
}

// ---- looks ----

std::string StandInLook::LabelFor(std::string_view name) const {
  std::string out;
  LabelFor(name, out);
  return out;
}

// Replaces the first star of the label with the part of the name behind the prefix: label "E*"
// with prefix "enemy_" and name "enemy_12" gives "E12". With no prefix the whole name goes in. It
// only cuts by length, so the caller must pass a name that the look was found for.
void StandInLook::LabelFor(std::string_view name, std::string& out) const {
  out.assign(label);
  size_t star = out.find('*');
  if (star == std::string::npos) return;
  // The size check matters because substr throws when its start lies beyond the end. A name
  // shorter than the prefix just drops the star.
  std::string_view rest = name.size() >= prefix.size() ? name.substr(prefix.size()) : std::string_view();
  out.replace(star, 1, rest);
}

// The match is exact and case-sensitive. On failure the shape is left as it was.
bool ParseStandInShape(std::string_view text, StandInShape& shape) {
  static constexpr std::pair<std::string_view, StandInShape> kNames[] = {
      {"box", StandInShape::Box},           {"rounded", StandInShape::Rounded}, {"ellipse", StandInShape::Ellipse},
      {"diamond", StandInShape::Diamond},   {"triangle", StandInShape::Triangle}, {"hexagon", StandInShape::Hexagon},
      {"octagon", StandInShape::Octagon},   {"star", StandInShape::Star},       {"shield", StandInShape::Shield},
  };
  for (const auto& [n, s] : kNames)
    if (n == text) {
      shape = s;
      return true;
    }
  return false;
}

// Takes #rrggbb or #rrggbbaa in either letter case, with alpha 1 when it is left out: "#ff8000"
// gives 1, about 0.502, 0 and 1. The colour is written only after every digit has passed, so a
// failure leaves it unchanged.
bool ParseHexColor(std::string_view text, Color& color) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  float ch[4] = {1, 1, 1, 1};
  // Steps through pairs of digits. The length check above guarantees that both digits of a pair
  // exist and that c stays below 4.
  for (size_t i = 1, c = 0; i < text.size(); i += 2, ++c) {
    int v = 0;
    for (size_t j = i; j < i + 2; ++j) {
      char d = text[j];
      int x = d >= '0' && d <= '9' ? d - '0' : d >= 'a' && d <= 'f' ? d - 'a' + 10 : d >= 'A' && d <= 'F' ? d - 'A' + 10 : -1;
      if (x < 0) return false;
      // The first digit is the high one: "8f" becomes 8 * 16 + 15 = 143.
      v = v * 16 + x;
    }
    ch[c] = static_cast<float>(v) / 255.0f;
  }
  color = {ch[0], ch[1], ch[2], ch[3]};
  return true;
}

void Resources::AddLook(std::string_view name, StandInLook look) {
  // A look for an exact name has no prefix to cut, so LabelFor puts the whole name in place of the
  // star.
  look.prefix.clear();
  // emplace does nothing when the name is taken, so the first look for a name stays.
  m_looks.emplace(std::string(name), std::move(look));
}

// The first look for a prefix stays. A new one goes in front of the first shorter prefix, which
// keeps the list longest first and equal lengths in order of arrival.
void Resources::AddLookPrefix(StandInLook look) {
  for (const StandInLook& l : m_lookPrefixes)
    if (l.prefix == look.prefix) return;
  auto at = std::find_if(m_lookPrefixes.begin(), m_lookPrefixes.end(),
                         [&](const StandInLook& l) { return l.prefix.size() < look.prefix.size(); });
  m_lookPrefixes.insert(at, std::move(look));
}

// An exact name wins over a prefix. Among prefixes the first match is the longest, so
// "enemy_boss_1" takes the look of "enemy_boss_" before that of "enemy_". This relies on the order
// AddLookPrefix keeps.
const StandInLook* Resources::FindLook(std::string_view name) const {
  if (name.empty()) return nullptr;
  if (auto it = m_looks.find(name); it != m_looks.end()) return &it->second;
  for (const StandInLook& l : m_lookPrefixes)
    if (name.starts_with(l.prefix)) return &l;
  return nullptr;
}

// Render textures have no path and are not indexed, so Find does not return them. Each call makes
// a new one, owned by the registry.
RenderTexture* Resources::CreateRenderTexture(int width, int height, int depthBits, RenderTextureFormat format) {
  m_renderTextures.push_back(std::make_unique<RenderTexture>(width, height, depthBits, format));
  return m_renderTextures.back().get();
}

// ---- manifest ----

namespace {

using Json = nlohmann::json;

// Thrown by the helpers below and caught in LoadManifestJson. It is not a standard exception, so
// it needs its own catch clause there.
struct ManifestError {
  std::string text;
};

// The result refers into the parsed document and is valid only as long as that lives. The text in
// where opens the message, as in: textures[2]: missing "path".
const Json& Member(const Json& o, const char* key, const std::string& where) {
  auto it = o.find(key);
  if (it == o.end()) throw ManifestError{where + ": missing \"" + key + "\""};
  return *it;
}

std::string PathOf(const Json& o, const std::string& where) {
  const Json& p = Member(o, "path", where);
  if (!p.is_string()) throw ManifestError{where + ": \"path\" is not a text"};
  std::string s = p.get<std::string>();
  // Add checks the path as well, but would only log and skip that one asset. Checking here rejects
  // the whole manifest before anything is registered.
  if (!IsSafeRelativePath(s)) throw ManifestError{where + ": \"" + s + "\" is not a plain relative path"};
  return s;
}

double NumberOf(const Json& o, const char* key, const std::string& where) {
  const Json& v = Member(o, key, where);
  if (!v.is_number()) throw ManifestError{where + ": \"" + key + "\" is not a number"};
  double d = v.get<double>();
  // Written as a negated comparison so that NaN, which fails every comparison, is refused too.
  // Zero and 1e9 themselves are accepted.
  if (!(d >= 0) || d > 1e9) throw ManifestError{where + ": \"" + key + "\" is out of range"};
  return d;
}

int IntOf(const Json& o, const char* key, const std::string& where) {
  const Json& v = Member(o, key, where);
  // A number written as 3.0 counts as floating point in the JSON library and is refused.
  if (!v.is_number_integer()) throw ManifestError{where + ": \"" + key + "\" is not a whole number"};
  auto i = v.get<int64_t>();
  // Tested on the 64-bit value, before the narrowing to int could cut it. The largest number
  // accepted is 1048576.
  if (i < 0 || i > 1 << 20) throw ManifestError{where + ": \"" + key + "\" is out of range"};
  return static_cast<int>(i);
}

std::string TextOf(const Json& o, const char* key, const std::string& where) {
  const Json& v = Member(o, key, where);
  if (!v.is_string()) throw ManifestError{where + ": \"" + key + "\" is not a text"};
  return v.get<std::string>();
}

// A look and the names it is for (none for a prefix look).
struct ParsedLook {
  StandInLook look;
  std::vector<std::string> names;
};

// Reads one entry, looking for "prefix", then "names", then "name"; the first one present decides
// and the others are ignored. An entry with none of them fails on the missing "name".
ParsedLook LookOf(const Json& o, const std::string& where) {
  ParsedLook p;
  if (o.contains("prefix")) {
    p.look.prefix = TextOf(o, "prefix", where);
    // An empty prefix would match every name.
    if (p.look.prefix.empty()) throw ManifestError{where + ": an empty \"prefix\""};
  } else if (o.contains("names")) {
    const Json& list = o["names"];
    // An empty list has to fail here, because the loader takes a look without names for a prefix
    // look.
    if (!list.is_array() || list.empty()) throw ManifestError{where + ": \"names\" is not a list of texts"};
    for (const Json& n : list) {
      if (!n.is_string()) throw ManifestError{where + ": \"names\" is not a list of texts"};
      p.names.push_back(n.get<std::string>());
    }
  } else {
    p.names.push_back(TextOf(o, "name", where));
  }
  // Shape, colour and label are optional and keep the defaults of StandInLook when absent. The
  // contains test comes first because TextOf throws on a missing key.
  if (o.contains("shape") && !ParseStandInShape(TextOf(o, "shape", where), p.look.shape))
    throw ManifestError{where + ": unknown \"shape\""};
  if (o.contains("color") && !ParseHexColor(TextOf(o, "color", where), p.look.color))
    throw ManifestError{where + ": \"color\" is not #rrggbb or #rrggbbaa"};
  if (o.contains("label")) p.look.label = TextOf(o, "label", where);
  return p;
}

// A missing list is allowed and gives null, which callers skip; a value of another type rejects
// the manifest.
const Json* ListOf(const Json& root, const char* key) {
  auto it = root.find(key);
  if (it == root.end()) return nullptr;
  if (!it->is_array()) throw ManifestError{std::string("\"") + key + "\" is not a list"};
  return &*it;
}

}  // namespace

bool Resources::LoadManifestJson(std::string_view json, std::string* error) {
  // Parse and check everything first, so that a bad manifest adds nothing.
  std::vector<std::unique_ptr<Asset>> parsed;
  std::vector<ParsedLook> looks;
  try {
    Json root = Json::parse(json.begin(), json.end());
    if (!root.is_object()) throw ManifestError{"the manifest is not an object"};
    // Runs fn over the entries of one list and collects the assets it makes. Positions in messages
    // count from zero, so the first texture is "textures[0]".
    auto each = [&](const char* key, auto&& fn) {
      if (const Json* list = ListOf(root, key)) {
        size_t i = 0;
        for (const Json& o : *list) {
          std::string where = std::string(key) + "[" + std::to_string(i++) + "]";
          if (!o.is_object()) throw ManifestError{where + " is not an object"};
          parsed.push_back(fn(o, where));
        }
      }
    };
    each("textures", [](const Json& o, const std::string& w) -> std::unique_ptr<Asset> {
      return std::make_unique<Texture>(PathOf(o, w), IntOf(o, "width", w), IntOf(o, "height", w));
    });
    each("clips", [](const Json& o, const std::string& w) -> std::unique_ptr<Asset> {
      return std::make_unique<AudioClip>(PathOf(o, w), static_cast<float>(NumberOf(o, "length", w)));
    });
    each("animationSets", [](const Json& o, const std::string& w) -> std::unique_ptr<Asset> {
      std::string path = PathOf(o, w);
      const Json& list = Member(o, "animations", w);
      if (!list.is_array()) throw ManifestError{w + ": \"animations\" is not a list"};
      std::vector<AnimationData> anims;
      for (const Json& a : list) {
        if (!a.is_object()) throw ManifestError{w + ": an animation is not an object"};
        AnimationData d;
        d.name = TextOf(a, "name", w);
        // The name is read first so that messages about the rest can say which animation is meant,
        // as in "animationSets[0]/walk".
        d.duration = static_cast<float>(NumberOf(a, "duration", w + "/" + d.name));
        // Events are optional, and their order in the manifest is free since AnimationSet sorts
        // them.
        if (auto ev = a.find("events"); ev != a.end()) {
          if (!ev->is_array()) throw ManifestError{w + "/" + d.name + ": \"events\" is not a list"};
          for (const Json& e : *ev) {
            if (!e.is_object()) throw ManifestError{w + "/" + d.name + ": an event is not an object"};
            d.events.push_back({TextOf(e, "name", w), static_cast<float>(NumberOf(e, "time", w + "/" + d.name))});
          }
        }
        anims.push_back(std::move(d));
      }
      return std::make_unique<AnimationSet>(std::move(path), std::move(anims));
    });
    each("atlases", [](const Json& o, const std::string& w) -> std::unique_ptr<Asset> {
      std::string path = PathOf(o, w);
      const Json& list = Member(o, "sprites", w);
      if (!list.is_array()) throw ManifestError{w + ": \"sprites\" is not a list"};
      std::vector<AtlasSprite> sprites;
      for (const Json& s : list) {
        if (!s.is_object()) throw ManifestError{w + ": a sprite is not an object"};
        sprites.push_back({TextOf(s, "name", w), IntOf(s, "width", w), IntOf(s, "height", w)});
      }
      return std::make_unique<Atlas>(std::move(path), std::move(sprites));
    });
    each("textAssets", [](const Json& o, const std::string& w) -> std::unique_ptr<Asset> {
      return std::make_unique<TextAsset>(PathOf(o, w), TextOf(o, "text", w));
    });
    // Looks are not assets, so they cannot go through each and are collected in their own list.
    if (const Json* list = ListOf(root, "looks")) {
      size_t i = 0;
      for (const Json& o : *list) {
        std::string where = "looks[" + std::to_string(i++) + "]";
        if (!o.is_object()) throw ManifestError{where + " is not an object"};
        looks.push_back(LookOf(o, where));
      }
    }
  } catch (const ManifestError& e) {
    if (error) *error = e.text;
    return false;
  } catch (const nlohmann::json::exception& e) {
    if (error) *error = std::string("manifest: ") + e.what();
    return false;
  }
  // Duplicates do not fail the manifest: Add warns and keeps the asset registered first, and
  // loading still returns true.
  for (auto& a : parsed) Add(std::move(a));
  for (ParsedLook& p : looks) {
    // Moving the look out is harmless to the loop below, which has no names to run over in this
    // case. Otherwise each name gets its own copy.
    if (p.names.empty()) AddLookPrefix(std::move(p.look));
    for (const std::string& n : p.names) AddLook(n, p.look);
  }
  return true;
}

bool Resources::LoadManifestFile(const std::string& file, std::string* error) {
  std::string text;
  if (!ReadWholeFile(file, text)) {
    if (error) *error = "cannot read " + file;
    return false;
  }
  return LoadManifestJson(text, error);
}

// ---- templates (Engine members that need the registry) ----

GameObject* Engine::Instantiate(const Template& t, GameObject* parent) {
  // The root is inactive while the builder runs and while it is attached to the parent, and takes
  // the template's own active flag last. Activation therefore meets a fully built object already
  // in its place. A template without a builder gives a bare object with the template's name.
  GameObject* root = Create(t.name());
  root->SetActive(false);
  if (t.builder()) t.builder()(*root);
  if (parent) root->transform().SetParent(&parent->transform(), false);
  root->SetActive(t.meta().active);
  return root;
}

// An unknown path is logged and gives null, so callers must check the result.
GameObject* Engine::Instantiate(std::string_view templatePath, GameObject* parent) {
  Template* t = m_platform.resources.Load<Template>(templatePath);
  if (!t) {
    log().Error("Instantiate: no template '" + std::string(templatePath) + "'");
    return nullptr;
  }
  return Instantiate(*t, parent);
}

}  // namespace engine
