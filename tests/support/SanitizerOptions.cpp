// The sanitizers' options for the test program, built in so that they hold however it is started: ctest cannot
// hand a discovered test more than one variable. tests/CMakeLists.txt defines them, the same that the sanitized
// game gets in its environment, and says why; options in the environment still take precedence.
extern "C" const char* __asan_default_options()
{
    return QUARRELWICK_ASAN_OPTIONS;
}

extern "C" const char* __lsan_default_options()
{
    return QUARRELWICK_LSAN_OPTIONS;
}

extern "C" const char* __ubsan_default_options()
{
    return QUARRELWICK_UBSAN_OPTIONS;
}
