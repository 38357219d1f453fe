// What a response's Content-Disposition header says about a download, read as
// careful browsers read it: from the bytes the server sent, which are often
// not the clean RFC 6266 kind (raw UTF-8 or GBK, percent-encoded UTF-8,
// RFC 2047 encoded words, charsets other than UTF-8 in filename*).
#pragma once

#include <string>
#include <string_view>

namespace vcl::gtk {

// The bytes the server sent, from the text of the engine's header table,
// which gives each byte as the Latin-1 character of that value (UTF-8 encoded).
std::string HeaderBytes(std::string_view engineText);

// Whether the header asks for a download whatever the response's type: its
// disposition type is "attachment" or any type but "inline" (RFC 6266). A
// header that starts with a parameter or a quoted type names no type.
bool AsksForDownload(std::string_view header);

// The file name the header suggests, as UTF-8 text, best source first: a
// valid filename* (RFC 8187) in any charset the system converts; else the
// plain filename, with RFC 2047 encoded words and percent-encoded UTF-8
// decoded, its raw bytes taken as UTF-8 when they are, else as GB18030 (the
// Chinese superset), else as Latin-1. Every value is decoded once. "" when
// the header suggests nothing readable.
std::string SuggestedFileName(std::string_view header);

// The last segment of an address's path, percent-decoded (UTF-8, else
// GB18030); "" when the path ends in '/' or has no segment.
std::string AddressFileName(std::string_view address);

} // namespace vcl::gtk
