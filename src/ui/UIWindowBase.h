// Base of every window: popups and lists. A window is open from OpenWindow (its object shown) to
// CloseWindow (its object hidden).
#pragma once

#include "engine/object.h"

class UIWindowBase : public engine::Component {
 public:
  virtual void OpenWindow();
  virtual void CloseWindow();
  bool IsOpened() const { return m_bOpened; }

 protected:
  bool m_bOpened = false;
};
