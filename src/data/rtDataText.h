// A text field of a design row. The rows a store reads keep their texts in the store's memory, so a load
// makes no heap block per text; a text set in code owns its characters. It reads like a const std::string
// (and converts to one), and is set from strings, views and literals.
#pragma once

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

// Reads go through m_view, whichever way the text holds its characters. m_own is set only while
// the text owns them, and m_view then covers *m_own. No move operations are declared, so std::move
// on a text copies it.
class rtDataText {
 public:
  using size_type = std::string_view::size_type;
  static constexpr size_type npos = std::string_view::npos;

  rtDataText() = default;
  explicit rtDataText(std::string_view s) { Own(s); }
  rtDataText(const rtDataText& o) { *this = o; }
  // Copying an owning text duplicates its characters. Copying one that only views them shares the
  // same memory, so that memory must outlive both texts.
  rtDataText& operator=(const rtDataText& o) {
    if (this == &o) return *this;
    if (o.m_own) return Own(o.m_view);
    m_own.reset();
    m_view = o.m_view;
    return *this;
  }
  rtDataText& operator=(std::string_view s) { return Own(s); }
  rtDataText& operator=(const std::string& s) { return Own(s); }
  // s must not be null, because the conversion to a view looks for the terminating NUL.
  rtDataText& operator=(const char* s) { return Own(s); }

  // Characters that outlive the text and are followed by a NUL (the store's memory, a literal).
  void SetView(const char* p, size_t n) {
    // Frees the owned characters first, so p must not point into them.
    m_own.reset();
    m_view = std::string_view(p, n);
  }

  // The view is good only until this text is assigned again or destroyed.
  operator std::string_view() const noexcept { return m_view; }
  operator std::string() const { return std::string(m_view); }
  std::string_view view() const noexcept { return m_view; }
  std::string str() const { return std::string(m_view); }

  // Terminated in each case: by the literal a new text starts with, by the owned std::string, or
  // by the NUL that SetView asks of its caller.
  const char* c_str() const noexcept { return m_view.data(); }
  const char* data() const noexcept { return m_view.data(); }
  size_type size() const noexcept { return m_view.size(); }
  size_type length() const noexcept { return m_view.size(); }
  bool empty() const noexcept { return m_view.empty(); }
  auto begin() const noexcept { return m_view.begin(); }
  auto end() const noexcept { return m_view.end(); }
  // Unchecked: i must be below size(). Unlike with std::string, reading index size() is not
  // allowed.
  char operator[](size_type i) const { return m_view[i]; }
  char front() const { return m_view.front(); }
  char back() const { return m_view.back(); }
  size_type find(std::string_view s, size_type pos = 0) const noexcept { return m_view.find(s, pos); }
  size_type find(char c, size_type pos = 0) const noexcept { return m_view.find(c, pos); }
  size_type rfind(std::string_view s, size_type pos = npos) const noexcept { return m_view.rfind(s, pos); }
  size_type rfind(char c, size_type pos = npos) const noexcept { return m_view.rfind(c, pos); }
  // Throws std::out_of_range when pos is past the end. For "abcd", substr(1, 2) gives "bc",
  // substr(4) gives "" and substr(5) throws.
  std::string substr(size_type pos = 0, size_type n = npos) const { return std::string(m_view.substr(pos, n)); }
  bool starts_with(std::string_view s) const noexcept { return m_view.starts_with(s); }
  bool ends_with(std::string_view s) const noexcept { return m_view.ends_with(s); }
  int compare(std::string_view s) const noexcept { return m_view.compare(s); }

  // The class converts both to std::string_view and to std::string, so an exact overload per
  // right-hand type avoids a choice between conversions. C++20 also tries these with the operands
  // swapped.
  friend bool operator==(const rtDataText& a, std::string_view b) noexcept { return a.m_view == b; }
  friend bool operator==(const rtDataText& a, const rtDataText& b) noexcept { return a.m_view == b.m_view; }
  friend bool operator==(const rtDataText& a, const std::string& b) noexcept { return a.m_view == b; }
  friend bool operator==(const rtDataText& a, const char* b) noexcept { return a.m_view == b; }
  friend auto operator<=>(const rtDataText& a, std::string_view b) noexcept { return a.m_view <=> b; }
  friend auto operator<=>(const rtDataText& a, const rtDataText& b) noexcept { return a.m_view <=> b.m_view; }

  friend std::string operator+(const rtDataText& a, std::string_view b) { return Join(a.m_view, b); }
  friend std::string operator+(const rtDataText& a, const std::string& b) { return Join(a.m_view, b); }
  friend std::string operator+(const rtDataText& a, const char* b) { return Join(a.m_view, b); }
  friend std::string operator+(const rtDataText& a, char b) { return Join(a.m_view, std::string_view(&b, 1)); }
  friend std::string operator+(std::string_view a, const rtDataText& b) { return Join(a, b.m_view); }
  friend std::string operator+(const std::string& a, const rtDataText& b) { return Join(a, b.m_view); }
  // Appends into the temporary's own buffer, so a chain of + does not copy the whole string at
  // each step. The std::move is needed because append returns an lvalue reference, which would be
  // copied.
  friend std::string operator+(std::string&& a, const rtDataText& b) { return std::move(a.append(b.m_view)); }
  friend std::string operator+(const char* a, const rtDataText& b) { return Join(a, b.m_view); }
  friend std::string operator+(char a, const rtDataText& b) { return Join(std::string_view(&a, 1), b.m_view); }
  friend std::string operator+(const rtDataText& a, const rtDataText& b) { return Join(a.m_view, b.m_view); }
  friend std::string& operator+=(std::string& a, const rtDataText& b) { return a.append(b.m_view); }
  friend std::ostream& operator<<(std::ostream& o, const rtDataText& t) { return o << t.m_view; }

 private:
  // Reserves the full length up front, so "ab" and "cde" need one reservation of 5 characters.
  static std::string Join(std::string_view a, std::string_view b) {
    std::string s;
    s.reserve(a.size() + b.size());
    s.append(a).append(b);
    return s;
  }
  rtDataText& Own(std::string_view s) {
    auto own = std::make_unique<std::string>(s);  // s may be this text's own characters
    // Nothing is changed before this point, so if the allocation throws, the old text is intact.
    m_own = std::move(own);
    m_view = *m_own;
    return *this;
  }

  // Starts on a literal rather than a default view, whose data() would be null and make c_str()
  // useless for an empty text.
  std::string_view m_view{""};
  std::unique_ptr<std::string> m_own;
};

template <>
struct std::hash<rtDataText> {
  // Hashes the characters alone, so equal texts hash alike whether owned or viewed.
  size_t operator()(const rtDataText& t) const noexcept { return std::hash<std::string_view>{}(t.view()); }
};
