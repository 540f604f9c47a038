// The owner of the one design-data store.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "data/Singleton.h"
#include "data/rtDataMethod.h"

class theManagerData : public Singleton<theManagerData> {
 public:
  // The table-file version that the store requires.
  static constexpr int64_t theVersion_Data = 201612261226;
  static constexpr const char* DefaultFileName = "TemplateData";
  static constexpr const char* DefaultFileExt = "bytes";

  virtual ~theManagerData() = default;

  // The store, or null until a load first needs one.
  static rtDataMethod* Method() { return Instance().m_Method.get(); }

  // Ends the store held so far, initialises the new one (if any) and keeps it.
  virtual bool Init(std::unique_ptr<rtDataMethod> context);
  // Ends the store held and keeps none.
  virtual bool UnInit();
  // False without a store; otherwise the store's LoadFromBinary.
  bool Load(std::span<const uint8_t> bytes, int32_t size, bool isLanguage);

  std::unique_ptr<rtDataMethod> m_Method;
};
