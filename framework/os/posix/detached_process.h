// Starting a program that outlives us and is not our child.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vcl::os {

struct DetachedCommand {
  std::string program;                // absolute path of the file to execute
  std::vector<std::string> arguments; // including the program name
  std::string workingDirectory;       // "" keeps ours
};

struct SpawnFailure {
  enum class Step { Resources, WorkingDirectory, Execute };
  Step step;
  int error; // errno
};

// Starts the command in a session of its own, without a shell, with our
// environment and standard streams and none of our other descriptors. Returns
// only after the program has been executed, or with the reason it was not.
std::optional<SpawnFailure> SpawnDetached(const DetachedCommand& command);

} // namespace vcl::os
