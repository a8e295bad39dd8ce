// libFuzzer's entry points for one target, chosen at build time by
// COBALUNE_FUZZ_ENTRY (a function of fuzz_targets.h).
#include "fuzz_targets.h"

#include <QCoreApplication>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Some readers use Qt facilities that expect an application object.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::COBALUNE_FUZZ_ENTRY(data, size);
}
