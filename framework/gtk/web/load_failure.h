// Why a page could not be loaded, in the terms the error page uses: from the
// engine's error, or from what the program saw of the load.
#pragma once

#include <optional>

namespace vcl::gtk {

enum class LoadFailure {
  NoNetwork,   // the machine has no network
  NoAnswer,    // the server cannot be reached or does not answer
  Certificate, // the site's certificate is not valid
  ServerError, // the server answered with an error and an empty page (HTTP 5xx)
  Refused,     // the server said no, with an empty page (HTTP 4xx)
  Stopped,     // the user stopped the first load (Escape)
  Crashed,     // the page's process ended unexpectedly (a crash, out of memory)
};

// What an HTTP error status with an empty page is: a failure of the server's
// that passes (5xx; 408 and 429, asked to come back later), or a refusal.
LoadFailure ClassifyHttpError(int status);

// Where an engine error comes from (its GError domain).
enum class ErrorDomain {
  EngineNetwork, // WEBKIT_NETWORK_ERROR
  EnginePolicy,  // WEBKIT_POLICY_ERROR: the program itself stopped the load
  EngineOther,   // the engine's other domains (plug-ins, downloads, media)
  Io,            // G_IO_ERROR, from the connection
  Resolver,      // G_RESOLVER_ERROR, from looking the name up
  Tls,           // G_TLS_ERROR
  Other,         // the HTTP library's own and anything else
};

struct EngineError {
  ErrorDomain Domain = ErrorDomain::Other;
  int Code = 0;
  bool CertificateRejected = false; // the engine refused the site's certificate
};

// Nothing for a load that did not fail for a reason of the network or the
// site (cancelled, stopped by the program, an address of another kind): the
// engine's own handling stays.
std::optional<LoadFailure> ClassifyLoadFailure(const EngineError& error, bool networkAvailable);

} // namespace vcl::gtk
