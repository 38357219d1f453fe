#include "browser_events.h"
#include "new_window_rule.h"

#include "vcl/forms.h"

#include <exdisp.h>
#include <exdispid.h>

namespace vcl::win32::browser {

EventSink::EventSink(DocumentCompleteHandler onDocumentComplete)
    : onDocumentComplete_(std::move(onDocumentComplete)) {}

HRESULT EventSink::QueryInterface(REFIID iid, void** out) {
  if (out == nullptr) {
    return E_POINTER;
  }
  if (iid == IID_IUnknown || iid == IID_IDispatch || iid == DIID_DWebBrowserEvents2) {
    return Give(static_cast<IDispatch*>(this), out);
  }
  *out = nullptr;
  return E_NOINTERFACE;
}

namespace {

IDispatch* DispatchOf(const VARIANT& value) {
  return V_VT(&value) == VT_DISPATCH ? V_DISPATCH(&value) : nullptr;
}

LONG NumberOf(const VARIANT& value) {
  if (V_VT(&value) == (VT_BYREF | VT_VARIANT) && V_VARIANTREF(&value) != nullptr) {
    return NumberOf(*V_VARIANTREF(&value));
  }
  if (V_VT(&value) == VT_UI4) {
    return static_cast<LONG>(V_UI4(&value));
  }
  return V_VT(&value) == VT_I4 ? V_I4(&value) : 0;
}

// Sets an event's Cancel argument, a reference to a VARIANT_BOOL (or to a
// variant holding one); false when it is neither.
bool SetCancel(const VARIANT& cancel) {
  if (V_VT(&cancel) == (VT_BYREF | VT_BOOL) && V_BOOLREF(&cancel) != nullptr) {
    *V_BOOLREF(&cancel) = VARIANT_TRUE;
    return true;
  }
  if (V_VT(&cancel) == (VT_BYREF | VT_VARIANT) && V_VARIANTREF(&cancel) != nullptr) {
    VARIANT& inner = *V_VARIANTREF(&cancel);
    if (V_VT(&inner) == VT_BOOL) {
      V_BOOL(&inner) = VARIANT_TRUE;
      return true;
    }
  }
  return false;
}

} // namespace

// BeforeNavigate2(pDisp, URL, Flags, TargetFrameName, PostData, Headers, Cancel),
// NavigateError(pDisp, URL, Frame, StatusCode, Cancel), NavigateComplete2(pDisp,
// URL): the arguments arrive last first.
HRESULT EventSink::Navigation(DISPID id, const DISPPARAMS& parameters) {
  const UINT count = parameters.cArgs;
  const VARIANT* arguments = parameters.rgvarg;
  // Held for the call: a handler may release the browser and with it this sink.
  ComPtr<IDispatch> self = ComPtr<IDispatch>::Share(this);
  NavigationHandlers handlers = navigation_;
  if (id == DISPID_BEFORENAVIGATE2 && count >= 7) {
    String url = VariantText(arguments[5]);
    if (IsMailAddress(url)) {
      // The control would start the mail program with the address as the
      // page wrote it; the program hands it on itself, cleaned.
      SetCancel(arguments[0]);
      if (MailLinkHandler handler = onMailLink_) {
        Application->Guard([&] { handler(url); });
      }
    } else if (handlers.Begun) {
      Application->Guard([&] { handlers.Begun(DispatchOf(arguments[6]), url); });
    }
  } else if (id == DISPID_NAVIGATEERROR && count >= 5 && handlers.Failed) {
    String url = VariantText(arguments[3]);
    LONG status = NumberOf(arguments[1]);
    Application->Guard([&] { handlers.Failed(DispatchOf(arguments[4]), url, status); });
  } else if (id == DISPID_NAVIGATECOMPLETE2 && count >= 2 && handlers.Completed) {
    String url = VariantText(arguments[0]);
    Application->Guard([&] { handlers.Completed(DispatchOf(arguments[1]), url); });
  }
  return S_OK;
}

// NewWindow2(ppDisp, Cancel), NewWindow3(ppDisp, Cancel, dwFlags,
// bstrUrlContext, bstrUrl): the arguments arrive last first. ppDisp stays
// empty: the program never gives the page a window.
HRESULT EventSink::NewWindow(DISPID id, const DISPPARAMS& parameters) {
  const VARIANT* arguments = parameters.rgvarg;
  if (id == DISPID_NEWWINDOW2) {
    if (parameters.cArgs >= 2 && !engineSendsNewWindow3_) {
      SetCancel(arguments[0]);
    }
    return S_OK;
  }
  if (parameters.cArgs < 5 || !SetCancel(arguments[3])) {
    return E_INVALIDARG;
  }
  if (onNewWindow_) {
    ComPtr<IDispatch> self = ComPtr<IDispatch>::Share(this);
    NewWindowHandler handler = onNewWindow_;
    String url = VariantText(arguments[0]);
    auto flags = static_cast<DWORD>(NumberOf(arguments[2]));
    Application->Guard([&] { handler(url, flags); });
  }
  return S_OK;
}

// DocumentComplete(pDisp, URL): the arguments arrive last first.
HRESULT EventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT*,
                          EXCEPINFO*, UINT*) {
  if (parameters != nullptr && (id == DISPID_NEWWINDOW2 || id == DISPID_NEWWINDOW3)) {
    return NewWindow(id, *parameters);
  }
  if (parameters != nullptr && id != DISPID_DOCUMENTCOMPLETE) {
    return Navigation(id, *parameters);
  }
  if (id != DISPID_DOCUMENTCOMPLETE || !onDocumentComplete_ || parameters == nullptr ||
      parameters->cArgs < 2) {
    return S_OK;
  }
  const VARIANT& document = parameters->rgvarg[1];
  IDispatch* pDisp = V_VT(&document) == VT_DISPATCH ? V_DISPATCH(&document) : nullptr;
  String url = VariantText(parameters->rgvarg[0]);
  // Held for the call: the handler may release the browser and with it this sink.
  ComPtr<IDispatch> self = ComPtr<IDispatch>::Share(this);
  DocumentCompleteHandler handler = onDocumentComplete_;
  Application->Guard([&] { handler(pDisp, url); });
  return S_OK;
}

bool EngineSendsNewWindow3(IDispatch* control) {
  ComPtr<ITypeInfo> controlInfo;
  if (control == nullptr ||
      FAILED(control->GetTypeInfo(0, LOCALE_USER_DEFAULT, controlInfo.Receive())) || !controlInfo) {
    return false;
  }
  ComPtr<ITypeLib> library;
  UINT index = 0;
  ComPtr<ITypeInfo> events;
  if (FAILED(controlInfo->GetContainingTypeLib(library.Receive(), &index)) || !library ||
      FAILED(library->GetTypeInfoOfGuid(DIID_DWebBrowserEvents2, events.Receive())) || !events) {
    return false;
  }
  wchar_t name[] = L"NewWindow3";
  LPOLESTR names[] = {name};
  MEMBERID member = MEMBERID_NIL;
  return SUCCEEDED(events->GetIDsOfNames(names, 1, &member)) && member == DISPID_NEWWINDOW3;
}

} // namespace vcl::win32::browser
