#include "Varnelo.h"

#include "Unit1.h"

using namespace vcl;

HANDLE InstanceMutex = nullptr;

int VarneloMain() {
  Application->Title = L"Varnelo";

  InstanceMutex = CreateMutexA(nullptr, FALSE, "hzd");
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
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
