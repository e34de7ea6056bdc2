// The lathe file `text` read, its fault, if any, failing the test that reads it.
#ifndef TESTS_LATHE_READ_H
#define TESTS_LATHE_READ_H

#include <gtest/gtest.h>

#include <string>

#include "lathe/lathe.h"

namespace testing_support {

inline lathe::Lathe readlathe(const std::string &text) {
  lathe::Lathe l;
  lathe::Problem p;
  EXPECT_TRUE(lathe::readlathe(text, l, p)) << lathe::problemline("lathe.toml", p);
  return l;
}

}  // namespace testing_support

#endif  // TESTS_LATHE_READ_H
