// The partial files of the downloads under way, written down in a file of the
// program's own data folder: if the program and the engine are killed during
// a transfer, neither removes its partial file, and the next start removes
// what the record names (never guessing in the user's folders).
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace vcl::gtk {

class PartialFileRecord {
public:
  // The record is the file at `path`, made when first needed.
  explicit PartialFileRecord(std::string path) : path_(std::move(path)) {}

  void Add(const std::string& partialFile);
  void Remove(const std::string& partialFile);

  // Removes every partial file the record names, and the engine's file beside
  // it ("….part.wkdownload"), then empties the record. Only files whose names
  // end in ".part" are removed; a symbolic link is not followed.
  void RemoveLeftBehind();

private:
  std::vector<std::string> Read() const;
  void Write(const std::vector<std::string>& partialFiles) const;

  std::string path_;
};

} // namespace vcl::gtk
