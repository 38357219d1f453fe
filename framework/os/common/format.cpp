#include "vcl/sysutils.h"

namespace vcl {

String FormatOne(const String& format, const String& argument) {
  String result = format;
  if (auto at = result.find(L"%s"); at != String::npos) {
    result.replace(at, 2, argument);
  }
  return result;
}

} // namespace vcl
