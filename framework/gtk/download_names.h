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

// The name the save dialog offers. `dispositionName` is the file name of the
// response's Content-Disposition header as sent ("" without one); a name that
// sites written for Internet Explorer send percent-encoded is decoded. The web
// engine's own suggestion (`engineName`, from the header or the address) is
// used when that name leaves nothing usable: the engine drops a leading dot,
// so it comes second.
std::string OfferedFileName(std::string_view dispositionName, std::string_view engineName);

// A name reduced to a plain file name: what follows its last folder separator
// ('/' or '\'), without control and text-direction characters, without
// surrounding spaces, at most MaxFileNameBytes bytes long (shortened before
// its extension). "" when nothing usable is left: no text, ".", "..", or
// bytes that are not UTF-8.
std::string PlainFileName(std::string_view name);

// The template (for mkstemp: six X to be replaced) of the partial file that
// receives a download for the file `fileName`, in the same folder:
// "report.pdf.XXXXXX.part", the name shortened to keep it a valid file name.
std::string PartialFileTemplate(std::string_view fileName);

} // namespace vcl::gtk
