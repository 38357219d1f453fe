// When a page could not be loaded for a network reason, it is loaded again by
// itself: at once when the network comes back, and otherwise after an
// interval that starts at FirstRetryInterval and doubles up to
// LongestRetryInterval, only while its window is not minimised (an interval
// that falls due while it is waits for another interval). It stops as soon as
// a load succeeds. A certificate that is not valid, and a server that said
// no, are never retried. While a
// retry is under way, the network coming back (it often says so several
// times in a row) loads the page once more only if that retry fails.
#pragma once

#include "model/backend.h"
#include "vcl/shdocvw.h"

#include <functional>
#include <memory>
#include <optional>

namespace vcl {

inline constexpr int FirstRetryInterval = 5'000;     // milliseconds
inline constexpr int LongestRetryInterval = 300'000; // five minutes

class LoadRetry {
public:
  // `load` loads an address again; `minimised` says whether the window is.
  LoadRetry(std::function<void(const String&)> load, std::function<bool()> minimised);
  ~LoadRetry();
  LoadRetry(const LoadRetry&) = delete;
  LoadRetry& operator=(const LoadRetry&) = delete;

  void Failed(const String& url, TNavigateFailure failure);
  // A load succeeded, or another page was asked for: nothing more to retry.
  void Stop();
  // The interval the next retry waits, in milliseconds.
  int Interval() const { return interval_; }

private:
  void Due();
  void NetworkReturned();
  void Arm();
  void Disarm();
  void Load();

  std::function<void(const String&)> load_;
  std::function<bool()> minimised_;
  std::optional<String> failedUrl_; // while the last load failed for a network reason
  int interval_ = FirstRetryInterval;
  unsigned timer_ = 0;
  bool retrying_ = false;        // a retry's load is under way
  bool networkReturned_ = false; // and the network came back meanwhile
  std::unique_ptr<backend::NetworkWatch> network_;
};

} // namespace vcl
