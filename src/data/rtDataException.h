// The error the design-data library raises. Its message is the fixed text that the front logs.
#pragma once

#include <stdexcept>
#include <string>

class rtDataException : public std::runtime_error {
 public:
  explicit rtDataException(const std::string& message) : std::runtime_error(message) {}
};

// A container length that reaches outside the table file.
class rtDataBoundsException : public rtDataException {
 public:
  using rtDataException::rtDataException;
};

// An empty source, key or initialisation vector handed to the cipher.
class rtDataArgumentException : public rtDataException {
 public:
  using rtDataException::rtDataException;
};
