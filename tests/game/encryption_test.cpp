/*
 * Pins down xorCalc, which XORs the bytes of a C string with the low byte of an integer and
 * returns a string of the same length.
 */
#include "App/Encryption.h"

#include <gtest/gtest.h>

namespace {

TEST(Encryption, XorKeepsLengthAndIsItsOwnInverse) {
    const std::string text = "Quillora 123";
    const std::string once = Encryption::xorCalc(0x5a, text.c_str());
    ASSERT_EQ(once.size(), text.size());
    EXPECT_NE(once, text);
    for (size_t i = 0; i < text.size(); ++i) {
        EXPECT_EQ(static_cast<unsigned char>(once[i]), static_cast<unsigned char>(text[i]) ^ 0x5a);
    }
    std::string twice;
    for (char c : once)
        twice.push_back(static_cast<char>(static_cast<unsigned char>(c) ^ 0x5a));
    EXPECT_EQ(twice, text);
}

TEST(Encryption, OnlyTheLowEightBitsOfTheValueCount) {
    EXPECT_EQ(Encryption::xorCalc(0x17, "abc"), Encryption::xorCalc(0x1217, "abc"));
    // -233 + 256 = 23 = 0x17, so the negative value has the same low byte.
    EXPECT_EQ(Encryption::xorCalc(-233, "abc"), Encryption::xorCalc(0x17, "abc"));
}

TEST(Encryption, AByteEqualToTheKeyBecomesZeroAndStays) {
    const std::string out = Encryption::xorCalc('b', "abc");
    ASSERT_EQ(out.size(), 3u);
    // 'b' ^ 'b' is 0; the result's length must not stop at that byte.
    EXPECT_EQ(out[1], '\0');
}

TEST(Encryption, EmptyAndNullTextGiveEmptyResults) {
    EXPECT_EQ(Encryption::xorCalc(7, ""), "");
    EXPECT_EQ(Encryption::xorCalc(7, nullptr), "");
}

}  // namespace
