// A component that answers named messages sent to its object with PimTools::Notify.
#pragma once

#include <any>
#include <string_view>

class UINotifyReceiver {
 public:
  virtual ~UINotifyReceiver() = default;
  // The message `funcName` with its argument (null when none was given); false when it has no such handler.
  virtual bool OnNotify(std::string_view funcName, const std::any* arg) = 0;
};
