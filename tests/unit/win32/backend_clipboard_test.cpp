// What the page copies stays on the clipboard after the program has ended:
// the engine puts it there through OLE, as a data object that lives in the
// program, and the program hands the data itself to the system as it ends.
#include "Unit1.h"
#include "backend_window_support.h"
#include "browser/browser_com.h"
#include "browser/web_browser_peer.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fstream>
#include <string>

using namespace backend_testing;

namespace {

constexpr char ReportFile[] = "VARNELO_TEST_CLIPBOARD_REPORT";
constexpr wchar_t CopiedText[] = L"复制的文字 copied from the page";

// Text as the engine offers it: a data object that renders it on request.
class TextData final : public vcl::win32::browser::ComObject<IDataObject> {
public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown || iid == IID_IDataObject) {
      return Give(static_cast<IDataObject*>(this), out);
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (QueryGetData(format) != S_OK) {
      return DV_E_FORMATETC;
    }
    const std::size_t bytes = (std::wcslen(CopiedText) + 1) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(GlobalLock(memory), CopiedText, bytes);
    GlobalUnlock(memory);
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = memory;
    medium->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    return format->cfFormat == CF_UNICODETEXT && (format->tymed & TYMED_HGLOBAL) ? S_OK
                                                                                 : DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
    if (direction != DATADIR_GET) {
      return E_NOTIMPL;
    }
    FORMATETC text{CF_UNICODETEXT, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return SHCreateStdEnumFmtEtc(1, &text, out);
  }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
};

std::wstring ClipboardText() {
  std::wstring text;
  if (!OpenClipboard(nullptr)) {
    return L"(the clipboard could not be opened)";
  }
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT); data != nullptr) {
    text = static_cast<const wchar_t*>(GlobalLock(data));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

// Runs in the started copy: the main window with its browser control, text
// put on the clipboard through OLE while it runs, then the program's end.
STARTED_COPY(CopyThroughOleAndEnd) {
  std::ofstream report(std::getenv(ReportFile));
  vcl::Application->CreateForm(Form1);
  Form1->Show();
  auto* peer = dynamic_cast<vcl::win32::WebBrowserPeer*>(Form1->WebBrowser1->Peer());
  ASSERT_NE(peer, nullptr);
  ASSERT_TRUE(RunLoopUntil([&] { return peer->Control() != nullptr; }, 30000));
  auto data = vcl::win32::browser::ComPtr<TextData>::Adopt(new TextData());
  report << "set " << std::hex << OleSetClipboard(data.Get()) << "\n";
  data.Reset();
  delete Form1;
  Form1 = nullptr;
}

TEST(Clipboard, TextCopiedThroughOleStaysAfterTheProgramEnded) {
  if (OpenClipboard(nullptr)) {
    EmptyClipboard();
    CloseClipboard();
  }
  EXPECT_EQ(ReportOfStartedCopy("CopyThroughOleAndEnd", ReportFile), "set 0\n");
  EXPECT_EQ(ClipboardText(), CopiedText);
}

} // namespace
