// A mail address (a page's mailto: link) as the program hands it to the
// user's mail program, on every face.
#pragma once

#include <string>
#include <string_view>

namespace vcl {

// The address without the fields that ask the mail program to attach a file
// ("attach", "attachment", in any case or percent encoding, blanks around
// the name), which a page could point at the user's own files. The other
// fields stay as they were written. For UTF-8 and for UTF-16 text alike.
std::string WithoutAttachments(std::string_view mailto);
std::wstring WithoutAttachments(std::wstring_view mailto);

} // namespace vcl
