#include "box_report.h"

#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace vcl::gtk {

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

} // namespace

void ReportShownBox(const std::string& caption, const std::string& text) {
  const char* log = std::getenv("VARNELO_TEST_BOX_LOG");
  if (log == nullptr || *log == '\0') {
    return;
  }
  const std::string line = "{\"pid\":" + std::to_string(getpid()) +
                           ",\"caption\":" + JsonString(caption) + ",\"text\":" + JsonString(text) +
                           "}\n";
  // One write on an O_APPEND descriptor: copies started together never
  // interleave their lines.
  const int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    return;
  }
  [[maybe_unused]] const ssize_t written = write(fd, line.data(), line.size());
  close(fd);
}

} // namespace vcl::gtk
