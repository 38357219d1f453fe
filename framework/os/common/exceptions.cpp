#include "vcl/sysutils.h"

namespace vcl {

String Exception::InnermostMessage() const {
  String found;
  for (const Exception* e = this; e != nullptr; e = e->InnerException()) {
    if (!e->Message().empty()) {
      found = e->Message();
    }
  }
  return found;
}

String ErrorBoxText(const Exception& e) {
  String text = e.InnermostMessage();
  if (!text.empty() && static_cast<unsigned>(text.back()) > static_cast<unsigned>(L'.')) {
    text += L'.';
  }
  return text;
}

} // namespace vcl
