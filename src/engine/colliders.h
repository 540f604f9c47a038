// Collider data: shapes that templates carry so that code can read their sizes. There is no physics:
// nothing moves, collides or is queried through these.
#pragma once

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class Collider : public Component {
 public:
  bool isTrigger = false;
};

// A sphere in its object's local space (the radius is not scaled by the transform).
class SphereCollider final : public Collider {
 public:
  float radius = 0.5f;
  Vector3 center;
};

// A circle in the XY plane of its object's local space.
class CircleCollider final : public Collider {
 public:
  float radius = 0.5f;
  Vector2 center;
};

// A rectangle in the XY plane of its object's local space, centred on the offset.
class BoxCollider final : public Collider {
 public:
  Vector2 size{1, 1};
  Vector2 offset;
};

}  // namespace engine
