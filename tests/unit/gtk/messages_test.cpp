// GDK input as the window messages that the model and the message hook read.
#include "messages.h"

#include <gtest/gtest.h>

namespace {

using vcl::gtk::MouseMessageFor;

TEST(MouseMessages, EachButtonPressAndRelease) {
  const struct {
    GdkEventType type;
    guint button;
    UINT message;
  } cases[] = {
      {GDK_BUTTON_PRESS, 1, WM_LBUTTONDOWN}, {GDK_BUTTON_RELEASE, 1, WM_LBUTTONUP},
      {GDK_BUTTON_PRESS, 2, WM_MBUTTONDOWN}, {GDK_BUTTON_RELEASE, 2, WM_MBUTTONUP},
      {GDK_BUTTON_PRESS, 3, WM_RBUTTONDOWN}, {GDK_BUTTON_RELEASE, 3, WM_RBUTTONUP},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MouseMessageFor(c.type, c.button), c.message)
        << "event " << c.type << ", button " << c.button;
  }
}

// Which press is a double-click is the model's decision, not GDK's: GDK's own
// double and triple clicks carry no message.
TEST(MouseMessages, GdksOwnMultipleClicksAndOtherButtonsHaveNone) {
  EXPECT_FALSE(MouseMessageFor(GDK_2BUTTON_PRESS, 1));
  EXPECT_FALSE(MouseMessageFor(GDK_2BUTTON_PRESS, 3));
  EXPECT_FALSE(MouseMessageFor(GDK_3BUTTON_PRESS, 3));
  EXPECT_FALSE(MouseMessageFor(GDK_BUTTON_PRESS, 8)); // a side button
  EXPECT_FALSE(MouseMessageFor(GDK_MOTION_NOTIFY, 1));
}

TEST(MouseMessages, PointParamPacksSignedWords) {
  EXPECT_EQ(vcl::gtk::PointParam(946, 17), (17 << 16) | 946);
  // A point left of or above the window (the page at -2, -2) keeps its sign
  // when the model reads the words back as shorts.
  LPARAM packed = vcl::gtk::PointParam(-2, -3);
  EXPECT_EQ(static_cast<short>(packed & 0xFFFF), -2);
  EXPECT_EQ(static_cast<short>((packed >> 16) & 0xFFFF), -3);
}

TEST(KeyMessages, VirtualKeysOfTheKeysThatMatter) {
  EXPECT_EQ(vcl::gtk::VirtualKeyFor(GDK_KEY_Tab), VK_TAB);
  EXPECT_EQ(vcl::gtk::VirtualKeyFor(GDK_KEY_ISO_Left_Tab), VK_TAB); // Shift+Tab
  EXPECT_EQ(vcl::gtk::VirtualKeyFor(GDK_KEY_Return), VK_RETURN);
  EXPECT_EQ(vcl::gtk::VirtualKeyFor(GDK_KEY_KP_Enter), VK_RETURN);
  EXPECT_EQ(vcl::gtk::VirtualKeyFor(GDK_KEY_Escape), VK_ESCAPE);
  EXPECT_EQ(vcl::gtk::VirtualKeyFor(GDK_KEY_space), VK_SPACE);
  EXPECT_EQ(vcl::gtk::VirtualKeyFor(GDK_KEY_a), WPARAM{'A'});
  EXPECT_EQ(vcl::gtk::VirtualKeyFor(GDK_KEY_Z), WPARAM{'Z'});
  EXPECT_EQ(vcl::gtk::VirtualKeyFor(GDK_KEY_7), WPARAM{'7'});
  EXPECT_EQ(vcl::gtk::VirtualKeyFor(GDK_KEY_F10), WPARAM{0x79});
  EXPECT_EQ(vcl::gtk::VirtualKeyFor(GDK_KEY_Menu), WPARAM{0x5D});
  EXPECT_EQ(vcl::gtk::VirtualKeyFor(GDK_KEY_dead_acute), WPARAM{0});
}

} // namespace
