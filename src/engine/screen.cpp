/*
 * Records each resolution request, but adopts a size only when both dimensions are positive.
 */
#include "engine/screen.h"

namespace engine {

void HeadlessScreen::SetResolution(int width, int height, bool fullScreen) {
  m_requests.push_back({width, height, fullScreen});
  if (width > 0 && height > 0) {
    m_width = width;
    m_height = height;
  }
}

}  // namespace engine
