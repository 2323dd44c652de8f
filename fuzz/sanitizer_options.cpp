// Undefined behaviour found while fuzzing is reported with the stack that
// led to it, beside the input that was kept.

extern "C" const char* __ubsan_default_options() {
    return "print_stacktrace=1";
}
