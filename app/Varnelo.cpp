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
  CloseHandle(InstanceMutex);
  return 0;
}
