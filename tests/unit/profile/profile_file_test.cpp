#include "file_bytes.h"
#include "profile_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <system_error>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vcl::profile {
namespace {

namespace fs = std::filesystem;
using profile_test::Bytes;
using profile_test::ModeOf;
using profile_test::ReadAll;
using profile_test::TempDir;
using profile_test::ToBytes;
using profile_test::WriteAll;

class ProfileFile : public ::testing::Test {
protected:
  TempDir dir;
  const fs::path file = dir.Path() / "option.ini";
  const Bytes content = ToBytes("[Settings]\r\npath1=old\r\n");
  const Bytes replacement = ToBytes("[Settings]\r\npath1=new\r\n");
};

TEST_F(ProfileFile, ReadsWholeFilesAndMissingOnesAsEmpty) {
  EXPECT_TRUE(ReadFileBytes(file).empty());
  EXPECT_TRUE(ReadFileBytes(dir.Path() / "no" / "such" / "option.ini").empty());
  WriteAll(dir.Path() / "plain", Bytes{'x'});
  EXPECT_TRUE(ReadFileBytes(dir.Path() / "plain" / "option.ini").empty()) << "through a file";

  const Bytes binary = profile_test::RawBytes("\0\xFF\xFE\r\n\0");
  WriteAll(file, binary);
  EXPECT_EQ(ReadFileBytes(file), binary);
  WriteAll(file, Bytes{});
  EXPECT_TRUE(ReadFileBytes(file).empty());
}

TEST_F(ProfileFile, RefusesToReadWhatIsNoRegularFile) {
  EXPECT_THROW(ReadFileBytes(dir.Path()), std::system_error);
  const fs::path pipe = dir.Path() / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_THROW(ReadFileBytes(pipe), std::system_error) << "must neither block nor read";
}

// The process's umask for the lifetime of this object.
class ScopedUmask {
public:
  explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(old_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
  mode_t old_;
};

TEST_F(ProfileFile, WritesNewFilesWithTheUmasksModeAndCreatesMissingFoldersOwnerOnly) {
  for (const mode_t mask : {022u, 077u, 002u, 027u, 0u}) {
    SCOPED_TRACE(testing::Message() << "umask " << std::oct << mask);
    const ScopedUmask umask(mask);
    const fs::path nested = dir.Path() / "a" / "b" / "option.ini";
    WriteFileAtomically(nested, content);
    EXPECT_EQ(ReadAll(nested), content);
    EXPECT_EQ(ModeOf(nested), 0666u & ~mask);
    EXPECT_EQ(ModeOf(dir.Path() / "a"), 0700u);
    EXPECT_EQ(ModeOf(dir.Path() / "a" / "b"), 0700u);
    EXPECT_EQ(dir.List(), (std::vector<std::string>{"a", "a/b", "a/b/option.ini"}));
    fs::remove_all(dir.Path() / "a");
  }
}

TEST_F(ProfileFile, ReplacesExistingFilesKeepingTheirMode) {
  const ScopedUmask umask(077); // the file's own mode wins over the umask
  for (const unsigned mode : {0600u, 0640u, 0604u, 0666u}) {
    WriteAll(file, content);
    ASSERT_EQ(::chmod(file.c_str(), mode), 0);
    WriteFileAtomically(file, replacement);
    EXPECT_EQ(ReadAll(file), replacement) << std::oct << mode;
    EXPECT_EQ(ModeOf(file), mode) << std::oct << mode;
  }
  EXPECT_EQ(dir.List(), std::vector<std::string>{"option.ini"});
}

// An administrator editing a user's settings must not take the file over.
TEST_F(ProfileFile, ReplacedFilesKeepTheirOwner) {
  if (::geteuid() != 0)
    GTEST_SKIP() << "only root can give a file to another user";
  WriteAll(file, content);
  ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
  WriteFileAtomically(file, replacement);
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(ReadAll(file), replacement);
}

TEST_F(ProfileFile, WritesThroughASymbolicLink) {
  const fs::path real = dir.Path() / "real.ini";
  WriteAll(real, content);
  fs::create_symlink("real.ini", file);
  WriteFileAtomically(file, replacement);
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_EQ(ReadAll(real), replacement);
}

// Like the Windows read-only attribute: refused even for root, who could
// write anyway.
TEST_F(ProfileFile, RefusesFilesAndFoldersWithoutAnyWriteBitAndChangesNothing) {
  WriteAll(file, content);
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  EXPECT_THROW(WriteFileAtomically(file, replacement), std::system_error);
  EXPECT_EQ(ReadAll(file), content);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"option.ini"});

  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0555), 0);
  EXPECT_THROW(WriteFileAtomically(file, replacement), std::system_error);
  EXPECT_THROW(WriteFileAtomically(dir.Path() / "new.ini", replacement), std::system_error);
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
  EXPECT_EQ(ReadAll(file), content);
  EXPECT_EQ(dir.List(), std::vector<std::string>{"option.ini"});
}

TEST_F(ProfileFile, FailsWithoutLeavingTemporaryFilesBehind) {
  fs::create_directory(dir.Path() / "folder.ini");
  EXPECT_THROW(WriteFileAtomically(dir.Path() / "folder.ini", content), std::system_error);
  EXPECT_THROW(WriteFileAtomically(dir.Path(), content), std::system_error);
  WriteAll(dir.Path() / "plain", content);
  EXPECT_THROW(WriteFileAtomically(dir.Path() / "plain" / "option.ini", content),
               std::system_error);
  fs::create_symlink("missing/target.ini", file);
  EXPECT_THROW(WriteFileAtomically(file, content), std::system_error);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"folder.ini", "option.ini", "plain"}));
  EXPECT_EQ(ReadAll(dir.Path() / "plain"), content);
}

// An I/O error in the middle of writing (here the file-size limit, EFBIG,
// standing in for a full disk) is reported; the old file stays and the
// temporary file goes.
TEST_F(ProfileFile, ReportsRealWriteErrors) {
  WriteAll(file, Bytes{'o', 'l', 'd'});
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 4;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  EXPECT_THROW(WriteFileAtomically(file, content), std::system_error);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
  ::signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(ReadAll(file), (Bytes{'o', 'l', 'd'}));
  EXPECT_EQ(dir.List(), std::vector<std::string>{"option.ini"});
}

// Sets a file's (or link's own) modification time to two minutes ago.
void MakeTwoMinutesOld(const fs::path& path) {
  const timespec old{::time(nullptr) - 120, 0};
  const timespec times[2] = {old, old};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// A writer killed mid-write (here by the signal of the file-size limit) leaves
// its temporary file behind. The next write removes it once it is more than a
// minute old; what is not one of its own temporary files, and one that a
// writer may still be at, stays.
TEST_F(ProfileFile, RemovesTemporaryFilesOfKilledWritersOnceTheyAreAMinuteOld) {
  WriteAll(file, content);
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    const struct rlimit noCore { 0, 0 };
    ::setrlimit(RLIMIT_CORE, &noCore);
    struct rlimit size {};
    ::getrlimit(RLIMIT_FSIZE, &size);
    size.rlim_cur = 4;
    ::signal(SIGXFSZ, SIG_DFL);
    ::setrlimit(RLIMIT_FSIZE, &size);
    try {
      WriteFileAtomically(file, replacement);
    } catch (...) {
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(writer, &status, 0), writer);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the writer was not killed";
  std::vector<std::string> names = dir.List();
  ASSERT_EQ(names.size(), 2u) << "no temporary file was left behind";
  const std::string leftover = names[0] == "option.ini" ? names[1] : names[0];
  ASSERT_EQ(leftover.rfind(".option.ini.", 0), 0u) << leftover;
  MakeTwoMinutesOld(dir.Path() / leftover);

  // Names and kinds that are not its temporary files, all as old; and one as
  // fresh as a writer at work would keep it.
  const std::vector<std::string> others = {
      ".option.ini.Fresh1", ".option.ini.abc",   ".option.ini.abcdefg", ".option.ini.ab-def",
      ".other.ini.Abc123",  "option.ini.Abc123", ".option.ini.Dir123",  ".option.ini.Lnk123"};
  for (const std::string& name : others) {
    const fs::path path = dir.Path() / name;
    if (name.starts_with(".option.ini.Dir"))
      fs::create_directory(path);
    else if (name.starts_with(".option.ini.Lnk"))
      fs::create_symlink("option.ini", path);
    else
      WriteAll(path, content);
    if (name != ".option.ini.Fresh1")
      MakeTwoMinutesOld(path);
  }

  WriteFileAtomically(file, replacement);
  EXPECT_EQ(ReadAll(file), replacement);
  std::vector<std::string> expected = others;
  expected.push_back("option.ini");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(dir.List(), expected);
}

} // namespace
} // namespace vcl::profile
