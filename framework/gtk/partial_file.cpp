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

std::unique_ptr<PartialFile> PartialFile::Create(const std::string& target, int& error) {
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
  return std::unique_ptr<PartialFile>(new PartialFile(path.get(), target));
}

PartialFile::PartialFile(std::string path, std::string target)
    : path_(std::move(path)), target_(std::move(target)) {}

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
  return true;
}

void PartialFile::Remove() {
  if (present_) {
    g_unlink(path_.c_str());
    present_ = false;
  }
}

} // namespace vcl::gtk
