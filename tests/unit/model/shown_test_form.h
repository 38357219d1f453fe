// The test form on the headless face, shown, with its record empty.
#pragma once

#include "test_form.h"
#include "vcl/headless.h"

#include <gtest/gtest.h>

class ShownTestForm : public ::testing::Test {
protected:
  void SetUp() override {
    vcl::Application->CreateForm(form);
    form->Show();
    form->Events.clear();
  }
  TTestForm* form = nullptr;
  vcl::headless::World& world = vcl::headless::World::Get();
};
