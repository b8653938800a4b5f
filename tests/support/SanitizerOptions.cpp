// The sanitizers' options for the test program, built in so that they hold however it is started: ctest cannot
// hand a discovered test more than one variable. They are those tests/CMakeLists.txt gives the sanitized game,
// for the reasons given there; options in the environment still take precedence.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=1:intercept_tls_get_addr=0";
}

extern "C" const char* __lsan_default_options()
{
    return "suppressions=" QUARRELWICK_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0";
}

extern "C" const char* __ubsan_default_options()
{
    return "print_stacktrace=1";
}
