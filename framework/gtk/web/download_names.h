// The names of a download's files: the name the save dialog offers, made from
// what the server suggests, and the name of the partial file the data goes to
// until it is complete. Rules on the text alone; names are UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vcl::gtk {

// The longest file name most Linux file systems take, in bytes.
inline constexpr std::size_t MaxFileNameBytes = 255;

// Offered when the server suggests nothing usable.
inline constexpr char FallbackDownloadName[] = "下载";

// The name the save dialog offers for a response with the Content-Disposition
// header `header` (its bytes as sent; "" without one) from `address`: the
// header's name (disposition_header.h), else the last segment of the
// address's path, made plain; FallbackDownloadName when neither leaves
// anything usable. A header name the engine damaged (bytes it could not read
// as UTF-8 arrive as U+FFFD, as raw GBK names do) is passed over, its
// extension kept for the name found next. A name offered never starts or ends with a dot or a blank
// (".bash_aliases" is offered as "bash_aliases"): the user may still type one
// in the dialog.
std::string OfferedFileName(std::string_view header, std::string_view address);

// A name reduced to a plain file name: what follows its last folder separator
// ('/' or '\'), without control, format and text-direction characters
// (U+200B, U+FEFF, U+202E, ...), every run of Unicode blanks (U+3000, U+00A0,
// ...) one space and none at the edges, at most MaxFileNameBytes bytes long
// (shortened before its extension). "" when nothing usable is left: no text,
// only dots, blanks and '~' (names of places: ".", "..", "~"), or bytes that
// are not UTF-8.
std::string PlainFileName(std::string_view name);

// The name offered in place of `fileName` when that is taken: "report (1).pdf"
// for number 1, "test (1).tar.gz" for a compressed archive, the extension kept and the whole at
// most MaxFileNameBytes.
std::string NumberedFileName(std::string_view fileName, int number);

// The template (for mkstemp: six X to be replaced) of the partial file that
// receives a download for the file `fileName`, in the same folder:
// "report.pdf.XXXXXX.part", the name shortened so that the web engine's own
// temporary name beside it ("….part.wkdownload") is a valid file name too:
// every name the file system takes can be saved.
std::string PartialFileTemplate(std::string_view fileName);

} // namespace vcl::gtk
