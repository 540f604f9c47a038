/*
 * Reads and writes whole files, either under a root folder on disk or in a map held in memory,
 * behind one interface. On disk each call checks the relative path before joining it to the root,
 * so a refused path never reaches the file system. Disk writes go to a temporary file that is then
 * renamed, and failures come back as false.
 */
#include "engine/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

bool IsSafeRelativePath(std::string_view p) {
  if (p.empty() || p.front() == '/' || p.find('\\') != std::string_view::npos ||
      p.find('\0') != std::string_view::npos)
    return false;
  size_t start = 0;
  // The <= gives a trailing slash one more round: for "a/" start reaches 2, the size, and the
  // empty segment there is refused.
  while (start <= p.size()) {
    size_t end = p.find('/', start);
    if (end == std::string_view::npos) end = p.size();
    std::string_view seg = p.substr(start, end - start);
    if (seg.empty() || seg == "." || seg == "..") return false;
    start = end + 1;
  }
  return true;
}

bool WriteFileAtomic(const std::string& path, std::string_view data) {
  std::error_code ec;
  auto parent = std::filesystem::path(path).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  std::string tmp = path + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const char* p = data.data();
  size_t left = data.size();
  // A write may take only part of the data, so the loop goes on from there; empty data skips it
  // and leaves an empty file.
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // The bytes must be on disk before the rename, or a crash could leave the final name on
  // incomplete content.
  bool ok = ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

bool ReadWholeFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  // An empty file sets the fail bit on ss, not on in, so it still reads as success.
  ss << in.rdbuf();
  if (in.bad()) return false;
  out = std::move(ss).str();
  return true;
}

DiskFiles::DiskFiles(std::string root) : m_root(std::move(root)) {}

std::string DiskFiles::Full(std::string_view relPath) const { return m_root + "/" + std::string(relPath); }

bool DiskFiles::Read(std::string_view relPath, std::string& out) const {
  return IsSafeRelativePath(relPath) && ReadWholeFile(Full(relPath), out);
}

bool DiskFiles::Write(std::string_view relPath, std::string_view data) {
  return IsSafeRelativePath(relPath) && WriteFileAtomic(Full(relPath), data);
}

bool DiskFiles::Exists(std::string_view relPath) const {
  std::error_code ec;
  return IsSafeRelativePath(relPath) && std::filesystem::is_regular_file(Full(relPath), ec);
}

bool DiskFiles::Remove(std::string_view relPath) {
  std::error_code ec;
  return IsSafeRelativePath(relPath) && std::filesystem::remove(Full(relPath), ec);
}

bool MemoryFiles::Read(std::string_view relPath, std::string& out) const {
  auto it = m_files.find(relPath);
  if (it == m_files.end()) return false;
  out = it->second;
  return true;
}

// Only writing needs the path check: a refused name never enters the map, so the lookups cannot
// find it.
bool MemoryFiles::Write(std::string_view relPath, std::string_view data) {
  if (!IsSafeRelativePath(relPath)) return false;
  m_files.insert_or_assign(std::string(relPath), std::string(data));
  return true;
}

bool MemoryFiles::Exists(std::string_view relPath) const { return m_files.find(relPath) != m_files.end(); }

bool MemoryFiles::Remove(std::string_view relPath) {
  auto it = m_files.find(relPath);
  if (it == m_files.end()) return false;
  m_files.erase(it);
  return true;
}

}  // namespace engine
