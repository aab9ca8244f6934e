#include "platform/linux/script_heap_collection.hpp"

#include <gtest/gtest.h>

#include <JavaScriptCore/JavaScript.h>

#if defined(__SANITIZE_ADDRESS__)
// The engine keeps strings of its own for as long as its VM lives, from its
// own threads too, and the test's VM lives as long as the program: the leak
// checker of the sanitizer run would count them against this code.
extern "C" const char* __lsan_default_suppressions() { return "leak:libjavascriptcoregtk-4.1.so\n"; }
#endif

namespace torvel::linux_platform {
namespace {

double evaluate_number(JSGlobalContextRef context, const char* script) {
    JSStringRef source = JSStringCreateWithUTF8CString(script);
    JSValueRef exception = nullptr;
    JSValueRef value = JSEvaluateScript(context, source, nullptr, nullptr, 0, &exception);
    JSStringRelease(source);
    EXPECT_EQ(exception, nullptr) << script;
    return value != nullptr ? JSValueToNumber(context, value, nullptr) : -1;
}

// Fails when a WebKit update drops the engine's full collection, which would
// leave the page's old objects to the engine's own rare schedule again.
TEST(ScriptHeapCollection, a_full_collection_frees_the_objects_nothing_reaches_any_more) {
    // Kept for the test program's life: a context that goes takes the
    // engine's whole VM with it, and the undefined-behaviour checker misreads
    // the engine's own objects while it does.
    static const JSGlobalContextRef context = JSGlobalContextCreate(nullptr);
    // A hundred objects that only weak references reach, made and aged in
    // evaluations of their own, as the page's old garbage is.
    EXPECT_EQ(evaluate_number(context,
                              "globalThis.refs = [];"
                              "for (let i = 0; i < 100; i++) refs.push(new WeakRef({ i, payload: new Array(64).fill(i) }));"
                              "refs.length"),
              100);
    const char* alive = "refs.filter((ref) => ref.deref() !== undefined).length";
    ASSERT_EQ(evaluate_number(context, alive), 100) << "the engine collected before it was asked";

    ASSERT_TRUE(collect_script_heap(context));
    // The engine scans the stack conservatively, so a stray word may keep one.
    EXPECT_LE(evaluate_number(context, alive), 5);

    EXPECT_FALSE(collect_script_heap(nullptr));
}

}  // namespace
}  // namespace torvel::linux_platform
