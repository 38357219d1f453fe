// A move-only owner of an iconv conversion descriptor.
#pragma once

#include <iconv.h>

#include <utility>

namespace vcl::os {

class IconvConverter {
public:
  IconvConverter() = default;
  // An invalid converter when the system cannot convert between the two.
  IconvConverter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~IconvConverter() { Reset(); }

  IconvConverter(IconvConverter&& other) noexcept : cd_(std::exchange(other.cd_, Invalid())) {}
  IconvConverter& operator=(IconvConverter&& other) noexcept {
    if (this != &other) {
      Reset();
      cd_ = std::exchange(other.cd_, Invalid());
    }
    return *this;
  }
  IconvConverter(const IconvConverter&) = delete;
  IconvConverter& operator=(const IconvConverter&) = delete;

  bool Valid() const { return cd_ != Invalid(); }
  iconv_t Get() const { return cd_; }

private:
  static iconv_t Invalid() { return reinterpret_cast<iconv_t>(-1); }
  void Reset() {
    if (Valid())
      iconv_close(cd_);
    cd_ = Invalid();
  }

  iconv_t cd_ = Invalid();
};

} // namespace vcl::os
