/*
 * Keeps a single watcher for reported boxes: a later one replaces it, and null turns reporting
 * off.
 */
#include "box_report.h"
#include "watchers.h"

namespace vcl::gtk {
namespace {

constinit BoxWatcher boxWatcher = nullptr;

} // namespace

void WatchBoxes(BoxWatcher watcher) {
  boxWatcher = watcher;
}

void ReportShownBox(const std::string& caption, const std::string& text) {
  if (boxWatcher != nullptr) {
    boxWatcher(caption, text);
  }
}

} // namespace vcl::gtk
