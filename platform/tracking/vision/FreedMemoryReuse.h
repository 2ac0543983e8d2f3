// Keeps memory freed by image analysis in the process for the next image,
// rather than handed back to the system and faulted in again.
#pragma once

namespace vision {

// Analysing a label image allocates and frees a few megabytes of OpenCV
// temporaries (ORB's pyramids, corner maps). glibc's malloc starts by handing
// freed blocks over 128 KB back to the system, and a thread's heap whenever
// its free top passes twice that: every image then faults its pages in again,
// and on many threads each hand-back stops them all to flush their page
// tables (a sixth of the CPU time of a database built from images). glibc
// raises both thresholds by itself once a large block has been freed; this
// frees one of 4 MB, once per process, so that it does so from the first
// image on (blocks up to 4 MB from the heap, 8 MB kept free at its top).
// Nothing else changes, and thresholds set by the user (mallopt,
// GLIBC_TUNABLES) are left as they are. No effect off glibc.
void keepFreedMemoryForReuse();

// Hands the memory kept free back to the system once the images are
// analysed (malloc_trim): otherwise each analysing thread's heap would keep
// up to 8 MB it no longer needs.
void handBackFreedMemory();

}  // namespace vision
