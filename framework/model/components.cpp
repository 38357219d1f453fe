#include "vcl/classes.h"
#include "vcl/resources.h"

#include <algorithm>

namespace vcl {

HINSTANCE HInstance = nullptr;

TComponent::TComponent(TComponent* owner) : owner_(owner) {
  if (owner_ != nullptr) {
    owner_->components_.push_back(this);
  }
}

TComponent::~TComponent() {
  destroying_ = true;
  DestroyComponents();
  if (owner_ != nullptr && !owner_->destroying_) {
    auto& siblings = owner_->components_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
}

void TComponent::DestroyComponents() {
  // Last created first, so children go before the containers they sit in.
  while (!components_.empty()) {
    TComponent* last = components_.back();
    components_.pop_back();
    last->owner_ = nullptr;
    delete last;
  }
}

TComponent* TComponent::FindComponent(const String& name) const {
  for (TComponent* c : components_) {
    if (c->Name == name) {
      return c;
    }
  }
  return nullptr;
}

TResourceStream::TResourceStream(HINSTANCE, const String& name, const wchar_t* type) {
  bytes_ = FindResourceData(ToUtf8(name), ToUtf8(type));
  if (bytes_.empty()) {
    throw EResNotFound(FormatOne(L"Resource %s not found", name));
  }
}

} // namespace vcl
