// Whole-file access under the application's data folder. Paths are relative and may not leave the folder.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace engine {

class Files {
 public:
  virtual ~Files() = default;
  virtual bool Read(std::string_view relPath, std::string& out) const = 0;
  // Replaces the file as a whole: a crash mid-write leaves the old content.
  virtual bool Write(std::string_view relPath, std::string_view data) = 0;
  virtual bool Exists(std::string_view relPath) const = 0;
  virtual bool Remove(std::string_view relPath) = 0;
};

// True for a relative path of plain names ("a/b.json"): no root, no "..", no empty or "." segments.
bool IsSafeRelativePath(std::string_view relPath);

// Writes to path.tmp, flushes it to disk and renames it over path.
bool WriteFileAtomic(const std::string& path, std::string_view data);
bool ReadWholeFile(const std::string& path, std::string& out);

class DiskFiles final : public Files {
 public:
  explicit DiskFiles(std::string root);
  bool Read(std::string_view relPath, std::string& out) const override;
  bool Write(std::string_view relPath, std::string_view data) override;
  bool Exists(std::string_view relPath) const override;
  bool Remove(std::string_view relPath) override;
  const std::string& root() const { return m_root; }

 private:
  std::string Full(std::string_view relPath) const;
  std::string m_root;
};

class MemoryFiles final : public Files {
 public:
  bool Read(std::string_view relPath, std::string& out) const override;
  bool Write(std::string_view relPath, std::string_view data) override;
  bool Exists(std::string_view relPath) const override;
  bool Remove(std::string_view relPath) override;

 private:
  std::map<std::string, std::string, std::less<>> m_files;
};

}  // namespace engine
