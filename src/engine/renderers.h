// World renderers: components that draw in world space (sprites and meshes) for the cameras whose
// culling mask holds their object's layer. They hold what is drawn, not how: the render walk
// (engine/render.h) hands them to the platform's backend.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class Atlas;

class Renderer : public Component {
 public:
  int sortingOrder = 0;  // drawn in increasing order within a camera, before the widgets
  // What a window draws it as when it has no art: the look (resources.h) and the image under assets/ of
  // this name. Empty: its sprite's name, else (models) its animation set's path or its object's name.
  std::string standIn;
  // Drawn upright in the plane of each camera that draws it, whatever way its object is turned (a model
  // turned to face where it goes, seen from a camera looking across that turn).
  bool faceCamera = false;

  // The drawn rectangle's corners in world space: bottom-left, top-left, top-right, bottom-right.
  void WorldCorners(Vector3 out[4]) const;
  // The same rectangle, scaled as the object is, laid in a plane of the given rotation through the
  // object's origin.
  void CornersInPlane(Quaternion plane, Vector3 out[4]) const;

 protected:
  // The rectangle in local space.
  virtual void LocalRect(Vector2& bottomLeft, Vector2& topRight) const = 0;
};

// A sprite drawn as a rectangle of the given size; the pivot (0..1 over the rectangle) sits at the
// object's origin.
class SpriteRenderer final : public Renderer {
 public:
  const Atlas* atlas = nullptr;
  std::string spriteName;
  Vector2 size{1, 1};  // the drawn size in local units
  Vector2 pivot{0.5f, 0.5f};
  Color color;
  bool flipX = false, flipY = false;

 protected:
  void LocalRect(Vector2& bottomLeft, Vector2& topRight) const override;
};

// Named colour properties of a mesh's material; "_Color" is the main colour.
class Material {
 public:
  static constexpr std::string_view kMainColor = "_Color";

  explicit Material(std::string name = "", Color mainColor = Color::white());
  const std::string& name() const { return m_name; }
  bool HasProperty(std::string_view property) const { return Find(property) != nullptr; }
  // Clear when the material has no such property.
  Color GetColor(std::string_view property) const;
  // Adds the property when it is missing.
  void SetColor(std::string_view property, Color color);
  Color color() const { return GetColor(kMainColor); }
  void SetColor(Color c) { SetColor(kMainColor, c); }

 private:
  const Color* Find(std::string_view property) const;
  std::string m_name;
  std::vector<std::pair<std::string, Color>> m_colors;
};

// A mesh, drawn as a stand-in rectangle of the given size around its centre in local space.
class MeshRenderer final : public Renderer {
 public:
  std::string meshName;
  Vector2 size{1, 1};
  Vector3 center;
  std::vector<Material> materials{Material()};

  // The first material, or null without any.
  Material* material() { return materials.empty() ? nullptr : &materials.front(); }
  const Material* material() const { return materials.empty() ? nullptr : &materials.front(); }

 protected:
  void LocalRect(Vector2& bottomLeft, Vector2& topRight) const override;
};

}  // namespace engine
