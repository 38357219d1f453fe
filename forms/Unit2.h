// The dialog in which the user says where the trading client is.
#pragma once

#include "vcl/vcl.h"

class TForm2 : public vcl::TForm {
public:
  vcl::TLabel* Label1 = nullptr;
  vcl::TEdit* Edit1 = nullptr;
  vcl::TBitBtn* BitBtn_capImageShellExecute_move = nullptr;
  vcl::TFileOpenDialog* FileOpenDialog1 = nullptr;

  void BitBtn_capImageShellExecute_moveClick(vcl::TObject* Sender);
  void FormCreate(vcl::TObject* Sender);
  void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);

  explicit TForm2(vcl::TComponent* Owner);
};

// The stored layout of TForm2.
extern const vcl::FormLayout Form2Layout;
