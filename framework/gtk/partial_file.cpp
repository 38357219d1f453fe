#include "partial_file.h"
#include "download_names.h"
#include "gobject_ref.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <cerrno>
#include <fcntl.h>
#include <set>
#include <unistd.h>
#include <utility>

namespace vcl::gtk {
namespace {

// The partial files that exist now. The program's objects are not destroyed
// when it ends; this list is, and takes its files along.
class LivePartialFiles {
public:
  LivePartialFiles() = default;
  ~LivePartialFiles() {
    for (const std::string& path : paths_) {
      g_unlink(path.c_str());
    }
  }
  LivePartialFiles(const LivePartialFiles&) = delete;
  LivePartialFiles& operator=(const LivePartialFiles&) = delete;

  void Add(const std::string& path) { paths_.insert(path); }
  void Forget(const std::string& path) { paths_.erase(path); }

private:
  std::set<std::string> paths_;
};

LivePartialFiles& Live() {
  static LivePartialFiles live;
  return live;
}

} // namespace

std::unique_ptr<PartialFile> PartialFile::Create(const std::string& target, int& error) {
  GCharPtr folder(g_path_get_dirname(target.c_str()));
  GCharPtr name(g_path_get_basename(target.c_str()));
  GCharPtr path(g_build_filename(folder.get(), PartialFileTemplate(name.get()).c_str(), nullptr));
  // Made with the permissions a new file gets (the umask applies), which the
  // finished file keeps.
  int fd = g_mkstemp_full(path.get(), O_RDWR | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = errno;
    return nullptr;
  }
  close(fd);
  Live().Add(path.get());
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
  Live().Forget(path_);
  return true;
}

void PartialFile::Remove() {
  if (present_) {
    g_unlink(path_.c_str());
    present_ = false;
    Live().Forget(path_);
  }
}

} // namespace vcl::gtk
