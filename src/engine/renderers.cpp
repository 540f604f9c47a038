/*
 * Turns a renderer's local rectangle into four corners, either through the object's whole
 * transform or flattened into a given plane, and keeps a material's colours as a short list of
 * named values. Both corner functions get the rectangle from LocalRect, so a new kind of renderer
 * only has to supply that.
 */
#include "engine/renderers.h"

namespace engine {

void Renderer::WorldCorners(Vector3 out[4]) const {
  Vector2 bl, tr;
  LocalRect(bl, tr);
  const Transform& t = transform();
  out[0] = t.TransformPoint({bl.x, bl.y, 0});
  out[1] = t.TransformPoint({bl.x, tr.y, 0});
  out[2] = t.TransformPoint({tr.x, tr.y, 0});
  out[3] = t.TransformPoint({tr.x, bl.y, 0});
}

// The object's own rotation is left out; only its scale and position count. With an x scale of 2,
// local x 0.5 lands 1 unit along the plane's x axis.
void Renderer::CornersInPlane(Quaternion plane, Vector3 out[4]) const {
  Vector2 bl, tr;
  LocalRect(bl, tr);
  const Transform& t = transform();
  Vector3 s = t.lossyScale(), o = t.position();
  auto at = [&](float x, float y) { return o + plane * Vector3{x * s.x, y * s.y, 0}; };
  out[0] = at(bl.x, bl.y);
  out[1] = at(bl.x, tr.y);
  out[2] = at(tr.x, tr.y);
  out[3] = at(tr.x, bl.y);
}

void SpriteRenderer::LocalRect(Vector2& bottomLeft, Vector2& topRight) const {
  // Pivot (0.5, 0) with size (2, 4) gives (-1, 0) to (1, 4).
  bottomLeft = {-pivot.x * size.x, -pivot.y * size.y};
  topRight = {(1 - pivot.x) * size.x, (1 - pivot.y) * size.y};
}

void MeshRenderer::LocalRect(Vector2& bottomLeft, Vector2& topRight) const {
  bottomLeft = {center.x - size.x * 0.5f, center.y - size.y * 0.5f};
  topRight = {center.x + size.x * 0.5f, center.y + size.y * 0.5f};
}

Material::Material(std::string name, Color mainColor) : m_name(std::move(name)) {
  m_colors.emplace_back(std::string(kMainColor), mainColor);
}

const Color* Material::Find(std::string_view property) const {
  for (const auto& [name, c] : m_colors)
    if (name == property) return &c;
  return nullptr;
}

Color Material::GetColor(std::string_view property) const {
  const Color* c = Find(property);
  return c ? *c : Color::clear();
}

void Material::SetColor(std::string_view property, Color color) {
  if (Color* c = const_cast<Color*>(Find(property))) {
    *c = color;
    return;
  }
  // Growing the list may move its entries, so a pointer from Find must not be kept across this
  // call.
  m_colors.emplace_back(std::string(property), color);
}

}  // namespace engine
