// Linked into every test executable: how a test process uses the system's
// GL driver. llvmpipe draws on the test's own thread (the pictures are
// small, and the leak checker stops no driver threads at exit), and the
// driver's allocations for the life of the process are not the project's
// leaks (the sanitizer build asks for this list).
#include <cstdlib>

namespace {
[[maybe_unused]] const bool kSingleThreadedGl = [] {
    setenv("LP_NUM_THREADS", "0", 0);  // a value given from outside wins
    return true;
}();
}  // namespace

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libEGL_mesa.so\n"
           "leak:swrast_dri.so\n"
           "leak:libgallium\n"
           "leak:libglapi.so\n"
           "leak:libLLVM\n"
           "leak:libEGL.so\n"
           "leak:libGLdispatch.so\n"
           "leak:libdrm\n";
}
