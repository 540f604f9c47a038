// A number or enumeration array field of a design row. The rows a store reads keep their elements in the
// store's memory, so a load makes no heap block per array; an array set in code owns its elements. It reads
// like a const std::vector<T> (and converts to one), and is set from vectors, lists and other arrays.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <vector>

template <class T>
class rtDataArray {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  using value_type = T;
  using size_type = size_t;
  using difference_type = std::ptrdiff_t;
  using const_reference = const T&;
  using reference = const T&;
  using const_pointer = const T*;
  using pointer = const T*;
  using const_iterator = const T*;
  using iterator = const T*;

  rtDataArray() = default;
  rtDataArray(const std::vector<T>& v) { Own(v.data(), v.size()); }
  rtDataArray(std::initializer_list<T> l) { Own(l.begin(), l.size()); }
  rtDataArray(const rtDataArray& o) { *this = o; }
  rtDataArray(rtDataArray&& o) noexcept { Swap(o); }

  // A copy owns its elements unless its source is a view of memory that outlives it.
  rtDataArray& operator=(const rtDataArray& o) {
    if (this == &o) return *this;
    if (o.m_own) return Own(o.m_data, o.m_size);
    SetView(o.m_data, o.m_size);
    return *this;
  }
  rtDataArray& operator=(rtDataArray&& o) noexcept {
    rtDataArray(std::move(o)).Swap(*this);
    return *this;
  }
  rtDataArray& operator=(const std::vector<T>& v) { return Own(v.data(), v.size()); }
  rtDataArray& operator=(std::initializer_list<T> l) { return Own(l.begin(), l.size()); }

  // Elements that outlive the array (the store's memory).
  void SetView(const T* p, size_t n) {
    const uint32_t size = Checked(n);
    m_own.reset();
    m_data = n ? p : nullptr;
    m_size = size;
  }
  // Takes n elements made with new T[].
  void Adopt(std::unique_ptr<T[]> p, size_t n) {
    const uint32_t size = Checked(n);
    m_own = n ? std::move(p) : nullptr;
    m_data = m_own.get();
    m_size = size;
  }
  // True while the elements are the array's own.
  bool owns() const noexcept { return m_own != nullptr; }

  operator std::vector<T>() const { return std::vector<T>(begin(), end()); }
  std::vector<T> vec() const { return std::vector<T>(begin(), end()); }

  const T* data() const noexcept { return m_data; }
  size_t size() const noexcept { return m_size; }
  bool empty() const noexcept { return m_size == 0; }
  const T* begin() const noexcept { return m_data; }
  const T* end() const noexcept { return m_data + m_size; }
  const T* cbegin() const noexcept { return begin(); }
  const T* cend() const noexcept { return end(); }
  const T& operator[](size_t i) const { return m_data[i]; }
  const T& at(size_t i) const {
    if (i >= m_size) throw std::out_of_range("rtDataArray::at");
    return m_data[i];
  }
  const T& front() const { return m_data[0]; }
  const T& back() const { return m_data[m_size - 1]; }

  friend bool operator==(const rtDataArray& a, const rtDataArray& b) { return Equal(a, b.m_data, b.m_size); }
  friend bool operator==(const rtDataArray& a, const std::vector<T>& b) { return Equal(a, b.data(), b.size()); }

 private:
  static bool Equal(const rtDataArray& a, const T* p, size_t n) {
    return a.m_size == n && std::equal(a.begin(), a.end(), p);
  }
  static uint32_t Checked(size_t n) {
    if (n > UINT32_MAX) throw std::length_error("rtDataArray: too many elements");
    return static_cast<uint32_t>(n);
  }
  rtDataArray& Own(const T* p, size_t n) {
    std::unique_ptr<T[]> own;
    if (n) {
      own.reset(new T[n]);  // p may be this array's own elements
      std::memcpy(own.get(), p, n * sizeof(T));
    }
    Adopt(std::move(own), n);
    return *this;
  }
  void Swap(rtDataArray& o) noexcept {
    std::swap(m_data, o.m_data);
    std::swap(m_size, o.m_size);
    std::swap(m_own, o.m_own);
  }

  const T* m_data = nullptr;
  uint32_t m_size = 0;
  std::unique_ptr<T[]> m_own;
};
