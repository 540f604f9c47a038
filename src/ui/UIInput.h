// A text input field: the value typed into it or set by code, shown by its label.
#pragma once

#include <string>
#include <utility>

#include "engine/object.h"
#include "engine/widgets.h"

class UIInput : public engine::Component {
 public:
  engine::Label* label = nullptr;

  const std::string& value() const { return m_value; }
  void SetValue(std::string value) {
    m_value = std::move(value);
    if (label) label->text = m_value;
  }

 private:
  std::string m_value;
};
