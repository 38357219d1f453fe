/*
 * Keeps a list of file paths on disk, so that files left over from an earlier run can be found and
 * deleted. Add and Remove each read the whole list, change it and write it back; nothing is cached
 * in memory. An empty list is stored as no file at all, and a file that cannot be read counts as
 * an empty list.
 */
#include "partial_file_record.h"
#include "gobject_ref.h"

#include <glib.h>
#include <glib/gstdio.h>

#include <algorithm>
#include <sys/stat.h>

namespace vcl::gtk {
namespace {

constexpr std::string_view PartialEnding = ".part";
constexpr std::string_view EngineEnding = ".wkdownload";

// Looks at the path itself, so links, folders and missing files are passed over.
void RemoveIfPlainFile(const std::string& path) {
  GStatBuf info;
  if (g_lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
    g_unlink(path.c_str());
  }
}

} // namespace

void PartialFileRecord::Add(const std::string& partialFile) {
  std::vector<std::string> files = Read();
  files.push_back(partialFile);
  Write(files);
}

void PartialFileRecord::Remove(const std::string& partialFile) {
  std::vector<std::string> files = Read();
  // Drops every equal entry, and does nothing for a path that is not listed.
  std::erase(files, partialFile);
  Write(files);
}

void PartialFileRecord::RemoveLeftBehind() {
  for (const std::string& file : Read()) {
    if (file.ends_with(PartialEnding)) {
      RemoveIfPlainFile(file);
      RemoveIfPlainFile(file + std::string(EngineEnding));
    }
  }
  // Entries without the ending are forgotten here too, though their files stay.
  Write({});
}

// Paths may hold any byte but NUL: one entry after each NUL.
std::vector<std::string> PartialFileRecord::Read() const {
  gchar* contents = nullptr;
  gsize length = 0;
  std::vector<std::string> files;
  if (!g_file_get_contents(path_.c_str(), &contents, &length, nullptr)) {
    return files;
  }
  GCharPtr owned(contents);
  std::string_view text(contents, length);
  // "a.part" NUL "b.part" NUL gives two entries; bytes after the last NUL are ignored.
  for (std::size_t end; (end = text.find('\0')) != std::string_view::npos;
       text.remove_prefix(end + 1)) {
    files.emplace_back(text.substr(0, end));
  }
  return files;
}

void PartialFileRecord::Write(const std::vector<std::string>& partialFiles) const {
  if (partialFiles.empty()) {
    g_unlink(path_.c_str());
    return;
  }
  std::string text;
  for (const std::string& file : partialFiles) {
    text += file;
    text += '\0';
  }
  // Written whole or not at all; a record that cannot be written only means
  // a crash may leave a partial file, as before.
  g_file_set_contents_full(path_.c_str(), text.data(), static_cast<gssize>(text.size()),
                           G_FILE_SET_CONTENTS_CONSISTENT, 0600, nullptr);
}

} // namespace vcl::gtk
