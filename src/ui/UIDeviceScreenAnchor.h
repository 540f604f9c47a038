// Behaviours that templates carry and that do nothing: the screen anchors of a device, a zoom, and a named
// reference to an object's field.
#pragma once

#include <string>

#include "engine/object.h"

class UIDeviceScreenAnchor : public engine::Component {
 public:
  engine::Transform* m_anchorTop = nullptr;
  engine::Transform* m_anchorRightTop = nullptr;
  engine::Transform* m_anchorLeftTop = nullptr;
  engine::Transform* m_anchorLeft = nullptr;
  engine::Transform* m_anchorBottom = nullptr;
  engine::Transform* m_anchorRightBottom = nullptr;
  engine::Transform* m_anchorLeftBottom = nullptr;

  void Start() override {}
};

class UIZoomInOut : public engine::Component {
 public:
  void Start() override {}
};

class ObjectField {
 public:
  ObjectField(engine::Object* fieldOnwer, std::string fieldName)
      : m_fieldOnwer(fieldOnwer), m_fieldName(std::move(fieldName)) {}

  engine::Object* m_fieldOnwer;
  std::string m_fieldName;
};
