// The device's stored preferences, each key prefixed with the player key ("<device id>orbalt/") and the
// store saved at every change. Reached through the running engine's preference store.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/datetime.h"

class ClientPrefs {
 public:
  // The player key, "/", the key. While no player state exists (only while the application quits) the
  // prefix is empty and the result is "/" followed by the key.
  static std::string ConvertKey(std::string_view key);

  static int GetInt(std::string_view key, int def = 0);
  static float GetFloat(std::string_view key, float def = 0);
  static std::string GetString(std::string_view key, std::string_view def = {});
  // The stored int, read with the default as 1 or 0; any non-zero value is true.
  static bool GetBool(std::string_view key, bool def = false);
  // The stored general date text parsed; the default when nothing (or nothing readable) is stored, taken
  // through its general text as a stored value would be.
  static engine::DateTime GetDateTime(std::string_view key, engine::DateTime def = engine::DateTime::MinValue());

  // Each writer saves the whole store at once.
  static void SetInt(std::string_view key, int value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string_view value);
  static void SetBool(std::string_view key, bool value);  // stored as the int 1 or 0
  static void SetDateTime(std::string_view key, engine::DateTime value);  // stored as its general text

  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void Save();

  // The player state hands over how to read its player key when it is created (and none when it goes);
  // without one the prefix is empty.
  static void SetPlayerKeySource(std::function<std::string()> source);
};
