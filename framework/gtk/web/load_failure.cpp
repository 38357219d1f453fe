#include "load_failure.h"

#include <gio/gio.h>
#include <webkit2/webkit2.h>

namespace vcl::gtk {

std::optional<LoadFailure> ClassifyLoadFailure(const EngineError& error, bool networkAvailable) {
  if (error.CertificateRejected) {
    return LoadFailure::Certificate;
  }
  // Reaching no server, or not finding its name, is the network's fault when
  // there is none.
  const LoadFailure unreachable = networkAvailable ? LoadFailure::NoAnswer : LoadFailure::NoNetwork;
  switch (error.Domain) {
  case ErrorDomain::EnginePolicy:
  case ErrorDomain::EngineOther:
    return std::nullopt;
  case ErrorDomain::EngineNetwork:
    switch (error.Code) {
    case WEBKIT_NETWORK_ERROR_CANCELLED:
    case WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL:
    case WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST:
      return std::nullopt;
    default:
      return unreachable;
    }
  case ErrorDomain::Io:
    switch (error.Code) {
    case G_IO_ERROR_CANCELLED:
      return std::nullopt;
    case G_IO_ERROR_NETWORK_UNREACHABLE:
    case G_IO_ERROR_HOST_UNREACHABLE:
      return LoadFailure::NoNetwork;
    case G_IO_ERROR_TIMED_OUT:
      return unreachable;
    default:
      return LoadFailure::NoAnswer; // the server was reached (refused, hung up, reset)
    }
  case ErrorDomain::Tls:
    return error.Code == G_TLS_ERROR_BAD_CERTIFICATE ? LoadFailure::Certificate : unreachable;
  case ErrorDomain::Resolver:
    return unreachable;
  case ErrorDomain::Other:
    break;
  }
  return LoadFailure::NoAnswer; // the HTTP library's own: the server's answer was wrong
}

LoadFailure ClassifyHttpError(int status) {
  if (status >= 500 || status == 408 || status == 429) {
    return LoadFailure::ServerError;
  }
  return LoadFailure::Refused;
}

} // namespace vcl::gtk
