// The kind of a message, which sets the colour of its text.
#pragma once

#include <cstdint>

#include "engine/math.h"

enum UIMessageType : int32_t { MsgT_Info = 0, MsbT_Warning = 1 };

// White for information, orange (1, 0.7, 0.27) for a warning.
inline engine::Color GetMessageTypeColor(UIMessageType eMsgType) {
  return eMsgType == MsbT_Warning ? engine::Color(1.0f, 0.7f, 0.27f, 1.0f) : engine::Color(1, 1, 1, 1);
}
