#include "Unit2.h"

#include "Unit1.h"

using namespace vcl;

TForm2::TForm2(TComponent* Owner) : TForm(Owner) {
  LoadLayout(Form2Layout,
             FormBindings()
                 .Field("Label1", Label1)
                 .Field("Edit1", Edit1)
                 .Field("BitBtn_capImageShellExecute_move", BitBtn_capImageShellExecute_move)
                 .Field("FileOpenDialog1", FileOpenDialog1)
                 .On("BitBtn_capImageShellExecute_moveClick", this,
                     &TForm2::BitBtn_capImageShellExecute_moveClick)
                 .On("FormCreate", this, &TForm2::FormCreate)
                 .On("FormClose", this, &TForm2::FormClose));
}

// Lets the user pick the client's executable in the system's file dialog.
void TForm2::BitBtn_capImageShellExecute_moveClick(TObject*) {
  FileOpenDialog1->DefaultExtension = L"*.exe";
  FileOpenDialog1->FileName = L"DidAzize.exe";
  if (FileOpenDialog1->Execute()) {
    Edit1->Text = FileOpenDialog1->FileName;
  }
}

// Opens with whatever path is known, even one that did not lead to a file.
void TForm2::FormCreate(TObject*) {
  Edit1->Text = ToWide(ClientPath);
}

// Whatever non-empty text the box holds becomes the client's path.
void TForm2::FormClose(TObject*, TCloseAction&) {
  if (!Edit1->Text().empty()) {
    ClientPath = ToAnsi(Edit1->Text);
  }
}
