// Temporary installation and update folders, update archives and file checks for the update manager tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "rt/fs.h"
#include "rt/sys.h"
#include "rt/zip.h"
#include "updater/apply.h"
#include "updater/manager.h"

namespace updtest {

inline std::string makeTempDir(const std::string& prefix) {
  std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
  char* made = ::mkdtemp(tmpl.data());
  return made ? std::string(made) + "/" : std::string();
}

inline void writeFile(const std::string& path, const std::string& data) {
  rt::fsMakeDirs(rt::fsDirName(path));
  ASSERT_TRUE(rt::fsWriteFileAtomic(path, data)) << path;
}

inline std::string readFile(const std::string& path) {
  std::string out;
  if (!rt::fsReadFile(path, out)) return "<fehlt>";
  return out;
}

// Every file and folder below dir with the content of the files, links as "-> target".
inline std::map<std::string, std::string> snapshot(const std::string& dir) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string rel = fs::relative(it->path(), dir).string();
    if (it->is_symlink())
      out[rel] = "-> " + fs::read_symlink(it->path()).string();
    else if (it->is_directory())
      out[rel] = "<ordner>";
    else
      out[rel] = readFile(it->path().string());
  }
  return out;
}

inline std::string contentList(const std::string& entries) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<update type=\"updtcontent\">\n" + entries + "</update>\n";
}

// An archive with the content list (when given) and further entries.
inline void makeArchive(const std::string& path, const std::string* list,
                        const std::vector<std::pair<std::string, std::string>>& files) {
  std::vector<rt::ZipItem> items;
  if (list) items.push_back(rt::ZipItem{kUpdContentList, "", *list});
  for (const auto& [name, data] : files) items.push_back(rt::ZipItem{name, "", data});
  std::string error;
  ASSERT_TRUE(rt::zipCreate(path, items, 6, &error)) << error;
}

// A zip written byte by byte, for entries the program's own writer never makes (links).
struct RawEntry {
  std::string name;
  std::string data;
  unsigned mode = 0100644;  // Unix mode kept in the external attributes
};

inline std::uint32_t crc32(const std::string& data) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : data) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

inline void put16(std::string& s, unsigned v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
inline void put32(std::string& s, std::uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

inline std::string rawZip(const std::vector<RawEntry>& entries) {
  std::string out, central;
  for (const RawEntry& e : entries) {
    std::uint32_t offset = static_cast<std::uint32_t>(out.size());
    std::uint32_t crc = crc32(e.data);
    auto common = [&](std::string& s) {
      put16(s, 20);      // version needed
      put16(s, 0);       // flags
      put16(s, 0);       // stored
      put16(s, 0);       // time
      put16(s, 0x21);    // date 1980-01-01
      put32(s, crc);
      put32(s, static_cast<std::uint32_t>(e.data.size()));
      put32(s, static_cast<std::uint32_t>(e.data.size()));
      put16(s, static_cast<unsigned>(e.name.size()));
      put16(s, 0);       // extra
    };
    put32(out, 0x04034b50);
    common(out);
    out += e.name;
    out += e.data;
    put32(central, 0x02014b50);
    put16(central, (3u << 8) | 20u);  // made on Unix
    common(central);
    put16(central, 0);  // comment
    put16(central, 0);  // disk
    put16(central, 0);  // internal attributes
    put32(central, static_cast<std::uint32_t>(e.mode) << 16);
    put32(central, offset);
    central += e.name;
  }
  std::uint32_t cdOffset = static_cast<std::uint32_t>(out.size());
  out += central;
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  put16(out, static_cast<unsigned>(entries.size()));
  put16(out, static_cast<unsigned>(entries.size()));
  put32(out, static_cast<std::uint32_t>(central.size()));
  put32(out, cdOffset);
  put16(out, 0);
  return out;
}

// A fresh installation folder (with a blank in its name) and the update folder in the test's
// data folder; the log of the update manager starts empty.
class UpdaterTest : public testing::Test {
 protected:
  void SetUp() override {
    root_ = makeTempDir("quv-upd-");
    ASSERT_FALSE(root_.empty());
    install_ = root_ + "Programm QUV/";
    outside_ = root_ + "draussen/";
    rt::fsMakeDirs(install_);
    rt::fsMakeDirs(outside_);
    update_ = rt::sysDataDir() + "update/";
    rt::fsMakeDirs(update_);
    updateSetFolders(update_, install_);
    updateResetLog();
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }

  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const UPD_LOG_LINE& l : updateLogLines()) out.push_back(l.zText);
    return out;
  }
  bool logged(const std::string& line) const {
    for (const std::string& l : lines())
      if (l == line) return true;
    return false;
  }
  std::string logText() const {
    std::string out;
    for (const std::string& l : lines()) out += l + "\n";
    return out;
  }

  std::string root_, install_, outside_, update_;
};

}  // namespace updtest
