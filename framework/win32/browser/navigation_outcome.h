// How the page's own loads end, told to the browser control's model from the
// control's events, so that a page that could not be loaded is loaded again
// by itself: a NavigateError of the page (not of a frame) for a reason of the
// network or the site's certificate is a failure; a NavigateComplete2 of the
// page whose load did not fail is a success. The control shows its own error
// page by itself (a res: address), which changes nothing here.
#pragma once

#include "vcl/shdocvw.h"

#include <exdisp.h>

#include <functional>
#include <optional>

namespace vcl::win32 {

// What a NavigateError's status code means: nothing for an HTTP status (the
// server answered) or a load that was stopped.
std::optional<TNavigateFailure> NavigateFailureOf(LONG status);

class NavigationOutcome {
public:
  // `control`: the control, once it exists.
  NavigationOutcome(TWebBrowser& browser, std::function<IWebBrowser2*()> control);

  void Begun(IDispatch* where, const String& url);
  void Failed(IDispatch* where, const String& url, LONG status);
  void Completed(IDispatch* where, const String& url);

private:
  bool IsPage(IDispatch* where) const;

  TWebBrowser& browser_;
  std::function<IWebBrowser2*()> control_;
  bool failed_ = false; // the page's load under way failed
};

} // namespace vcl::win32
