/*
 * Turns text into one short line by decoding it to code points, dropping direction marks, blanking
 * control characters and encoding it back. Cutting is done on code points, so no UTF-8 sequence is
 * split.
 */
#include "display_text.h"
#include "gobject_ref.h"

#include <glib.h>

#include <vector>

namespace vcl::gtk {
namespace {

bool BreaksOrHides(gunichar c) {
  return g_unichar_iscntrl(c) || c == 0x2028 || c == 0x2029;
}

} // namespace

bool ChangesDirection(gunichar c) {
  return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

std::string OneLineExcerpt(std::string_view text, std::size_t most) {
  GCharPtr valid(g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
  std::vector<gunichar> characters;
  for (const char* c = valid.get(); *c != '\0'; c = g_utf8_next_char(c)) {
    gunichar character = g_utf8_get_char(c);
    if (ChangesDirection(character)) {
      continue;
    }
    characters.push_back(BreaksOrHides(character) ? ' ' : character);
  }
  if (characters.size() > most && most > 1) {
    // One place is reserved for the ellipsis, and the start gets the odd one: with `most` 80, tail
    // is 39 and head 40, so 40 + 1 + 39 = 80.
    std::size_t tail = (most - 1) / 2;
    std::size_t head = most - 1 - tail;
    characters.erase(characters.begin() + static_cast<std::ptrdiff_t>(head),
                     characters.end() - static_cast<std::ptrdiff_t>(tail));
    characters.insert(characters.begin() + static_cast<std::ptrdiff_t>(head), 0x2026); // …
  }
  std::string shown;
  for (gunichar character : characters) {
    char bytes[6];
    shown.append(bytes, static_cast<std::size_t>(g_unichar_to_utf8(character, bytes)));
  }
  return shown;
}

} // namespace vcl::gtk
