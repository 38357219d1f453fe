#include "model/load_retry.h"

#include <algorithm>
#include <utility>

namespace vcl {

LoadRetry::LoadRetry(std::function<void(const String&)> load, std::function<bool()> minimised)
    : load_(std::move(load)), minimised_(std::move(minimised)) {}

LoadRetry::~LoadRetry() {
  Disarm();
}

void LoadRetry::Failed(const String& url, TNavigateFailure failure) {
  if (failure != TNavigateFailure::Network) {
    Stop(); // the site said no: by hand only
    return;
  }
  failedUrl_ = url;
  retrying_ = false;
  if (!network_) {
    network_ = backend::TheBackend().WatchNetwork([this] { NetworkReturned(); });
  }
  if (std::exchange(networkReturned_, false)) {
    NetworkReturned();
  } else if (timer_ == 0) { // a load by hand in between keeps the schedule
    Arm();
  }
}

void LoadRetry::Stop() {
  Disarm();
  network_.reset();
  failedUrl_.reset();
  interval_ = FirstRetryInterval;
  retrying_ = false;
  networkReturned_ = false;
}

void LoadRetry::Due() {
  timer_ = 0;
  if (!failedUrl_) {
    return;
  }
  if (minimised_()) {
    Arm(); // nobody looks at it: ask again later, the same interval
    return;
  }
  interval_ = std::min(interval_ * 2, LongestRetryInterval);
  Load(); // a failure arms the next retry
}

void LoadRetry::NetworkReturned() {
  if (!failedUrl_) {
    return;
  }
  if (retrying_) {
    networkReturned_ = true;
    return;
  }
  Disarm();
  interval_ = FirstRetryInterval; // a new network: start the schedule again
  Load();
}

void LoadRetry::Load() {
  retrying_ = true;
  load_(*failedUrl_);
}

void LoadRetry::Arm() {
  timer_ = backend::TheBackend().StartTimer(interval_, [this] { Due(); });
}

void LoadRetry::Disarm() {
  if (timer_ != 0) {
    backend::TheBackend().StopTimer(std::exchange(timer_, 0));
  }
}

} // namespace vcl
