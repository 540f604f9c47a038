// Base of the HUD elements and list rows: transform access through virtual operations.
#pragma once

#include "engine/math.h"
#include "engine/object.h"

class UIBase : public engine::Component {
 public:
  // Creation step: keeps the transform.
  void Awake() override { m_trans = &transform(); }
  engine::Transform* GetTransform() const { return m_trans ? m_trans : &transform(); }

  virtual engine::Vector3 GetLocalPosition() const { return GetTransform()->localPosition(); }
  virtual void SetLocalPosition(engine::Vector3 pos) { GetTransform()->SetLocalPosition(pos); }
  virtual engine::Vector3 GetPosition() const { return GetTransform()->position(); }
  virtual void SetPosition(engine::Vector3 pos) { GetTransform()->SetPosition(pos); }
  virtual engine::Vector3 GetLocalScale() const { return GetTransform()->localScale(); }
  // Uniform.
  virtual void SetLocalScale(float fScale) { GetTransform()->SetLocalScale({fScale, fScale, fScale}); }
  virtual engine::Quaternion GetLocalRotation() const { return GetTransform()->localRotation(); }
  virtual void SetLocalRotation(engine::Quaternion rot) { GetTransform()->SetLocalRotation(rot); }
  virtual engine::Vector3 GetLocalEulerAngles() const { return GetTransform()->localRotation().eulerAngles(); }
  // From Euler angles, as the rotation in world space.
  virtual void SetLocalEulerAngles(engine::Vector3 euler) { GetTransform()->SetRotation(engine::Quaternion::Euler(euler)); }
  // Re-parents; with bInit the local position, scale and rotation are reset.
  virtual void ChangeParent(engine::Transform* transParent, bool bInit);

 protected:
  engine::Transform* m_trans = nullptr;
};
