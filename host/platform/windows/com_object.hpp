#pragma once

#include <objbase.h>

#include <string>
#include <utility>

namespace torvel::windows_platform {

// Joins the calling thread to the multithreaded COM apartment. Every port
// call that opens COM objects for a command does this first; the result is
// ignored (an already joined thread is fine) and the thread never leaves.
void join_multithreaded_apartment();

// Owns one reference to a COM interface and releases it when dropped.
template <typename Interface>
class ComRef {
public:
    ComRef() = default;
    ComRef(const ComRef&) = delete;
    ComRef& operator=(const ComRef&) = delete;
    ComRef(ComRef&& other) noexcept : m_pointer(std::exchange(other.m_pointer, nullptr)) {}
    ComRef& operator=(ComRef&& other) noexcept {
        if (this != &other) {
            reset();
            m_pointer = std::exchange(other.m_pointer, nullptr);
        }
        return *this;
    }
    ~ComRef() { reset(); }

    [[nodiscard]] Interface* get() const { return m_pointer; }
    Interface* operator->() const { return m_pointer; }
    explicit operator bool() const { return m_pointer != nullptr; }

    // The slot a creating call writes the new reference into.
    [[nodiscard]] Interface** put() {
        reset();
        return &m_pointer;
    }
    [[nodiscard]] void** put_void() { return reinterpret_cast<void**>(put()); }

    void reset() {
        if (m_pointer != nullptr) std::exchange(m_pointer, nullptr)->Release();
    }

    // QueryInterface for another interface of the same object.
    template <typename Other>
    [[nodiscard]] HRESULT query(ComRef<Other>& out) const {
        return m_pointer->QueryInterface(__uuidof(Other), out.put_void());
    }

private:
    Interface* m_pointer = nullptr;
};

// A string the callee allocated with CoTaskMemAlloc; freed when dropped.
class CoTaskString {
public:
    CoTaskString() = default;
    CoTaskString(const CoTaskString&) = delete;
    CoTaskString& operator=(const CoTaskString&) = delete;
    ~CoTaskString() { CoTaskMemFree(m_text); }

    [[nodiscard]] wchar_t** put() {
        CoTaskMemFree(std::exchange(m_text, nullptr));
        return &m_text;
    }
    [[nodiscard]] const wchar_t* get() const { return m_text; }
    // UTF-8; empty for a null string.
    [[nodiscard]] std::string utf8() const;

private:
    wchar_t* m_text = nullptr;
};

}  // namespace torvel::windows_platform
