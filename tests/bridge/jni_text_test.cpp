/*
 * Checks the conversion between UTF-8 and Java strings in both directions. The expected side is
 * built or read by Java itself, through javaString() and javaCodePoints(), so two matching
 * mistakes in the bridge's conversions cannot cancel out. Malformed UTF-8 is refused as a whole
 * with a log line, while an unpaired surrogate coming from Java is replaced and the rest of the
 * text kept. The last test sends a text all the way through a static call and inspects the string
 * the host received.
 */
#include "engine/platform/JniHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/bridge/JvmFixture.h"

namespace {

using engine::JniHelper;
using engine::JniLocalRef;

class JniTextTest : public bridge_test::JvmFixture {
protected:
    // The code points Java sees in a string, read with Java's own String.codePoints().
    std::vector<char32_t> javaCodePoints(jstring text) {
        auto stringClass = hostClass("java/lang/String");
        auto streamClass = hostClass("java/util/stream/IntStream");
        const jmethodID codePoints =
            env_->GetMethodID(stringClass.get(), "codePoints", "()Ljava/util/stream/IntStream;");
        const jmethodID toArray = env_->GetMethodID(streamClass.get(), "toArray", "()[I");
        JniLocalRef<jobject> stream(env_, env_->CallObjectMethod(text, codePoints));
        expectNoException();
        JniLocalRef<jintArray> array(env_,
                                     static_cast<jintArray>(env_->CallObjectMethod(stream.get(), toArray)));
        expectNoException();
        // The values are copied out, so no array elements stay pinned and there is nothing to
        // release afterwards.
        std::vector<jint> values(static_cast<size_t>(env_->GetArrayLength(array.get())));
        env_->GetIntArrayRegion(array.get(), 0, static_cast<jsize>(values.size()), values.data());
        return {values.begin(), values.end()};
    }

    // A Java string made by Java from code points, independent of the bridge's conversion.
    JniLocalRef<jstring> javaString(const std::vector<char32_t>& codePoints) {
        auto stringClass = hostClass("java/lang/String");
        // This is the constructor String(int[] codePoints, int offset, int count), so the call
        // below passes the array, 0 and the full count. An empty list gives an empty string, not
        // null.
        const jmethodID make = env_->GetMethodID(stringClass.get(), "<init>", "([III)V");
        const jsize count = static_cast<jsize>(codePoints.size());
        JniLocalRef<jintArray> array(env_, env_->NewIntArray(count));
        const std::vector<jint> values(codePoints.begin(), codePoints.end());
        env_->SetIntArrayRegion(array.get(), 0, count, values.data());
        JniLocalRef<jstring> made(
            env_, static_cast<jstring>(env_->NewObject(stringClass.get(), make, array.get(), 0, count)));
        expectNoException();
        return made;
    }
};

struct TextCase {
    const char* name;
    // A string_view carries its length, which the row with a nul inside needs.
    std::string_view utf8;
    std::vector<char32_t> codePoints;
};

// JNI's own UTF functions use a modified UTF-8 that writes a nul as two bytes and an emoji as two
// surrogates; the nul and emoji rows tell that from standard UTF-8. F0 9F 98 80 decodes to 0x1F000
// + 0x600 = 0x1F600. The last row takes the first and last code point of each encoded length, and
// both sides of the surrogate gap D800 to DFFF.
const TextCase kTexts[] = {
    {"empty", "", {}},
    {"ascii",
     "Stage 3 cleared!",
     {'S', 't', 'a', 'g', 'e', ' ', '3', ' ', 'c', 'l', 'e', 'a', 'r', 'e', 'd', '!'}},
    {"japanese",
     "ステージ１クリア！",
     {0x30B9, 0x30C6, 0x30FC, 0x30B8, 0xFF11, 0x30AF, 0x30EA, 0x30A2, 0xFF01}},
    {"emoji outside the BMP", "\xF0\x9F\x98\x80", {0x1F600}},
    {"mixed", "糸\xF0\x9F\x98\x80x", {0x7CF8, 0x1F600, 'x'}},
    {"a nul inside", std::string_view("a\0b", 3), {'a', 0, 'b'}},
    {"edges of each length",
     "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
     {0x7F, 0x80, 0x7FF, 0x800, 0xD7FF, 0xE000, 0xFFFF, 0x10000, 0x10FFFF}},
};

TEST_F(JniTextTest, Utf8ArrivesInJavaAsTheSameCharacters) {
    for (const TextCase& c : kTexts) {
        // Starts as the opposite of the expected value, so the call has to set it.
        bool ok = false;
        JniLocalRef<jstring> text(env_, JniHelper::newStringUTF8(env_, c.utf8, &ok));
        // The empty text must also give a real Java string; null is kept for failure.
        ASSERT_TRUE(text) << c.name;
        EXPECT_TRUE(ok) << c.name;
        EXPECT_EQ(javaCodePoints(text.get()), c.codePoints) << c.name;
    }
    EXPECT_EQ(logText(), "");
}

TEST_F(JniTextTest, JavaTextComesBackAsTheSameUtf8) {
    for (const TextCase& c : kTexts) {
        JniLocalRef<jstring> text = javaString(c.codePoints);
        EXPECT_EQ(JniHelper::jstringToUtf8(env_, text.get()), c.utf8) << c.name;
    }
}

TEST_F(JniTextTest, ALoneSurrogateFromJavaBecomesAReplacementCharacter) {
    // D83D is a high surrogate, but 'b' follows it, and DE00 is a low one with no high before it,
    // so neither forms a pair.
    const jchar units[] = {'a', 0xD83D, 'b', 0xDE00};
    JniLocalRef<jstring> text(env_, env_->NewString(units, 4));
    // Each stray unit becomes U+FFFD, the bytes EF BF BD. The expected literal is split because a
    // 'b' right after \xBD would be read as another hex digit.
    EXPECT_EQ(JniHelper::jstringToUtf8(env_, text.get()),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
    EXPECT_EQ(JniHelper::jstringToUtf8(env_, nullptr), "");
}

TEST_F(JniTextTest, MalformedUtf8IsRefusedWithALogLine) {
    struct Case {
        const char* name;
        std::string_view bytes;
        const char* logged;
    };
    // The reported position is that of the sequence's first byte, not of the byte that breaks it,
    // and the total is the length of the whole text: "ok" followed by three of four bytes gives
    // byte 2 of 5. C0 AF would decode to 0x2F, which fits in one byte, ED A0 BD to the surrogate
    // D83D, and F4 90 80 80 to 0x110000, just past the last code point.
    const Case cases[] = {
        {"lone continuation byte", "ab\x80", "byte 2 of 3 (0x80)"},
        {"overlong slash", "\xC0\xAF", "byte 0 of 2 (0xc0)"},
        {"overlong slash in three bytes", "\xE0\x80\xAF", "byte 0 of 3 (0xe0)"},
        {"overlong in four bytes", "\xF0\x8F\xBF\xBF", "byte 0 of 4 (0xf0)"},
        {"surrogate pair encoded as two sequences", "\xED\xA0\xBD\xED\xB8\x80", "byte 0 of 6 (0xed)"},
        {"lone low surrogate", "x\xED\xB0\x80", "byte 1 of 4 (0xed)"},
        {"truncated three-byte sequence", "\xE3\x81", "byte 0 of 2 (0xe3)"},
        {"truncated four-byte sequence at the end", "ok\xF0\x9F\x98", "byte 2 of 5 (0xf0)"},
        {"sequence broken by ascii", "\xE3\x41\x81", "byte 0 of 3 (0xe3)"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", "byte 0 of 4 (0xf4)"},
        {"lead byte F5", "\xF5\x80\x80\x80", "byte 0 of 4 (0xf5)"},
        {"byte FF", "\xFF", "byte 0 of 1 (0xff)"},
    };
    for (const Case& c : cases) {
        engine::setLogFile(logDir_.file("log.txt"));
        bool ok = true;
        EXPECT_EQ(JniHelper::newStringUTF8(env_, c.bytes, &ok), nullptr) << c.name;
        EXPECT_FALSE(ok) << c.name;
        // Refusal is reported through the null result, the flag and the log, not as a Java
        // exception.
        EXPECT_FALSE(env_->ExceptionCheck()) << c.name;
        EXPECT_EQ(logText(), std::string("JniHelper: Refused malformed UTF-8 text: ") + c.logged + "\n")
            << c.name;
    }
}

TEST_F(JniTextTest, WithoutAnEnvironmentNothingIsMade) {
    bool ok = true;
    EXPECT_EQ(JniHelper::newStringUTF8(nullptr, "text", &ok), nullptr);
    EXPECT_FALSE(ok);
    EXPECT_EQ(logText(), "JniHelper: No environment to make a Java string in\n");
}

TEST_F(JniTextTest, AJapaneseShareReachesTheHostUnchanged) {
    const char* share = "糸を通して\xF0\x9F\x98\x80 ステージ１をクリア！";
    ASSERT_TRUE(JniHelper::callStaticVoidMethod(bridge_test::kQuillora.c_str(), "launchTwitter",
                                                "(Ljava/lang/String;)V", share));
    EXPECT_EQ(takeCalls(), std::vector<std::string>{std::string("launchTwitter(\"") + share + "\")"});
    auto quillora = hostClass(bridge_test::kQuillora);
    // lastText hands back the string object the host kept, so its characters can be read without
    // converting it back to UTF-8.
    const jmethodID last = env_->GetStaticMethodID(quillora.get(), "lastText", "()Ljava/lang/String;");
    JniLocalRef<jstring> received(env_,
                                  static_cast<jstring>(env_->CallStaticObjectMethod(quillora.get(), last)));
    expectNoException();
    // There are 17 code points but 18 UTF-16 units, since Java stores the emoji as a pair.
    const std::vector<char32_t> expected = {0x7CF8, 0x3092, 0x901A, 0x3057, 0x3066, 0x1F600,
                                            ' ',    0x30B9, 0x30C6, 0x30FC, 0x30B8, 0xFF11,
                                            0x3092, 0x30AF, 0x30EA, 0x30A2, 0xFF01};
    EXPECT_EQ(javaCodePoints(received.get()), expected);
}

}  // namespace
