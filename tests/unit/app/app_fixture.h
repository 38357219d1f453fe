// The program on the headless face, with a home of its own: settings, the
// instance marker's folders and the Wine prefix all in a temporary folder,
// and a test client that writes down how it was started.
#pragma once

#include "Unit1.h"
#include "Unit2.h"
#include "Varnelo.h"
#include "test_env.h"
#include "vcl/headless.h"
#include "vcl/os/single_instance.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

class AppTest : public ::testing::Test {
protected:
  AppTest()
      : home_("HOME", temp_.Path().string()),
        config_("XDG_CONFIG_HOME", (temp_ / "config").string()),
        runtime_("XDG_RUNTIME_DIR", MakePrivateDir(temp_ / "run" / std::to_string(geteuid()))),
        prefix_("WINEPREFIX", (temp_ / "wine").string()),
        record_("VARNELO_CLIENT_RECORD", (temp_ / "client-started").string()) {
    // The program's own globals start as they do in a new process.
    Form1 = nullptr;
    ClientPath.clear();
    vcl::os::SetLockFolderParentsForTesting((temp_ / "run").c_str(), temp_.Path().c_str());
  }
  ~AppTest() override { vcl::os::SetLockFolderParentsForTesting(nullptr, nullptr); }

  static std::string MakePrivateDir(const std::filesystem::path& path) {
    std::filesystem::create_directories(path);
    chmod(path.c_str(), 0700);
    return path.string();
  }

  std::filesystem::path SettingsFile() const { return temp_ / "config/varnelo/option.ini"; }
  std::filesystem::path ProgramFiles() const { return temp_ / "wine/drive_c/Program Files"; }
  std::filesystem::path DefaultClient() const {
    return ProgramFiles() / "VUVIDe2.1" / "DidAzize.exe";
  }

  // Puts a test client at `path`: an executable that records its start.
  std::filesystem::path InstallClient(const std::filesystem::path& path) const {
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::copy_file(VARNELO_SOURCE_DIR "/tests/fixtures/record-start", path,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
  }

  // The working directory and program path of the started client, if any.
  std::vector<std::string> ClientStart() const {
    auto record = testing_env::WaitForFile(temp_ / "client-started");
    return record ? testing_env::Lines(*record) : std::vector<std::string>{};
  }
  bool ClientStarted() const { return std::filesystem::exists(temp_ / "client-started"); }

  TForm1* ShowMainForm() {
    vcl::Application->CreateForm(Form1);
    Form1->Show();
    return Form1;
  }

  testing_env::TempDir temp_;
  vcl::headless::World& world = vcl::headless::World::Get();

private:
  testing_env::ScopedEnv home_, config_, runtime_, prefix_, record_;
};
