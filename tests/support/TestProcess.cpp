// Linked into every test executable: how a test process uses the system's
// GL driver. llvmpipe draws on the test's own thread and keeps no shader
// cache (the pictures are small; the leak checker then finds no driver
// threads to stop at exit, and tests write nothing to the home folder), and
// the driver's allocations for the life of the process are not the
// project's leaks (the sanitizer build asks for this list).
#include <cstdlib>

namespace {
[[maybe_unused]] const bool kSingleThreadedGl = [] {
    setenv("LP_NUM_THREADS", "0", 0);  // a value given from outside wins
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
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
