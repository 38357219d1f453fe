// The file a download is written to until it is complete: made empty beside
// the file the user chose, moved over it only once every byte has arrived, and
// removed in every other case, so the chosen file is either untouched or
// wholly replaced. (When the program ends during a transfer, the web engine
// removes it, as it removes the destination of every download it cancels;
// when both are killed, the record of partial files, if given, names it for
// the next start.)
#pragma once

#include "partial_file_record.h"

#include <memory>
#include <string>

namespace vcl::gtk {

class PartialFile {
public:
  // Makes the partial file for `target` (a full path) in the target's folder,
  // named after it (PartialFileTemplate), and writes it down in `record`
  // while it exists. nullptr, with the errno value in `error`, when it
  // cannot be made.
  static std::unique_ptr<PartialFile> Create(const std::string& target, int& error,
                                             PartialFileRecord* record = nullptr);

  // Removes the file unless it was moved into place.
  ~PartialFile();
  PartialFile(const PartialFile&) = delete;
  PartialFile& operator=(const PartialFile&) = delete;

  const std::string& Path() const { return path_; }
  const std::string& Target() const { return target_; }

  // Moves the complete file over the target. False, with the errno value in
  // `error`, when it cannot; the partial file is removed then.
  bool Commit(int& error);

private:
  PartialFile(std::string path, std::string target, PartialFileRecord* record);
  void Remove();

  std::string path_;
  std::string target_;
  PartialFileRecord* record_;
  bool present_ = true;
};

} // namespace vcl::gtk
