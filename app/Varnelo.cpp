#include "Varnelo.h"

#include "Unit1.h"

using namespace vcl;

HANDLE InstanceMutex = nullptr;

namespace {

// Another copy holds the marker. A copy started with other rights (an
// elevated one) holds it too, though this one may not open it.
bool AnotherCopyRuns(DWORD error) {
  return error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED;
}

// The forms go before the process does, so that the controls in them (the
// browser control above all) shut down in order.
void DestroyForms() {
  while (!Application->Components().empty()) {
    delete Application->Components().back();
  }
}

} // namespace

int VarneloMain() {
  Application->Title = L"Varnelo";

  InstanceMutex = CreateMutexA(nullptr, FALSE, "hzd");
  if (AnotherCopyRuns(GetLastError())) {
    CloseHandle(InstanceMutex);
    ShowMessage(L"程序已启动.");
    return 0;
  }

  try {
    Application->Initialize();
    Application->MainFormOnTaskBar = true;
    Application->CreateForm(Form1);
    Application->Run();
  } catch (const Exception& exception) {
    Application->ShowException(&exception);
  } catch (...) {
    // Whatever else escaped is shown as an error without text.
    try {
      throw Exception(L"");
    } catch (const Exception& exception) {
      Application->ShowException(&exception);
    }
  }
  // The marker goes last: a new copy starts only once this one's windows
  // (and the browser control in them) are gone.
  DestroyForms();
  CloseHandle(InstanceMutex);
  return 0;
}
