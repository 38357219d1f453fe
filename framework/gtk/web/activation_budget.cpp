#include "activation_budget.h"

namespace vcl::gtk {

void ActivationBudget::Activated(Clock::time_point now) {
  activation_ = now;
}

bool ActivationBudget::Spend(Clock::time_point now) {
  if (!activation_ || now - *activation_ > Lifetime || now < *activation_) {
    return false;
  }
  if (limit_) {
    while (!spent_.empty() && now - spent_.front() >= limit_->stretch) {
      spent_.pop_front();
    }
    if (static_cast<int>(spent_.size()) >= limit_->most) {
      return false; // the activation stays for a later request, if still fresh
    }
    spent_.push_back(now);
  }
  activation_.reset();
  return true;
}

} // namespace vcl::gtk
