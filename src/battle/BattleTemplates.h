// The battle's model and effect templates, built in code from data: a models file lists each template
// path with its kind and sizes (collision radius, extra spheres, fire points, pilot and smoke anchors,
// flash overlays, drawn size, animation set, stored effect animation), and Register adds one template
// builder per path to the resource registry. The animation sets themselves are assets of the manifest.
//
//   { "units": [ { "kind": "enemy", "paths": ["Unit/Enemy/Monster_101"], "radius": 0.6,
//                  "animationSet": "Animation/Unit/Monster", "firePoints": [[0, 0.8, 0]] } ],
//     "effects": [ { "paths": ["Effect/Effect_Hit"], "animationSet": "Animation/Effect/Effect_Hit" } ],
//     "sceneAnimations": [ { "name": "CameraShake", "duration": 0.3, "keys": [[0, 0, 0, 0], ...] } ] }
//
// Kinds: "enemy" (monsters and bosses: the unit pool adds the unit), "specialItem", "spaceship",
// "character", "weapon" (a moving part with the muzzle groups "fireGroups" [[[x, y, z], ...], ...], the
// "fireType" 0 to 4, "useEffectIndex" and "overlapMinAngle"), "effect"; an effect entry may say "kind": "projectile" (a circle collider of the radius, a box
// collider of the size, with "bullet": true its own Bullet (shots of any projectile type then fly as
// bullets) and, with "sprite": true, a stretchable sprite view with its "spriteOffset"); an
// effect entry with "bomb": "electric" or "explosion" carries that bomb, whose blast radius is "radius".
// Keys of a scene animation are [time, x, y, z].
#pragma once

#include <string>
#include <string_view>

#include "engine/resources.h"
#include "engine/transform_animation.h"

class BattleTemplates {
 public:
  // Registers every template of the text; false (nothing registered) with the reason for a bad text.
  static bool Register(engine::Resources& resources, std::string_view json, std::string* error = nullptr);
  static bool RegisterFile(engine::Resources& resources, const std::string& file, std::string* error = nullptr);
  // A scene animation of the last registered text, or null.
  static const engine::TransformClip* SceneClip(std::string_view name);
};
