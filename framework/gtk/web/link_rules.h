// Where the addresses a page asks for may go: into the view, to the desktop's
// default program, or nowhere. Rules on the address text alone, from one table
// of the schemes a page may name (Schemes in link_rules.cpp); every other
// address is refused.
#pragma once

#include <string>
#include <string_view>

namespace vcl::gtk {

enum class LinkVerdict {
  Follow,        // the view loads it
  OpenOnDesktop, // the desktop's default program gets it; the view stays as it is
  Refuse,        // nothing happens
};

// The scheme of an absolute address in lower case ("https"); "" when the
// address has none.
std::string SchemeOf(std::string_view address);

// A navigation of the page or of one of its frames, before anything is
// fetched. Frames may also hold data:, blob: and srcdoc documents; which
// document replaces the page itself is decided when it arrives
// (MayShowAsPage).
LinkVerdict ForNavigation(std::string_view address, bool userGesture);

// A request for a new window: a link with a target of its own, window.open.
LinkVerdict ForNewWindow(std::string_view address, bool userGesture);

// Whether a document that arrived for the page itself (not for a frame) may
// take the portal's place.
bool MayShowAsPage(std::string_view address);

} // namespace vcl::gtk
