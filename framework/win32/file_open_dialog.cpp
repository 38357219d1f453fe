#include "file_open_dialog.h"

#include "com_apartment.h"
#include "com_error.h"
#include "program_modal.h"

#include <shobjidl.h>
#include <wrl/client.h>

namespace vcl::win32 {
namespace {

using Microsoft::WRL::ComPtr;

// A string the shell allocated, freed with the COM allocator.
class ShellString {
public:
  ShellString() = default;
  ~ShellString() { CoTaskMemFree(text_); }
  ShellString(const ShellString&) = delete;
  ShellString& operator=(const ShellString&) = delete;
  PWSTR* Receive() { return &text_; }
  String Text() const { return text_ != nullptr ? String(text_) : String(); }

private:
  PWSTR text_ = nullptr;
};

String ChosenName(IShellItem& item) {
  ShellString name;
  if (FAILED(item.GetDisplayName(SIGDN_FILESYSPATH, name.Receive()))) {
    ThrowIfFailed(item.GetDisplayName(SIGDN_NORMALDISPLAY, name.Receive()));
  }
  return name.Text();
}

} // namespace

std::optional<String> RunFileOpenDialog(const backend::FileDialogRequest& request) {
  // The dialog is a COM object whose shell view drags, drops and copies: it
  // needs OLE on this thread, whoever else initialised it or not.
  OleApartment ole;
  ComPtr<IFileOpenDialog> dialog;
  HRESULT created =
      CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&dialog));
  if (created == REGDB_E_CLASSNOTREG) {
    throw EPlatformVersionException(
        FormatOne(L"%s requires Windows Vista or later", L"TFileOpenDialog"));
  }
  ThrowIfFailed(created);
  ThrowIfFailed(dialog->SetDefaultExtension(request.DefaultExtension.c_str()));
  ThrowIfFailed(dialog->SetFileName(request.FileName.c_str()));
  ThrowIfFailed(dialog->SetOptions(request.Options));

  HRESULT shown;
  {
    ProgramModal modal(request.Owner);
    shown = dialog->Show(modal.Owner());
  }
  if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED)) {
    return std::nullopt;
  }
  ThrowIfFailed(shown);
  ComPtr<IShellItem> item;
  ThrowIfFailed(dialog->GetResult(&item));
  return ChosenName(*item.Get());
}

} // namespace vcl::win32
