// Undefined behaviour found while fuzzing ends the run like a crash, so that
// it is reported and its input kept; the SDK is built with recoverable
// checks, which would otherwise only print a line and carry on.

extern "C" const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1";
}
