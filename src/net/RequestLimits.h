// The limits every request of the game's HTTP clients carries (the transport, the plain helper, the web
// time fetch), read from the settings when the request starts:
//   "request_timeout"  seconds until a request without an answer fails (default 15)
//   "reply_max_bytes"  the largest reply body; a longer one fails the request (default 4 MiB)
// A setting that is not a positive number gives the default: a request is never without either limit.
#pragma once

#include "engine/http.h"

// Sets both limits of the request from the running engine's settings.
void ApplyRequestLimits(engine::HttpRequest& request);
