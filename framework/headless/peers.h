// Native windows of the headless world: records of what a window would show.
#pragma once

#include "model/backend.h"
#include "vcl/headless.h"

namespace vcl::headless {

// Stands for panels, labels, edit boxes and buttons alike, storing what it is told. The node is a
// member, so a handle from Handle() is good only while the peer lives.
class ControlPeer : public backend::ControlPeer {
public:
  ControlPeer(TWinControl& control, HWND parent) {
    node_.Control = &control;
    node_.Parent = parent;
  }
  HWND Handle() const override { return const_cast<HWND__*>(&node_); }
  void SetBounds(const TRect& rect) override { bounds_ = rect; }
  void SetVisible(bool visible) override { visible_ = visible; }
  void SetText(const String& text) override { text_ = text; }
  void SetColor(TColor rgb) override { color_ = rgb; }
  void SetFocus() override { World::Get().NativeFocus = node_.Control; }

  const TRect& Bounds() const { return bounds_; }
  TColor Color() const { return color_; }

private:
  HWND__ node_;
  TRect bounds_;
  bool visible_ = false;
  String text_;
  TColor color_ = 0xFFFFFF;
};

// Two nodes share one browser, so Dispatch finds it from either. Mouse input goes to the page's
// node, while Handle() gives the control's.
class BrowserPeer : public backend::BrowserPeer {
public:
  BrowserPeer(TWebBrowser& browser, HWND parent) : browser_(browser) {
    node_.Control = &browser;
    node_.Parent = parent;
    // The page's own window, below the control's window, as the system's
    // browser control has it.
    page_.Control = &browser;
    // Points into this same object, so the peer must not be copied or moved.
    page_.Parent = &node_;
  }
  HWND Handle() const override { return const_cast<HWND__*>(&node_); }
  HWND PageHandle() const { return const_cast<HWND__*>(&page_); }
  void SetBounds(const TRect& rect) override { bounds_ = rect; }
  void SetVisible(bool) override {}
  void SetText(const String&) override {}
  void SetFocus() override { World::Get().NativeFocus = &browser_; }
  // Loads nothing: the test reports the outcome through CompleteDocument or FailNavigation.
  void Navigate(const String& url) override { World::Get().RecordNavigation(url); }
  void SetSilent(bool silent) override { World::Get().SilentFlags[&browser_] = silent; }

private:
  TWebBrowser& browser_;
  HWND__ node_;
  HWND__ page_;
  TRect bounds_;
};

// Keeps the window's state in World::Windows under the form's address, where tests read it. The
// destructor erases that record; ShowOrder may still hold the address, but without a record the
// form counts as hidden and ActiveForm passes it over.
class FormPeer : public backend::FormPeer {
public:
  explicit FormPeer(TForm& form) : form_(form) { node_.Control = &form; }
  ~FormPeer() override { World::Get().Windows.erase(&form_); }
  HWND Handle() const override { return const_cast<HWND__*>(&node_); }
  void SetBounds(const TRect& rect) override { Record().Bounds = rect; }
  // A form's recorded visibility changes through Show and Hide instead.
  void SetVisible(bool) override {}
  void SetText(const String& text) override { Record().Caption = text; }
  void Show(TWindowState state) override;
  void Hide() override { Record().Visible = false; }
  void SetEnabled(bool enabled) override { Record().Enabled = enabled; }
  void Minimize() override { Record().State = TWindowState::wsMinimized; }
  void BringToFront() override { ++Record().BroughtToFront; }
  void BeginMove() override { ++Record().MovesStarted; }
  void Invalidate(const TRect& rect) override { Record().Invalidated.push_back(rect); }
  void PictureFocusChanged(TControl* picture) override { Record().FocusedPicture = picture; }
  void AccessibleChanged(TControl& control) override {
    Record().AccessibleChanges.push_back(control.Name);
  }
  void TakeFocusBack() override { ++Record().FocusTakenBack; }

private:
  // The first use creates the record: hidden, enabled and in the normal state.
  WindowRecord& Record() { return World::Get().Windows[&form_]; }

  TForm& form_;
  HWND__ node_;
};

} // namespace vcl::headless
