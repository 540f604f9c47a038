// A scroll view whose content box is set by its list instead of measured from the rows, so that rows not
// created yet still count when dragging is clamped.
#pragma once

#include "engine/widgets.h"

class UIScrollViewOptimize : public engine::ScrollView {
 public:
  engine::Bounds m_Bounds;

  engine::Bounds bounds() const override { return m_Bounds; }
  void SetBounds(engine::Vector3 center, engine::Vector3 size) { m_Bounds = {center, size}; }
};
