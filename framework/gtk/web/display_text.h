// Texts a page chooses (an address, a file's name or folder) as a message box
// shows them: on one line and of a readable length, so that no page can make
// a box taller or wider than the screen.
#pragma once

#include <glib.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace vcl::gtk {

// A mark or override of text direction: it changes how a text reads without
// being part of it ("evil\u202Efdp.exe" shows as "evilexe.pdf").
bool ChangesDirection(gunichar c);

// The most characters of such a text a box shows.
inline constexpr std::size_t MostShownCharacters = 80;

// `text` (UTF-8; bytes that are not are replaced) on one line: line breaks,
// tabs and other control characters become spaces, text-direction overrides
// go. A longer text keeps its start and its end (a name's extension), with
// "…" for the middle, `most` characters in all.
std::string OneLineExcerpt(std::string_view text, std::size_t most = MostShownCharacters);

} // namespace vcl::gtk
