// What the server accepts from a client, in one place: the ceilings of amounts and levels, the caps on
// what a client can make it store, and the bounds of a request before it is parsed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace server::limits {

// Gold, gems, rebirth points, item counts and quest counts: a stated amount above this is refused, and a
// sum is held at it, so arithmetic on amounts never leaves the finite range.
inline constexpr double kMaxAmount = 1e100;
// Player, slot and skill levels and the slot skills bought.
inline constexpr int64_t kMaxLevel = 1000000;
// Stored texts: longer ones are cut at a character boundary.
inline constexpr size_t kMaxNameBytes = 128;   // "nickName"
inline constexpr size_t kMaxModelBytes = 128;  // "device_model"
inline constexpr size_t kMaxUidBytes = 200;    // "uid": a longer one is refused
// Live tokens per player: a new login drops the oldest beyond this.
inline constexpr int kMaxTokensPerPlayer = 8;
// A request body above this is refused before it is read; the largest request the client writes is a
// few kilobytes.
inline constexpr size_t kMaxBodyBytes = 256 * 1024;
// JSON nested deeper than this is refused before it is parsed; the client's requests nest 3 deep.
inline constexpr int kMaxJsonDepth = 64;

}  // namespace server::limits
