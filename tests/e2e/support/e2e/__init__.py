"""End-to-end testing of the desktop program: display, input, screenshots, the portal stand-in."""
