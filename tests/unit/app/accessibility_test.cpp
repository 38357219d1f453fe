// What a screen reader and a keyboard-only user reach of both forms: every
// control that reacts to the mouse has a role, a name and a key path, its
// default action runs what a click runs, and the keyboard moves between the
// page and the title bar and comes back after a box.
#include "app_fixture.h"

#include <algorithm>
#include <cmath>

using namespace vcl;

namespace {

// The handlers a control runs, in order, recorded instead of run.
struct HandlerLog {
  std::vector<std::string> calls;

  void Watch(TControl* control) {
    if (control->OnMouseDown) {
      control->OnMouseDown = [this](TObject*, TMouseButton button, TShiftState, int, int) {
        calls.push_back(button == TMouseButton::mbLeft ? "left press" : "other press");
      };
    }
    if (control->OnClick) {
      control->OnClick = [this](TObject*) { calls.push_back("click"); };
    }
  }
};

// WCAG's relative luminance and contrast ratio.
double Luminance(std::uint32_t argb) {
  auto channel = [](std::uint32_t v) {
    double c = v / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel((argb >> 16) & 0xFF) + 0.7152 * channel((argb >> 8) & 0xFF) +
         0.0722 * channel(argb & 0xFF);
}
double Contrast(std::uint32_t a, std::uint32_t b) {
  double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class Accessibility : public AppTest {
protected:
  void SetUp() override {
    Application->Title = L"Varnelo";
    ShowMainForm();
  }

  const headless::WindowRecord Main() const { return world.Window(Form1); }

  // Presses keys on the active form and lets the program handle them.
  void Keys(std::initializer_list<std::pair<WPARAM, TShiftState>> keys) {
    for (const auto& [key, shift] : keys) {
      world.PressKey(key, shift);
    }
    world.Pump();
  }
};

// Both forms, each control that has a click or mouse-down handler.
TEST_F(Accessibility, EveryControlThatTakesTheMouseHasARoleANameAndAKeyPath) {
  auto* dialog = new TForm2(Form1);
  dialog->Show();
  int checked = 0;
  for (TForm* form : std::initializer_list<TForm*>{Form1, dialog}) {
    for (TComponent* component : form->Components()) {
      auto* control = dynamic_cast<TControl*>(component);
      if (control == nullptr || !control->HasDefaultAction()) {
        continue;
      }
      ++checked;
      SCOPED_TRACE(ToUtf8(control->Name));
      // A strip that moves the window is part of the window's own surface.
      if (control->AccessibleRole() == TAccessibleRole::Hidden) {
        EXPECT_EQ(control, Form1->Image2);
        continue;
      }
      EXPECT_FALSE(control->AccessibleName().empty());
      if (control->IsWindowed()) {
        // A native button: its own role, reached by Tab.
        auto* windowed = static_cast<TWinControl*>(control);
        EXPECT_TRUE(windowed->CanFocus());
        EXPECT_GE(windowed->TabOrder, 0);
        continue;
      }
      EXPECT_EQ(control->AccessibleRole(), TAccessibleRole::PushButton);
      auto keys = form->KeyboardPictures();
      EXPECT_NE(std::find(keys.begin(), keys.end(), control), keys.end());
    }
  }
  EXPECT_EQ(checked, 5); // Image2 to Image5 and the browse button
  EXPECT_EQ(Form1->Image3->AccessibleName(), L"启动交易软件");
  EXPECT_EQ(Form1->Image5->AccessibleName(), L"最小化");
  EXPECT_EQ(Form1->Image4->AccessibleName(), L"关闭");
  EXPECT_EQ(dialog->Edit1->AccessibleName(), L"交易软件所在位置");
  EXPECT_EQ(dialog->Label1->FocusControl, dialog->Edit1);
  EXPECT_EQ(Form1->WebBrowser1->AccessibleRole(), TAccessibleRole::PageArea);
  EXPECT_FALSE(Form1->WebBrowser1->AccessibleName().empty());
  EXPECT_EQ(Form1->Caption, L"Form1");
  EXPECT_FALSE(Form1->AccessibleDescription().empty());
}

TEST_F(Accessibility, TheDefaultActionRunsWhatAClickRuns) {
  auto* dialog = new TForm2(Form1);
  dialog->Show();
  for (TControl* control :
       std::initializer_list<TControl*>{Form1->Image2, Form1->Image3, Form1->Image4, Form1->Image5,
                                        dialog->BitBtn_capImageShellExecute_move}) {
    SCOPED_TRACE(ToUtf8(control->Name));
    HandlerLog clicked, acted;
    clicked.Watch(control);
    world.AdvanceTime(world.DoubleClickTime());
    world.Click(control);
    world.Pump();
    acted.Watch(control);
    control->DoDefaultAction();
    EXPECT_FALSE(clicked.calls.empty());
    EXPECT_EQ(acted.calls, clicked.calls);
  }
}

TEST_F(Accessibility, F6AndTheArrowsMoveAmongTheTitleBarButtonsAndBackToThePage) {
  EXPECT_EQ(Form1->FocusedPicture(), nullptr);
  struct Step {
    WPARAM key;
    TShiftState shift;
    TControl* focused;
  } steps[] = {
      {VK_F6, {}, Form1->Image3},
      {VK_TAB, {}, Form1->Image5},
      {VK_RIGHT, {}, Form1->Image4},
      {VK_TAB, {}, Form1->Image3}, // round the end
      {VK_TAB, {TShiftStateItem::ssShift}, Form1->Image4},
      {VK_LEFT, {}, Form1->Image5},
      {VK_HOME, {}, Form1->Image3},
      {VK_END, {}, Form1->Image4},
      {VK_F6, {}, nullptr},
      {VK_TAB, {}, nullptr}, // the page's own key again
      {VK_F6, {TShiftStateItem::ssShift}, Form1->Image3},
  };
  for (const Step& step : steps) {
    Keys({{step.key, step.shift}});
    EXPECT_EQ(Form1->FocusedPicture(), step.focused) << step.key;
    EXPECT_EQ(Main().FocusedPicture, step.focused) << step.key;
  }
  // Ctrl+F6 is not ours.
  Keys({{VK_F6, {TShiftStateItem::ssCtrl}}});
  EXPECT_EQ(Form1->FocusedPicture(), Form1->Image3);
  // Back to the page: the browser's window takes the focus.
  world.NativeFocus = nullptr;
  Keys({{VK_F6, {}}});
  EXPECT_EQ(world.NativeFocus, Form1->WebBrowser1);
}

TEST_F(Accessibility, TheFocusRingShowsOnlyWhileTheKeyboardIsInTheTitleBar) {
  Pixmap before = world.Screenshot(Form1);
  Keys({{VK_F6, {}}, {VK_TAB, {}}}); // on the minimise button
  Pixmap ring = world.Screenshot(Form1);
  TRect r = TForm::FocusRingRect(*Form1->Image5);
  int ringPixels = 0;
  double weakest = 100;
  for (int y = 0; y < ring.Height(); ++y) {
    for (int x = 0; x < ring.Width(); ++x) {
      if (ring.Pixel(x, y) == before.Pixel(x, y)) {
        continue;
      }
      // Only the ring changed, and it stands out from the title bar under it.
      ASSERT_TRUE(r.Contains({x, y})) << x << "," << y;
      ++ringPixels;
      weakest = std::min(weakest, Contrast(ring.Pixel(x, y), before.Pixel(x, y)));
    }
  }
  // A closed ring at least two pixels wide all round.
  const int w = TForm::FocusRingWidth;
  EXPECT_GE(w, 2);
  EXPECT_EQ(ringPixels, 2 * w * r.Width() + 2 * w * (r.Height() - 2 * w));
  EXPECT_GE(weakest, 3.0);
  for (int y = r.Top; y < r.Bottom; ++y) {
    EXPECT_NE(ring.Pixel(r.Left, y), before.Pixel(r.Left, y)) << y;
    EXPECT_NE(ring.Pixel(r.Right - 1, y), before.Pixel(r.Right - 1, y)) << y;
  }

  Keys({{VK_F6, {}}});
  Pixmap after = world.Screenshot(Form1);
  EXPECT_TRUE(after == before);
}

TEST_F(Accessibility, KeysPressTheFocusedButtonAndTheKeyboardComesBackAfterTheBoxes) {
  // No client anywhere: the dialog opens, is closed empty, and the box says so.
  world.Then([this] {
    auto* dialog = dynamic_cast<TForm2*>(world.ActiveForm());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(Form1->FocusedPicture(), Form1->Image3); // the ring stays under the dialog
    world.PressCloseBox(dialog);
  });
  Keys({{VK_F6, {}}, {VK_RETURN, {}}});
  EXPECT_FALSE(world.StepsLeft());
  ASSERT_EQ(world.MessageBoxes().size(), 1u);
  EXPECT_EQ(world.MessageBoxes()[0].Text, L"没有交易软件被找到。");
  // Once after the dialog, once after the box.
  EXPECT_EQ(Main().FocusTakenBack, 2);
  EXPECT_EQ(Form1->FocusedPicture(), Form1->Image3);
  EXPECT_EQ(Main().FocusedPicture, Form1->Image3);

  // Space on the minimise button minimises; on the close button, closes.
  Keys({{VK_TAB, {}}, {VK_SPACE, {}}});
  EXPECT_EQ(Main().State, TWindowState::wsMinimized);
  Keys({{VK_TAB, {}}, {VK_RETURN, {}}});
  EXPECT_TRUE(Application->Terminated());
}

TEST_F(Accessibility, APostedActionRunsFromTheLoopAsAClickWould) {
  world.Then([this] {
    EXPECT_NE(dynamic_cast<TForm2*>(world.ActiveForm()), nullptr);
    world.PressCloseBox(world.ActiveForm());
  });
  Form1->Image3->PostDefaultAction();
  Form1->Image3->PostDefaultAction();       // one at a time
  EXPECT_EQ(world.FormsShown().size(), 1u); // nothing ran yet
  world.AdvanceTime(0);
  EXPECT_FALSE(world.StepsLeft());
  EXPECT_EQ(world.MessageBoxes().size(), 1u);
}

// A reader meets the buttons in key order, and the busy indicator last, so
// the buttons keep their places (MSAA child ids) when it leaves.
TEST_F(Accessibility, TheLoadingAnimationIsBusyUntilThePageShows) {
  auto pictures = Form1->AccessiblePictures();
  EXPECT_EQ(pictures,
            (std::vector<TControl*>{Form1->Image3, Form1->Image5, Form1->Image4, Form1->Image6}));
  EXPECT_TRUE(Form1->Image6->AccessibleBusy());
  EXPECT_EQ(Form1->Image6->AccessibleName(), L"正在加载");
  EXPECT_EQ(Form1->Image6->AccessibleRole(), TAccessibleRole::BusyIndicator);

  world.CompleteDocument(Form1->WebBrowser1);
  EXPECT_FALSE(Form1->Image6->AccessibleBusy());
  EXPECT_EQ(Form1->AccessiblePictures(),
            (std::vector<TControl*>{Form1->Image3, Form1->Image5, Form1->Image4}));
  auto changes = Main().AccessibleChanges;
  EXPECT_EQ(std::count(changes.begin(), changes.end(), L"Image6"), 2); // came, went
}

TEST_F(Accessibility, ShiftTabMovesBackwardsInTheDialog) {
  world.Then([this] {
    auto* dialog = dynamic_cast<TForm2*>(world.ActiveForm());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->ActiveControl(), dialog->Edit1);
    world.PressKey(VK_TAB, {TShiftStateItem::ssShift});
    world.Then([this, dialog] {
      EXPECT_EQ(dialog->ActiveControl(), dialog->BitBtn_capImageShellExecute_move);
      world.PressKey(VK_TAB, {TShiftStateItem::ssShift});
      world.Then([this, dialog] {
        EXPECT_EQ(dialog->ActiveControl(), dialog->Edit1);
        world.PressKey(VK_F6); // no pictures here: nothing happens
        world.Then([this, dialog] {
          EXPECT_EQ(dialog->ActiveControl(), dialog->Edit1);
          world.PressCloseBox(dialog);
        });
      });
    });
  });
  world.Click(Form1->Image3);
  world.Pump();
  EXPECT_FALSE(world.StepsLeft());
}

} // namespace
