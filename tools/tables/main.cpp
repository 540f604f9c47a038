// orbalt-tables: compiles the design-data sources (JSON) into the encrypted table files, and prints a table
// file back as JSON.
//
//   orbalt-tables build SRC_DIR OUT_DIR   -> OUT_DIR/TemplateData, TemplateData_LanguageEnglish, _LanguageKorean
//   orbalt-tables dump FILE               -> the file's rows, links and texts as JSON on stdout
#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <set>

#include "data/rtDataCheck.h"
#include "data/rtDataFileWriter.h"
#include "data/rtDataJson.h"
#include "data/rtDataMethod.h"
#include "engine/files.h"

namespace fs = std::filesystem;

namespace {

std::string UtcNow() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

// The pointers are borrowed: the store keeps ownership and must outlive the list.
std::vector<const rtData*> RowsOf(const rtDataMethod& m) {
  std::vector<const rtData*> rows;
  for (const auto& r : m.AllRows()) rows.push_back(r.get());
  return rows;
}

// A language's keys, each once.
void CheckTexts(const rtDataMethod& m, const char* language) {
  std::set<std::string> keys;
  for (const auto& r : m.AllRows()) {
    // The cast is unchecked, so m must be a language store whose rows are all rtDataLanguage.
    const auto& row = static_cast<const rtDataLanguage&>(*r);
    // insert reports false in second when the key is already in the set, which stops the build at
    // the first duplicate.
    if (!keys.insert(row.m_strKey).second)
      throw rtDataSourceError(std::string(language) + " text " + row.m_strKey + ": the key is given twice");
  }
}

// Counts link targets, not link fields: a row with two links of sizes 3 and 1 adds 4. Build uses
// the sum in its printed summary.
size_t LinkCount(const rtDataMethod& m) {
  size_t n = 0;
  for (const auto& r : m.AllRows())
    for (const rtDataLink* l : r->Links()) n += l->Size();
  return n;
}

// Loads the sources into one rtDataSource, checks them, then encodes and writes its three stores.
// Failures are thrown for main to print, so the return value is 0 whenever it returns.
int Build(const std::string& src, const std::string& out) {
  std::vector<fs::path> files;
  std::error_code ec;
  // The error_code forms report a missing or unreadable folder through ec instead of throwing; the
  // loop stops on it and the test below turns it into a source error.
  for (auto it = fs::recursive_directory_iterator(src, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
  if (ec) throw rtDataSourceError(src + ": cannot read the folder: " + ec.message());
  // Directory iteration has no specified order; sorting makes the files load in the same order for
  // the same set of paths.
  std::sort(files.begin(), files.end());
  if (files.empty()) throw rtDataSourceError(src + ": no .json source files");

  rtDataSource source;
  for (const fs::path& f : files) {
    std::string text;
    // The path relative to src, with forward slashes, names the file both to AddText and in the
    // error text.
    std::string name = fs::relative(f, src).generic_string();
    if (!engine::ReadWholeFile(f.string(), text)) throw rtDataSourceError(name + ": cannot be read");
    source.AddText(name, text);
  }
  // Runs after the loop, once the text of each source file has been added.
  source.Resolve();
  try {
    // This step and the three checks after it come before any output, so a source they reject
    // leaves the existing table files as they were.
    source.main().PreProcessData(false);
  } catch (const rtDataException& e) {
    // Rethrown with a prefix that tells which stage failed; other exception types pass straight to
    // main.
    throw rtDataSourceError(std::string("tuning constants: ") + e.what());
  }
  CheckTexts(source.english(), "English");
  CheckTexts(source.korean(), "Korean");
  // An empty string means that no problem was found.
  std::string problem = rtDataCheck::Check(source.main());
  if (!problem.empty()) throw rtDataSourceError("content check: " + problem);

  fs::create_directories(out, ec);
  // Taken once, before the loop, so the three files are encoded with the same date.
  std::string date = UtcNow();
  struct Output {
    const char* name;
    rtDataMethod* store;
  } outputs[] = {{"TemplateData", &source.main()},
                 {"TemplateData_LanguageEnglish", &source.english()},
                 {"TemplateData_LanguageKorean", &source.korean()}};
  for (const Output& o : outputs) {
    std::vector<const rtData*> rows = RowsOf(*o.store);
    std::vector<uint8_t> file = rtDataFileWriter::Seal(rtDataFileWriter::EncodePlain(rows, date));
    std::string path = (fs::path(out) / o.name).string();
    // The view carries an explicit size, because the sealed bytes may contain zeros that would end
    // a C string.
    if (!engine::WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(file.data()), file.size())))
      throw rtDataSourceError(path + ": cannot be written");
    std::printf("orbalt-tables: %s: %zu rows, %zu link targets, %zu bytes\n", path.c_str(), rows.size(),
                LinkCount(*o.store), file.size());
  }
  return 0;
}

// Unlike Build, it reports read and load failures itself and returns 1. Messages go to stderr,
// which keeps stdout for the JSON.
int Dump(const std::string& path) {
  std::string text;
  if (!engine::ReadWholeFile(path, text)) {
    std::fprintf(stderr, "orbalt-tables: %s: cannot be read\n", path.c_str());
    return 1;
  }
  rtDataMethod m;
  m.Init();
  try {
    // The span only views text's buffer, so text must stay alive and unchanged during the load.
    std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    // Two kinds of failure are told apart: false is reported as a signature or decryption
    // mismatch, while an exception is reported with its own message.
    if (!m.LoadFromBinary(bytes, static_cast<int32_t>(bytes.size()), false)) {
      std::fprintf(stderr, "orbalt-tables: %s: not a table file (signature or decryption mismatch)\n", path.c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orbalt-tables: %s: %s\n", path.c_str(), e.what());
    return 1;
  }
  // The replace handler writes U+FFFD for invalid UTF-8, where the default handler would throw and
  // lose the whole dump.
  std::cout << rtDataJson::StoreToJson(m).dump(2, ' ', false, rtDataJson::json::error_handler_t::replace) << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Design-data tables: build the table files from JSON sources, or dump a table file as JSON"};
  // Exactly one subcommand must be given, which is why main can treat anything other than build as
  // dump.
  app.require_subcommand(1);
  std::string src, out, file;
  CLI::App* build = app.add_subcommand("build", "compile SRC_DIR/*.json into OUT_DIR's three table files");
  build->add_option("SRC_DIR", src, "folder of the JSON sources")->required();
  build->add_option("OUT_DIR", out, "folder for TemplateData and the two language files")->required();
  CLI::App* dump = app.add_subcommand("dump", "print a table file's rows, links and texts as JSON");
  dump->add_option("FILE", file, "a table file")->required();
  // The macro returns from main by itself on a parse error or a help request, so the code below
  // sees complete arguments.
  CLI11_PARSE(app, argc, argv);
  try {
    if (*build) return Build(src, out);
    return Dump(file);
  } catch (const std::exception& e) {
    // Errors thrown by Build end here as one line on stderr and exit status 1.
    std::fprintf(stderr, "orbalt-tables: %s\n", e.what());
    return 1;
  }
}
