// The partial file of a download, on real files: the chosen file is either
// untouched or wholly replaced, and no partial file is left behind.
#include "test_env.h"
#include "web/partial_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using vcl::gtk::PartialFile;
using vcl::gtk::PartialFileRecord;

// Exercises PartialFile and its record on a real temporary folder, judging each outcome by what
// the folder holds afterwards. A test creates a partial file for a target, writes to its path as a
// download would, then commits it or drops the object, and lists the folder. The record tests also
// pass a PartialFileRecord to Create, so that a second record opened on the same path can clear up
// after a simulated crash.
std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // The directory iterator gives entries in no set order; sorting lets the tests compare with a
  // literal list.
  std::sort(names.begin(), names.end());
  return names;
}

class PartialFileTest : public ::testing::Test {
protected:
  // A failure here is only recorded, because ASSERT_TRUE cannot leave a function that returns a
  // value. Callers assert on the result themselves before they use it.
  std::unique_ptr<PartialFile> Create(const fs::path& target) {
    int error = 0;
    auto partial = PartialFile::Create(target.string(), error);
    EXPECT_TRUE(partial) << "error " << error;
    return partial;
  }

  testing_env::TempDir folder_;
  // Built from folder_, so it has to stay declared after it: members are initialised in the order
  // of declaration.
  fs::path target_ = folder_ / "report.pdf";
};

TEST_F(PartialFileTest, IsMadeEmptyBesideTheTargetWithoutTouchingIt) {
  testing_env::WriteFile(target_, "mine");
  auto partial = Create(target_);
  ASSERT_TRUE(partial);

  fs::path made = partial->Path();
  EXPECT_EQ(made.parent_path(), folder_.Path());
  EXPECT_TRUE(made.filename().string().starts_with("report.pdf.")) << made;
  EXPECT_TRUE(made.filename().string().ends_with(".part")) << made;
  EXPECT_EQ(fs::file_size(made), 0u);
  EXPECT_EQ(partial->Target(), target_.string());
  EXPECT_EQ(testing_env::ReadFile(target_), "mine");

  // Two downloads of the same name at once get files of their own.
  auto second = Create(target_);
  // The first partial file still exists at this point, so a name derived from the target alone
  // would collide.
  ASSERT_TRUE(second);
  EXPECT_NE(second->Path(), partial->Path());
}

TEST_F(PartialFileTest, ACommitReplacesTheTargetWholeAndLeavesNothingElse) {
  testing_env::WriteFile(target_, "mine");
  auto partial = Create(target_);
  ASSERT_TRUE(partial);
  testing_env::WriteFile(partial->Path(), "the downloaded report");

  int error = 0;
  EXPECT_TRUE(partial->Commit(error)) << error;
  EXPECT_EQ(testing_env::ReadFile(target_), "the downloaded report");
  // Dropped before the listing, so that the destructor is shown to leave the committed file alone.
  partial.reset();
  EXPECT_EQ(FilesIn(folder_.Path()), std::vector<std::string>{"report.pdf"});
}

TEST_F(PartialFileTest, TheCompleteFileHasTheModeOfANewFile) {
  // A new file asks for 0666, and a mask of 022 leaves 0644, the mode expected below. The mask
  // belongs to the whole process, so it is put back right after Create; the commit already runs
  // under the previous one.
  mode_t previous = umask(022);
  auto partial = Create(target_);
  umask(previous);
  ASSERT_TRUE(partial);
  int error = 0;
  ASSERT_TRUE(partial->Commit(error));
  EXPECT_EQ(fs::status(target_).permissions(), fs::perms::owner_read | fs::perms::owner_write |
                                                   fs::perms::group_read | fs::perms::others_read);
}

TEST_F(PartialFileTest, GoingWithoutACommitRemovesItAndLeavesTheTarget) {
  testing_env::WriteFile(target_, "mine");
  auto partial = Create(target_);
  ASSERT_TRUE(partial);
  testing_env::WriteFile(partial->Path(), "half a rep");
  partial.reset();
  EXPECT_EQ(testing_env::ReadFile(target_), "mine");
  EXPECT_EQ(FilesIn(folder_.Path()), std::vector<std::string>{"report.pdf"});
}

TEST_F(PartialFileTest, AFailedCommitRemovesItAndLeavesTheTarget) {
  // A folder of that name cannot be replaced by a file.
  fs::create_directory(target_);
  // The file inside shows that the folder's content survives the failed commit too.
  testing_env::WriteFile(target_ / "inside", "mine");
  auto partial = Create(target_);
  ASSERT_TRUE(partial);

  int error = 0;
  EXPECT_FALSE(partial->Commit(error));
  EXPECT_EQ(error, EISDIR);
  // The partial object is still alive here, so it is Commit that removed the file on failing, not
  // the destructor.
  EXPECT_EQ(FilesIn(folder_.Path()), std::vector<std::string>{"report.pdf"});
  EXPECT_EQ(testing_env::ReadFile(target_ / "inside"), "mine");
}

TEST_F(PartialFileTest, AFolderThatTakesNoFilesGivesTheReason) {
  int error = 0;
  EXPECT_FALSE(PartialFile::Create((folder_ / "missing" / "report.pdf").string(), error));
  EXPECT_EQ(error, ENOENT);

  if (geteuid() != 0) { // permissions do not bind root
    fs::path locked = folder_ / "locked";
    fs::create_directory(locked);
    // Without the write permission the folder can be entered and listed, but no file can be made
    // in it, hence EACCES.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_FALSE(PartialFile::Create((locked / "report.pdf").string(), error));
    EXPECT_EQ(error, EACCES);
  }
}

// The record lives in the program's data folder; here, beside the downloads.
TEST_F(PartialFileTest, WhatACrashLeftIsRemovedAtTheNextStartAndNothingElse) {
  testing_env::WriteFile(target_, "mine");
  // Its name has the pattern of a partial file, but it was never recorded: removal has to go by
  // the record, not by the look of a name.
  testing_env::WriteFile(folder_ / "other.pdf.ABCDEF.part", "not ours to remove");
  testing_env::TempDir data;
  const std::string recordPath = (data / "partial-downloads").string();
  // Declared before the partial files, so that it outlives them: they are given its address, and
  // they change the record when they go.
  PartialFileRecord record(recordPath);
  int error = 0;
  auto partial = PartialFile::Create(target_.string(), error, &record);
  ASSERT_TRUE(partial) << "error " << error;
  // The line break in the name would split this entry in a record that simply kept one raw path
  // per line.
  auto second = PartialFile::Create((folder_ / "报告\n.pdf").string(), error, &record);
  ASSERT_TRUE(second) << "error " << error;
  testing_env::WriteFile(partial->Path() + ".wkdownload", "the engine's half");

  // Killed with the engine: nothing removed either. The next start:
  PartialFileRecord nextStart(recordPath);
  // Both partial objects are still alive, so their destructors have not run and all the clearing
  // up seen below is this call's. The engine's ".wkdownload" file has to go as well, though only
  // the partial file was made through Create.
  nextStart.RemoveLeftBehind();
  EXPECT_EQ(FilesIn(folder_.Path()),
            (std::vector<std::string>{"other.pdf.ABCDEF.part", "report.pdf"}));
  EXPECT_FALSE(fs::exists(recordPath)) << "the record is emptied";
  EXPECT_EQ(testing_env::ReadFile(target_), "mine");
}

TEST_F(PartialFileTest, TheRecordForgetsAPartialFileOnceItIsGone) {
  testing_env::TempDir data;
  const std::string recordPath = (data / "partial-downloads").string();
  PartialFileRecord record(recordPath);
  int error = 0;
  auto committed = PartialFile::Create(target_.string(), error, &record);
  auto dropped = PartialFile::Create((folder_ / "b.txt").string(), error, &record);
  ASSERT_TRUE(committed && dropped);
  // Without this check, a record that was never written would pass the last expectation.
  ASSERT_TRUE(fs::exists(recordPath));
  ASSERT_TRUE(committed->Commit(error)) << error;
  dropped.reset();
  EXPECT_FALSE(fs::exists(recordPath)) << "nothing under way, nothing recorded";
}

} // namespace
