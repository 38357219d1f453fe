// The launch button: where the trading client is found, how it is started and
// what is remembered in option.ini.
#include "adopted_clients.h"
#include "app_fixture.h"
#include "vcl/os/codepage.h"

using namespace vcl;
using testing_env::ReadFile;
using testing_env::WriteFile;

namespace {

class Launcher : public AppTest {
protected:
  void SetUp() override {
    Application->Title = L"Varnelo"; // as start-up names it
    ShowMainForm();
  }

  // Clicks the launch button, longer after any click before than the
  // double-click time; `answer` plays the user in the location dialog if it
  // opens.
  void ClickLaunch(std::function<void(TForm2*)> answer = nullptr) {
    world.AdvanceTime(world.DoubleClickTime());
    dialogPrefill.reset();
    world.Then([this, answer] {
      auto* dialog = dynamic_cast<TForm2*>(world.ActiveForm());
      ASSERT_NE(dialog, nullptr) << "the location dialog did not open";
      dialogPrefill = dialog->Edit1->Text;
      if (answer) {
        answer(dialog);
      }
      world.PressCloseBox(dialog);
    });
    world.Click(Form1->Image3);
    world.Pump();
    dialogOpened = !world.StepsLeft();
    world.ForgetSteps();
  }

  static std::function<void(TForm2*)> Type(const std::string& path) {
    return [path](TForm2* dialog) { World().TypeInto(dialog->Edit1, FromUtf8(path)); };
  }
  static vcl::headless::World& World() { return vcl::headless::World::Get(); }

  void ExpectStartedFrom(const std::filesystem::path& client) {
    auto start = ClientStart();
    ASSERT_EQ(start.size(), 2u) << "the client was not started";
    EXPECT_EQ(start[0], client.parent_path().string()); // its working directory
    EXPECT_EQ(start[1], client.string());
  }
  std::string Settings(const std::string& path) { return "[Settings]\r\npath1=" + path + "\r\n"; }

  std::optional<String> dialogPrefill;
  bool dialogOpened = false;
};

TEST_F(Launcher, AStoredPathThatExistsIsStartedAndNothingIsWritten) {
  auto client = InstallClient(temp_ / "apps/My Client/client.exe");
  InstallClient(DefaultClient()); // preferred less than the stored path
  std::string before = "; mine\r\n" + Settings(client.string());
  WriteFile(SettingsFile(), before);

  ClickLaunch();

  EXPECT_FALSE(dialogOpened);
  ExpectStartedFrom(client);
  EXPECT_EQ(ReadFile(SettingsFile()), before);
  EXPECT_EQ(ClientPath, client.string());
}

TEST_F(Launcher, TheDefaultLocationIsStartedAndRememberedInPlaceOfAStalePath) {
  InstallClient(DefaultClient());
  WriteFile(SettingsFile(),
            "; keep me\r\n[Other]\r\nx=1\r\n[settings]\r\n  PATH1 = /gone\r\nb=2\r\n");

  ClickLaunch();

  EXPECT_FALSE(dialogOpened);
  ExpectStartedFrom(DefaultClient());
  EXPECT_EQ(ReadFile(SettingsFile()), "; keep me\r\n[Other]\r\nx=1\r\n[settings]\r\nPATH1=" +
                                          DefaultClient().string() + "\r\nb=2\r\n");
}

TEST_F(Launcher, WithNoSettingsFileTheDefaultLocationIsStoredAsTheOnlyEntry) {
  InstallClient(DefaultClient());
  ClickLaunch();
  ExpectStartedFrom(DefaultClient());
  EXPECT_EQ(ReadFile(SettingsFile()), Settings(DefaultClient().string()));

  // The next click finds it stored.
  std::filesystem::remove(temp_ / "client-started");
  ClickLaunch();
  EXPECT_FALSE(dialogOpened);
  ExpectStartedFrom(DefaultClient());
}

// As on Windows, the second press of a double-click is no click of its own.
TEST_F(Launcher, ADoubleClickStartsTheClientOnce) {
  InstallClient(DefaultClient());
  AdoptedClients clients;
  TRect button = Form1->Image3->ClientRectInForm();
  world.DoubleClickAt(Form1, {button.Left + 100, button.Top + 17});
  world.Pump();

  EXPECT_EQ(clients.WaitForAll(), 1);
  ExpectStartedFrom(DefaultClient());
  EXPECT_EQ(ReadFile(SettingsFile()), Settings(DefaultClient().string()));
}

TEST_F(Launcher, ClicksFurtherApartThanTheDoubleClickTimeStartTheClientEachTime) {
  InstallClient(DefaultClient());
  const int doubleClickTime = world.DoubleClickTime();
  struct Case {
    const char* what;
    int gap;
    int starts;
  } cases[] = {
      {"second click just inside the double-click time", doubleClickTime - 1, 1},
      {"second click at the double-click time", doubleClickTime, 2},
      {"clicks two seconds apart", 2000, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AdoptedClients clients;
    world.AdvanceTime(doubleClickTime); // apart from the case before
    world.Click(Form1->Image3);
    world.AdvanceTime(c.gap);
    world.Click(Form1->Image3);
    world.Pump();
    EXPECT_EQ(clients.WaitForAll(), c.starts);
    ExpectStartedFrom(DefaultClient());
    std::filesystem::remove(temp_ / "client-started");
  }
}

TEST_F(Launcher, TheDialogOpensWithWhatWasStoredEvenWhenItLedNowhere) {
  std::filesystem::create_directories(temp_ / "a folder");
  struct Case {
    std::optional<std::string> stored;
    std::string prefill;
  } cases[] = {
      {std::nullopt, ""},
      {"/no/such/client.exe", "/no/such/client.exe"},
      {(temp_ / "a folder").string(), (temp_ / "a folder").string()}, // a folder is no client
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? "stored: \"" + *c.stored + "\"" : "nothing stored");
    std::filesystem::remove(SettingsFile());
    if (c.stored) {
      WriteFile(SettingsFile(), Settings(*c.stored));
    }
    std::string before = c.stored ? ReadFile(SettingsFile()) : "";
    const auto boxesBefore = world.MessageBoxes().size();
    ClickLaunch();
    EXPECT_TRUE(dialogOpened);
    EXPECT_EQ(dialogPrefill, FromUtf8(c.prefill));
    ASSERT_EQ(world.MessageBoxes().size(), boxesBefore + 1);
    EXPECT_EQ(world.MessageBoxes().back().Text, L"没有交易软件被找到。");
    EXPECT_EQ(world.MessageBoxes().back().Caption, L"Varnelo");
    EXPECT_FALSE(ClientStarted());
    EXPECT_EQ(std::filesystem::exists(SettingsFile()), c.stored.has_value());
    if (c.stored) {
      EXPECT_EQ(ReadFile(SettingsFile()), before); // stays until a found path replaces it
    }
  }
}

TEST_F(Launcher, APathTypedIntoTheDialogIsStartedAndStored) {
  auto client = InstallClient(temp_ / "交易 软件/client.exe");
  WriteFile(SettingsFile(), Settings("/gone.exe"));

  ClickLaunch(Type(client.string()));

  ExpectStartedFrom(client);
  EXPECT_EQ(ReadFile(SettingsFile()), Settings(client.string()));
  EXPECT_TRUE(world.MessageBoxes().empty());
}

// A path typed relative to the program's current folder with a folder in it
// ("sub/client.exe") is found there, and started from there.
TEST_F(Launcher, ARelativePathWithAFolderIsStartedFromWhereItWasFound) {
  auto client = InstallClient(temp_ / "sub/client.exe");
  const auto current = std::filesystem::current_path();
  std::filesystem::current_path(temp_.Path());

  ClickLaunch(Type("sub/client.exe"));
  std::filesystem::current_path(current);

  ExpectStartedFrom(client);
  EXPECT_EQ(ReadFile(SettingsFile()), Settings("sub/client.exe"));
}

// When the shell cannot start the client it says so in its own box, captioned
// with the file's name; the program itself reports nothing and goes on as
// after a start.
TEST_F(Launcher, AClientTheShellCannotStartIsToldInTheShellsBox) {
  const auto windowsClient = temp_ / "apps/Client.exe";
  WriteFile(windowsClient, "MZ a Windows program");
  const auto emptyBin = temp_ / "bin";
  std::filesystem::create_directories(emptyBin);
  testing_env::ScopedEnv noWineNoOpener("PATH", emptyBin.string());
  struct Case {
    const char* name;
    std::filesystem::path client;
    bool stored; // else found in the default location, then stored
    String caption;
    String says;
  } cases[] = {
      {"stored Windows client without Wine", windowsClient, true, L"Client.exe",
       L"是 Windows 程序，需要 Wine 才能运行"},
      {"default client that is no program, no opener", DefaultClient(), false, L"DidAzize.exe",
       L"没有可以打开"},
  };
  WriteFile(DefaultClient(), "not a program"); // not executable either
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = c.stored ? Settings(c.client.string()) : "; none yet\r\n";
    WriteFile(SettingsFile(), before);
    const auto boxesBefore = world.MessageBoxes().size();

    ClickLaunch();

    EXPECT_FALSE(dialogOpened);
    ASSERT_EQ(world.MessageBoxes().size(), boxesBefore + 1);
    const auto& box = world.MessageBoxes().back();
    EXPECT_EQ(box.Caption, c.caption);
    EXPECT_NE(box.Text.find(c.says), String::npos) << ToUtf8(box.Text);
    EXPECT_NE(box.Text.find(FromUtf8(c.client.string())), String::npos) << ToUtf8(box.Text);
    EXPECT_TRUE(box.IsError);
    EXPECT_FALSE(ClientStarted());
    EXPECT_EQ(ReadFile(SettingsFile()), c.stored ? before : before + Settings(c.client.string()));
  }
}

TEST_F(Launcher, ATypedPathThatDoesNotExistIsNotStored) {
  ClickLaunch(Type("/nowhere/client.exe"));
  EXPECT_EQ(ClientPath, "/nowhere/client.exe");
  ASSERT_EQ(world.MessageBoxes().size(), 1u);
  EXPECT_EQ(world.MessageBoxes()[0].Text, L"没有交易软件被找到。");
  EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
}

TEST_F(Launcher, TheBrowseButtonFillsTheBoxFromTheFileDialogUnlessCancelled) {
  auto client = InstallClient(temp_ / "picked/DidAzize.exe");
  world.AnswerFileDialog(std::nullopt);
  world.AnswerFileDialog(FromUtf8(client.string()));
  std::vector<String> boxTexts;
  ClickLaunch([&](TForm2* dialog) {
    World().TypeInto(dialog->Edit1, L"typed");
    World().Click(dialog->BitBtn_capImageShellExecute_move);
    World().Pump();
    boxTexts.push_back(dialog->Edit1->Text); // cancelled: unchanged
    World().Click(dialog->BitBtn_capImageShellExecute_move);
    World().Pump();
    boxTexts.push_back(dialog->Edit1->Text);
  });

  EXPECT_EQ(boxTexts, (std::vector<String>{L"typed", FromUtf8(client.string())}));
  ASSERT_EQ(world.FileDialogs().size(), 2u);
  EXPECT_EQ(world.FileDialogs()[0].DefaultExtension, L"*.exe");
  EXPECT_EQ(world.FileDialogs()[0].FileName, L"DidAzize.exe");
  EXPECT_EQ(world.FileDialogs()[0].Options, 0u);
  ExpectStartedFrom(client);
  EXPECT_EQ(ReadFile(SettingsFile()), Settings(client.string()));
}

TEST_F(Launcher, InTheDialogEscapeDoesNothingAndEnterPressesOnlyAFocusedButton) {
  world.AnswerFileDialog(std::nullopt);
  ClickLaunch([&](TForm2* dialog) {
    EXPECT_EQ(dialog->ActiveControl(), dialog->Edit1);
    EXPECT_EQ(dialog->Caption, L"选择交易软件");
    World().PressKey(VK_ESCAPE);
    World().PressKey(VK_RETURN);
    World().Pump();
    EXPECT_TRUE(World().Window(dialog).Visible);
    EXPECT_TRUE(World().FileDialogs().empty());
    World().PressKey(VK_TAB);
    World().PressKey(VK_RETURN);
    World().Pump();
    EXPECT_EQ(World().FileDialogs().size(), 1u);
  });
}

TEST_F(Launcher, AFailedWriteIsReportedAfterTheClientHasStarted) {
  InstallClient(DefaultClient());
  struct Case {
    const char* what;
    std::filesystem::path readOnly;
    mode_t mode;
  } cases[] = {{"read-only file", SettingsFile(), 0444},
               {"read-only folder", SettingsFile().parent_path(), 0555}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string before = "; mine\r\n" + Settings("/gone.exe");
    WriteFile(SettingsFile(), before);
    chmod(c.readOnly.c_str(), c.mode);
    const auto boxesBefore = world.MessageBoxes().size();

    ClickLaunch();

    ExpectStartedFrom(DefaultClient());
    ASSERT_EQ(world.MessageBoxes().size(), boxesBefore + 1);
    EXPECT_EQ(world.MessageBoxes().back().Text, L"Unable to write to option.ini.");
    EXPECT_TRUE(world.MessageBoxes().back().IsError);
    EXPECT_EQ(ReadFile(SettingsFile()), before);
    chmod(c.readOnly.c_str(), 0755);
    std::filesystem::remove(temp_ / "client-started");
  }
}

TEST_F(Launcher, AProgramFilesFolderTooLongForTheDefaultLocationGoesToTheDialog) {
  // A prefix whose Program Files folder takes 240 bytes: the 23 appended
  // characters and the terminator would not fit in 260.
  std::string prefix = (temp_ / "p").string();
  std::string tail = "/drive_c/Program Files";
  prefix += "/" + std::string(240 - prefix.size() - 1 - tail.size(), 'x');
  std::filesystem::path folder = prefix + tail;
  ASSERT_EQ(folder.string().size(), 240u);
  std::filesystem::create_directories(folder);
  testing_env::ScopedEnv wine("WINEPREFIX", prefix);

  ClickLaunch();
  EXPECT_TRUE(dialogOpened);
  ASSERT_EQ(world.MessageBoxes().size(), 1u);
  EXPECT_EQ(world.MessageBoxes()[0].Text, L"没有交易软件被找到。");
}

TEST_F(Launcher, CharactersTheCodePageLacksDoNotSurviveIntoThePath) {
  struct Case {
    const char* codePage;
    const char* folder;
    bool survives;
  } cases[] = {{"GBK", "交易", true},
               {"GBK", "거래", false},
               {"CP1252", "café", true},
               {"CP1252", "交易", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + " in " + c.codePage);
    os::SetAnsiCodePageForTesting(c.codePage);
    // Where that code page is the system's, file names on disk are in it too.
    const std::string onDisk = c.survives ? ToAnsi(FromUtf8(c.folder)) : c.folder;
    const auto client = InstallClient(temp_ / onDisk / "client.exe");
    const String typed = FromUtf8((temp_ / c.folder / "client.exe").string());
    const auto boxesBefore = world.MessageBoxes().size();

    ClickLaunch([&](TForm2* dialog) { World().TypeInto(dialog->Edit1, typed); });
    os::SetAnsiCodePageForTesting(nullptr);

    EXPECT_EQ(ClientPath.find('?') == std::string::npos, c.survives);
    if (c.survives) {
      ExpectStartedFrom(client);
      EXPECT_EQ(world.MessageBoxes().size(), boxesBefore);
    } else {
      EXPECT_FALSE(ClientStarted());
      ASSERT_EQ(world.MessageBoxes().size(), boxesBefore + 1);
      EXPECT_EQ(world.MessageBoxes().back().Text, L"没有交易软件被找到。");
    }
    std::filesystem::remove(SettingsFile()); // each case goes through the dialog
    std::filesystem::remove(temp_ / "client-started");
  }
}

} // namespace
