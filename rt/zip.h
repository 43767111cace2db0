// Zip archives on libarchive: list, unpack to memory, files or a folder; pack files and memory blocks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct archive;

namespace rt {

struct ZipEntry {
  std::string name;        // path inside the archive, "/" separated
  std::int64_t size = -1;  // uncompressed size, -1 when the archive does not say
  bool isDir = false;
};

// Reading. Archives come from a file (path) or from memory (data). Each returns false with a
// German message when the archive cannot be read, is no zip archive or is damaged.
bool zipList(const std::string& path, std::vector<ZipEntry>& out, std::string* error = nullptr);
bool zipListMemory(std::string_view data, std::vector<ZipEntry>& out, std::string* error = nullptr);
// Content of the entry with exactly that name; an empty name takes the first entry. With
// maxSize >= 0 reading stops with an error as soon as the unpacked bytes pass it.
bool zipRead(const std::string& path, const std::string& entry, std::string& out,
             std::string* error = nullptr, std::int64_t maxSize = -1);
bool zipReadMemory(std::string_view data, const std::string& entry, std::string& out,
                   std::string* error = nullptr, std::int64_t maxSize = -1);
// Unpacks one entry to target through a temporary file renamed over it. Only a plain file is
// unpacked; a folder or link entry is refused like a missing one.
bool zipExtractFile(const std::string& path, const std::string& entry, const std::string& target,
                    std::string* error = nullptr);
// Unpacks every entry below folder (created when missing). An archive with an entry that
// would land outside the folder (absolute path, "..", a link) is refused before anything is
// written.
bool zipExtractAll(const std::string& path, const std::string& folder, std::string* error = nullptr);

// Writing, entry by entry. An archive file is written to a temporary file in the target's
// folder and renamed over the target by zipWriterClose; a writer that is not closed (or whose
// close fails) leaves the target untouched. Deflate at level 0 (stored) to 9.
struct ZipWriter {
  ::archive* a = nullptr;
  std::string target;
  std::string temp;
  int fd = -1;
  std::string* memory = nullptr;  // where an archive in memory goes on close
  std::string buffer;             // an archive in memory while it is written
  bool failed = false;
  bool secret = false;  // set before opening: the archive is the user's alone (0600), as its
                        // temporary file is from the first byte

  ZipWriter() = default;
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;
  ~ZipWriter();
};
bool zipWriterOpen(ZipWriter& w, const std::string& path, int level = 6, std::string* error = nullptr);
bool zipWriterOpenMemory(ZipWriter& w, std::string& out, int level = 6, std::string* error = nullptr);
bool zipWriterAddData(ZipWriter& w, const std::string& name, std::string_view data,
                      std::string* error = nullptr);
// Adds the file's content under name. A file that cannot be read is not added; the archive
// stays usable for further entries.
bool zipWriterAddFile(ZipWriter& w, const std::string& name, const std::string& file,
                      std::string* error = nullptr);
bool zipWriterClose(ZipWriter& w, std::string* error = nullptr);
// Drops the archive; the target stays as it was.
void zipWriterAbort(ZipWriter& w);

// One entry of a new archive: the content of file when file is set, else data.
struct ZipItem {
  std::string name;
  std::string file;
  std::string data;
};
// Whole archives at once; all items or nothing.
bool zipCreate(const std::string& path, const std::vector<ZipItem>& items, int level = 6,
               std::string* error = nullptr);
bool zipCreateMemory(const std::vector<ZipItem>& items, std::string& out, int level = 6,
                     std::string* error = nullptr);

}  // namespace rt
