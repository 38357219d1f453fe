// Splitting file names, with the delimiters of the system it is built for.
#include "vcl/sysutils.h"

namespace vcl {

namespace {
#ifdef _WIN32
// A path delimiter, or the drive delimiter of "C:name".
constexpr wchar_t FilePathDelimiters[] = {PathDelimW, L':', L'\0'};
#else
constexpr wchar_t FilePathDelimiters[] = {PathDelimW, L'\0'};
#endif
} // namespace

String ExtractFilePath(const String& fileName) {
  const auto last = fileName.find_last_of(FilePathDelimiters);
  return last == String::npos ? String() : fileName.substr(0, last + 1);
}

} // namespace vcl
