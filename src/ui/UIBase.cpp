/*
 * Re-parents an element; the optional reset comes after SetParent because local values are
 * relative to the parent.
 */
#include "ui/UIBase.h"

void UIBase::ChangeParent(engine::Transform* transParent, bool bInit) {
  engine::Transform* t = GetTransform();
  t->SetParent(transParent);
  if (!bInit) return;
  t->SetLocalPosition(engine::Vector3::zero());
  t->SetLocalScale(engine::Vector3::one());
  t->SetLocalRotation(engine::Quaternion::identity());
}
