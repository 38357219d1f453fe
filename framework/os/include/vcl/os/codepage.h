// The ANSI code page on this system, for the framework and its tests.
#pragma once

#include "vcl/types.h"

#include <optional>
#include <string>

namespace vcl::os {

// The name of the character set that narrow strings use. On Windows "CP" and
// the number of the system's ANSI code page ("CP936"). Elsewhere the one of
// the user's locale, UTF-8 when the locale names plain ASCII (file names on
// Linux are conventionally UTF-8), or the one set for testing.
std::string AnsiCodePageName();

#ifndef _WIN32

// Makes narrow strings use `charset` (an iconv name, e.g. "GBK" or "CP1252")
// instead of the locale's; nullptr goes back to the locale's character set,
// determined afresh from the environment. Throws std::invalid_argument for a
// character set this system cannot convert.
void SetAnsiCodePageForTesting(const char* charset);
#endif

// `text` in the ANSI code page, or nothing when a character has no
// representation in it (where ToAnsi would write the default character).
std::optional<AnsiString> ToAnsiExact(const String& text);

} // namespace vcl::os
