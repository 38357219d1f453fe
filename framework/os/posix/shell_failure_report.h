// What ShellExecuteA tells the user when it cannot start a file.
#pragma once

#include <string>

namespace vcl::os {

enum class ShellFailureReason {
  FileNotFound,
  FolderNotFound,        // the folder the file should be in
  WorkingFolderUnusable, // missing, or cannot be entered
  AccessDenied,          // may not be read or run
  NotAProgram,           // marked executable, but no format the system runs
  MissingInterpreter,    // a script whose interpreter is missing
  NoWine,                // a Windows program, and no Wine to run it
  NoDefaultApplication,  // a document, and nothing to open it with
  HelperCannotRun,       // Wine or the desktop's opener is there but does not run
  FileInUse,             // being written by another program
  OutOfMemory,
  OutOfResources,
  UnsupportedRequest, // a verb or parameters the stand-in does not carry out
};

struct ShellFailureDetails {
  ShellFailureReason reason;
  std::string file;             // as the caller named it, in the ANSI code page
  std::string workingDirectory; // for WorkingFolderUnusable
  std::string helper;           // for HelperCannotRun: the program that failed
};

// Shows the failure through the installed notifier, if any.
void TellUserShellFailed(const ShellFailureDetails& details);

} // namespace vcl::os
