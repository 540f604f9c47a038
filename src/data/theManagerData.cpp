/*
 * Replaces, ends and feeds the one design-data store; during a replacement the old store stays in
 * m_Method until the new one has been initialised.
 */
#include "data/theManagerData.h"

bool theManagerData::Init(std::unique_ptr<rtDataMethod> context) {
  if (m_Method) m_Method->UnInit();
  if (context) context->Init();
  m_Method = std::move(context);
  return true;
}

bool theManagerData::UnInit() {
  if (m_Method) m_Method->UnInit();
  m_Method.reset();
  return true;
}

bool theManagerData::Load(std::span<const uint8_t> bytes, int32_t size, bool isLanguage) {
  if (!m_Method) return false;
  return m_Method->LoadFromBinary(bytes, size, isLanguage);
}
