// The main window: the portal page under an image title bar, and the launch
// button for the trading client.
#pragma once

#include "vcl/vcl.h"

class TForm1 : public vcl::TForm {
public:
  vcl::TImage* Image1 = nullptr; // the logo at the title bar's left end
  vcl::TImage* Image2 = nullptr; // the title bar's background, stretched: its drag handle
  vcl::TImage* Image3 = nullptr; // the launch button of the trading client
  vcl::TImage* Image4 = nullptr; // the close button
  vcl::TImage* Image5 = nullptr; // the minimize button
  vcl::TPanel* Panel_content = nullptr;   // holds the page; below sight until it has loaded
  vcl::TWebBrowser* WebBrowser1 = nullptr;
  vcl::TImage* Image6 = nullptr; // the loading animation, centred

  void FormMouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X,
                     int Y);
  void Image5MouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift,
                       int X, int Y);
  void Image4MouseDown(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift,
                       int X, int Y);
  void FormCreate(vcl::TObject* Sender);
  void WebBrowser1DocumentComplete(vcl::TObject* ASender, IDispatch* pDisp, const vcl::String& URL);
  void Image3Click(vcl::TObject* Sender);

  explicit TForm1(vcl::TComponent* Owner);

  void OpenPage(const vcl::String& Address);
  void AppMessage(MSG& Msg, bool& Handled);
};

extern TForm1* Form1;

// Where the trading client's executable is, in the system's ANSI code page.
extern vcl::AnsiString ClientPath;

// The one setting of "option.ini", read and written through a profile file
// that lives only for the call.
vcl::AnsiString ReadIniString(const vcl::AnsiString& Section, const vcl::AnsiString& Key,
                              const vcl::AnsiString& Default);
void WriteIniString(const vcl::AnsiString& Section, const vcl::AnsiString& Key,
                    const vcl::AnsiString& Value);

// The stored layout of TForm1.
extern const vcl::FormLayout Form1Layout;
