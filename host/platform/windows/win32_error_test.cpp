/*
 * Checks the code and text of errors built from Win32 codes, from an HRESULT and from a code
 * without a message. The system's message texts are not compared with fixed strings, since they
 * depend on its language.
 */
#include "platform/windows/win32_error.hpp"

#include <gtest/gtest.h>

namespace torvel::windows_platform {
namespace {

TEST(Win32Error, reads_as_the_system_message_and_the_code_as_an_hresult) {
    const PlatformError denied = error_from_win32(ERROR_ACCESS_DENIED);
    // HRESULT_FROM_WIN32 puts 0x8007 in the upper half, so error 5 becomes 0x80070005.
    EXPECT_EQ(denied.code, 0x80070005u);
    ASSERT_FALSE(denied.message.empty());
    EXPECT_NE(denied.message.back(), '\n');
    EXPECT_EQ(denied.describe(), denied.message + " (0x80070005)");

    const PlatformError not_implemented = error_from_hresult(E_NOTIMPL);
    EXPECT_EQ(not_implemented.code, 0x80004001u);
    EXPECT_FALSE(not_implemented.message.empty());

    SetLastError(ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(last_error().code, 0x80070002u);
}

TEST(Win32Error, a_code_without_message_text_stands_alone) {
    // A made-up code in a facility nobody describes.
    const PlatformError unknown = error_from_hresult(static_cast<HRESULT>(0xA0CD1234));
    EXPECT_EQ(unknown.describe(), "0xA0CD1234");
}

}  // namespace
}  // namespace torvel::windows_platform
