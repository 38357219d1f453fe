// The windows of a form's windowed controls: the panel (a window of our own
// class in the model's colour) and the system's label, edit box and button.
#pragma once

#include "model/backend.h"
#include "peer_window.h"

namespace vcl::win32 {

class ChildWindow : public backend::ControlPeer, public PeerWindow {
public:
  using PeerWindow::PeerWindow;
  HWND Handle() const override { return Hwnd(); }
  void SetBounds(const TRect& rect) override;
  void SetVisible(bool visible) override;
  void SetText(const String& text) override;

protected:
  // Gives the native control its form's font.
  void UseFont(HFONT font);
};

class PanelWindow final : public ChildWindow {
public:
  PanelWindow(TPanel& panel, HWND parent);
  void SetText(const String& text) override;
  void SetColor(TColor rgb) override;
  LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
  UniqueBrush brush_;
};

class LabelControl final : public ChildWindow {
public:
  LabelControl(TLabel& label, HWND parent, HFONT font);
};

class EditControl final : public ChildWindow {
public:
  EditControl(TEdit& edit, HWND parent, HFONT font);
  void SetFocus() override;
  void OnNotify(WORD code) override;

private:
  TEdit& edit_;
};

class ButtonControl final : public ChildWindow {
public:
  ButtonControl(TBitBtn& button, HWND parent, HFONT font);
  ~ButtonControl() override;
  void SetGlyph(const Pixmap& picture) override;
  void SetFocus() override;
  void OnNotify(WORD code) override;

private:
  UniqueImageList glyph_;
};

} // namespace vcl::win32
