// libFuzzer's entry points for one reader; PRINDLE_FUZZ_READER names it (fuzz/CMakeLists.txt).
#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::Initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PRINDLE_FUZZ_READER(data, size);
    return 0;
}
