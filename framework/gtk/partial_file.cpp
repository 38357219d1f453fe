#include "partial_file.h"
#include "download_names.h"
#include "gobject_ref.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace vcl::gtk {

std::unique_ptr<PartialFile> PartialFile::Create(const std::string& target, int& error,
                                                 PartialFileRecord* record) {
  GCharPtr folder(g_path_get_dirname(target.c_str()));
  GCharPtr name(g_path_get_basename(target.c_str()));
  GCharPtr path(g_build_filename(folder.get(), PartialFileTemplate(name.get()).c_str(), nullptr));
  // With the permissions a new file gets (the umask applies), not the
  // owner-only ones of a temporary file.
  int fd = g_mkstemp_full(path.get(), O_RDWR | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = errno;
    return nullptr;
  }
  close(fd);
  if (record != nullptr) {
    record->Add(path.get());
  }
  return std::unique_ptr<PartialFile>(new PartialFile(path.get(), target, record));
}

PartialFile::PartialFile(std::string path, std::string target, PartialFileRecord* record)
    : path_(std::move(path)), target_(std::move(target)), record_(record) {}

PartialFile::~PartialFile() {
  Remove();
}

bool PartialFile::Commit(int& error) {
  if (g_rename(path_.c_str(), target_.c_str()) != 0) {
    error = errno;
    Remove();
    return false;
  }
  present_ = false;
  if (record_ != nullptr) {
    record_->Remove(path_);
  }
  return true;
}

void PartialFile::Remove() {
  if (present_) {
    g_unlink(path_.c_str());
    present_ = false;
    if (record_ != nullptr) {
      record_->Remove(path_);
    }
  }
}

} // namespace vcl::gtk
