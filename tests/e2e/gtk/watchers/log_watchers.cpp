// The end-to-end tests' build of the Linux program (varnelo-e2e) writes down
// what its boxes and its own error pages say, which the tests cannot read from
// outside the process (framework/gtk/watchers.h). Each goes to the file that
// an environment variable of the test's user names, one line of JSON (UTF-8)
// each, appended:
//   VARNELO_TEST_BOX_LOG   {"pid":N,"caption":"...","text":"..."}
//   VARNELO_TEST_PAGE_LOG  {"text":"...","reload":"...","button":[x,y,width,height]}
// and VARNELO_TEST_DOWNLOAD_STALL_SECONDS, where set, shortens the two minutes
// after which a download that receives nothing is ended.
// The shipped program links none of this.
#include "watchers.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::string JsonString(const std::string& utf8) {
  std::string out = "\"";
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out += c; // UTF-8 passes as it is
    }
  }
  return out + "\"";
}

// One write on an O_APPEND descriptor: copies started together never
// interleave their lines.
void AppendLine(const char* variable, const std::string& line) {
  const char* log = std::getenv(variable);
  if (log == nullptr || *log == '\0') {
    return;
  }
  const int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    return;
  }
  [[maybe_unused]] const ssize_t written = write(fd, line.data(), line.size());
  close(fd);
}

void WriteDownBox(const std::string& caption, const std::string& text) {
  AppendLine("VARNELO_TEST_BOX_LOG", "{\"pid\":" + std::to_string(getpid()) +
                                         ",\"caption\":" + JsonString(caption) +
                                         ",\"text\":" + JsonString(text) + "}\n");
}

void WriteDownErrorPage(const std::string& json) {
  AppendLine("VARNELO_TEST_PAGE_LOG", json + "\n");
}

// Set as the program starts, before its first window.
[[maybe_unused]] const bool watching = [] {
  vcl::gtk::WatchBoxes(&WriteDownBox);
  vcl::gtk::WatchErrorPages(&WriteDownErrorPage);
  if (const char* stall = std::getenv("VARNELO_TEST_DOWNLOAD_STALL_SECONDS")) {
    vcl::gtk::SetDownloadStallSeconds(std::atoi(stall));
  }
  return true;
}();

} // namespace
