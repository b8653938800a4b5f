// The test program's main. Under AddressSanitizer the leak check is taken here, as the tests end, instead of in
// the sanitizer's exit handler: every test has shut its engine down by now, and no exit handler has yet freed or
// unloaded anything. The exit handler then finds the check done and skips it.
#include <gtest/gtest.h>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
#ifdef __SANITIZE_ADDRESS__
    __lsan_do_leak_check();
#endif
    return result;
}
