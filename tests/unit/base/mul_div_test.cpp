// MulDiv as Windows has it: the framework scales forms and fonts with it.
#include "vcl/types.h"

#include <gtest/gtest.h>

namespace {

using vcl::MulDiv;

TEST(MulDiv, RoundsHalfAwayFromZero) {
  EXPECT_EQ(MulDiv(-11, 120, 96), -14); // -13.75
  EXPECT_EQ(MulDiv(-11, 144, 96), -17); // -16.5
  EXPECT_EQ(MulDiv(982, 17, 13), 1284); // 1284.15
  EXPECT_EQ(MulDiv(5, 1, 2), 3);
  EXPECT_EQ(MulDiv(-5, 1, 2), -3);
  EXPECT_EQ(MulDiv(5, 1, -2), -3);
  EXPECT_EQ(MulDiv(1 << 20, 1 << 20, 1 << 12), 1 << 28); // the product needs 64 bits
}

TEST(MulDiv, AnswersMinusOneForADivisionByZero) {
  EXPECT_EQ(MulDiv(7, 3, 0), -1);
}

} // namespace
