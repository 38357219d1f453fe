// Exceptions, file-name helpers and code-page conversions.
#pragma once

#include "vcl/types.h"

#include <exception>
#include <memory>
#include <string>

namespace vcl {

// The base of the framework's exception hierarchy (the README's error policy).
// What a handler raises is shown in the application's standard error box;
// other C++ exceptions are not.
class Exception : public std::exception {
public:
  explicit Exception(String message) : Exception(std::move(message), nullptr) {}
  Exception(String message, std::shared_ptr<Exception> inner);

  const String& Message() const { return message_; }
  // The message in UTF-8.
  const char* what() const noexcept override { return what_.c_str(); }
  const Exception* InnerException() const { return inner_.get(); }
  // The innermost non-empty message of the chain (empty when all are empty).
  String InnermostMessage() const;

private:
  String message_;
  std::string what_;
  std::shared_ptr<Exception> inner_;
};

// The silent abort: shown by nobody.
class EAbort : public Exception {
public:
  using Exception::Exception;
  EAbort() : Exception(L"Operation aborted") {}
};

class EIniFileException : public Exception {
public:
  using Exception::Exception;
};

class EInvalidGraphic : public Exception {
public:
  using Exception::Exception;
};

class EResNotFound : public Exception {
public:
  using Exception::Exception;
};

class EPlatformVersionException : public Exception {
public:
  using Exception::Exception;
};

// Formats a message with one "%s" placeholder.
String FormatOne(const String& format, const String& argument);

// Text of the standard error box for an exception: its innermost non-empty
// message, with a full stop appended when the text is not empty and its last
// character's code is above that of the full stop.
String ErrorBoxText(const Exception& e);

// The path delimiter of this system and the drive delimiter ("" on POSIX).
#ifdef _WIN32
constexpr char PathDelim = '\\';
constexpr wchar_t PathDelimW = L'\\';
#else
constexpr char PathDelim = '/';
constexpr wchar_t PathDelimW = L'/';
#endif

// True only for an existing file that is not a directory.
bool FileExists(const String& fileName);
bool FileExists(const AnsiString& fileName);

// Everything up to and including the last path or drive delimiter; "" when none.
String ExtractFilePath(const String& fileName);

// Conversions between wide strings and the system's ANSI code page. Characters
// the code page lacks become its default character.
AnsiString ToAnsi(const String& text);
String ToWide(const AnsiString& text);

// UTF-8, for native toolkits and logs.
std::string ToUtf8(const String& text);
String FromUtf8(const std::string& text);

inline Exception::Exception(String message, std::shared_ptr<Exception> inner)
    : message_(std::move(message)), what_(ToUtf8(message_)), inner_(std::move(inner)) {}

} // namespace vcl
