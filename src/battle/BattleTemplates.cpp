/*
 * Turns the models file into templates that build game objects on demand. Register parses the
 * whole document into specs, then registers one builder per path; when the resources run that
 * builder, Build picks the function for the spec's kind, which adds colliders, views and anchor
 * children to the given root. The scene animation clips are kept apart in one list for the whole
 * process, which SceneClip searches by name.
 */
#include "battle/BattleTemplates.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "battle/Bomb.h"
#include "battle/BonelEffect.h"
#include "battle/ModelInfo.h"
#include "battle/Projectile.h"
#include "battle/Weapon.h"
#include "engine/animation.h"
#include "engine/colliders.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/renderers.h"

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using Json = nlohmann::json;

namespace {

enum class Kind { Enemy, SpecialItem, SpaceShip, Character, Effect, Projectile, Weapon };

struct Sphere {
  Vector3 center;
  float radius = 0;
};

// One flat record serves every kind, and each builder reads only the fields it needs. The defaults
// here stand for keys left out of the file, such as a radius of 0.5 and a size of 1 by 1.
struct ModelSpec {
  Kind kind = Kind::Effect;
  float radius = 0.5f;
  Vector2 size{1, 1};
  std::string animationSet;
  std::vector<Sphere> spheres;
  std::vector<Vector3> firePoints;
  bool fireTrans = false;
  Vector3 pilotAnchor;
  std::vector<Vector3> smogAnchors;
  std::vector<Vector2> flashSizes;
  std::string animation;
  bool loop = false;
  bool sprite = false;
  float spriteOffset = 0;
  // The outer list holds the muzzle groups, the inner ones the points of each group.
  std::vector<std::vector<Vector3>> fireGroups;
  int fireType = 0;
  bool useEffectIndex = false;
  float overlapMinAngle = 0;
  std::string bomb;
  bool bullet = false;
  std::string look;  // the stand-in look of its renderers (the asset manifest's "looks")
};

// The ship's hit flash is drawn in the look of the ship's look name with this after it.
constexpr const char* kFlashLook = "/Flash";

// Derives from std::exception through runtime_error, so the one catch in Register takes it
// together with the JSON library's own errors.
struct BadData : std::runtime_error {
  using std::runtime_error::runtime_error;
};

Kind ParseKind(const std::string& s) {
  if (s == "enemy") return Kind::Enemy;
  if (s == "specialItem") return Kind::SpecialItem;
  if (s == "spaceship") return Kind::SpaceShip;
  if (s == "character") return Kind::Character;
  if (s == "effect") return Kind::Effect;
  if (s == "projectile") return Kind::Projectile;
  if (s == "weapon") return Kind::Weapon;
  throw BadData("unknown kind \"" + s + "\"");
}

// The length is checked first, so [1, 2] gets a readable message; an element that is not a number
// makes get throw.
Vector3 ParseVector3(const Json& j) {
  if (!j.is_array() || j.size() != 3) throw BadData("a point is [x, y, z]");
  return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

Vector2 ParseVector2(const Json& j) {
  if (!j.is_array() || j.size() != 2) throw BadData("a size is [width, height]");
  return {j[0].get<float>(), j[1].get<float>()};
}

std::vector<Vector3> ParsePoints(const Json& j, const char* key) {
  std::vector<Vector3> out;
  for (const Json& p : j.value(key, Json::array())) out.push_back(ParseVector3(p));
  return out;
}

ModelSpec ParseSpec(const Json& j, Kind kind) {
  ModelSpec s;
  s.kind = kind;
  s.radius = j.value("radius", s.radius);
  if (!(s.radius >= 0)) throw BadData("a radius is 0 or more");
  if (j.contains("size")) s.size = ParseVector2(j["size"]);
  s.animationSet = j.value("animationSet", std::string());
  // A sphere must name both its centre and its radius: at() throws for a missing key, where
  // value() would fall back to a default.
  for (const Json& sp : j.value("spheres", Json::array()))
    s.spheres.push_back({ParseVector3(sp.at("center")), sp.at("radius").get<float>()});
  s.firePoints = ParsePoints(j, "firePoints");
  s.fireTrans = j.value("fireTrans", false);
  if (j.contains("pilotAnchor")) s.pilotAnchor = ParseVector3(j["pilotAnchor"]);
  s.smogAnchors = ParsePoints(j, "smogAnchors");
  for (const Json& f : j.value("flashSizes", Json::array())) s.flashSizes.push_back(ParseVector2(f));
  s.animation = j.value("animation", std::string());
  s.loop = j.value("loop", false);
  s.sprite = j.value("sprite", false);
  s.spriteOffset = j.value("spriteOffset", 0.0f);
  for (const Json& g : j.value("fireGroups", Json::array())) {
    std::vector<Vector3> group;
    for (const Json& p : g) group.push_back(ParseVector3(p));
    s.fireGroups.push_back(std::move(group));
  }
  s.fireType = j.value("fireType", 0);
  // The range is checked here because BuildWeapon casts the number to the enum without a look.
  if (s.fireType < WFT_All || s.fireType > WFT_FirePosRandom) throw BadData("a fire type is 0 to 4");
  s.useEffectIndex = j.value("useEffectIndex", false);
  s.overlapMinAngle = j.value("overlapMinAngle", 0.0f);
  s.bomb = j.value("bomb", std::string());
  s.bullet = j.value("bullet", false);
  s.look = j.value("look", std::string());
  if (!s.bomb.empty() && s.bomb != "electric" && s.bomb != "explosion")
    throw BadData("a bomb is \"electric\" or \"explosion\"");
  return s;
}

// The position is relative to the parent, so a muzzle or anchor made this way moves and turns with
// the object it belongs to.
GameObject* Child(GameObject& parent, const std::string& name, Vector3 local = Vector3::zero()) {
  GameObject* c = parent.engine().Create(name, &parent);
  c->transform().SetLocalPosition(local);
  return c;
}

// The skeleton sits on a child of its own, so the root keeps the colliders and the view. The
// component is returned for callers that set more on it, as BuildEnemy does.
engine::SkeletonAnimation* AddSkeleton(GameObject& parent, const ModelSpec& s) {
  GameObject* model = Child(parent, "Model");
  auto* ani = model->AddComponent<engine::SkeletonAnimation>();
  ani->size = s.size;
  ani->standIn = s.look;
  if (!s.animationSet.empty()) ani->SetAnimationSet(s.animationSet);
  return ani;
}

void AddCollider(GameObject& root, float radius) { root.AddComponent<engine::SphereCollider>()->radius = radius; }

void BuildEnemy(GameObject& root, const ModelSpec& s) {
  AddCollider(root, s.radius);
  // A collider added here carries only a radius, so each extra sphere gets its offset from a child
  // placed at its centre. Child names count from 1, so the sphere at index 0 is Sphere_1.
  for (size_t i = 0; i < s.spheres.size(); ++i)
    AddCollider(*Child(root, "Sphere_" + std::to_string(i + 1), s.spheres[i].center), s.spheres[i].radius);
  auto* view = root.AddComponent<MonsterModelInfo>();
  view->m_bFireTrans = s.fireTrans;
  // The transforms are stored in the file's order, so a muzzle's index in the view is its index in
  // firePoints.
  for (size_t i = 0; i < s.firePoints.size(); ++i)
    view->m_arrayTranFire.emplace_back(&Child(root, "Fire_" + std::to_string(i + 1), s.firePoints[i])->transform());
  engine::SkeletonAnimation* ani = AddSkeleton(root, s);
  // The movement turns the unit to face where it goes, across the game camera's view.
  ani->faceCamera = true;
  ani->gameObject().AddComponent<engine::HitFlash>()->target = ani;
}

void BuildSpecialItem(GameObject& root, const ModelSpec& s) {
  AddCollider(root, s.radius);
  root.AddComponent<SpecialItemModelInfo>();
  AddSkeleton(root, s);
}

void BuildSpaceShip(GameObject& root, const ModelSpec& s) {
  AddCollider(root, s.radius);
  auto* body = root.AddComponent<engine::MeshRenderer>();
  body->size = s.size;
  body->standIn = s.look;
  auto* ship = root.AddComponent<SpaceShip>();
  ship->m_tranPlayerPos = &Child(root, "PlayerPos", s.pilotAnchor)->transform();
  for (size_t i = 0; i < s.smogAnchors.size(); ++i)
    ship->m_tranSmog.emplace_back(&Child(root, "Smog_" + std::to_string(i + 1), s.smogAnchors[i])->transform());
  // Each size makes one flash child at the ship's origin. Its look is derived from the ship's, so
  // a ship look of A needs a look A/Flash as well.
  for (size_t i = 0; i < s.flashSizes.size(); ++i) {
    GameObject* flash = Child(root, "Flash_" + std::to_string(i + 1));
    auto* mesh = flash->AddComponent<engine::MeshRenderer>();
    mesh->size = s.flashSizes[i];
    mesh->standIn = s.look + kFlashLook;
    ship->m_objFlashEffect.emplace_back(flash);
  }
}

void BuildCharacter(GameObject& root, const ModelSpec& s) {
  root.AddComponent<CharacterModelInfo>();
  AddSkeleton(root, s);
}

void BuildEffect(GameObject& root, const ModelSpec& s) {
  auto* effect = root.AddComponent<BonelEffect>();
  effect->m_strAniName = s.animation;
  effect->m_bLoop = s.loop;
  AddSkeleton(root, s);
  // Only a bomb gets a collider; a plain effect is just its animation. ParseSpec has already
  // refused other names, so whatever is not electric below is an explosion.
  if (s.bomb.empty()) return;
  AddCollider(root, s.radius);
  if (s.bomb == "electric")
    root.AddComponent<ElectricBomb>();
  else
    root.AddComponent<ExplosionBomb>();
}

// A projectile: a circle collider of the radius (bullets), a box collider of the size (beams and lasers),
// and its view: a sprite of the size, or, when asked, the stretchable sprite view that grows from the
// origin along the projectile's way.
void BuildProjectile(GameObject& root, const ModelSpec& s) {
  root.AddComponent<engine::CircleCollider>()->radius = s.radius;
  root.AddComponent<engine::BoxCollider>()->size = s.size;
  if (s.bullet) root.AddComponent<Bullet>();
  // Without the flag the projectile still has a sprite, fixed at its full size on the root. The
  // flag chooses the stretchable view on a child, which leaves the root's colliders alone.
  if (!s.sprite) {
    auto* sprite = root.AddComponent<engine::SpriteRenderer>();
    sprite->size = s.size;
    sprite->standIn = s.look;
    return;
  }
  GameObject* view = Child(root, "Sprite");
  auto* sprite = view->AddComponent<engine::SpriteRenderer>();
  // The height starts at 0 and the pivot is the middle of the lower edge, so when the height grows
  // the sprite extends from the origin in one direction instead of both ways.
  sprite->size = {s.size.x, 0};
  sprite->pivot = {0.5f, 0};
  sprite->standIn = s.look;
  view->AddComponent<SpriteModelInfo>()->m_fOffset = s.spriteOffset;
}

// A weapon: its view over a moving part that carries the muzzle groups and the skeleton.
void BuildWeapon(GameObject& root, const ModelSpec& s) {
  auto* view = root.AddComponent<WeaponModelInfo>();
  // Muzzles and skeleton hang under this child and not under the root, so whatever moves it
  // through m_tranMove carries them along.
  GameObject* move = Child(root, "Move");
  view->m_tranMove = &move->transform();
  view->m_eFireType = static_cast<WeaponFireType>(s.fireType);
  view->m_bUseEffectIndex = s.useEffectIndex;
  view->m_fOverlapMinAngle = s.overlapMinAngle;
  // Names carry group and point, both from 1: the first muzzle of the second group is Fire_2_1. An
  // empty group is still pushed, so group indices match the file.
  for (size_t g = 0; g < s.fireGroups.size(); ++g) {
    WeaponModelInfo::stFirePos group;
    for (size_t i = 0; i < s.fireGroups[g].size(); ++i)
      group.m_arrayTranFire.emplace_back(
          &Child(*move, "Fire_" + std::to_string(g + 1) + "_" + std::to_string(i + 1), s.fireGroups[g][i])->transform());
    view->m_arrayFire.push_back(std::move(group));
  }
  AddSkeleton(*move, s);
}

void Build(GameObject& root, const ModelSpec& s) {
  switch (s.kind) {
    case Kind::Enemy: BuildEnemy(root, s); break;
    case Kind::SpecialItem: BuildSpecialItem(root, s); break;
    case Kind::SpaceShip: BuildSpaceShip(root, s); break;
    case Kind::Character: BuildCharacter(root, s); break;
    case Kind::Effect: BuildEffect(root, s); break;
    case Kind::Projectile: BuildProjectile(root, s); break;
    case Kind::Weapon: BuildWeapon(root, s); break;
  }
}

// Several paths may share one spec: an entry with three paths gives three of these pointing at the
// same model.
struct Entry {
  std::string path;
  std::shared_ptr<const ModelSpec> model;
};

void ParseEntries(const Json& list, bool effects, std::vector<Entry>& out) {
  for (const Json& j : list) {
    // Only the effects list may leave out the kind, and an explicit kind there still counts. In
    // the units list a missing kind throws.
    Kind kind = effects && !j.contains("kind") ? Kind::Effect : ParseKind(j.at("kind").get<std::string>());
    auto model = std::make_shared<const ModelSpec>(ParseSpec(j, kind));
    for (const Json& p : j.at("paths")) out.push_back({p.get<std::string>(), model});
  }
}

engine::TransformClip ParseClip(const Json& j) {
  engine::TransformClip clip;
  clip.name = j.at("name").get<std::string>();
  clip.duration = j.at("duration").get<float>();
  for (const Json& k : j.value("keys", Json::array())) {
    // A key is a time and a position, so [0.5, 1, 2, 3] puts the object at (1, 2, 3) half a second
    // in. Keys stay in the file's order.
    if (!k.is_array() || k.size() != 4) throw BadData("a key is [time, x, y, z]");
    clip.keys.push_back({k[0].get<float>(), {k[1].get<float>(), k[2].get<float>(), k[3].get<float>()}});
  }
  return clip;
}

// A local static is built on first use, so it does not depend on the order in which other globals
// are initialised.
std::vector<engine::TransformClip>& SceneClips() {
  static std::vector<engine::TransformClip> clips;
  return clips;
}

}  // namespace

// Everything is parsed into locals before anything is registered, so a mistake in the last entry
// leaves both the resources and the earlier clips as they were. A null error pointer is allowed;
// the reason is then dropped.
bool BattleTemplates::Register(engine::Resources& resources, std::string_view json, std::string* error) {
  std::vector<Entry> entries;
  std::vector<engine::TransformClip> clips;
  try {
    Json doc = Json::parse(json);
    if (!doc.is_object()) throw BadData("the models file is one object");
    ParseEntries(doc.value("units", Json::array()), false, entries);
    ParseEntries(doc.value("effects", Json::array()), true, entries);
    for (const Json& c : doc.value("sceneAnimations", Json::array())) clips.push_back(ParseClip(c));
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return false;
  }
  for (const Entry& e : entries) {
    std::shared_ptr<const ModelSpec> model = e.model;
    // The builder holds its own share of the spec, since the entries are gone once this function
    // returns while the template may run much later.
    resources.RegisterTemplate(e.path, [model](GameObject& root) { Build(root, *model); });
  }
  // Replaces the clips of an earlier call instead of adding to them, so a pointer got from
  // SceneClip must not be kept across another Register.
  SceneClips() = std::move(clips);
  return true;
}

bool BattleTemplates::RegisterFile(engine::Resources& resources, const std::string& file, std::string* error) {
  std::string text;
  if (!engine::ReadWholeFile(file, text)) {
    if (error) *error = "cannot read " + file;
    return false;
  }
  return Register(resources, text, error);
}

// The first clip of that name wins if the file has duplicates, and an unknown name gives null,
// which the caller has to check.
const engine::TransformClip* BattleTemplates::SceneClip(std::string_view name) {
  for (const engine::TransformClip& c : SceneClips())
    if (c.name == name) return &c;
  return nullptr;
}
