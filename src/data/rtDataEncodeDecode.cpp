/*
 * Raises the field coder's errors for its header templates: a negative array count, an enumeration
 * value outside its underlying type, and a non-enumeration type.
 */
#include "data/rtDataEncodeDecode.h"

namespace rtDataDetail {

void ThrowNegativeArrayCount() { throw rtDataException("Arithmetic operation resulted in an overflow."); }

void ThrowEnumOutOfRange(const rtEnumInfo& info, int64_t value) {
  throw rtDataException("Value was either too large or too small for " + info.name() + ": " +
                        std::to_string(value));
}

void ThrowNotAnEnum() { throw rtDataException("EncodeDecodeEnum 열거체가 아닌 값이 들어 왔습니다."); }

}  // namespace rtDataDetail
