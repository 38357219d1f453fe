#include "model/backend.h"
#include "model/focus_return.h"
#include "vcl/forms.h"

#include <algorithm>

namespace vcl {

// The one application object; it lives as long as the process.
TApplication* Application = new TApplication();

TApplication::TApplication() : TComponent(nullptr) {}
TApplication::~TApplication() {
  // The forms go while the application they report to is still whole.
  DestroyComponents();
}

void TApplication::PropertyChanged(const void*) {}

void TApplication::Initialize() {}

void TApplication::FormCreated(TForm* form) {
  forms_.push_back(form);
}

void TApplication::FormDestroyed(TForm* form) {
  forms_.erase(std::remove(forms_.begin(), forms_.end(), form), forms_.end());
  if (mainForm_ == form) {
    mainForm_ = nullptr;
  }
}

std::vector<TForm*> TApplication::Forms() const {
  return forms_;
}

void TApplication::Run() {
  if (mainForm_ == nullptr) {
    return;
  }
  switch (backend::TheBackend().StartupShowCommand()) {
  case SW_SHOWMAXIMIZED:
    mainForm_->WindowState = TWindowState::wsMaximized;
    break;
  case SW_SHOWMINNOACTIVE:
    mainForm_->WindowState = TWindowState::wsMinimized;
    break;
  default:
    break;
  }
  Guard([this] { mainForm_->Show(); });
  ProcessUntil([] { return false; });
  if (fatal_) {
    std::exception_ptr fatal = fatal_;
    fatal_ = nullptr;
    std::rethrow_exception(fatal);
  }
}

void TApplication::Terminate() {
  terminated_ = true;
}

void TApplication::Minimize() {
  if (mainForm_ != nullptr && mainForm_->FormPeer() != nullptr) {
    mainForm_->WindowStateReported(TWindowState::wsMinimized);
    mainForm_->FormPeer()->Minimize();
  }
}

void TApplication::ShowException(const Exception* exception) {
  if (exception == nullptr || dynamic_cast<const EAbort*>(exception) != nullptr) {
    return;
  }
  FocusReturn focusReturn;
  backend::TheBackend().ShowMessageBox(Title, ErrorBoxText(*exception),
                                       backend::MessageBoxKind::Error);
}

bool TApplication::FilterMessage(MSG& message) {
  bool handled = false;
  if (OnMessage) {
    Guard([&] { OnMessage(message, handled); });
  }
  return handled;
}

void TApplication::Guard(const std::function<void()>& code) {
  try {
    code();
  } catch (const Exception& e) {
    ShowException(&e);
  } catch (...) {
    if (!fatal_) {
      fatal_ = std::current_exception();
    }
  }
}

void TApplication::ProcessUntil(const std::function<bool()>& done) {
  while (!terminated_ && !fatal_ && !done()) {
    backend::TheBackend().HandleMessage();
  }
}

} // namespace vcl
