#include "partial_file.h"
#include "download_names.h"
#include "gobject_ref.h"
#include "vcl/os/file_modes.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace vcl::gtk {

namespace {

// `pattern` with its six X replaced by letters and digits picked at random.
std::string WithRandomLetters(std::string pattern) {
  static constexpr char Letters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::size_t x = pattern.rfind("XXXXXX");
  for (std::size_t i = x; i < x + 6; ++i) {
    pattern[i] = Letters[g_random_int_range(0, sizeof Letters - 1)];
  }
  return pattern;
}

} // namespace

std::unique_ptr<PartialFile> PartialFile::Create(const std::string& target, int& error,
                                                 PartialFileRecord* record) {
  GCharPtr folder(g_path_get_dirname(target.c_str()));
  GCharPtr name(g_path_get_basename(target.c_str()));
  GCharPtr pattern(
      g_build_filename(folder.get(), PartialFileTemplate(name.get()).c_str(), nullptr));
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = WithRandomLetters(pattern.get());
    // Written down before it exists: a crash right after leaves nothing unrecorded.
    if (record != nullptr) {
      record->Add(path);
    }
    // Owner-only while it fills (the program's umask); Commit gives it the
    // user's mode.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    error = errno;
    if (fd >= 0) {
      close(fd);
      return std::unique_ptr<PartialFile>(new PartialFile(path, target, record));
    }
    if (record != nullptr) {
      record->Remove(path);
    }
    if (error != EEXIST) {
      return nullptr;
    }
  }
  return nullptr; // error is EEXIST
}

PartialFile::PartialFile(std::string path, std::string target, PartialFileRecord* record)
    : path_(std::move(path)), target_(std::move(target)), record_(record) {}

PartialFile::~PartialFile() {
  Remove();
}

bool PartialFile::Commit(int& error) {
  // The engine wrote it under the program's private umask; the user's file
  // gets the mode the user's umask gives.
  if (int fd = open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC); fd >= 0) {
    GCharPtr folder(g_path_get_dirname(target_.c_str()));
    os::GiveUserFileMode(fd, folder.get());
    close(fd);
  }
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
