#include "base/Exception.h"

#include <gtest/gtest.h>

namespace tavrin {
namespace {
TAVRIN_EXCEPTION(ETestFailure, Exception);

TEST(ExceptionTest, DescendantKeepsMessageAndClassName)
{
  try {
    throw ETestFailure(QStringLiteral("caf\u00e9 failed"));
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("caf\u00e9 failed"));
    EXPECT_EQ(e.ClassName(), QStringLiteral("ETestFailure"));
    EXPECT_STREQ(e.what(), "caf\xc3\xa9 failed");
  }
}
} // namespace
} // namespace tavrin
