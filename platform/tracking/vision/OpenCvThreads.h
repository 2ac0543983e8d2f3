#pragma once

namespace vision {

// Keeps OpenCV's functions on the thread that calls them, with no worker
// threads of its own. On camera frames (640x480 and the like) the recogniser
// as a whole is as fast on one thread as on OpenCV's pool, at a third of the
// CPU time: the pool's workers spin waiting for work between the small jobs
// (bench/RecognizerThreads_bench measures each stage). The label database
// analyses its images on every core with threads of its own, so it loses
// nothing by this.
//
// OpenCV's thread count is the process's: call this while no other thread
// runs OpenCV (OpenCV tears its pool down and builds it afresh).
void keepOpenCvOnCallingThread();

}  // namespace vision
