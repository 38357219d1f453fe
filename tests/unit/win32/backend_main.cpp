// The backend tests' entry point: GoogleTest's own, or in a copy started for
// one STARTED_COPY body, that body alone (backend_window_support.h).
#include "backend_window_support.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  backend_testing::SelectStartedCopy(argc, argv);
  return RUN_ALL_TESTS();
}
