// Where the single-instance marker's lock files go: see single_instance.h.
#include "lock_places.h"
#include "vcl/os/single_instance.h"
#include "vcl/os/user_folders.h"

#include <algorithm>

namespace vcl::os {
namespace {

bool AllDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "[HOST]:NUMBER[.SCREEN]" as "[HOST]:NUMBER": the screen is a part of the
// same display, and a Unix socket ("unix", "HOST/unix") is this machine's.
// Anything else is taken as it is.
std::string X11Session(std::string_view display) {
  const std::size_t colon = display.rfind(':');
  if (colon == std::string_view::npos || (colon > 0 && display[colon - 1] == ':'))
    return std::string(display); // no number, or a DECnet "HOST::N"
  std::string_view host = display.substr(0, colon);
  std::string_view number = display.substr(colon + 1);
  number = number.substr(0, number.find('.'));
  if (!AllDigits(number))
    return std::string(display);
  number.remove_prefix(std::min(number.find_first_not_of('0'), number.size() - 1));
  if (host == "unix" || host.ends_with("/unix"))
    host = {};
  return std::string(host) + ':' + std::string(number);
}

bool IsSet(const char* variable) {
  return variable != nullptr && variable[0] != '\0';
}

} // namespace

std::string EscapedForFileName(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string escaped;
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    const bool safe = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') ||
                      b == '-' || b == '_' || b == '.';
    if (safe) {
      escaped += c;
    } else {
      escaped += '%';
      escaped += hex[b >> 4];
      escaped += hex[b & 0xF];
    }
  }
  return escaped;
}

std::string DisplaySession(const char* x11Display, const char* waylandDisplay) {
  if (IsSet(x11Display))
    return X11Session(x11Display);
  if (IsSet(waylandDisplay))
    return std::string("wayland/") + waylandDisplay;
  return {};
}

std::vector<LockPlace> LockPlaces(const LockFolderParents& parents, const std::string& cacheHome,
                                  uid_t user, std::string_view name, std::string_view session,
                                  std::string_view host) {
  const std::string uid = std::to_string(user);
  const std::string stem = EscapedForFileName(name) + '@' + EscapedForFileName(session);
  std::vector<LockPlace> places{
      {LockPlace::Kind::Runtime, parents.runtime + '/' + uid, stem + ".lock"},
      {LockPlace::Kind::Temporary, parents.temporary + '/' + ProgramFolderName + '-' + uid,
       stem + ".lock"},
  };
  if (!cacheHome.empty())
    places.push_back({LockPlace::Kind::Cache, ProgramFolderIn(cacheHome),
                      stem + '@' + EscapedForFileName(host) + ".lock"});
  return places;
}

} // namespace vcl::os
