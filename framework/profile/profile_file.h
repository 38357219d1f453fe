// Whole-file reading and all-or-nothing replacement of profile files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace vcl::profile {

// The bytes of the file at `path`; empty when there is no such file.
// Throws std::system_error when the file exists but cannot be read, or is no
// regular file (a folder, a pipe, a device).
std::vector<std::uint8_t> ReadFileBytes(const std::filesystem::path& path);

// Replaces the file's content with `bytes`, durably and all at once: a
// temporary file in the same folder (".<name>.XXXXXX") is written, flushed to
// disk and renamed over the old one, and the folder is flushed. Missing
// folders are created (only for the owner). A symbolic link is written through
// to its target; an existing file keeps its mode and, where permitted, its
// owner; a new one gets 0666 less the umask, as any program's new file.
// Temporary files of this name that a writer killed mid-write left behind are
// removed once they are more than a minute old.
// Like the Windows read-only attribute, a file or folder without any write
// permission bit is refused even when the caller could override it. Throws
// std::system_error on failure; then the file is unchanged and no temporary
// file is left behind.
void WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);

} // namespace vcl::profile
