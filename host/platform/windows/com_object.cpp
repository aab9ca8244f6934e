/*
 * Joins threads to COM's multithreaded apartment and converts callee-allocated wide text to UTF-8
 * without giving up its ownership.
 */
#include "platform/windows/com_object.hpp"

#include "platform/windows/wide_text.hpp"

namespace torvel::windows_platform {

void join_multithreaded_apartment() { (void)CoInitializeEx(nullptr, COINIT_MULTITHREADED); }

std::string CoTaskString::utf8() const { return m_text != nullptr ? utf8_from_wide(m_text) : std::string(); }

}  // namespace torvel::windows_platform
