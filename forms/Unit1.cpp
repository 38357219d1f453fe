#include "Unit1.h"

#include "Unit2.h"
#include "portal_address.h"

#include <cstring>
#include <memory>

using namespace vcl;

TForm1* Form1 = nullptr;
AnsiString ClientPath;

namespace {

const wchar_t SettingsFileName[] = L"option.ini";

// The system command that moves a window with the mouse as a drag on its
// caption would: SC_MOVE combined with the caption's hit-test code (2).
const WPARAM DragMoveCommand = 0xF012;

// The window's colour once the page shows: 0x003366 as a TColor, the dark
// brown of the line round the page (#663300).
const TColor FrameColour = static_cast<TColor>(13158);

// The client's default place under the Program Files folder:
// "\VUVIDe2.1\DidAzize.exe" on Windows.
const AnsiString DefaultClientLocation =
    AnsiString(1, PathDelim) + "VUVIDe2.1" + PathDelim + "DidAzize.exe";

// Starts ClientPath through the shell, in the client's own folder.
void LaunchClient() {
  AnsiString directory = ToAnsi(ExtractFilePath(ToWide(ClientPath)));
  ShellExecuteA(nullptr, nullptr, ClientPath.c_str(), nullptr, directory.c_str(), SW_SHOWNORMAL);
}

// Appends the default location to the folder in `buffer`, unless the result
// and its terminator would not fit.
bool AppendDefaultLocation(char (&buffer)[MAX_PATH]) {
  std::size_t used = std::strlen(buffer);
  if (used + DefaultClientLocation.size() + 1 > sizeof buffer) {
    return false;
  }
  std::memcpy(buffer + used, DefaultClientLocation.c_str(), DefaultClientLocation.size() + 1);
  return true;
}

} // namespace

TForm1::TForm1(TComponent* Owner) : TForm(Owner) {
  LoadLayout(Form1Layout,
             FormBindings()
                 .Field("Image1", Image1)
                 .Field("Image2", Image2)
                 .Field("Image3", Image3)
                 .Field("Image4", Image4)
                 .Field("Image5", Image5)
                 .Field("Panel_content", Panel_content)
                 .Field("WebBrowser1", WebBrowser1)
                 .Field("Image6", Image6)
                 .On("FormMouseDown", this, &TForm1::FormMouseDown)
                 .On("Image5MouseDown", this, &TForm1::Image5MouseDown)
                 .On("Image4MouseDown", this, &TForm1::Image4MouseDown)
                 .On("FormCreate", this, &TForm1::FormCreate)
                 .On("WebBrowser1DocumentComplete", this, &TForm1::WebBrowser1DocumentComplete)
                 .On("Image3Click", this, &TForm1::Image3Click));
}

// ---- The window frame ------------------------------------------------------

// Dragging the title bar or the bare window moves the window.
void TForm1::FormMouseDown(TObject*, TMouseButton Button, TShiftState, int, int) {
  if (Button == TMouseButton::mbLeft) {
    ReleaseCapture();
    SendMessage(Handle(), WM_SYSCOMMAND, DragMoveCommand, 0);
  }
}

void TForm1::Image5MouseDown(TObject*, TMouseButton, TShiftState, int, int) {
  Application->Minimize();
}

void TForm1::Image4MouseDown(TObject*, TMouseButton, TShiftState, int, int) {
  Close();
}

// ---- The portal page ---------------------------------------------------------

void TForm1::FormCreate(TObject*) {
  OleInitialize(nullptr);

  TResourceStream stream(HInstance, L"gif0", L"GIF");
  auto animation = std::make_unique<TGIFImage>();
  animation->LoadFromStream(stream);
  animation->SetAnimationSpeed(500);
  animation->SetAnimate(true);
  Image6->Picture()->Assign(animation.get());

  // The page waits below the visible area until it has loaded.
  Panel_content->Top = Panel_content->Height + 40;
  Panel_content->Left = 1;
  Panel_content->Height = Height - 36;
  Panel_content->Width = Width - 2;

  Image6->Left = (Width - Image6->Width) / 2;
  Image6->Top = (Height - Image6->Height) / 2;

  WebBrowser1->Silent = true;
  Color = clWhite;
  Image4->Left = Width - Image4->Width - 1;
  Application->OnMessage = [this](MSG& Msg, bool& Handled) { AppMessage(Msg, Handled); };
  WebBrowser1->Left = -2;
  WebBrowser1->Top = -2;
  OpenPage(PortalAddress);
}

void TForm1::OpenPage(const String& Address) {
  WebBrowser1->Navigate(Address);
  Panel_content->Visible = true;
  WebBrowser1->Width = Panel_content->Width + 21;
  WebBrowser1->Height = Panel_content->Height + 5;
}

void TForm1::WebBrowser1DocumentComplete(TObject*, IDispatch*, const String&) {
  Panel_content->Top = 35;
  Color = FrameColour;
}

// Right-button presses inside the page never reach it.
void TForm1::AppMessage(MSG& Msg, bool& Handled) {
  if (IsChild(WebBrowser1->Handle(), Msg.hwnd) &&
      (Msg.message == WM_RBUTTONDOWN || Msg.message == WM_RBUTTONDBLCLK)) {
    Handled = true;
  }
}

// ---- The trading client ------------------------------------------------------

// Starts the client from the stored path, else from its default place, else
// from where the user says it is; a newly found path is remembered.
void TForm1::Image3Click(TObject*) {
  ClientPath = ReadIniString("Settings", "path1", "");
  if (!ClientPath.empty() && FileExists(ClientPath)) {
    LaunchClient();
    return;
  }

  char buffer[MAX_PATH] = {};
  SHGetSpecialFolderPathA(Handle(), buffer, CSIDL_PROGRAM_FILES, FALSE);
  if (AppendDefaultLocation(buffer) && FileExists(AnsiString(buffer))) {
    ClientPath = buffer;
    LaunchClient();
    WriteIniString("Settings", "path1", ClientPath);
    return;
  }

  auto* dialog = new TForm2(this);
  dialog->ShowModal();
  if (ClientPath.empty() || !FileExists(ClientPath)) {
    ShowMessage(L"没有交易软件被找到。");
    return;
  }
  LaunchClient();
  WriteIniString("Settings", "path1", ClientPath);
}

AnsiString ReadIniString(const AnsiString& Section, const AnsiString& Key,
                         const AnsiString& Default) {
  TIniFile ini(SettingsFileName);
  return ToAnsi(ini.ReadString(ToWide(Section), ToWide(Key), ToWide(Default)));
}

void WriteIniString(const AnsiString& Section, const AnsiString& Key, const AnsiString& Value) {
  TIniFile ini(SettingsFileName);
  ini.WriteString(ToWide(Section), ToWide(Key), ToWide(Value));
}
