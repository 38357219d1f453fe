// Every test of a program on the headless face starts as a new process would:
// no forms, an application object of its own and a world that has seen nothing,
// whatever ran before it.
#include "vcl/headless.h"

#include <gtest/gtest.h>

namespace {

class FreshWorld : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { vcl::headless::StartAfresh(); }
};

// Registered before main runs; GoogleTest owns and deletes the listener.
const bool registered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new FreshWorld);
  return true;
}();

} // namespace
