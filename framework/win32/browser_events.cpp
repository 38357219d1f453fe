#include "browser_events.h"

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

HRESULT EventSink::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) {
    return E_POINTER;
  }
  *count = 0;
  return S_OK;
}

HRESULT EventSink::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info != nullptr) {
    *info = nullptr;
  }
  return E_NOTIMPL;
}

HRESULT EventSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
  return E_NOTIMPL;
}

// DocumentComplete(pDisp, URL): the arguments arrive last first.
HRESULT EventSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* parameters, VARIANT*,
                          EXCEPINFO*, UINT*) {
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

} // namespace vcl::win32::browser
