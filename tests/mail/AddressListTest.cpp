#include <gtest/gtest.h>

#include "mail/AddressList.h"

TEST(AddressList, placeholder) {
    EXPECT_EQ(AddressList::mailboxText({"", "a@b.c"}), "a@b.c");
}
