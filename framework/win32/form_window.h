// A form's native window: a top-level window of our own class that shows the
// form's surface (its colour and pictures, rendered by the model), turns
// mouse input and closing into the model's events, and shows the pictures to
// screen readers (accessibility/form_accessible.h).
#pragma once

#include "accessibility/form_accessible.h"
#include "model/backend.h"
#include "peer_window.h"

namespace vcl::win32 {

class FormWindow final : public backend::FormPeer, public PeerWindow {
public:
  explicit FormWindow(TForm& form);
  ~FormWindow() override;

  HWND Handle() const override { return Hwnd(); }
  void SetBounds(const TRect& rect) override;
  void SetVisible(bool) override {} // Show and Hide decide
  void SetText(const String& text) override;
  void SetColor(TColor rgb) override;
  void Show(TWindowState state) override;
  void Hide() override;
  void SetEnabled(bool enabled) override;
  void Minimize() override;
  void BringToFront() override;
  void Invalidate(const TRect& rect) override;
  void PictureFocusChanged(TControl* picture) override;
  void AccessibleChanged(TControl& control) override;
  void TakeFocusBack() override;

  // The form's font, which its controls use too.
  HFONT Font() const { return font_.Get(); }

  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
  void Paint();
  void Draw(HDC dc, const TRect& rect);
  void MouseInput(UINT message, WPARAM wParam, LPARAM lParam);
  bool SetCursorForPoint();
  LRESULT ControlColors(HDC dc);
  void ReportBounds();
  void RememberFocus();
  void GiveFocusBack();
  // Brings forward the system box that keeps this window disabled.
  void BringBoxForward();
  // WM_GETOBJECT: the client area's accessible object, for a form with
  // pictures in the accessibility tree; the system's own for any other.
  LRESULT AccessibleObject(WPARAM wParam, LPARAM lParam);
  // Tells screen readers that the picture with the keyboard has the focus.
  void ReportPictureFocus();

  TForm& form_;
  UniqueFont font_;
  TColor color_ = 0;
  UniqueBrush brush_;
  Pixmap surface_;
  // The window below this one that had the focus when it was last deactivated.
  HWND focusBeforeDeactivation_ = nullptr;
  // Made when a screen reader first asks.
  browser::ComPtr<accessibility::FormAccessible> accessible_;
};

} // namespace vcl::win32
